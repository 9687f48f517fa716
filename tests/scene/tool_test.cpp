// Imported tools: the unit a file is read in, the guessed TCP, fitting on a robot past the tip
// link's body, the pointer's size, loose tools, picking the TCP, the stored record and tools made of
// parts.
#include <gtest/gtest.h>

#include "engine/app/engine.h"
#include "engine/core/error.h"
#include "engine/scene/create_tool.h"
#include "engine/scene/end_effector_texts.h"
#include "engine/scene/pointer.h"
#include "engine/scene/tcp_guess.h"
#include "support/ctl_robots.h"
#include "support/math_expect.h"
#include "support/tool_meshes.h"

namespace vantor::test {
namespace {

// One readTool() input with the unit expected back. The unit is how many metres one file unit
// counts for: 0.001 for millimetres, 1 for metres. The test also takes the first letter of file as
// the expected tool name, so a new case needs a one-letter file stem.
struct UnitCase {
  const char* name;
  std::string file;
  std::string bytes;
  double unit;
};

// One cube goes through three formats. For STL and OBJ the expected unit changes with the size of
// the numbers, while both DAE cases expect 1 because the file's own unit is already worked into
// the vertices.
TEST(ToolUnit, StlAndObjBySizeDaeInItsOwnUnit) {
  std::vector<float> box;
  addBox(box, {0, 0, 0}, {1, 1, 1});
  // The OBJ is written by hand from the same soup, every corner as its own v line. No vertex is
  // shared, so the face indices below can be counted straight off.
  std::string obj;
  for (size_t i = 0; i < box.size(); i += 3)
    obj += "v " + std::to_string(box[i] * 150) + " " + std::to_string(box[i + 1] * 150) + " " +
           std::to_string(box[i + 2] * 150) + "\n";
  // Nine floats make a triangle, and OBJ counts vertices from 1: triangle 0 is "f 1 2 3", triangle
  // 1 is "f 4 5 6".
  for (size_t t = 0; t < box.size() / 9; ++t)
    obj += "f " + std::to_string(3 * t + 1) + " " + std::to_string(3 * t + 2) + " " + std::to_string(3 * t + 3) + "\n";
  // A cube of 150 is taken as millimetres and one of 2 as metres. The upper-case extension in the
  // second row checks that the reader accepts either case.
  const std::vector<UnitCase> cases = {
      {"stl 150 units", "a.stl", binaryStl(scaled(box, 150)), 0.001},
      {"stl 2 units", "b.STL", binaryStl(scaled(box, 2)), 1},
      {"obj 150 units", "c.obj", obj, 0.001},
      {"dae 150 millimetres", "d.dae", daeOf(scaled(box, 150), 0.001), 1},
      {"dae 150 metres", "e.dae", daeOf(scaled(box, 150), 1), 1},
  };
  for (const UnitCase& c : cases) {
    Tool t = readTool(c.file, c.bytes);
    EXPECT_EQ(t.unit, c.unit) << c.name;
    EXPECT_EQ(t.name, c.file.substr(0, 1)) << c.name;
  }
  // The DAE in millimetres arrives in metres: 150 of its units are 0.15 m.
  EXPECT_NEAR(readTool("d.dae", daeOf(scaled(box, 150), 0.001)).mesh->max[0], 0.15, 1e-6);
  // The first text opens like an ASCII STL but holds no facets, and the second has an extension
  // that is not read. Both must raise Error instead of giving an empty tool.
  EXPECT_THROW(readTool("x.stl", "solid nothing useful"), Error);
  EXPECT_THROW(readTool("x.ply", "ply"), Error);
}

// Each case builds a torch along a known direction and compares the guessed pose with it. The
// nozzle ends 0.19 m out along that direction, so the expected TCP is d * 0.19.
TEST(GuessTcp, EndOfTheStraightNozzleWithItsAxisSnappedOntoTheFilesPlanes) {
  struct Case {
    const char* name;
    V3 dir;
    bool snapped;  // the axis lies exactly in the XZ (y = 0) or YZ (x = 0) plane
  };
  // The tilted snapped rows have in-plane parts of length 1 (sin and cos of one angle), so an
  // off-plane part of tan 2° = 0.035 puts them exactly 2° off the plane. The last row's in-plane
  // length is 0.943, which makes its angle about 10.6°.
  const double t2 = std::tan(rad(2));
  const Case cases[] = {
      {"straight up", {0, 0, 1}, true},
      {"30° in XZ, 2° off it", {std::sin(rad(30)), t2, std::cos(rad(30))}, true},
      {"25° in YZ, 2° off it", {t2, std::sin(rad(25)), std::cos(rad(25))}, true},
      {"10° off XZ", {0.5, std::tan(rad(10)), 0.8}, false},
  };
  for (const Case& c : cases) {
    // The rows are not unit vectors, and both the 0.19 m distance and the dot product below need
    // one.
    const V3 d = V3::normalize(c.dir);
    TriangleSoup soup = parseSTLAny(binaryStl(torch(d)));
    const Pose tcp = guessTcp(soup);
    // The guessed orientation is judged by its z axis alone. A turn about the nozzle's own axis is
    // left unchecked, as a round nozzle does not determine it.
    const V3 z = M4::transformDirection(rpyToMat(tcp.rpy), {0, 0, 1});
    // The centre of the nozzle's end face, pointing out of it; snapping the axis turns it about
    // the end tube's centre, 2° over its last 19 mm.
    EXPECT_TRUE(v3Near(tcp.xyz, d * 0.19, 1e-3)) << c.name;
    // Snapping may turn the axis by the full 2°, so the limit is 2.5°, which leaves half a degree
    // for the fit itself.
    EXPECT_GT(V3::dot(z, d), std::cos(rad(2.5))) << c.name;
    // Either plane will do for a snapped axis, and straight up lies in both. For the last row the
    // true y part is 0.176 / 0.960 = 0.18; a wrong snap onto XZ would bring it to 0, so 0.1 tells
    // the two apart.
    if (c.snapped) {
      EXPECT_TRUE(std::abs(z.y) < 1e-6 || std::abs(z.x) < 1e-6) << c.name << ": " << z.x << ", " << z.y;
    } else {
      EXPECT_GT(std::abs(z.y), 0.1) << c.name;
    }
  }
}

// Guards against a guess that counts triangles or vertices evenly: the 400 slivers all sit on the
// +x side, about 8 mm from the axis, and would tilt the axis or pull the TCP toward them.
TEST(GuessTcp, ManySmallTrianglesNearTheTipDoNotOutweighTheNozzle) {
  std::vector<float> mesh = torch({0, 0, 1});
  // A finely modelled thread on one side near the tip: hundreds of tiny triangles.
  for (int i = 0; i < 400; ++i) {
    // The slivers climb from z = 0.17 to 0.17 + 0.00005 * 399 = 0.18995. The upper corner of the
    // last one reaches 0.19005, just past the nozzle's end, which the 0.5 mm tolerance on the TCP
    // still allows for.
    const double z = 0.17 + 0.00005 * i;
    for (const V3& p : {V3{0.0081, 0, z}, V3{0.0082, 0.0004, z}, V3{0.0081, 0.0004, z + 0.0001}}) corner(mesh, p);
  }
  const Pose tcp = guessTcp(parseSTLAny(binaryStl(mesh)));
  const V3 z = M4::transformDirection(rpyToMat(tcp.rpy), {0, 0, 1});
  EXPECT_GT(z.z, std::cos(rad(1)));
  EXPECT_TRUE(v3Near(tcp.xyz, {0, 0, 0.19}, 5e-4));
}

// The built-in arm active in a fresh engine.
struct ToolRig {
  // The engine owns the robot and the imported tools. rb and the Tool references handed out below
  // only borrow from it, so they are good while the robot or tool stays in this engine.
  Engine e;
  RobotInstance* rb = nullptr;
  ToolRig() {
    e.app.addRobot(loadMx58(), true);
    rb = e.library.active();
  }
  // At 1000 units per metre the torch's 0.19 m becomes 190 file units, large enough for the STL to
  // be read as millimetres. The numbers in the file change, the real size does not.
  Tool& importTorch(double unitsPerMetre = 1000) {
    return e.endEffector.importFile("torch.stl", binaryStl(scaled(torch({0, 0, 1}), unitsPerMetre)));
  }
  // The key under which EndEffector::set() knows an imported tool, next to the fixed words
  // "gripper" and "pointer".
  std::string mode(const Tool& t) const { return "tool:" + std::to_string(t.id); }
  // The TCP's distance from the mount, in the tip link's frame.
  double tcpFromMount() const {
    // Both points are fixed to the tip link, so the distance does not depend on the joints. rb->ee
    // is dereferenced unchecked: call this only with a tool or the pointer fitted.
    return V3::dist(rb->tool.xyz, M4::getTranslation(rb->ee->B));
  }
};

TEST(EndEffector, FitsAToolPastTheTipLinkAndSizeScalesItsTcp) {
  ToolRig r;
  // These are copies, taken before set() puts the torch's values in their place; the end of the
  // test compares the restored gripper with them.
  const RobotTool own = r.rb->tool;
  const auto ownGripper = r.rb->cfg.gripper;
  // The next line's at() would throw for a tip link without spheres, so the test stops here with a
  // clear failure instead.
  ASSERT_TRUE(r.rb->spheres.count(r.rb->kin->group.tip));
  const std::vector<Sphere> body = r.rb->spheres.at(r.rb->kin->group.tip);
  Tool& t = r.importTorch();
  EXPECT_EQ(t.unit, 0.001);
  r.e.endEffector.set(*r.rb, r.mode(t));
  ASSERT_TRUE(r.rb->ee);
  EXPECT_EQ(r.rb->tool.name, "torch");
  EXPECT_FALSE(r.rb->cfg.gripper);
  EXPECT_TRUE(r.rb->removed.count("gripper_left_v0_1"));
  EXPECT_TRUE(r.rb->removed.count("gripper_right_v0_1"));
  // The mount sits past the tip link's own spheres along the robot's own tool direction.
  const V3 a = M4::transformDirection(rpyToMat(own.rpy), {0, 0, 1});
  // Position along the tool direction is the dot product with a. Every sphere centre of the bare
  // link must come out no further along it than the mount; the radii do not enter the comparison.
  const double d0 = V3::dot(M4::getTranslation(r.rb->ee->B), a);
  for (const Sphere& s : body) EXPECT_LE(V3::dot(s.c, a), d0) << "a sphere of the tip link's body beyond the mount";
  EXPECT_NEAR(r.tcpFromMount(), 0.19, 2e-4);
  // The escaped bytes are the UTF-8 form of an em dash. Comparing find() with 0 demands that the
  // message begins with this text and leaves the TCP numbers after it free.
  EXPECT_TRUE(r.e.log.items().back().msg.find("Tool: torch \xE2\x80\x94 TCP ") == 0) << r.e.log.items().back().msg;

  // The new size reaches the robot's tool through refresh(). Twice 0.19 m is 0.38 m, and the
  // tolerance doubles along with it.
  t.size = 2;
  r.e.endEffector.refresh(*r.rb);
  EXPECT_NEAR(r.tcpFromMount(), 0.38, 4e-4);

  // Going back to the gripper must undo all that fitting changed: the mount, the removed finger
  // links, the TCP, the tool's name and the gripper settings.
  r.e.endEffector.set(*r.rb, "gripper");
  EXPECT_FALSE(r.rb->ee);
  EXPECT_TRUE(r.rb->removed.empty());
  EXPECT_EQ(r.rb->tool.xyz, own.xyz);
  EXPECT_EQ(r.rb->tool.name, own.name);
  EXPECT_EQ(r.rb->cfg.gripper.has_value(), ownGripper.has_value());
}

TEST(EndEffector, SwitchingFromAToolToThePointerLeavesTheToolStanding) {
  ToolRig r;
  Tool& t = r.importTorch();
  r.e.endEffector.set(*r.rb, r.mode(t));
  // World pose of the mount, as the tip link's world matrix times the mount's offset in that link.
  // It has to be worked out before the switch, because the pointer then gets a mount of its own in
  // rb->ee.
  const M4 standing = r.rb->fk().L[r.rb->kin->group.tipIdx] * r.rb->ee->B;
  EXPECT_TRUE(r.e.looseTools.list().empty());
  r.e.endEffector.set(*r.rb, "pointer");
  // The assertion protects the dereference in the next check, and the pose there has to be the one
  // the tool had on the robot, not a default place on the floor.
  ASSERT_TRUE(t.loose);
  EXPECT_TRUE(m4Near(poseMat(*t.loose), standing, 1e-5));
  // The list is compared by address, so it must hold the imported tool itself and not a copy.
  EXPECT_EQ(r.e.looseTools.list(), std::vector<Tool*>{&t});
  EXPECT_EQ(r.rb->tool.name, "Pointer");
  // Fitting it again takes it off its stand.
  r.e.endEffector.set(*r.rb, r.mode(t));
  EXPECT_FALSE(t.loose);
}

TEST(Pointer, SizedByTheRobotsReach) {
  // Pairs of reach in metres and expected factor. They fit reach / 0.75 held between 1 and 8: 0.9
  // gives 1.2 and 3 gives 4, while 0.5 would give 0.67 and is raised to 1, and 20 would give 26.7
  // and is cut to 8.
  const std::pair<double, double> factors[] = {{0.5, 1}, {3, 4}, {0.9, 1.2}, {20, 8}};
  for (auto [reach, k] : factors) EXPECT_DOUBLE_EQ(autoPointerFactor(reach), k) << reach;

  ToolRig r;
  const double k = autoPointerFactor(EndEffector::reach(*r.rb));
  r.e.endEffector.set(*r.rb, "pointer");
  EXPECT_NEAR(r.tcpFromMount(), 0.095 * k, 1e-6);
  // Mass grows with volume, hence the cube of k, and is rounded to whole grams. With k = 1.2 it
  // would be 0.12 * 1.728 = 0.20736, stored as 0.207 kg.
  EXPECT_DOUBLE_EQ(r.rb->tool.mass, std::round(0.12 * k * k * k * 1000) / 1000);
  // A size set by hand replaces the factor from the reach instead of multiplying it: 0.095 * 2 =
  // 0.19 m whatever k was.
  r.e.endEffector.ptrSize = 2;
  r.e.endEffector.refresh(*r.rb);
  EXPECT_NEAR(r.tcpFromMount(), 0.19, 1e-6);
}

TEST(EndEffectorTexts, SummaryChoicesAndThePointerHint) {
  ToolRig r;
  EXPECT_EQ(endEffectorSummary(r.e.endEffector, *r.rb), "Parallel gripper");
  Tool& t = r.importTorch();
  const auto choices = endEffectorChoices(r.e.endEffector, *r.rb);
  // The robot's own gripper comes first and the imported tool last. The count is asserted because
  // the next line indexes the third entry.
  ASSERT_EQ(choices.size(), 3u);
  EXPECT_EQ(choices[2], std::make_pair("tool:" + std::to_string(t.id), std::string("torch")));
  r.e.endEffector.set(*r.rb, r.mode(t));
  EXPECT_EQ(endEffectorSummary(r.e.endEffector, *r.rb), "torch");
  EXPECT_EQ(endEffectorChoices(r.e.endEffector, *r.rb)[0].second, "Parallel gripper");  // its own, not the fitted one
  r.e.endEffector.set(*r.rb, "pointer");
  EXPECT_EQ(endEffectorSummary(r.e.endEffector, *r.rb), "Pointer");
  // With default units the lengths print in millimetres: 95 for factor 1 and 190 for factor 2. The
  // flag adds the words about sizing to the robot.
  Units mm;
  EXPECT_EQ(pointerHint(1, true, mm), "A 95 mm stylus, sized to this robot. The TCP is at its tip.");
  EXPECT_EQ(pointerHint(2, false, mm), "A 190 mm stylus. The TCP is at its tip.");
}

// Follows one tool through its whole life: spawned on the floor, attached to one robot, handed to
// another, detached in place, picked by a ray and removed.
TEST(LooseTools, AToolMovesBetweenRobotsAndStandsWhereItWasLetGo) {
  Engine e;
  const std::string k1 = e.app.addRobot(loadMx58(), true);
  auto second = loadMx58();
  // The second robot stands 1.5 m along x, so a mount pose taken from the wrong robot would show
  // up in the comparison after detaching.
  second->placement.xyz = {1.5, 0, 0};
  second->applyPlacement();
  const std::string k2 = e.app.addRobot(std::move(second), false);
  LibraryEntry& a = *e.library.entry(k1);
  LibraryEntry& b = *e.library.entry(k2);
  Tool& t = e.endEffector.importFile("torch.stl", binaryStl(scaled(torch({0, 0, 1}), 1000)));
  e.looseTools.spawn(t);
  // More tools arriving leave the first one where it is.
  for (int i = 0; i < 8; ++i) e.endEffector.importFile("more.stl", binaryStl(scaled(torch({0, 0, 1}), 1000)));
  // Compared by address: t has to remain the same live object through eight further imports, since
  // callers keep such references. The selection must not jump to the newcomers either.
  EXPECT_EQ(e.looseTools.selected(), &t);
  ASSERT_TRUE(t.loose);
  EXPECT_NEAR(t.loose->xyz.z, 0, 1e-6);  // its lowest vertex on the floor

  e.looseTools.attach(t, a);
  EXPECT_EQ(e.endEffector.holder(t), a.rb.get());
  EXPECT_FALSE(t.loose);
  // Attaching to b without detaching first must also clear a, because a tool has one holder at a
  // time.
  e.looseTools.attach(t, b);
  EXPECT_EQ(e.endEffector.holder(t), b.rb.get());
  EXPECT_FALSE(a.rb->ee);
  EXPECT_EQ(e.toast.items().back().text, "torch attached to " + b.name);

  // Taken before detach(), which empties b.rb->ee; afterwards the loose pose must equal it.
  const M4 there = b.rb->fk().L[b.rb->kin->group.tipIdx] * b.rb->ee->B;
  e.looseTools.detach(b);
  ASSERT_TRUE(t.loose);
  EXPECT_TRUE(m4Near(poseMat(*t.loose), there, 1e-5));
  EXPECT_FALSE(b.rb->ee);
  EXPECT_EQ(e.toast.items().back().text, "torch detached from " + b.name);

  // A ray toward where it stands picks it; one beside it does not.
  const V3 at = t.loose->xyz;
  // The first ray starts 1 m above the mount and points straight down. The second runs parallel to
  // it 1 m to the side, well clear of a torch 0.19 m long.
  ASSERT_TRUE(e.looseTools.pick(at + V3{0, 0, 1}, {0, 0, -1}));
  EXPECT_FALSE(e.looseTools.pick(at + V3{0, 1, 1}, {0, 0, -1}));
  // The id is copied out first, as t must not be touched once the tool has been removed.
  const int id = t.id;
  e.looseTools.remove(t, true);
  EXPECT_FALSE(e.endEffector.find(id));
  EXPECT_FALSE(e.looseTools.selected());
}

TEST(TcpPick, APickedPointBecomesTheTcpAndOffsetsFollowTheirAxes) {
  ToolRig r;
  Tool& t = r.importTorch();
  r.e.endEffector.set(*r.rb, r.mode(t));
  ASSERT_TRUE(r.e.tcpPick.start());
  // A point on the block's side, in the world.
  const M4 W = r.e.endEffector.toolWorld(*r.rb, t);
  // toolWorld() maps the file's own units to the world, so {30, 0, 20} is a point 30 mm and 20 mm
  // from the mount. Feeding its world position to tcpPick must give the same file coordinates back
  // in t.pick.
  const V3 p = M4::transformPoint(W, {30, 0, 20});
  r.e.tcpPick.set(p);
  ASSERT_TRUE(t.pick);
  EXPECT_TRUE(v3Near(*t.pick, {30, 0, 20}, 1e-3));
  EXPECT_TRUE(v3Near(r.e.endEffector.tcpWorld(*r.rb, t), p, 1e-6));
  EXPECT_TRUE(v3Near(M4::getTranslation(r.rb->tcp()), p, 1e-5));

  // An offset along the world's axes has to be turned into the tool's frame before it is applied.
  // Raising z by 0.01 must lift the TCP by 10 mm in the world however the arm is posed.
  t.offRef = "world";
  t.offW = {0, 0, 0.01};
  r.e.endEffector.applyPickOffset(*r.rb, t);
  EXPECT_TRUE(v3Near(r.e.endEffector.tcpWorld(*r.rb, t), p + V3{0, 0, 0.01}, 1e-5));
  const V3 before = r.e.endEffector.tcpWorld(*r.rb, t);
  // Changing the reference axes must not move the TCP. The offset made so far is kept in the
  // result while offW goes back to zero, so it is not applied twice.
  r.e.endEffector.setOffsetRef(*r.rb, t, "tool");
  EXPECT_TRUE(v3Near(r.e.endEffector.tcpWorld(*r.rb, t), before, 1e-6));
  EXPECT_EQ(t.offW, V3{});

  // A ray that misses the tool is refused with a warning.
  ASSERT_TRUE(r.e.tcpPick.start());
  EXPECT_FALSE(r.e.tcpPick.pickAt(p + V3{5, 5, 5}, {0, 0, 1}));
  EXPECT_EQ(r.e.toast.items().back().text, "Click on the tool itself");
}

TEST(ToolRecord, TheStoredFormReadsBackTheSameTool) {
  // Every optional part is given a value other than its default, so a field lost on the way out or
  // in shows up as a difference.
  Tool t = readTool("torch.stl", binaryStl(scaled(torch({0, 0, 1}), 1000)));
  t.size = 1.5;
  t.mass = 2.25;
  t.tcp = {{1, 2, 3}, {0.1, 0.2, 0.3}};
  t.pick = V3{4, 5, 6};
  t.offRef = "world";
  t.loose = Pose{{1, 0, 0}, {0, 0, 1}};
  t.grip = "vacuum";
  t.vacDO = 3;
  const nlohmann::json j = toJson(t);
  const Tool back = toolFromJson(j);
  // buf holds the imported bytes and must survive unchanged, because the mesh is compared
  // separately and has to match vertex for vertex.
  EXPECT_EQ(back.buf, t.buf);
  EXPECT_EQ(back.mesh->pos, t.mesh->pos);
  // Writing the read tool again and comparing the JSON covers all stored fields at once, including
  // ones added later.
  EXPECT_EQ(toJson(back), j);
  nlohmann::json bad = j;
  // Output 3 was accepted above; 9 is out of range and must be refused on reading. A tool that
  // never had an output leaves the key out, as the last check shows.
  bad["vacDO"] = 9;
  EXPECT_THROW(toolFromJson(bad), Error);
  EXPECT_FALSE(toJson(readTool("torch.stl", t.buf)).contains("vacDO"));
}

TEST(CreateTool, PartsBecomeAnObjToolAttachedToTheRobot) {
  ToolRig r;
  // The box is 0.02 high about z = 0.01 and spans 0 to 0.02; the cylinder is 0.08 high about 0.06
  // and spans 0.02 to 0.10. Stacked, they make a tool 0.1 m tall, with its TCP expected at {0, 0,
  // 0.1}.
  SceneObject& body = r.e.sceneObjs.add("box", {.size = V3{0.06, 0.04, 0.02}, .xyz = V3{0.5, 0.5, 0.01}});
  SceneObject& tip = r.e.sceneObjs.add("cylinder", {.size = V3{0.01, 0.01, 0.08}, .xyz = V3{0.5, 0.5, 0.06}});
  EXPECT_THROW(createTool(r.e, {}), Error);
  CreateToolForm form;
  form.name = "My tool";
  form.parts = {body.id, tip.id};
  Tool& t = createTool(r.e, form);
  EXPECT_EQ(t.file, "My_tool.obj");
  // The inner find() gives the first newline and the outer one the second, so substr() cuts out
  // the two header lines with their line ends. The comment keeps the name as typed; the object
  // name has the space replaced.
  EXPECT_EQ(t.buf.substr(0, t.buf.find('\n', t.buf.find('\n') + 1) + 1), "# My tool, made by Vantor\no My_tool\n");
  // Read back by the OBJ loader: the parts in the mount frame, standing on it.
  const TriangleSoup back = parseOBJ(t.buf);
  EXPECT_NEAR(back.min[2], 0, 1e-5);
  EXPECT_NEAR(back.max[2], 0.1, 1e-5);
  EXPECT_NEAR(back.max[0], 0.03, 1e-5);
  EXPECT_TRUE(v3Near(t.tcp.xyz, {0, 0, 0.1}, 1e-6));
  EXPECT_EQ(r.e.endEffector.holder(t), r.rb);
  // By default the parts are used up: they leave the scene once the tool exists. keepParts, set in
  // the next test, prevents that.
  EXPECT_TRUE(r.e.sceneObjs.list.empty());
  EXPECT_EQ(r.e.toast.items().back().text, "My tool created and attached to " + r.e.library.current()->name);
  form.parts = {};
  EXPECT_EQ(uniqueToolName(r.e, "My tool"), "My tool 2");
}

// The frames drawn while a tool is made are where the made tool's mount and TCP come out.
TEST(CreateTool, PreviewFramesAreTheMadeToolsMountAndTcp) {
  ToolRig r;
  // The box spans z 0.10 to 0.12 and the cone 0.12 to 0.17, with the cone 0.02 to the side in x.
  // The uneven layout makes a mount at the bottom differ from one at a part's centre.
  SceneObject& body = r.e.sceneObjs.add("box", {.size = V3{0.06, 0.04, 0.02}, .xyz = V3{0.4, 0.2, 0.11}});
  SceneObject& tip = r.e.sceneObjs.add("cone", {.size = V3{0.02, 0.02, 0.05}, .xyz = V3{0.42, 0.2, 0.145}});
  CreateToolForm form;
  EXPECT_FALSE(createToolFrames(r.e, form));
  form.parts = {tip.id, body.id};
  // Unattached, the made tool stands loose at its mount, so its world pose can be compared
  // directly with the preview.
  form.attach = false;
  // Turning 30° about y takes the z axis to {sin 30°, 0, cos 30°} = {0.5, 0, 0.866}, the direction
  // checked in the loop.
  form.tcpRpy = {0, rad(30), 0};
  for (const bool bottom : {true, false}) {
    form.mountAtBottom = bottom;
    const std::optional<ToolFrames> f = createToolFrames(r.e, form);
    ASSERT_TRUE(f);
    // The second pass and the check after the loop still need the two parts, so making the first
    // tool must not remove them.
    form.keepParts = true;
    Tool& t = createTool(r.e, form);
    ASSERT_TRUE(t.loose);
    EXPECT_TRUE(v3Near(M4::getTranslation(f->mount), t.loose->xyz, 1e-6));
    EXPECT_TRUE(v3Near(M4::getTranslation(f->tcp), M4::transformPoint(LooseTools::worldPose(t), t.tcp.xyz), 1e-6));
    EXPECT_TRUE(v3Near(M4::transformDirection(f->tcp, {0, 0, 1}), {std::sin(rad(30)), 0, std::cos(rad(30))}, 1e-6));
  }
  // The loop ends with mountAtBottom false, and then the mount sits at the centre of the cone,
  // which was listed first.
  EXPECT_TRUE(v3Near(M4::getTranslation(createToolFrames(r.e, form)->mount), tip.xyz, 1e-6));
}

TEST(ToolFields, ABlankNameRevertsAndTheTcpOffsetFollowsTheScale) {
  ToolRig r;
  Tool& t = r.importTorch();
  renameTool(t, "  Welding torch ");
  EXPECT_EQ(t.name, "Welding torch");
  // A name of blanks falls back to the stem of the file, torch.stl, not to the name given before
  // it.
  renameTool(t, " ");
  EXPECT_EQ(t.name, "torch");
  // Offsets go in and come out in metres, though the TCP is stored in file units of a millimetre;
  // at size 1 the value must return unchanged.
  setTcpOffset(t, {0, 0.01, 0.3});
  EXPECT_TRUE(v3Near(tcpOffset(t), {0, 0.01, 0.3}, 1e-12));
  t.size = 2;  // the TCP is kept in the file's frame, so it moves out with the tool
  EXPECT_TRUE(v3Near(tcpOffset(t), {0, 0.02, 0.6}, 1e-12));
}

TEST(FingerTool, TheHandClosesAtItsModelsSpeed) {
  ToolRig r;
  Tool& t = r.importTorch();
  // The grip is set before fitting, because the hand checked below comes from fitting a tool that
  // has one.
  t.grip = "parallel";
  r.e.endEffector.set(*r.rb, r.mode(t));
  ASSERT_TRUE(r.e.endEffector.hand(*r.rb));
  const double dt = 0.01;
  // stepHand() returns true on the step that arrives, and that step is not counted by the loop,
  // hence steps + 1 below. 0.02 / 0.05 = 0.4 s, or 40 steps of 0.01. The cap of 1000 ends the loop
  // if the hand never arrives.
  int steps = 0;
  while (!r.e.endEffector.stepHand(*r.rb, 0, dt) && steps < 1000) ++steps;
  // 0.02 m of travel at 0.05 m/s.
  EXPECT_NEAR((steps + 1) * dt, 0.4, dt + 1e-9);
  EXPECT_DOUBLE_EQ(*r.rb->gf, 0);
  // The finger opening belongs to the fitted hand, so it must be gone once the robot has its own
  // gripper back.
  r.e.endEffector.set(*r.rb, "gripper");
  EXPECT_FALSE(r.rb->gf);
}

}  // namespace
}  // namespace vantor::test
