// The host's file exchange against a real folder tree: the dialogs are scripted, the files are not.
#include "host/file_exchange.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <set>

#include "support/file_exchange_rig.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

class FileExchangeTest : public test::FileExchangeRig {
protected:
  // The result is dereferenced without a check, so name must be a command that the table knows.
  HostAnswer run(const std::string& name, Request request = {}) { return *table.run(name, request); }
  HostAnswer read(const fs::path& p) {
    Request r;
    r.args = {{"path", p.string()}};
    return run("read_picked_file", r);
  }
  // Builds the form save_bytes works on: the content is the body and the file name travels in a
  // header, with no arguments at all.
  static Request raw(const std::string& bytes, std::map<std::string, std::string> headers = {}) {
    Request r;
    // Copied by iterators, so zero bytes inside the string are kept.
    r.body = Bytes(bytes.begin(), bytes.end());
    r.headers = std::move(headers);
    return r;
  }
  // The scripted choice is set first, because the command asks the dialog while it runs. An error
  // is recorded as a failure and a null value returned, which counts as empty, so the caller goes
  // on. ADD_FAILURE is used because gtest's ASSERT macros need a function that returns void. Tests
  // that expect an error call the command themselves.
  nlohmann::json pick(std::vector<fs::path> chosen) {
    folders.answer(std::move(chosen));
    const HostAnswer a = run("pick_robot_folders");
    if (const auto* e = std::get_if<HostError>(&a)) ADD_FAILURE() << e->text;
    return std::get_if<nlohmann::json>(&a) ? std::get<nlohmann::json>(a) : nlohmann::json();
  }
  // A set takes the order out of the comparison, since directory iteration promises none. It also
  // merges equal paths.
  static std::set<std::string> pathsOf(const nlohmann::json& entries) {
    std::set<std::string> out;
    for (const auto& e : entries) out.insert(e["path"].get<std::string>());
    return out;
  }
};

// Gives a fixed text when there was no error, so a comparison fails with a readable message
// instead of an exception.
std::string errorText(const HostAnswer& a) {
  const auto* e = std::get_if<HostError>(&a);
  return e ? e->text : "(no error)";
}

// When the answer holds no bytes the text includes the error, so a failed comparison shows what
// the command said.
std::string bytesText(const HostAnswer& a) {
  const auto* b = std::get_if<Bytes>(&a);
  return b ? std::string(b->begin(), b->end()) : "(no bytes: " + errorText(a) + ")";
}

TEST(SaveRequest, OffersTheNamesExtensionFirstThenAllFiles) {
  struct Case {
    std::string name, suggested;
    std::vector<std::string> filters;  // name: patterns
  };
  // The extension is what follows the last dot, so "cell.tar.gz" gives GZ. A name without a dot,
  // or with only a leading one as in ".profile", has none and offers just all files. Folders in
  // front are dropped, so "../../etc/prog.mod" suggests "prog.mod".
  const std::vector<Case> cases{
      {"robot.urdf", "robot.urdf", {"URDF file: *.urdf", "All files: *"}},
      {"signals.csv", "signals.csv", {"CSV file: *.csv", "All files: *"}},
      {"cell.tar.gz", "cell.tar.gz", {"GZ file: *.gz", "All files: *"}},
      {"README", "README", {"All files: *"}},
      {".profile", ".profile", {"All files: *"}},
      {"../../etc/prog.mod", "prog.mod", {"MOD file: *.mod", "All files: *"}},
  };
  for (const Case& c : cases) {
    const SaveRequest r = saveRequestFor(c.name);
    EXPECT_EQ(r.title, "Save");
    EXPECT_EQ(r.suggestedName, c.suggested) << c.name;
    std::vector<std::string> filters;
    for (const FileFilter& f : r.filters) {
      // Flattens a filter into one line, for example name "URDF file" with pattern "*.urdf" into
      // "URDF file: *.urdf", to match the table above.
      std::string text = f.name + ":";
      for (const std::string& p : f.patterns) text += " " + p;
      filters.push_back(text);
    }
    EXPECT_EQ(filters, c.filters) << c.name;
  }
}

TEST_F(FileExchangeTest, SaveFileWritesWhereTheUserChoseAndCancelWritesNothing) {
  const fs::path target = dir / "out" / "robot.urdf";
  fs::create_directories(target.parent_path());
  save.answer(target);
  Request r;
  r.args = {{"name", "robot.urdf"}, {"contents", "<robot name=\"a\"/>\n"}};
  // A successful save answers with the path that was written, as text.
  EXPECT_EQ(std::get<nlohmann::json>(run("save_file", r)), target.string());
  EXPECT_EQ(readAll(target), "<robot name=\"a\"/>\n");

  // An empty answer means the user cancelled. The command then returns JSON null, which is not an
  // error, and the changed contents set below must not reach the file.
  save.answer(std::nullopt);
  r.args["contents"] = "changed";
  EXPECT_TRUE(std::get<nlohmann::json>(run("save_file", r)).is_null());
  EXPECT_EQ(readAll(target), "<robot name=\"a\"/>\n");
  ASSERT_EQ(save.asked().size(), 2u);
  EXPECT_EQ(save.asked()[0].suggestedName, "robot.urdf");

  // Replacing the arguments drops contents, so the command has to refuse the request by naming the
  // argument it lacks.
  r.args = {{"name", "robot.urdf"}};
  EXPECT_EQ(errorText(run("save_file", r)), "expected text in contents");
}

TEST_F(FileExchangeTest, SaveBytesKeepsEveryByteAndNamesTheFileFromItsHeader) {
  // The length is given because the fifth byte is zero, where a plain C string would end. The line
  // break, the carriage return and the bytes above 0x7f would show up any conversion to text on
  // the way.
  const std::string bytes("\x1a\x45\xdf\xa3\0\xff\n\r", 8);
  struct Case {
    // No value means the header is not sent at all, which differs from an empty header. Both must
    // lead to "file.bin".
    std::optional<std::string> header;
    std::string suggested;
  };
  // A tab is accepted in a name, while a line break or a byte outside ASCII makes the whole name
  // fall back to "file.bin".
  const std::vector<Case> cases{
      {"take 1.webm", "take 1.webm"},
      {"take\t1.webm", "take\t1.webm"},
      {std::nullopt, "file.bin"},
      {"", "file.bin"},
      {"vid\xc3\xa9o.webm", "file.bin"},  // a non-ASCII character the sender did not replace
      {"a\nb.webm", "file.bin"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    // Each case has a target of its own, so the bytes read back cannot be left over from the case
    // before.
    const fs::path target = dir / ("clip" + std::to_string(i));
    save.answer(target);
    std::map<std::string, std::string> headers;
    if (cases[i].header) headers["x-name"] = *cases[i].header;
    EXPECT_EQ(std::get<nlohmann::json>(run("save_bytes", raw(bytes, headers))), target.string());
    EXPECT_EQ(readAll(target), bytes);
    EXPECT_EQ(save.asked().back().suggestedName, cases[i].suggested) << i;
  }

  Request json;
  // The same data as JSON arguments, without a body, must be refused.
  json.args = {{"name", "clip.webm"}, {"contents", "abc"}};
  EXPECT_EQ(errorText(run("save_bytes", json)), "expected raw bytes");
}

// A write that fails half way (here: past the process's file size limit) answers the system's
// reason and leaves the file that was there as it was.
TEST_F(FileExchangeTest, AFailedWriteLeavesTheOldFileWhole) {
  const fs::path target = path("station.json", "the old station");
  save.answer(target);

  ::signal(SIGXFSZ, SIG_IGN);
  // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
  // process. The old limits are kept so they can be put back.
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // Only the soft limit is lowered, because a process may raise that again up to its hard limit.
  // The 100000 bytes written below go well past 4096, so the write fails part of the way through.
  small.rlim_cur = 4096;
  ::setrlimit(RLIMIT_FSIZE, &small);
  Request r;
  r.args = {{"name", "station.json"}, {"contents", std::string(100000, 'x')}};
  // Nothing is checked until the old limit is back, since the limit holds for the whole process,
  // including a test report written to a file.
  const HostAnswer answer = run("save_file", r);
  ::setrlimit(RLIMIT_FSIZE, &old);

  EXPECT_NE(errorText(answer).find("File too large"), std::string::npos) << errorText(answer);
  EXPECT_EQ(readAll(target), "the old station");
  // Listing the folder shows more than reading the target does: a half-written helper file left
  // beside it would appear here.
  std::vector<fs::path> left;
  for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename());
  EXPECT_EQ(left, std::vector<fs::path>{"station.json"}) << "no temporary file stays behind";
}

TEST_F(FileExchangeTest, PickListsRobotFilesAndPassesOverToolFoldersLinksAndOtherFiles) {
  const fs::path arm = dir / "arm_description";
  // The upper-case and mixed-case endings in this tree show that extensions are matched without
  // regard to case.
  path("arm_description/urdf/Robot.URDF", "<robot/>");
  path("arm_description/meshes/visual/base.STL", "solid");
  path("arm_description/config/joint_limits.YAML", "a: 1");
  path("arm_description/notes.txt", "x");
  path("arm_description/CMakeLists.txt", "x");
  // This one has a robot file's name but lies in a tool folder, so the folder has to be passed
  // over as a whole.
  path("arm_description/node_modules/pkg/robot.urdf", "x");
  path("arm_description/.git/objects/config.xml", "x");
  path("arm_description/.hidden.urdf", "y");  // a dot-file is a file, listed like any other
  // Following this link would lead back into the same folder without end, and the next one would
  // climb out of the picked folder. The link to a file further down would list the same robot
  // twice.
  fs::create_directory_symlink(arm, arm / "loop");
  fs::create_directory_symlink(dir, arm / "up");
  fs::create_symlink(arm / "urdf" / "Robot.URDF", arm / "alias.urdf");

  EXPECT_TRUE(pick({}).empty()) << "a cancelled pick lists nothing";
  const nlohmann::json entries = pick({arm});
  EXPECT_EQ(folders.asked().back(), "Choose robot folders (Ctrl+click for several)");
  EXPECT_EQ(pathsOf(entries),
            (std::set<std::string>{"arm_description/urdf/Robot.URDF", "arm_description/meshes/visual/base.STL",
                                   "arm_description/config/joint_limits.YAML", "arm_description/.hidden.urdf"}));
  for (const auto& e : entries) {
    const fs::path abs = e["abs"].get<std::string>();
    EXPECT_TRUE(abs.is_absolute());
    EXPECT_EQ(e["size"].get<std::uintmax_t>(), fs::file_size(abs));
    // The listed path starts with the picked folder's name, and the rest is relative to that
    // folder: "arm_description/urdf/Robot.URDF" without its first 16 characters is
    // "urdf/Robot.URDF", which joined to arm gives abs.
    EXPECT_EQ(abs, arm / e["path"].get<std::string>().substr(std::string("arm_description/").size()));
  }
}

TEST_F(FileExchangeTest, TwoPickedFoldersOfTheSameNameAreBothReadable) {
  const fs::path a = path("lab/robot/a.urdf", "first").parent_path();
  const fs::path b = path("home/robot/b.urdf", "second").parent_path();
  // The second folder is passed with a trailing slash, for which filename() is empty. Its entries
  // must still begin with "robot/".
  const nlohmann::json entries = pick({a, b / ""});
  EXPECT_EQ(pathsOf(entries), (std::set<std::string>{"robot/a.urdf", "robot/b.urdf"}));
  // Both folders show up as "robot", so the listed path cannot tell them apart. Reading goes by
  // abs, and each file must give its own contents.
  for (const auto& e : entries) {
    const std::string want = e["path"] == "robot/a.urdf" ? "first" : "second";
    EXPECT_EQ(bytesText(read(e["abs"].get<std::string>())), want);
  }
}

TEST_F(FileExchangeTest, ReadPickedFileReadsOnlyInsideThePickedFolders) {
  path("arm/urdf/arm.urdf", "<robot name=\"arm\"/>");
  path("arm/meshes/base.stl", std::string("solid\0\xff", 7));
  // The name begins with that of the picked folder, so comparing paths as plain text would take
  // this folder for a part of "arm".
  path("arm-old/urdf/arm.urdf", "old");
  path("secret.key", "do not read");
  // The link lies inside the picked folder but its target does not, so the check has to look at
  // where the path really ends.
  fs::create_symlink(dir / "secret.key", dir / "arm" / "urdf" / "key.urdf");
  const fs::path notPicked = path("other/x.urdf", "x");

  EXPECT_EQ(errorText(read(dir / "arm/urdf/arm.urdf")), "That file is not in a folder you picked") << "nothing picked yet";
  pick({dir / "arm"});

  EXPECT_EQ(bytesText(read(dir / "arm/urdf/arm.urdf")), "<robot name=\"arm\"/>");
  // Dots in a path are fine as long as it ends inside the picked folder.
  EXPECT_EQ(bytesText(read(dir / "arm/urdf/../meshes/./base.stl")), std::string("solid\0\xff", 7));
  // These leave the folder in different ways: by climbing out with "..", through the sibling with
  // the similar name, directly, and through the link. The picked folder itself is refused as well,
  // as it is not a file in it.
  for (const fs::path& outside : {dir / "arm/urdf/../../secret.key", dir / "arm/../arm-old/urdf/arm.urdf",
                                  dir / "arm-old/urdf/arm.urdf", dir / "arm/urdf/key.urdf", notPicked, dir / "arm"})
    EXPECT_EQ(errorText(read(outside)), "That file is not in a folder you picked") << outside;

  // A file that is missing inside the picked folder gets the system's reason, not the refusal, so
  // the user can tell the two apart.
  const std::string missing = errorText(read(dir / "arm/urdf/gone.urdf"));
  EXPECT_NE(missing.find("No such file or directory"), std::string::npos) << missing;
  EXPECT_EQ(errorText(run("read_picked_file")), "expected text in path");
}

TEST_F(FileExchangeTest, APickOverTheLimitStopsWithTheMessage) {
  EXPECT_EQ(tooManyRobotFiles(ROBOT_FILE_LIMIT),
            "\nMore than 50000 robot files in these folders: pick the robot folders themselves");
  // Lowered for this exchange only, so four files are enough to go over it.
  exchange.robotFileLimit = 3;
  // Folder a holds three robot files, one of them deeper down, and b holds one. The notes do not
  // count.
  for (const char* f : {"a/1.urdf", "a/2.stl", "a/deep/3.dae", "a/notes.txt", "b/4.obj"}) path(f, "x");

  EXPECT_EQ(pick({dir / "a"}).size(), 3u) << "as many files as the limit are fine";
  // Three files in a and one in b make four, over the limit of three, although neither folder is
  // over it alone. The command is run directly because pick() would report the expected error as a
  // failure.
  folders.answer({dir / "a", dir / "b"});
  EXPECT_EQ(errorText(run("pick_robot_folders")), tooManyRobotFiles(3)) << "the limit counts over all folders";
  // A fourth robot file in a now puts that folder over the limit by itself.
  path("a/deep/5.xacro", "x");
  folders.answer({dir / "a"});
  EXPECT_EQ(errorText(run("pick_robot_folders")), tooManyRobotFiles(3));
}

}  // namespace
}  // namespace vantor
