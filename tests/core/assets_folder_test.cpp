// Where the system's assets are found: where VANTOR_ASSETS_DIR says, else relative to the running
// executable in a build tree or an installed tree.
#include "engine/core/assets_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/error.h"
#include "support/cli_files.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

// Each test starts without VANTOR_ASSETS_DIR; the value the process had comes back afterwards.
class AssetsLookup : public test::CliFiles {
protected:
  void SetUp() override {
    CliFiles::SetUp();
    // Copied into a string before unsetenv, since the pointer from getenv may not outlive a change
    // to the environment.
    if (const char* env = std::getenv(kVar)) saved_ = env;
    ::unsetenv(kVar);
  }
  void TearDown() override {
    // Setting an empty value would not be the same as unsetting, so a variable that was absent is
    // removed again.
    if (saved_)
      ::setenv(kVar, saved_->c_str(), 1);
    else
      ::unsetenv(kVar);
    CliFiles::TearDown();
  }
  // A folder that counts as an assets folder.
  fs::path assetsAt(const std::string& name) { return path(name + "/meshes/m.stl", "").parent_path().parent_path(); }

  static constexpr const char* kVar = "VANTOR_ASSETS_DIR";

private:
  // Empty when the process had no such variable, which differs from having it with an empty value.
  std::optional<std::string> saved_;
};

TEST_F(AssetsLookup, TestExecutablesFindTheSourceTreesAssets) {
  const AssetsFolder assets = AssetsFolder::find();
  ASSERT_TRUE(assets.found()) << assets.notFoundMessage();
  // Compares the folders themselves and not their spelling, so a path that leads there through a
  // link passes as well.
  EXPECT_TRUE(fs::equivalent(assets.dir(), fs::path(VANTOR_SOURCE_DIR) / "assets"));
  EXPECT_TRUE(fs::is_regular_file(assets.dir() / "meshes" / "mx58" / "base_link.dae"));
  EXPECT_TRUE(fs::is_regular_file(assets.dir() / "icons" / "robot.svg"));
}

TEST_F(AssetsLookup, BuildTreeAndInstalledTreeLayouts) {
  struct Case {
    const char* what;
    std::vector<const char*> folders;  // assets folders made under the test folder
    const char* exe;
    const char* want;  // relative to the test folder
  };
  // The executable's own folder is tried first, then share/vantor beside that folder:
  // usr/bin/vantor gives usr/bin/assets, then usr/share/vantor/assets. In the last case both exist
  // and the first one wins.
  const Case cases[] = {
      {"build tree", {"build/assets"}, "build/vantor-cli", "build/assets"},
      {"installed tree", {"usr/share/vantor/assets"}, "usr/bin/vantor", "usr/share/vantor/assets"},
      {"the build tree's own link first", {"x/bin/assets", "x/share/vantor/assets"}, "x/bin/vantor", "x/bin/assets"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the assets folders are made; the executable need not exist, because the search goes by
    // its path.
    for (const char* folder : c.folders) assetsAt(folder);
    const AssetsFolder assets = AssetsFolder::besideExecutable(dir / c.exe);
    ASSERT_TRUE(assets.found()) << assets.notFoundMessage();
    EXPECT_EQ(assets.dir(), dir / c.want);
  }
}

TEST_F(AssetsLookup, AFolderWithoutMeshesIsNotFoundAndTheMessageSaysWhereItLooked) {
  // Creates icons/ without meshes/, which is not enough for the folder to count.
  path("usr/share/vantor/assets/icons/robot.svg", "<svg/>");
  const AssetsFolder assets = AssetsFolder::besideExecutable(dir / "usr/bin/vantor");
  EXPECT_FALSE(assets.found());
  // Both places are listed in the order in which they were tried.
  EXPECT_EQ(assets.notFoundMessage(), "cannot find the assets folder (looked in " + (dir / "usr/bin/assets").string() +
                                          ", " + (dir / "usr/share/vantor/assets").string() +
                                          "); set VANTOR_ASSETS_DIR to the folder that holds meshes/ and icons/");
  // Asking for the folder when none was found throws, so callers check found() first or handle the
  // Error.
  EXPECT_THROW(assets.dir(), Error);
}

TEST_F(AssetsLookup, TheEnvironmentVariableWinsAndIsTheOnlyPlaceThenLooked) {
  const fs::path mine = assetsAt("mine");
  ::setenv(kVar, mine.c_str(), 1);
  // The source tree's assets could be found from this executable too, as the first test shows, but
  // the variable goes first.
  EXPECT_EQ(AssetsFolder::find().dir(), mine);

  ::setenv(kVar, (dir / "gone").c_str(), 1);
  const AssetsFolder assets = AssetsFolder::find();
  // A wrong value is not passed over in favour of the executable's surroundings, and the message
  // lists that single place.
  EXPECT_FALSE(assets.found());
  EXPECT_EQ(assets.notFoundMessage(), "cannot find the assets folder (looked in " + (dir / "gone").string() +
                                          "); check VANTOR_ASSETS_DIR, which names that folder");
}

TEST_F(AssetsLookup, AFolderTheUserNamed) {
  EXPECT_EQ(AssetsFolder::at(assetsAt("named")).dir(), dir / "named");
  // The user gave this folder directly, so the message has no hint about the variable.
  EXPECT_EQ(AssetsFolder::at(dir / "gone").notFoundMessage(),
            "cannot find the assets folder (looked in " + (dir / "gone").string() + ")");
}

}  // namespace
}  // namespace vantor
