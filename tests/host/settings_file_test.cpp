// The persistent settings file: kept across runs, unreadable files read as empty, the config folder
// chosen from the environment, and a failed write that leaves the previous file whole.
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "host/settings_file.h"
#include "support/cli_files.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

// Returns the bytes of the file unchanged, or an empty string when it cannot be opened.
std::string text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

using SettingsFileTest = test::CliFiles;

TEST_F(SettingsFileTest, ValuesSurviveARestartAndLegacyKeysGo) {
  const fs::path file = dir / "cfg" / "settings.json";
  {
    // The block ends the first object's life before the file is opened again, which stands in for
    // a restart.
    SettingsFile s(file);
    s.set("studio.layout", {{"sb", {{"tpl", false}}}});
    s.set("wb.old", 1);
  }
  SettingsFile again(file);
  EXPECT_EQ(again.get("studio.layout"), (nlohmann::json{{"sb", {{"tpl", false}}}}));
  removeLegacySettings(again);
  // Opening the file once more shows that the removal of "wb.old" reached the disk and not just
  // the object in memory.
  EXPECT_EQ(SettingsFile(file).keys(), std::vector<std::string>{"studio.layout"});
}

TEST_F(SettingsFileTest, AnUnreadableFileReadsAsNoSettings) {
  // Broken JSON, valid JSON that is not an object, and an empty file are treated alike. The set
  // that follows must then replace the bad content with a file that reads.
  for (const char* content : {"{not json", "[1, 2]", "\"text\"", ""}) {
    const fs::path file = dir / "settings.json";
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // SettingsFile opens it.
    std::ofstream(file) << content;
    SettingsFile s(file);
    EXPECT_TRUE(s.keys().empty()) << content;
    s.set("k", true);
    EXPECT_EQ(SettingsFile(file).get("k"), nlohmann::json(true)) << content;
  }
}

TEST_F(SettingsFileTest, TheConfigFolderComesFromTheEnvironment) {
  struct Case {
    const char* override;
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // The rows show the precedence. The override wins and is used as it stands, without a vantor
  // subfolder. An empty override counts as unset, so XDG_CONFIG_HOME is next, and HOME with
  // .config comes last.
  const Case cases[] = {
      {"/o", "/x", "/h", "/o/settings.json"},
      {"", "/x", "/h", "/x/vantor/settings.json"},
      {nullptr, nullptr, "/h", "/h/.config/vantor/settings.json"},
  };
  // Null removes the variable and an empty string sets it to empty; the table needs both states.
  auto put = [](const char* name, const char* v) { v ? ::setenv(name, v, 1) : ::unsetenv(name); };
  const char* saved[3] = {std::getenv("VANTOR_CONFIG_DIR"), std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")};
  // The values are copied because setenv may invalidate what getenv returned. Afterwards the saved
  // pointers serve only to tell unset from empty.
  const std::string keep[3] = {saved[0] ? saved[0] : "", saved[1] ? saved[1] : "", saved[2] ? saved[2] : ""};
  for (const Case& c : cases) {
    put("VANTOR_CONFIG_DIR", c.override);
    put("XDG_CONFIG_HOME", c.xdg);
    put("HOME", c.home);
    EXPECT_EQ(SettingsFile::defaultPath(), fs::path(c.expected));
  }
  const char* names[3] = {"VANTOR_CONFIG_DIR", "XDG_CONFIG_HOME", "HOME"};
  // The environment belongs to the whole process, so it is put back for the tests that follow.
  for (int i = 0; i < 3; ++i) put(names[i], saved[i] ? keep[i].c_str() : nullptr);
}

TEST_F(SettingsFileTest, AFailedWriteLeavesTheOldFileAndKeepsTheValueForThisRun) {
  const fs::path file = dir / "settings.json";
  SettingsFile s(file);
  s.set("studio.layout", {{"paneW", 400}});
  const std::string before = text(file);

  // A file-size limit makes the write fail as a full disk would.
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Passing the limit raises SIGXFSZ, which by default ends the process. With the signal ignored,
  // the write returns an error instead.
  std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // The note alone has 500 characters, so the new content cannot fit into 64 bytes. Only the soft
  // limit is lowered, so the old one can be restored without privileges.
  small.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The text is kept and compared after the limit is lifted, since the limit holds for every file
  // this process writes.
  std::string error;
  try {
    s.set("studio.layout", {{"paneW", 500}, {"note", std::string(500, 'x')}});
  } catch (const std::exception& ex) {
    error = ex.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(error, "cannot write " + file.string() + ": File too large");
  EXPECT_EQ(text(file), before);
  EXPECT_EQ(SettingsFile(file).get("studio.layout"), (nlohmann::json{{"paneW", 400}}));
  // The object in memory holds the new 500 while the disk still has 400.
  EXPECT_EQ((*s.get("studio.layout"))["paneW"], 500);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir)) left.push_back(entry.path().filename().string());
  // The settings file is alone in the folder, so the failed write left no temporary file.
  EXPECT_EQ(left, std::vector<std::string>{"settings.json"});
}

}  // namespace
}  // namespace vantor
