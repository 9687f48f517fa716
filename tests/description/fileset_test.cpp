#include "engine/description/fileset.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/error.h"
#include "support/cli_files.h"

namespace vantor {
namespace {

FileSet setOf(std::initializer_list<const char*> paths) {
  FileSet set;
  for (const char* p : paths) set.add(p, FileSet::Entry::text(p));
  return set;
}

std::string found(const FileSet& set, std::string_view ref, std::string_view dir) {
  auto f = set.find(ref, dir);
  return f ? f->path : "(none)";
}

TEST(FileSet, NormAndDirOf) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"./a/b.stl", "a/b.stl"},    {"/a//b/./c", "a/b/c"}, {"a\\b\\c.dae", "a/b/c.dae"},
               {"a/b/../c", "a/c"},         {"../../x", "x"},       {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(FileSet::norm(c.in), c.out) << c.in;
  EXPECT_EQ(dirOf("a/b/c.xacro"), "a/b");
  EXPECT_EQ(dirOf("c.xacro"), "");
}

TEST(FileSet, FindForms) {
  FileSet set = setOf({"robot/urdf/robot.xacro", "robot/urdf/inc/arm.xacro", "robot/meshes/base.stl", "other/x.stl"});
  struct Case {
    const char* ref;
    const char* dir;
    const char* path;
  } cases[] = {
      {"inc/arm.xacro", "robot/urdf", "robot/urdf/inc/arm.xacro"},       // relative to the referring file
      {"../meshes/base.stl", "robot/urdf", "robot/meshes/base.stl"},
      {"  ..\\meshes\\base.stl ", "robot/urdf", "robot/meshes/base.stl"},  // trimmed, backslashes
      {"package://robot/meshes/base.stl", "", "robot/meshes/base.stl"},
      {"package://my_robot/meshes/base.stl", "", "robot/meshes/base.stl"},  // $(find my_robot) without the prefix
      {"file:///home/me/ws/src/robot/meshes/base.stl", "", "robot/meshes/base.stl"},
      {"/home/me/ws/src/robot/urdf/robot.xacro", "", "robot/urdf/robot.xacro"},
      {"/robot/urdf/robot.xacro", "other", "robot/urdf/robot.xacro"},      // a path of the set, absolute
      {"robot/urdf/robot.xacro", "other", "(none)"},                        // relative: only beside its file
      {"meshes/base.stl", "robot/urdf", "(none)"},
      {"", "robot", "(none)"},
      {"meshes/missing.stl", "robot/urdf", "(none)"},
      {"../../../../etc/passwd", "robot/urdf", "(none)"},                   // never leaves the set
  };
  for (const auto& c : cases) EXPECT_EQ(found(set, c.ref, c.dir), c.path) << c.ref << " from " << c.dir;
}

FileSet::Entry manifest(const char* name) {
  return FileSet::Entry::text(std::string("<?xml version=\"1.0\"?><package format=\"2\"><name>") + name +
                              "</name><version>1.0.0</version></package>");
}

TEST(FileSet, ReferencesStayInTheirPackage) {
  // Packages known by their manifest's name, whatever their folder is called; robots of one maker
  // whose mesh files share names.
  FileSet set;
  for (const char* pkg : {"kuka_kr16_support", "kuka_kr210_support", "abb_irb6600_support", "abb_irb6640_support"})
    set.add(std::string(pkg) + "/package.xml", manifest(pkg));
  set.add("ros2_checkout/package.xml", manifest("ur_description"));
  set.add("ur_description/package.xml", manifest("ur_description"));
  for (const char* path : {"kuka_kr16_support/meshes/kr16/visual/link_1.dae", "kuka_kr16_support/meshes/kr16/visual/link_2.dae",
                           "kuka_kr210_support/meshes/kr210l150/visual/link_1.dae", "kuka_kr210_support/urdf/kr210l150.urdf",
                           "abb_irb6600_support/meshes/irb6600/visual/link_1.dae", "abb_irb6640_support/meshes/irb6640/visual/link_2.dae",
                           "ur_description/meshes/ur5e/visual/base.dae", "ur_description/meshes/ur5/visual/base.dae",
                           "ur_description/config/ur5e/physical_parameters.yaml", "ur_description/urdf/inc/ur_macro.xacro",
                           "ros2_checkout/config/ur5e/physical_parameters.yaml", "ros2_checkout/urdf/ur_macro.xacro",
                           "ros2_checkout/meshes/ur5e/visual/base.dae", "my_cell/urdf/cell.urdf.xacro"})
    set.add(path, FileSet::Entry::text(path));
  struct Case {
    const char* ref;
    const char* dir;
    const char* path;
  } cases[] = {
      // A mesh missing from its package is missing, not taken from a sibling robot's.
      {"package://kuka_kr210_support/meshes/kr210l150/visual/link_2.dae", "kuka_kr210_support/urdf", "(none)"},
      {"package://kuka_kr210_support/meshes/kr210l150/visual/link_1.dae", "kuka_kr210_support/urdf",
       "kuka_kr210_support/meshes/kr210l150/visual/link_1.dae"},
      {"package://abb_irb6640_support/meshes/irb6640/visual/link_1.dae", "abb_irb6640_support/urdf", "(none)"},
      {"file:///opt/ros/noetic/share/kuka_kr210_support/meshes/kr210l150/visual/link_2.dae", "", "(none)"},
      {"file:///opt/ros/noetic/share/kuka_kr210_support/meshes/kr210l150/visual/link_1.dae", "",
       "kuka_kr210_support/meshes/kr210l150/visual/link_1.dae"},
      // Inside the package a tail matches when exactly one file has it.
      {"package://kuka_kr210_support/kr210l150/visual/link_1.dae", "", "kuka_kr210_support/meshes/kr210l150/visual/link_1.dae"},
      {"package://ur_description/meshes/ur3/visual/base.dae", "ur_description/urdf", "(none)"},  // ur5's or ur5e's?
      // Of two packages of one name the nearest, then the one that has the file.
      {"package://ur_description/config/ur5e/physical_parameters.yaml", "ros2_checkout/urdf",
       "ros2_checkout/config/ur5e/physical_parameters.yaml"},
      {"package://ur_description/config/ur5e/physical_parameters.yaml", "ur_description/urdf/inc",
       "ur_description/config/ur5e/physical_parameters.yaml"},
      {"package://ur_description/urdf/ur_macro.xacro", "my_cell/urdf", "ros2_checkout/urdf/ur_macro.xacro"},
      {"package://ur_description/meshes/ur5e/visual/base.dae", "ros2_checkout/urdf", "ros2_checkout/meshes/ur5e/visual/base.dae"},
      // The absolute form of $(find ur_description) after file://: the package's folder in the set.
      {"file:///ros2_checkout/meshes/ur5e/visual/base.dae", "my_cell/urdf", "ros2_checkout/meshes/ur5e/visual/base.dae"},
      // A package's folder name is not its name.
      {"package://ros2_checkout/urdf/ur_macro.xacro", "my_cell/urdf", "(none)"},
  };
  for (const auto& c : cases) EXPECT_EQ(found(set, c.ref, c.dir), c.path) << c.ref << " from " << c.dir;
  EXPECT_EQ(set.packageFolder("ur_description", "my_cell"), "ros2_checkout");  // equally near: set order
  EXPECT_EQ(set.packageFolder("ur_description", "ur_description/urdf"), "ur_description");
  EXPECT_FALSE(set.packageFolder("my_cell", "my_cell").has_value());
}

TEST(FileSet, WithoutManifestsEachRobotFolderIsItsOwnScope) {
  // Folders picked without package.xml: a reference to an unknown package looks in the robot folder
  // of the referring file (the one holding its urdf folder), never in another robot's.
  FileSet two = setOf({"ur5/meshes/link1.stl", "abb/meshes/link1.stl", "abb/urdf/abb.urdf", "ur5/urdf/ur5.urdf",
                       "kr16/meshes/link_2.dae", "kr210/urdf/kr210.urdf", "kr210/meshes/link_1.dae",
                       "panda_description/meshes/visual/link0.dae"});
  struct Case {
    const char* ref;
    const char* dir;
    const char* path;
  } cases[] = {
      {"package://ur5_description/meshes/link1.stl", "ur5/urdf", "ur5/meshes/link1.stl"},
      {"package://abb_description/meshes/link1.stl", "abb/urdf", "abb/meshes/link1.stl"},
      {"package://kuka_kr210_support/meshes/link_2.dae", "kr210/urdf", "(none)"},
      {"package://x/meshes/link1.stl", "elsewhere", "(none)"},
      {"package://x/meshes/link1.stl", "", "(none)"},  // the whole set: two files match, neither is taken
      {"package://example-robot-data/robots/panda_description/meshes/visual/link0.dae", "panda_description/urdf",
       "panda_description/meshes/visual/link0.dae"},
      {"package://kr16/meshes/link_2.dae", "kr210/urdf", "kr16/meshes/link_2.dae"},  // a folder named outright
  };
  for (const auto& c : cases) EXPECT_EQ(found(two, c.ref, c.dir), c.path) << c.ref << " from " << c.dir;
  // A tail matches whole segments only.
  EXPECT_EQ(found(setOf({"a/big_x.stl"}), "package://p/x.stl", ""), "(none)");
}

TEST(FileSet, PackageFoldersOnDisk) {
  // What file://$(find P) expands to when the set was read from disk: P's folder on the machine.
  // Such a path resolves inside P as package:// would, whatever P's folder in the set is called.
  FileSet set;
  set.add("checkout/package.xml", FileSet::Entry::text("<package><name>ur_description</name></package>",
                                                       "/home/me/ws/src/checkout/package.xml"));
  set.add("checkout/meshes/ur5e/visual/base.dae", FileSet::Entry::text("m"));
  set.add("other/package.xml", FileSet::Entry::text("<package><name>other</name></package>"));
  set.add("other/meshes/ur5e/visual/shoulder.dae", FileSet::Entry::text("m"));
  EXPECT_EQ(set.diskFolder("checkout"), std::filesystem::path("/home/me/ws/src/checkout"));
  EXPECT_FALSE(set.diskFolder("other").has_value());  // its manifest came from no disk file
  EXPECT_FALSE(set.diskFolder("checkout/meshes").has_value());
  struct Case {
    const char* ref;
    const char* path;
  } cases[] = {
      {"file:///home/me/ws/src/checkout/meshes/ur5e/visual/base.dae", "checkout/meshes/ur5e/visual/base.dae"},
      {"file:///home/me/ws/src/checkout/ur5e/visual/base.dae", "checkout/meshes/ur5e/visual/base.dae"},  // a tail
      {"file:///home/me/ws/src/checkout/meshes/ur5e/visual/shoulder.dae", "(none)"},  // not taken from "other"
      {"/home/me/ws/src/checkout/meshes/ur5e/visual/base.dae", "checkout/meshes/ur5e/visual/base.dae"},
  };
  for (const auto& c : cases) EXPECT_EQ(found(set, c.ref, "checkout/urdf"), c.path) << c.ref;
}

TEST(FileSet, RecordsWhatItAnswers) {
  FileSet set = setOf({"p/urdf/r.urdf", "p/meshes/a.stl", "p/meshes/b.stl"});
  std::set<std::string> used;
  set.recordLookups(&used);
  set.find("../meshes/a.stl", "p/urdf");
  set.get("p/urdf/r.urdf");
  set.find("../meshes/none.stl", "p/urdf");
  set.recordLookups(nullptr);
  set.get("p/meshes/b.stl");
  EXPECT_EQ(used, (std::set<std::string>{"p/meshes/a.stl", "p/urdf/r.urdf"}));
}

class FileSetOnDisk : public test::CliFiles {};

TEST_F(FileSetOnDisk, EntriesAndLazyHandles) {
  FileSet set;
  set.add("a.txt", FileSet::Entry::text("one"));
  set.add("./a.txt", FileSet::Entry::text("two"));  // same path: replaced, keeps its place
  set.add("b.bin", FileSet::Entry::bytes(std::string("\0\1", 2)));
  set.add("c.txt", FileSet::Entry::handle(path("fileset_handle.txt", "from disk")));
  set.add("gone.txt", FileSet::Entry::handle(dir / "no_such_file"));

  EXPECT_EQ(set.size(), 4u);
  EXPECT_EQ(set.paths().front(), "a.txt");
  EXPECT_EQ(set.get("a.txt")->readText(), "two");
  EXPECT_FALSE(set.get("b.bin")->readText().has_value());
  EXPECT_EQ(set.get("b.bin")->read()->size(), 2u);
  EXPECT_EQ(set.find("c.txt", "")->entry->readText(), "from disk");
  EXPECT_FALSE(set.get("gone.txt")->read().has_value());

  // A handle given a reader reads through it (the studio's host), with its reason on failure.
  auto reader = std::make_shared<const FileSet::Reader>([](const std::filesystem::path& p) -> std::string {
    if (p.filename() == "refused.stl") throw Error("That file is not in a folder you picked");
    return "read " + p.filename().string();
  });
  set.add("m.stl", FileSet::Entry::handle("/picked/m.stl", reader));
  set.add("refused.stl", FileSet::Entry::handle("/elsewhere/refused.stl", reader));
  EXPECT_EQ(set.get("m.stl")->read(), "read m.stl");
  EXPECT_EQ(set.get("m.stl")->origin(), std::filesystem::path("/picked/m.stl"));
  EXPECT_THROW(
      {
        try {
          set.get("refused.stl")->load();
        } catch (const Error& e) {
          EXPECT_STREQ(e.what(), "That file is not in a folder you picked");
          throw;
        }
      },
      Error);
}

TEST_F(FileSetOnDisk, HandlesNeverFollowLinks) {
  FileSet set;
  std::filesystem::create_symlink(path("outside/secret.yaml", "secret: 42"), dir / "params.yaml");
  set.add("pkg/config/params.yaml", FileSet::Entry::handle(dir / "params.yaml"));
  EXPECT_FALSE(set.get("pkg/config/params.yaml")->read().has_value());
  EXPECT_FALSE(set.get("pkg/config/params.yaml")->readText().has_value());
}

}  // namespace
}  // namespace vantor
