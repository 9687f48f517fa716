// The installer swaps a verified package in beside the current installation, or leaves it as it was.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/error.h"
#include "host/linux_installer.h"
#include "support/update_kit.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

// An installation folder with vantor-1.1.0 as current, holding a portable stations folder.
struct Installation {
  // The link target is the bare folder name, so it resolves relative to root. The tests compare
  // the text of the link, which is why they expect "vantor-1.1.0" and not a full path.
  Installation() {
    fs::create_directories(root / "vantor-1.1.0/bin");
    fs::create_directories(root / "vantor-1.1.0/bin/stations/st_1");
    test::writeText(root / "vantor-1.1.0/bin/stations/st_1/meta.json", "{}");
    test::writeText(root / "vantor-1.1.0/bin/vantor", "old");
    fs::create_directory_symlink("vantor-1.1.0", root / "current");
  }
  // directory_iterator gives no fixed order, so the names are sorted before they are compared with
  // a literal list.
  std::vector<std::string> entries() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(root)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // scratch must stay declared before root: members are initialised in declaration order, and root
  // copies its path from scratch.
  test::ScratchDir scratch;
  fs::path root = scratch.path;
};

// Runs the program through the shell and returns its standard output. The quotes keep a path with
// spaces in one piece. If popen fails the result is empty, and the exit status is not looked at.
std::string runProgram(const fs::path& program) {
  std::string out;
  if (FILE* p = ::popen(("'" + program.string() + "'").c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
  }
  return out;
}

TEST(LinuxInstallerTest, SwapsTheNewVersionInCarryingStationsAndItRuns) {
  Installation inst;
  const fs::path placed = installPackage(test::fakePackage("1.2.0"), "1.2.0", inst.root);
  EXPECT_EQ(placed, inst.root / "vantor-1.2.0");
  EXPECT_EQ(fs::read_symlink(inst.root / "current"), "vantor-1.2.0");
  EXPECT_EQ(runProgram(inst.root / "current/bin/vantor"), "vantor 1.2.0\n");
  // This file was written only into the 1.1.0 folder, so finding it through the link proves the
  // stations were carried over.
  EXPECT_TRUE(fs::exists(inst.root / "current/bin/stations/st_1/meta.json"));
  // The exact list shows that the old version stays beside the new one and that no working folder
  // is left behind.
  EXPECT_EQ(inst.entries(), (std::vector<std::string>{"current", "vantor-1.1.0", "vantor-1.2.0"}));
  EXPECT_EQ(managedInstallRoot(inst.root / "current/bin/vantor"), inst.root);
}

TEST(LinuxInstallerTest, AFailureLeavesTheCurrentInstallationAsItWas) {
  // The first two packages are readable archives with a wrong content: one lacks bin/vantor, the
  // other has a good program followed by a member that climbs out. The third is not a gzip stream
  // at all.
  const struct {
    const char* name;
    Bytes package;
  } cases[] = {
      {"no program", test::tarGz({{"vantor-1.2.0/share/x", '0', "x"}})},
      {"unsafe member", test::tarGz({{"vantor-1.2.0/bin/vantor", '0', "x"}, {"../evil", '0', "x"}})},
      {"damaged", Bytes(100, 7)},
  };
  for (const auto& c : cases) {
    // Each case gets its own installation, so a leftover of one cannot hide in the next.
    Installation inst;
    EXPECT_THROW(installPackage(c.package, "1.2.0", inst.root), Error) << c.name;
    EXPECT_EQ(fs::read_symlink(inst.root / "current"), "vantor-1.1.0") << c.name;
    EXPECT_EQ(inst.entries(), (std::vector<std::string>{"current", "vantor-1.1.0"})) << c.name;
  }
}

TEST(LinuxInstallerTest, AnInstallationTheUserCannotWriteIsLeftToThePackageManager) {
  // Root is not held back by permission bits, so the refusal could not be provoked.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
  Installation inst;
  // Without write permission on the root folder no new entry can be made in it, neither a version
  // folder nor a new link.
  fs::permissions(inst.root, fs::perms::owner_write, fs::perm_options::remove);
  try {
    installPackage(test::fakePackage("1.2.0"), "1.2.0", inst.root);
    ADD_FAILURE() << "installed into a read-only folder";
  } catch (const Error& ex) {
    EXPECT_NE(std::string(ex.what()).find("package manager"), std::string::npos) << ex.what();
  }
}

TEST(LinuxInstallerTest, OnlyAVersionedFolderBesideCurrentUpdatesItself) {
  Installation inst;
  // Here the program sits in usr/bin, not in a vantor-VERSION/bin folder. The refusal must name
  // the package manager, as for a folder that cannot be written.
  fs::create_directories(inst.root / "usr/bin");
  try {
    managedInstallRoot(inst.root / "usr/bin/vantor");
    ADD_FAILURE() << "a system layout counted as self-updating";
  } catch (const Error& ex) {
    EXPECT_NE(std::string(ex.what()).find("package manager"), std::string::npos) << ex.what();
  }
}

}  // namespace
}  // namespace vantor
