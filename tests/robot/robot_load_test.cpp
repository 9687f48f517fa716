// The load pipeline: robots from file sets and from the built-in definitions, with their meshes
// parsed on the worker pool and applied through the executor.
#include "engine/robot/robot_load.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>

#include "engine/app/engine.h"
#include "engine/core/error.h"
#include "support/cli_files.h"
#include "support/machine_inputs.h"
#include "support/robot_load_support.h"
#include "support/urdf_builders.h"

namespace fs = std::filesystem;

namespace vantor {
namespace {

using test::awaitRobot;
using test::binaryStl;

// The base class supplies dir and path(), with which a test puts real files on disk. Most tests
// here need none and keep their files in memory.
class RobotLoad : public test::CliFiles {};

// A tetrahedron-ish soup spanning 0.2 × 0.1 × 0.05 m.
std::string smallStl() {
  // Nine numbers make a triangle, so these 27 make three, one in each coordinate plane. The
  // slanted fourth face is left out, which is why the tests expect 3 triangles.
  return binaryStl({0, 0, 0, 0.2f, 0, 0, 0, 0.1f, 0, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0.05f, 0, 0, 0, 0.2f, 0, 0, 0, 0, 0.05f});
}

// The extra text goes in front of the geometry and carries other children of the visual, such as
// its origin.
std::string meshVisual(const std::string& file, const std::string& extra = "") {
  return "<visual>" + extra + "<geometry><mesh filename=\"" + file + "\"/></geometry></visual>";
}

// base (a box and a mesh visual) → arm (a mesh that is not in the set, twice, and a mesh of an
// unsupported kind).
std::string sampleUrdf() {
  // The references are relative to the folder of the URDF: from sample/urdf, ../meshes/part.stl
  // leads to sample/meshes/part.stl. There are five visuals in all, two on base and three on arm,
  // and none of those on arm can load. Neither link states an inertia.
  return test::robotXml(
      test::linkXml("base", "<visual><geometry><box size=\"0.4 0.1 0.1\"/></geometry>"
                            "<material name=\"red\"><color rgba=\"1 0 0 0.5\"/></material></visual>" +
                                meshVisual("../meshes/part.stl", "<origin xyz=\"0 0 0.3\"/>")) +
      test::linkXml("arm", meshVisual("../meshes/gone.stl") + meshVisual("../meshes/gone.stl") +
                               meshVisual("../meshes/part.ply")) +
      test::jointXml("j", "revolute", "base", "arm",
                     "<axis xyz=\"0 0 1\"/><limit lower=\"-1\" upper=\"1\" effort=\"1\" velocity=\"1\"/>"));
}

// The set leaves out gone.stl on purpose, and part.ply is present but of a kind the loader
// refuses, so the two ways to fail stay distinct.
std::shared_ptr<FileSet> sampleFiles() {
  auto files = std::make_shared<FileSet>();
  files->add("sample/urdf/robot.urdf", FileSet::Entry::text(sampleUrdf()));
  files->add("sample/meshes/part.stl", FileSet::Entry::bytes(smallStl()));
  files->add("sample/meshes/part.ply", FileSet::Entry::bytes("ply\n"));
  return files;
}

struct Progress {
  std::vector<std::pair<size_t, size_t>> calls;
  LoadProgress fn() {
    // The callback holds a pointer to this recorder, so the recorder must outlive the load that
    // reports to it.
    return [this](size_t d, size_t t) { calls.emplace_back(d, t); };
  }
};

TEST_F(RobotLoad, MissingAndBrokenMeshesAreListedOnceAndTheRobotStillLoads) {
  Engine engine;
  QueueExecutor executor;
  RobotLoader loader(executor, &engine.bus);
  Progress progress;
  // Loading does not return the robot; it arrives through the ready callback once the meshes are
  // in. The helper works the executor until then and hands the robot back.
  auto rb = awaitRobot(executor, [&](RobotReady ready) {
    loader.buildFromFiles(sampleFiles(), "sample/urdf/robot.urdf", {}, progress.fn(), std::move(ready));
  });
  ASSERT_TRUE(rb);
  // The id joins the path of the main file and the robot's name, r.
  EXPECT_EQ(rb->id, "file:sample/urdf/robot.urdf:r");
  ASSERT_TRUE(rb->source);
  EXPECT_EQ(rb->source->kind, RobotSource::Kind::files);
  EXPECT_FALSE(rb->source->xacro);

  // The missing file is listed once although two visuals name it; the unsupported kind carries the
  // loader's reason.
  ASSERT_EQ(rb->missing.size(), 2u);
  // The list keeps the reference as the URDF writes it, while the key of a loaded mesh further
  // down uses its resolved path in the set.
  EXPECT_EQ(rb->missing[0], "../meshes/gone.stl");
  // Searching backwards from position 0 only tests whether the text starts this way. The reason in
  // the brackets is left open, and is printed if the check fails.
  EXPECT_EQ(rb->missing[1].rfind("../meshes/part.ply (", 0), 0u) << rb->missing[1];

  ASSERT_EQ(rb->visuals["base"].size(), 2u);
  const VisualEntry& box = rb->visuals["base"][0];
  EXPECT_EQ(box.prim, "box");
  EXPECT_EQ(box.color, (std::array<double, 3>{1, 0, 0}));
  EXPECT_EQ(box.alpha, 0.5);
  // The local matrix includes the size of the shape, so its first diagonal element is the box's
  // length of 0.4.
  EXPECT_NEAR(box.local.at(0, 0), 0.4, 1e-7);
  const VisualEntry& mesh = rb->visuals["base"][1];
  EXPECT_EQ(mesh.key, "file:sample/meshes/part.stl");
  ASSERT_TRUE(mesh.mesh && mesh.gl);
  EXPECT_EQ(mesh.mesh->triangles(), 3u);
  // This visual names no material and gets the default grey.
  EXPECT_EQ(mesh.color, (std::array<double, 3>{0.72, 0.74, 0.76}));
  EXPECT_FALSE(mesh.embedded);
  // Row 2, column 3 is the z translation, here the 0.3 from the visual's origin.
  EXPECT_NEAR(mesh.base.at(2, 3), 0.3, 1e-7);
  // A link none of whose visuals loaded has no entry at all. The check uses count() because
  // operator[] would create an empty one.
  EXPECT_EQ(rb->visuals.count("arm"), 0u);

  // Spheres from the visuals, inertia estimated from them (the model has none).
  EXPECT_FALSE(rb->spheres["base"].empty());
  // Only base is estimated: arm has no inertia either, but also no geometry to estimate one from.
  EXPECT_EQ(rb->estimatedInertia, 1);
  EXPECT_GT(rb->model->links.get("base")->inertial->mass, 0);

  ASSERT_FALSE(progress.calls.empty());
  // The first report comes before anything is done and already has the full total. Five matches
  // the number of visuals, so failed meshes count as done too; otherwise the last report could not
  // reach 5 of 5.
  EXPECT_EQ(progress.calls.front(), (std::pair<size_t, size_t>{0, 5}));
  EXPECT_EQ(progress.calls.back(), (std::pair<size_t, size_t>{5, 5}));
  // Pairs compare by their first number and then by the second, so a sorted list means that the
  // count of finished items never steps back.
  EXPECT_TRUE(std::is_sorted(progress.calls.begin(), progress.calls.end()));

  std::vector<std::string> lines;
  for (const ReportLine& r : loadReport(*rb))
    if (r.msg.rfind("Missing mesh: ", 0) == 0) lines.push_back(r.msg);
  EXPECT_EQ(lines.size(), 2u);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Missing mesh: ../meshes/gone.stl"), 1);
}

TEST_F(RobotLoad, SecondRobotReusesTheCacheAndDiskBytesStayInTheSet) {
  QueueExecutor executor;
  RobotLoader loader(executor);
  auto files = sampleFiles();
  // Adding under a path that is already in the set replaces the entry, here bytes in memory by a
  // handle to a file on disk.
  files->add("sample/meshes/part.stl", FileSet::Entry::handle(path("part.stl", smallStl())));
  auto first = awaitRobot(executor, [&](RobotReady ready) {
    loader.buildFromFiles(files, "sample/urdf/robot.urdf", {}, nullptr, std::move(ready));
  });
  // The first load has read the file and put its bytes in place of the handle.
  EXPECT_EQ(files->get("sample/meshes/part.stl")->kind(), FileSet::Entry::Kind::Bytes);
  // Only part.stl was parsed with success; the missing and the unsupported mesh leave nothing in
  // the cache.
  EXPECT_EQ(loader.cache.size(), 1u);

  // With the file gone from disk, the second load can succeed only from what the set and the cache
  // hold.
  fs::remove_all(dir);
  auto second = awaitRobot(executor, [&](RobotReady ready) {
    loader.buildFromFiles(files, "sample/urdf/robot.urdf", {}, nullptr, std::move(ready));
  });
  ASSERT_TRUE(first && second);
  EXPECT_EQ(loader.cache.size(), 1u);
  // These compare pointers: both robots share one parsed mesh and one drawable, not equal copies.
  EXPECT_EQ(first->visuals["base"][1].mesh, second->visuals["base"][1].mesh);
  EXPECT_EQ(first->visuals["base"][1].gl, second->visuals["base"][1].gl);

  // The spheres the worker made with the parse, and those the second robot took from the cache, are
  // the mesh's own sphere set placed by the visual's origin, next to the box's.
  const VisualEntry& mesh = first->visuals["base"][1];
  // The box has no origin of its own, so its spheres are placed with the identity.
  std::vector<Sphere> expected = primSpheres(first->visuals["base"][0].geom, M4::identity());
  // The visual's origin only shifts by 0.3 in z, so adding that to each centre is enough. The
  // scale of 1 and the limit of 40 have to agree with what the loader uses, or the sets would
  // differ.
  for (Sphere s : sphereSet(mesh.mesh->pos, {1, 1, 1}, 40)) expected.push_back({s.c + V3{0, 0, 0.3}, s.r});
  for (const RobotInstance* rb : {first.get(), second.get()}) {
    const auto& got = rb->spheres.at("base");
    ASSERT_EQ(got.size(), expected.size());
    // The comparison goes index by index, so it also fixes the order: the spheres of the first
    // visual, then those of the second.
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(V3::dist(got[i].c, expected[i].c), 0, 1e-6);
      // A shift leaves the radius as it was, so it has to match exactly, while the centres may
      // differ by rounding.
      EXPECT_EQ(got[i].r, expected[i].r);
    }
  }
}

TEST_F(RobotLoad, XacroMainFileIsExpandedAndItsWarningsComeFirst) {
  // Three things are planted here: an argument whose default of 0.2 the test overrides, an include
  // that cannot be found, and a joint to a link that does not exist. The last two give one warning
  // from the expansion and one from reading the model.
  const std::string xacro =
      "<robot name=\"x\" xmlns:xacro=\"http://www.ros.org/wiki/xacro\">"
      "<xacro:arg name=\"len\" default=\"0.2\"/>"
      "<xacro:include filename=\"not_there.xacro\"/>"
      "<link name=\"a\"><visual><geometry><box size=\"$(arg len) 0.1 0.1\"/></geometry></visual></link>"
      "<joint name=\"j\" type=\"fixed\"><parent link=\"a\"/><child link=\"ghost\"/></joint>"
      "</robot>";
  auto files = std::make_shared<FileSet>();
  files->add("pkg/robot.urdf.xacro", FileSet::Entry::text(xacro));
  QueueExecutor executor;
  RobotLoader loader(executor);
  auto rb = awaitRobot(executor, [&](RobotReady ready) {
    // The map holds the arguments for the expansion, and they are kept with the robot's source,
    // together with the definitions found in the file.
    loader.buildFromFiles(files, "pkg/robot.urdf.xacro", {{"len", "0.3"}}, nullptr, std::move(ready));
  });
  ASSERT_TRUE(rb);
  ASSERT_TRUE(rb->source && rb->source->xacro);
  EXPECT_EQ(rb->source->args.at("len"), "0.3");
  ASSERT_EQ(rb->source->argDefs.size(), 1u);
  EXPECT_EQ(rb->source->argDefs[0].name, "len");
  ASSERT_GE(rb->model->warnings.size(), 2u);
  EXPECT_NE(rb->model->warnings.front().find("not_there.xacro"), std::string::npos) << rb->model->warnings.front();
  EXPECT_NE(rb->model->warnings.back().find("ghost"), std::string::npos) << rb->model->warnings.back();
  // The box is 0.3 long, so the given argument won over the default of 0.2.
  EXPECT_NEAR(rb->visuals["a"][0].local.at(0, 0), 0.3, 1e-7);
}

TEST_F(RobotLoad, XacroDetection) {
  struct Case {
    const char* path;
    const char* text;
    bool xacro;
  } cases[] = {
      {"a/robot.xacro", "<robot/>", true},
      {"a/robot.URDF.XACRO", "<robot/>", true},
      {"a/robot.urdf", "<robot xmlns:xacro=\"x\"/>", true},
      {"a/robot.urdf", "<robot><xacro:property name=\"p\"/></robot>", true},
      {"a/robot.urdf", "<robot name=\"xacro\"/>", false},
      {"a/xacro.urdf", "<robot/>", false},
  };
  // The ending counts in upper or lower case, and so does the xacro namespace or a xacro: element
  // in the text. The bare word is not enough, neither as the robot's name nor at the start of the
  // file name.
  for (const Case& c : cases) EXPECT_EQ(isXacroMain(c.path, c.text), c.xacro) << c.path << " " << c.text;
}

// One corner at infinity: the mesh is refused with its file and place, the rest of the robot loads
// and its collision spheres come from what did load.
TEST_F(RobotLoad, AMeshWithACornerAtInfinityIsMissingWithItsPlace) {
  QueueExecutor executor;
  RobotLoader loader(executor);
  auto files = std::make_shared<FileSet>();
  const float inf = std::numeric_limits<float>::infinity();
  files->add("sample/urdf/robot.urdf",
             FileSet::Entry::text(test::robotXml(test::linkXml(
                 "base", meshVisual("../meshes/part.stl") + meshVisual("../meshes/far.stl")))));
  files->add("sample/meshes/part.stl", FileSet::Entry::bytes(smallStl()));
  // The set holds a single triangle whose second corner has an infinite x, so the message must say
  // triangle 1, corner 2: both are counted from one.
  files->add("sample/meshes/far.stl", FileSet::Entry::bytes(binaryStl({0, 0, 0, inf, 0, 0, 0, 1, 0})));
  auto rb = awaitRobot(executor, [&](RobotReady ready) {
    loader.buildFromFiles(files, "sample/urdf/robot.urdf", {}, nullptr, std::move(ready));
  });
  ASSERT_TRUE(rb);
  EXPECT_THAT(rb->missing, ::testing::ElementsAre("../meshes/far.stl (sample/meshes/far.stl: triangle 1, corner 2: "
                                                  "coordinate inf is out of range (more than 1000000 either way))"));
  // The refused mesh leaves no empty visual behind, so part.stl is the only entry.
  ASSERT_EQ(rb->visuals["base"].size(), 1u);
  // The mesh spans at most 0.2 m, so every sphere has to end within a metre. An infinite or
  // undefined centre would fail this comparison as well.
  for (const Sphere& sphere : rb->spheres["base"]) EXPECT_LT(V3::len(sphere.c) + sphere.r, 1.0);
}

TEST_F(RobotLoad, ModelErrorsFailTheBuild) {
  QueueExecutor executor;
  RobotLoader loader(executor);
  auto files = std::make_shared<FileSet>();
  // The first file is XML with the wrong root element, the second a xacro condition that is
  // neither true nor false. The third name in the loop is not in the set at all.
  files->add("bad.urdf", FileSet::Entry::text("<notarobot/>"));
  files->add("broken.xacro", FileSet::Entry::text("<robot xmlns:xacro=\"x\"><xacro:if value=\"maybe\"/></robot>"));
  for (const char* main : {"bad.urdf", "broken.xacro", "absent.urdf"}) {
    SCOPED_TRACE(main);
    // These errors are thrown by the call itself, before any mesh work, so the ready callback must
    // not run; if it does, it fails the test.
    EXPECT_THROW(loader.buildFromFiles(files, main, {}, nullptr, [](std::unique_ptr<RobotInstance>) { FAIL(); }), Error);
  }
  // Nothing may be left in the queue after the throws, or a later drain would run work for a robot
  // that was never built.
  EXPECT_EQ(executor.drain(), 0u);
}

TEST_F(RobotLoad, BuiltinRobotLoadsWithSpheresAndEstimatedInertia) {
  const BuiltinDef* def = BUILTIN().byId("mx58_2");
  ASSERT_TRUE(def);
  QueueExecutor executor;
  RobotLoader loader(executor);
  Progress progress;
  auto rb = awaitRobot(executor, [&](RobotReady ready) { loader.buildBuiltin(*def, progress.fn(), std::move(ready)); });
  ASSERT_TRUE(rb);
  EXPECT_EQ(rb->id, "builtin:mx58_2");
  EXPECT_EQ(rb->name, def->name);
  // The streamed text is evaluated only when the check fails, that is when the list has an entry,
  // so front() is never called on an empty list.
  EXPECT_TRUE(rb->missing.empty()) << rb->missing.front();
  // The group, the tool and the gripper come from the definition instead of being worked out from
  // the model.
  EXPECT_EQ(rb->cfg.base, def->base);
  EXPECT_EQ(rb->cfg.tip, def->tip);
  EXPECT_EQ(rb->tool.name, def->tool.name);
  ASSERT_TRUE(rb->cfg.gripper);
  EXPECT_EQ(rb->cfg.gripper->joint, def->gripper.joint);
  // The number of visuals is not fixed here; the last report only has to say that everything is
  // done.
  EXPECT_EQ(progress.calls.back().first, progress.calls.back().second);
  for (const auto& [link, visuals] : rb->visuals) {
    EXPECT_FALSE(rb->spheres[link].empty()) << link;
    // However many visuals a link has, it ends up with at most 160 spheres.
    EXPECT_LE(rb->spheres[link].size(), 160u) << link;
  }
  // The count is optional: unset means that no estimate was made, so it is checked before it is
  // read.
  ASSERT_TRUE(rb->estimatedInertia);
  EXPECT_GT(*rb->estimatedInertia, 0);
  // Every link with a visual has a mass now, and the dynamics' table knows it.
  for (const std::string& link : rb->dyn->missingInertia) EXPECT_EQ(rb->visuals.count(link), 0u) << link;

  // Reach from the spheres at home: the farthest sphere surface from the root.
  Fk fk = rb->fk(rb->home);
  // Each sphere's centre is carried from its link's frame to the root by the link's pose at home,
  // and its radius is added to the distance. The band of 0.55 to 0.65 m would catch meshes read in
  // the wrong unit or placed on the wrong link.
  double reach = 0;
  for (const auto& [link, spheres] : rb->spheres)
    for (const Sphere& s : spheres)
      reach = std::max(reach, V3::len(M4::transformPoint(rb->kin->linkMat(fk, link), s.c)) + s.r);
  EXPECT_GT(reach, 0.55);
  EXPECT_LT(reach, 0.65);

  // A second robot of the same model parses nothing.
  const size_t cached = loader.cache.size();
  auto again = awaitRobot(executor, [&](RobotReady ready) { loader.buildBuiltin(*def, nullptr, std::move(ready)); });
  // An unchanged cache size and the shared mesh pointer below show that the second build took its
  // meshes from the first.
  EXPECT_EQ(loader.cache.size(), cached);
  EXPECT_EQ(again->visuals.begin()->second[0].mesh, rb->visuals.begin()->second[0].mesh);
}

TEST_F(RobotLoad, BuiltinWithoutAssetsLoadsWithEveryVisualMissing) {
  const BuiltinDef* def = BUILTIN().byId("mx58_2");
  QueueExecutor executor;
  // The folder is never created, so each lookup fails while the model itself still loads.
  RobotLoader loader(executor, nullptr, AssetsFolder::at(dir / "no_assets_here"));
  auto rb = awaitRobot(executor, [&](RobotReady ready) { loader.buildBuiltin(*def, nullptr, std::move(ready)); });
  ASSERT_TRUE(rb);
  EXPECT_TRUE(rb->visuals.empty());
  EXPECT_TRUE(rb->spheres.empty());
  // Without any geometry there is nothing to estimate from, and the count stays unset instead of
  // being zero.
  EXPECT_FALSE(rb->estimatedInertia);
  EXPECT_FALSE(rb->missing.empty());
  for (const std::string& m : rb->missing) {
    // The entry starts with the reference as the model writes it, and the reason names the folder
    // that was searched, so a user can tell a wrong folder from a missing file.
    EXPECT_EQ(m.rfind("package://tolvar/meshes/", 0), 0u) << m;
    EXPECT_NE(m.find("cannot find the assets folder (looked in " + (dir / "no_assets_here").string()), std::string::npos) << m;
  }
}

TEST_F(RobotLoad, BuiltinSourceStaysInsideTheAssetsFolder) {
  // The folder need not exist for this test: the source is only asked which references it accepts
  // and under which key.
  MeshSource source = builtinMeshSource(AssetsFolder::at("/opt/assets"));
  auto ok = source("package://tolvar/meshes/mx58/base_link.dae");
  ASSERT_TRUE(ok);
  // The key drops the package part and the folder, so it stays the same wherever the assets are
  // kept.
  EXPECT_EQ(ok->key, "site:meshes/mx58/base_link.dae");
  // Refused are a path that climbs out with two dots, an absolute path behind the prefix, another
  // package, a reference without the package prefix, and the prefix with nothing after it.
  for (const char* ref : {"package://tolvar/../../etc/passwd", "package://tolvar//etc/passwd", "package://other/m.stl",
                          "meshes/a.stl", "package://tolvar/"})
    EXPECT_FALSE(source(ref)) << ref;
}

class RobotLoadFixtures : public test::RobotFixturesTest {};

TEST_F(RobotLoadFixtures, PandaUrdfWithItsMeshes) {
  auto files = std::make_shared<FileSet>();
  // The files are added under the package's own name, since that name is part of the path of the
  // main file below.
  test::addTree(*files, robots / "panda_description", "panda_description/");
  QueueExecutor executor;
  RobotLoader loader(executor);
  auto rb = awaitRobot(executor, [&](RobotReady ready) {
    loader.buildFromFiles(files, "panda_description/urdf/panda.urdf", {}, nullptr, std::move(ready));
  });
  ASSERT_TRUE(rb);
  EXPECT_TRUE(rb->missing.empty()) << rb->missing.front();
  size_t visuals = 0;
  for (const auto& [link, list] : rb->visuals) visuals += list.size();
  // This counts the visuals over all links. With no mesh missing, it covers everything the model
  // draws.
  EXPECT_EQ(visuals, 11u);
  EXPECT_EQ(rb->groupDofs().size(), 7u);
  // One finger joint is a degree of freedom, the other mimics it: a gripper without followers.
  ASSERT_TRUE(rb->cfg.gripper);
  EXPECT_NE(rb->cfg.gripper->joint.find("finger"), std::string::npos);
  EXPECT_TRUE(rb->cfg.gripper->follow.empty());
  EXPECT_FALSE(rb->spheres.empty());
  // The two fingers share one mesh file: parsed once.
  EXPECT_LT(loader.cache.size(), visuals);
}

TEST_F(RobotLoadFixtures, Ur5eXacroWithItsMeshes) {
  auto files = std::make_shared<FileSet>();
  test::addTree(*files, robots / "ur_description", "ur_description/");
  QueueExecutor executor;
  RobotLoader loader(executor);
  auto rb = awaitRobot(executor, [&](RobotReady ready) {
    // No arguments are given, so the defaults in the file apply.
    loader.buildFromFiles(files, "ur_description/urdf/ur5e.xacro", {}, nullptr, std::move(ready));
  });
  ASSERT_TRUE(rb);
  EXPECT_TRUE(rb->source->xacro);
  EXPECT_TRUE(rb->missing.empty()) << rb->missing.front();
  EXPECT_EQ(rb->groupDofs().size(), 6u);
  EXPECT_FALSE(rb->cfg.gripper);
  // The map has one entry per link, so this asks for at least six links with spheres, not for six
  // spheres.
  EXPECT_GE(rb->spheres.size(), 6u);
}

// The package holds meshes for the UR5 and the UR5e only: every other type loads without visuals,
// each of its meshes listed missing, rather than with a UR5e's meshes of the same file names.
TEST_F(RobotLoadFixtures, UrTypesWithoutTheirMeshesLoadWithThemMissing) {
  auto files = std::make_shared<FileSet>();
  test::addTree(*files, robots / "ur_description", "ur_description/");
  // One file set, one loader and one cache serve all the types in turn, so a mesh held for one
  // type must not turn up for another.
  QueueExecutor executor;
  RobotLoader loader(executor);
  for (const char* type : {"ur3", "ur3e", "ur10", "ur10e", "ur16e", "ur20", "ur30", "ur5"}) {
    SCOPED_TRACE(type);
    auto rb = awaitRobot(executor, [&](RobotReady ready) {
      loader.buildFromFiles(files, std::string("ur_description/urdf/") + type + ".xacro", {}, nullptr, std::move(ready));
    });
    ASSERT_TRUE(rb);
    // The names are plain character pointers; the view makes this a comparison of the text and not
    // of addresses.
    const bool shipped = std::string_view(type) == "ur5";
    // Each type without its files lists its seven meshes as missing and has no visuals, while the
    // ur5 finds them all. Comparing the exact number also catches a single mesh borrowed from
    // another type.
    EXPECT_EQ(rb->missing.size(), shipped ? 0u : 7u);
    EXPECT_EQ(rb->visuals.empty(), !shipped);
  }
}

}  // namespace
}  // namespace vantor
