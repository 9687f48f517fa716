// The package unpacker keeps every member inside the target folder.
#include <gtest/gtest.h>

#include "engine/core/error.h"
#include "host/tar_unpack.h"
#include "support/update_kit.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using test::TarMember;

// In the tar format type '5' is a folder, '0' a regular file and '2' a symbolic link. The link
// target "a.txt" is relative to the link's own folder, so reading the link gives the text of that
// file.
TEST(TarUnpackTest, WritesFilesFoldersModesAndInsideLinks) {
  test::ScratchDir dir;
  unpackTarGz(test::tarGz({{"top/", '5', "", 0755},
                           {"top/bin/run", '0', "#!/bin/sh\n", 0755},
                           {"top/share/a.txt", '0', "hello"},
                           {"top/share/link", '2', "a.txt", 0777}}),
              dir.path);
  EXPECT_EQ(test::readText(dir.path / "top/share/a.txt"), "hello");
  EXPECT_EQ(test::readText(dir.path / "top/share/link"), "hello");
  // The member's mode 0755 has to survive unpacking, or the program could not be started.
  EXPECT_NE(fs::status(dir.path / "top/bin/run").permissions() & fs::perms::owner_exec, fs::perms::none);
}

TEST(TarUnpackTest, RefusesMembersThatReachOutsideTheFolder) {
  const struct {
    const char* name;
    std::vector<TarMember> members;
  } cases[] = {
      {"absolute path", {{"/tmp/evil", '0', "x"}}},
      {"parent component", {{"top/../../evil", '0', "x"}}},
      {"absolute link", {{"top/l", '2', "/etc"}}},
      {"link climbing out", {{"top/l", '2', "../../etc"}}},
      {"member through a link", {{"top/", '5', ""}, {"top/up", '2', ".."}, {"top/up/x", '0', "x"}}},
      {"hard link", {{"top/h", '1', "top/x"}}},
  };
  for (const auto& c : cases) {
    test::ScratchDir parent;
    // The target lies one level below the scratch folder, so a member that climbs one level out
    // would still land where the test can see it.
    const fs::path dest = parent.path / "dest";
    fs::create_directory(dest);
    EXPECT_THROW(unpackTarGz(test::tarGz(c.members), dest), Error) << c.name;
    // "top/../../evil" seen from dest would end up exactly here.
    EXPECT_FALSE(fs::exists(parent.path / "evil")) << c.name;
    // The link top/up points back to dest, so writing top/up/x through it would create this file.
    EXPECT_FALSE(fs::exists(dest / "x")) << c.name;
  }
}

TEST(TarUnpackTest, RefusesDamagedArchives) {
  test::ScratchDir dir;
  Bytes pkg = test::fakePackage("1.2.0");
  // Half of a valid package starts like gzip but ends too early; the second input is not gzip from
  // its first byte.
  Bytes cut(pkg.begin(), pkg.begin() + static_cast<long>(pkg.size() / 2));
  EXPECT_THROW(unpackTarGz(cut, dir.path), Error);
  EXPECT_THROW(unpackTarGz(Bytes{'n', 'o', 't', 'g', 'z'}, dir.path), Error);
}

}  // namespace
}  // namespace vantor
