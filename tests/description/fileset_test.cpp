#include "engine/description/fileset.h"

#include <gtest/gtest.h>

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
      {"robot/urdf/robot.xacro", "other", "robot/urdf/robot.xacro"},       // a path of the set as it is
      {"", "robot", "(none)"},
      {"meshes/missing.stl", "robot/urdf", "(none)"},
      {"../../../../etc/passwd", "robot/urdf", "(none)"},                   // never leaves the set
  };
  for (const auto& c : cases) EXPECT_EQ(found(set, c.ref, c.dir), c.path) << c.ref << " from " << c.dir;
}

TEST(FileSet, SuffixRuleAndNearestFolder) {
  // Two robots with the same mesh names: each reference resolves under its own robot's folder.
  FileSet two = setOf({"ur5/meshes/link1.stl", "abb/meshes/link1.stl", "abb/urdf/abb.urdf", "ur5/urdf/ur5.urdf"});
  EXPECT_EQ(found(two, "package://ur5_description/meshes/link1.stl", "ur5/urdf"), "ur5/meshes/link1.stl");
  EXPECT_EQ(found(two, "package://abb_description/meshes/link1.stl", "abb/urdf"), "abb/meshes/link1.stl");
  // Equally near: the first in set order.
  EXPECT_EQ(found(two, "package://x/meshes/link1.stl", "elsewhere"), "ur5/meshes/link1.stl");

  // The first number of dropped segments with a match decides, before nearness: meshes/x.stl matches
  // under a/, so b/x.stl (nearer, but only matching with one more segment dropped) is not used.
  FileSet set = setOf({"a/meshes/x.stl", "b/x.stl"});
  EXPECT_EQ(found(set, "package://c/meshes/x.stl", "b"), "a/meshes/x.stl");
  EXPECT_EQ(found(set, "package://c/other/x.stl", "b"), "b/x.stl");
  // A suffix matches whole segments only.
  EXPECT_EQ(found(setOf({"a/big_x.stl"}), "x.stl", ""), "(none)");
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
