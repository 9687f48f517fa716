// The importer: picked folders into robots of the station, asking only where it must.
#include "engine/robot/importer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "support/import_support.h"
#include "support/robot_load_support.h"
#include "support/urdf_builders.h"

namespace vantor {
namespace {

using test::PickedFiles;
using ::testing::Contains;

// The package name is set apart from the folder that holds the manifest, so a test can let the two
// differ.
std::string manifest(const std::string& name) { return "<package format=\"3\"><name>" + name + "</name></package>"; }

// Declares the xacro namespace, without which the prefixed tags in the body would not be valid
// names. The body is inserted unescaped and must be well-formed XML.
std::string xacroRobot(const std::string& name, const std::string& body) {
  return "<robot xmlns:xacro=\"http://www.ros.org/wiki/xacro\" name=\"" + name + "\">" + body + "</robot>";
}

std::string meshLink(const std::string& name, const std::string& mesh) {
  return "<link name=\"" + name + "\"><visual><geometry><mesh filename=\"" + mesh + "\"/></geometry></visual></link>";
}

// Works only in a robot that has links named "base" and "tip". It is the one moving joint of the
// robots that use it, hence the "1-DOF chain" in the toast.
const std::string kHinge =
    "<joint name=\"j\" type=\"revolute\"><parent link=\"base\"/><child link=\"tip\"/><axis xyz=\"0 0 1\"/>"
    "<limit lower=\"-1\" upper=\"1\" effort=\"1\" velocity=\"1\"/></joint>";

// Nine coordinates make the three corners of one triangle, enough for a mesh that loads.
std::string stl() { return test::binaryStl({0, 0, 0, 0.1f, 0, 0, 0, 0.1f, 0}); }

// A two-link URDF; without links when empty is set.
std::string urdf(const std::string& name, bool empty = false) {
  // Well-formed XML that still cannot load: the importer answers "robot has no links".
  if (empty) return "<robot name=\"" + name + "\"/>";
  return "<robot name=\"" + name + "\"><link name=\"base\"/><link name=\"tip\"/>" + kHinge + "</robot>";
}

// Drives the engine's own importer without a user interface. Work is queued on the executor, and
// the helpers run it until the importer is no longer busy, so a test can check results right after
// pick() or loadAndWait(). The members are declared in the order they depend on each other: the
// engine receives pointers to the console and the executor, and the importer reference is bound to
// the finished engine.
class ImporterTest : public ::testing::Test {
protected:
  // Records the status text at each change, because texts such as "Loading arm" are already
  // replaced by the time the importer has settled.
  ImporterTest() { importer.seams.changed = [this] { texts.push_back(importer.nowText); }; }

  // The reader is set before the files are handed over, since the importer reads through it from
  // then on. Unless loadAtOnce is off or a choice is needed, the robot is loaded as well when this
  // returns. With add set, the files join the earlier selection instead of replacing it.
  void pick(const PickedFiles& files, bool add = false) {
    importer.seams.read = files.reader();
    importer.setFiles(files.entries(), add);
    test::settle(e, executor, [&] { return !importer.busy(); });
  }
  void loadAndWait() {
    importer.load();
    test::settle(e, executor, [&] { return !importer.busy(); });
  }
  // Loaded robots are found through their library keys. An index past the loaded ones throws from
  // at(); a key the library does not know gives null.
  const RobotInstance* robot(size_t i) const {
    const LibraryEntry* en = e.library.entry(importer.loadedKeys.at(i));
    return en ? en->rb.get() : nullptr;
  }

  std::ostringstream quiet;
  StreamConsole console{quiet};
  QueueExecutor executor;
  Engine e{{&console, nullptr, &executor, nullptr}};
  Importer& importer = e.importer;
  std::vector<std::string> texts;  // nowText at every change
};

// A ROS 2 description package: the robot's xacro with a gazebo xacro beside it, an upper-case mesh
// extension, launch and config files. It loads at once, meshes and all, read only when the build asks.
TEST_F(ImporterTest, ADescriptionFolderLoadsAtOnce) {
  PickedFiles files;
  files.add("arm_description/package.xml", manifest("arm_description"));
  files.add("arm_description/urdf/arm.urdf.xacro",
            xacroRobot("arm", "<xacro:property name=\"m\" value=\"package://arm_description/meshes\"/>" +
                                  meshLink("base", "${m}/Base.STL") + meshLink("tip", "file://$(find arm_description)/meshes/Tip.obj") +
                                  kHinge));
  // This file carries the robot's name but no links. The load without a question below shows that
  // it does not count as a second robot to choose from.
  files.add("arm_description/urdf/arm.gazebo.xacro", xacroRobot("arm", "<gazebo reference=\"base\"/>"));
  files.add("arm_description/meshes/Base.STL", stl());
  files.add("arm_description/meshes/Tip.obj", "v 0 0 0\nv 0.1 0 0\nv 0 0.1 0\nf 1 2 3\n");
  files.add("arm_description/meshes/Unused.DAE", "<COLLADA/>");
  files.add("arm_description/config/controllers.yaml", "controller_manager: {}\n");
  files.add("arm_description/launch/view.launch.xml", "<launch/>");
  // Does the steps of pick() by hand, so that the read count can be checked between handing over
  // the files and running the queued work.
  importer.seams.read = files.reader();
  importer.setFiles(files.entries(), false);
  EXPECT_EQ(files.reads("arm_description/meshes/Base.STL"), 0);  // entered as a handle
  test::settle(e, executor, [&] { return !importer.busy(); });

  ASSERT_EQ(importer.loadedKeys.size(), 1u) << importer.errorTitle << ": " << importer.error;
  const RobotInstance* rb = robot(0);
  ASSERT_TRUE(rb);
  EXPECT_EQ(rb->name, "arm");
  EXPECT_TRUE(rb->missing.empty()) << rb->missing.front();
  EXPECT_EQ(rb->visuals.at("base").size(), 1u);
  EXPECT_EQ(rb->visuals.at("tip").size(), 1u);
  EXPECT_EQ(files.reads("arm_description/meshes/Base.STL"), 1);
  // A mesh that no link refers to stays unread, even though it is part of the selection.
  EXPECT_EQ(files.reads("arm_description/meshes/Unused.DAE"), 0);
  EXPECT_EQ(e.library.active(), rb);
  EXPECT_EQ(e.toast.items().back().text, "Loaded arm: 1-DOF chain");
  EXPECT_EQ(e.toast.items().back().kind, "ok");
  EXPECT_THAT(texts, Contains("Loading arm"));
  EXPECT_FALSE(importer.files);  // cleared after a load without failures
  EXPECT_EQ(importer.pct, 100);
}

TEST_F(ImporterTest, TwoEqualRobotFilesAskWithTheFirstTicked) {
  PickedFiles files;
  // Added before a.urdf on purpose: the tick goes to the first path in alphabetical order, not to
  // the file picked first.
  files.add("pkg/urdf/b.urdf", urdf("b"));
  files.add("pkg/urdf/a.urdf", urdf("a"));
  files.add("pkg/meshes/x.stl", stl());
  files.add("pkg/README.md", "notes");
  pick(files);
  EXPECT_TRUE(importer.needsChoice());
  EXPECT_EQ(importer.ticked(), std::vector<std::string>{"pkg/urdf/a.urdf"});
  ASSERT_EQ(importer.groups.size(), 1u);
  EXPECT_EQ(importer.groups[0].root, "pkg");
  EXPECT_TRUE(importer.loadedKeys.empty());
  // The two URDF files are the texts, the STL is the mesh, and the README falls under other.
  EXPECT_EQ(importer.counts.texts, 2u);
  EXPECT_EQ(importer.counts.meshes, 1u);
  EXPECT_EQ(importer.counts.other, 1u);
  EXPECT_EQ(importer.counts.folders, 1u);
}

TEST_F(ImporterTest, TheSameFolderTwiceAddsNothingAnotherOfItsNameIsRenamed) {
  // Keeps the importer from loading, so the file list and the ticks stay there to be compared.
  importer.loadAtOnce = false;
  PickedFiles first, second;
  // Both selections have the same relative paths and contents and differ only in the location
  // given as third argument. That location is what tells a repeated folder from another one of the
  // same name.
  for (PickedFiles* f : {&first, &second}) {
    f->add("pkg/urdf/r.urdf", urdf("r"), f == &first ? "/disk/" : "/elsewhere/");
    f->add("pkg/meshes/m.stl", stl(), f == &first ? "/disk/" : "/elsewhere/");
  }
  pick(first);
  // Same location as before, so the count stays at 2.
  pick(first, true);
  EXPECT_EQ(importer.files->size(), 2u);
  pick(second, true);
  EXPECT_EQ(importer.files->paths(),
            (std::vector<std::string>{"pkg/urdf/r.urdf", "pkg/meshes/m.stl", "pkg (2)/urdf/r.urdf", "pkg (2)/meshes/m.stl"}));
  ASSERT_EQ(importer.groups.size(), 2u);
  EXPECT_EQ(importer.groups[1].root, "pkg (2)");
  // Each folder forms its own group and gets its own first tick; the added folder does not take
  // the tick from the earlier one.
  EXPECT_EQ(importer.ticked(), (std::vector<std::string>{"pkg/urdf/r.urdf", "pkg (2)/urdf/r.urdf"}));
  // The folder is recognised even though its files are now listed under "pkg (2)", so no "pkg (3)"
  // appears.
  pick(second, true);  // that one again as well
  EXPECT_EQ(importer.files->size(), 4u);
}

// Ticked files load in list order; failures are kept ticked and named one per line.
TEST_F(ImporterTest, FailuresKeepTheirTicksUnderTheirTitle) {
  struct Case {
    std::vector<std::pair<std::string, bool>> files;  // name, loads
    const char* title;
    size_t loaded;
  } cases[] = {
      {{{"a", true}, {"b", false}}, "Loaded 1, 1 could not load", 1},
      {{{"a", false}}, "Could not load the robot", 0},
      {{{"a", false}, {"b", false}}, "Could not load 2 robots", 0},
  };
  for (const Case& c : cases) {
    importer.clearFiles();
    importer.loadAtOnce = false;
    PickedFiles files;
    std::string lines;
    std::set<std::string> failed;
    for (const auto& [name, loads] : c.files) {
      const std::string path = "pkg/urdf/" + name + ".urdf";
      files.add(path, urdf(name, !loads));
      if (!loads) {
        // The line break goes before each line but the first, so the expected text has no trailing
        // one, like the importer's.
        lines += (lines.empty() ? "" : "\n") + path + ": robot has no links";
        failed.insert(path);
      }
    }
    pick(files);
    // Picking ticks just the first file of the group, so the others are ticked here to make each
    // case load all its files.
    for (const auto& cand : importer.cands) importer.tick(cand.path, true);
    // Drops the texts recorded while picking, so the check below sees only those of the load.
    texts.clear();
    loadAndWait();
    EXPECT_EQ(importer.errorTitle, c.title);
    EXPECT_EQ(importer.error, lines);
    // Files that loaded lose their tick. In the first case a loads and b fails, which leaves only
    // pkg/urdf/b.urdf ticked.
    EXPECT_EQ(importer.on, failed);
    EXPECT_EQ(importer.loadedKeys.size(), c.loaded);
    // The progress counts files tried, not files loaded: b is "2 of 2" in the last case too, where
    // a has failed before it.
    if (c.files.size() == 2) EXPECT_THAT(texts, Contains("Loading b (2 of 2)"));
  }
}

TEST_F(ImporterTest, APastedUrdfIsExpandedAsXacroWhenItUsesIt) {
  importer.mode = ImportMode::paste;
  // Text made of blanks alone counts as nothing pasted.
  importer.pasteText = "  ";
  loadAndWait();
  EXPECT_EQ(importer.errorTitle, "Could not load the robot");
  EXPECT_EQ(importer.error, "Paste a URDF first.");

  // The hinge needs a link named "tip", which exists only once ${n} has been expanded.
  importer.pasteText = xacroRobot("pasted", "<xacro:property name=\"n\" value=\"tip\"/><link name=\"base\"/>"
                                            "<link name=\"${n}\"/>" + kHinge);
  loadAndWait();
  ASSERT_EQ(importer.loadedKeys.size(), 1u) << importer.error;
  const RobotInstance* rb = robot(0);
  EXPECT_TRUE(rb->model->links.contains("tip"));
  // The pasted text has no file of its own, so it gets a made-up path whose ending marks it as
  // xacro.
  EXPECT_EQ(rb->source->mainPath, "pasted.urdf.xacro");
  EXPECT_TRUE(importer.pasteText.empty());
  EXPECT_EQ(importer.mode, ImportMode::files);

  // A successful paste has switched back to files mode, so this load meets an empty selection. The
  // error is there at once, without waiting for the queue.
  importer.load();  // files mode, nothing ticked
  EXPECT_EQ(importer.error, "Tick a robot file first.");
}

// A cell package whose robot comes from a sibling package: the robot keeps its own package, the
// files its build used elsewhere and their package's manifest, and nothing else of the selection.
TEST_F(ImporterTest, TheKeptFileSetIsTheRobotsPackageAndWhatItUsed) {
  importer.loadAtOnce = false;
  PickedFiles files;
  files.add("my_cell/package.xml", manifest("my_cell"));
  // The cell has no links of its own; they all come from the macro in the sibling package.
  files.add("my_cell/urdf/cell.urdf.xacro",
            xacroRobot("cell", "<xacro:include filename=\"$(find arm_description)/urdf/arm_macro.xacro\"/><xacro:arm/>"));
  files.add("my_cell/config/cell.yaml", "a: 1\n");
  // The folder is "arm" but the package is "arm_description", so $(find arm_description) has to be
  // resolved through the manifest.
  files.add("arm/package.xml", manifest("arm_description"));
  files.add("arm/urdf/arm_macro.xacro",
            xacroRobot("m", "<xacro:macro name=\"arm\">" + meshLink("base", "package://arm_description/meshes/b.stl") +
                                "<link name=\"tip\"/>" + kHinge + "</xacro:macro>"));
  files.add("arm/meshes/b.stl", stl());
  files.add("arm/meshes/unused.stl", stl());
  files.add("other_robot/urdf/other.urdf", urdf("other"));
  pick(files);  // two groups ticked: the cell and the other robot, each its own package
  importer.tick("other_robot/urdf/other.urdf", false);
  ASSERT_EQ(importer.ticked(), std::vector<std::string>{"my_cell/urdf/cell.urdf.xacro"});
  loadAndWait();
  ASSERT_EQ(importer.loadedKeys.size(), 1u) << importer.error;
  const RobotInstance* rb = robot(0);
  EXPECT_TRUE(rb->missing.empty());
  // cell.yaml stays although the build has no use for it, because it lies in the robot's own
  // package. From the arm package only the manifest, the macro file and b.stl are kept, not
  // unused.stl. The order is that of the selection.
  EXPECT_EQ(rb->source->files->paths(),
            (std::vector<std::string>{"my_cell/package.xml", "my_cell/urdf/cell.urdf.xacro", "my_cell/config/cell.yaml",
                                      "arm/package.xml", "arm/urdf/arm_macro.xacro", "arm/meshes/b.stl"}));
  // The mesh read for the build travels as its bytes.
  EXPECT_EQ(rb->source->files->get("arm/meshes/b.stl")->kind(), FileSet::Entry::Kind::Bytes);
}

TEST_F(ImporterTest, RequiredArgumentsAskWithTheDefaultsFilledIn) {
  PickedFiles files;
  const std::string path = "bot/urdf/bot.urdf.xacro";
  // Three kinds of argument: prefix is declared with a default, model is declared without one, and
  // name is only used. The last two count as required and hold back the load at once.
  files.add(path, xacroRobot("bot", "<xacro:arg name=\"prefix\" default=\"left_\"/><xacro:arg name=\"model\"/>"
                                    "<link name=\"$(arg prefix)$(arg model)\"/><link name=\"$(arg name)\"/>"));
  pick(files);
  EXPECT_TRUE(importer.loadedKeys.empty());
  EXPECT_TRUE(importer.needsChoice());
  const std::vector<ImportArg>& defs = importer.argDefs.at(path);
  ASSERT_EQ(defs.size(), 3u);
  EXPECT_EQ(defs[0].name, "prefix");
  EXPECT_EQ(defs[0].def, "left_");
  EXPECT_FALSE(defs[0].required);
  EXPECT_EQ(defs[1].name, "model");
  EXPECT_FALSE(defs[1].def);
  EXPECT_TRUE(defs[1].required);
  EXPECT_EQ(defs[2].name, "name");  // used, declared nowhere
  EXPECT_TRUE(defs[2].required);
  EXPECT_EQ(importer.args.at(path).at("prefix"), "left_");

  // One of the two required values is filled in; name is still open, so the question stays.
  importer.args[path]["model"] = "m1";
  EXPECT_TRUE(importer.needsChoice());
  loadAndWait();  // "name" still has no value: the build names it
  EXPECT_EQ(importer.error, path + ": $(arg name): undefined argument (" + path + ")");
  // The failed load has kept the files and the arguments, so filling in the last value is enough
  // to try again without a new pick.
  importer.args[path]["name"] = "tip";
  EXPECT_FALSE(importer.needsChoice());
  loadAndWait();
  ASSERT_EQ(importer.loadedKeys.size(), 1u) << importer.error;
  // The default and the entered value are joined in the link name: "left_" and "m1" give
  // "left_m1".
  EXPECT_TRUE(robot(0)->model->links.contains("left_m1"));
  EXPECT_EQ(robot(0)->source->args.at("prefix"), "left_");
}

TEST_F(ImporterTest, AnUnreadableTextIsLoggedAndLeftOut) {
  importer.loadAtOnce = false;
  PickedFiles files;
  files.add("pkg/urdf/a.urdf", urdf("a"));
  files.unreadable("pkg/urdf/b.urdf");
  pick(files);
  EXPECT_EQ(importer.files->size(), 1u);
  ASSERT_EQ(importer.cands.size(), 1u);
  // Other records may stand in the log as well, so the whole list is searched for the one with
  // this level and text.
  bool logged = false;
  for (const LogRecord& r : e.log.items())
    logged |= r.level == LogLevel::warn && r.msg == "Could not read pkg/urdf/b.urdf: That file is not in a folder you picked";
  EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace vantor
