// The stations folder's commands, run straight from the command table as the studio's workers run
// them: the id rule, what each command answers and leaves on disk, the folder choice and the
// one-time move from the earlier location.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/atomic_file.h"
#include "engine/core/error.h"
#include "host/station_commands.h"
#include "host/stations_folder.h"
#include "support/cli_files.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A file that cannot be opened reads as an empty string, so a comparison with expected content
// fails instead of throwing.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Registers the commands on a folder inside the test's own directory. The helpers then send
// requests through the table, value for answers that should succeed and error for those that
// should not.
class StationCommands : public test::CliFiles {
protected:
  void SetUp() override {
    // The base class goes first because the folder path is built from its dir.
    CliFiles::SetUp();
    folder = dir / "stations";
    addStationCommands(table, StationsSetup::at(folder));
  }

  HostAnswer run(const std::string& name, json args = json::object()) {
    Request r;
    r.args = std::move(args);
    return *table.run(name, r);
  }
  // For a command that should succeed: an error is recorded as a test failure, and the test goes
  // on with a null value. An answer that is neither JSON nor an error also comes back as null.
  json value(const std::string& name, json args = json::object()) {
    HostAnswer a = run(name, std::move(args));
    if (auto* e = std::get_if<HostError>(&a)) ADD_FAILURE() << name << ": " << e->text;
    return std::holds_alternative<json>(a) ? std::get<json>(a) : json();
  }
  // For a command that should fail. A success gives "(no error)", which matches none of the
  // expected texts.
  std::string error(const std::string& name, json args = json::object()) {
    HostAnswer a = run(name, std::move(args));
    return std::holds_alternative<HostError>(a) ? std::get<HostError>(a).text : "(no error)";
  }
  // meta and data are passed as JSON text, not as objects. A null data makes it a meta-only write.
  void write(const std::string& id, const std::string& meta, json data) {
    value("write_station", {{"id", id}, {"meta", meta}, {"data", std::move(data)}});
  }

  CommandTable table;
  fs::path folder;
};

// 80 characters is the longest id accepted and 81 is refused. Empty ids, slashes, dots and spaces
// are refused too, and the message repeats the id as given.
TEST_F(StationCommands, IdRuleGuardsEveryCommand) {
  const std::string eighty(80, 'a');
  write(eighty, "{}", "{}");
  EXPECT_EQ(value("read_station", {{"id", eighty}}), "{}");
  for (const std::string& bad : {std::string(81, 'a'), std::string(), std::string("a/b"), std::string(".."),
                                std::string("a b"), std::string("a.b")}) {
    SCOPED_TRACE(bad);
    const std::string expected = "bad station id: " + bad;
    EXPECT_EQ(error("read_station", {{"id", bad}}), expected);
    EXPECT_EQ(error("write_station", {{"id", bad}, {"meta", "{}"}, {"data", nullptr}}), expected);
    EXPECT_EQ(error("delete_station", {{"id", bad}}), expected);
    // The station "ok" does not exist either, yet the answer is about the target id: the ids are
    // checked before the source is looked up.
    EXPECT_EQ(error("copy_station", {{"from", "ok"}, {"to", bad}}), expected);
  }
  // When both ids are bad, the source is the one reported.
  EXPECT_EQ(error("copy_station", {{"from", "x/y"}, {"to", "z/w"}}), "bad station id: x/y");
  EXPECT_FALSE(fs::exists(dir / "b"));
}

TEST_F(StationCommands, WritesReadsDeletesAndCopies) {
  write("st_1", R"({"name":"One"})", R"({"format":"tolvar-station"})");
  EXPECT_EQ(slurp(folder / "st_1" / "station.json"), R"({"format":"tolvar-station"})");
  EXPECT_EQ(slurp(folder / "st_1" / "meta.json"), R"({"name":"One"})");
  // The document comes back as the same text that was written, not parsed.
  EXPECT_EQ(value("read_station", {{"id", "st_1"}}), R"({"format":"tolvar-station"})");

  // A meta-only write creates the folder with the meta alone; reading it fails with the system's text.
  write("st_meta", R"({"name":"Meta"})", nullptr);
  EXPECT_TRUE(fs::exists(folder / "st_meta" / "meta.json"));
  EXPECT_FALSE(fs::exists(folder / "st_meta" / "station.json"));
  EXPECT_NE(error("read_station", {{"id", "st_meta"}}).find("No such file or directory"), std::string::npos);
  // And a meta-only write over a stored station leaves its data document as it was.
  write("st_1", R"({"name":"Renamed"})", nullptr);
  EXPECT_EQ(slurp(folder / "st_1" / "station.json"), R"({"format":"tolvar-station"})");

  // Copying a station that has only a meta succeeds and leaves the copy without a data document as
  // well.
  value("copy_station", {{"from", "st_meta"}, {"to", "st_copy"}});
  EXPECT_TRUE(fs::exists(folder / "st_copy" / "meta.json"));
  EXPECT_FALSE(fs::exists(folder / "st_copy" / "station.json"));

  // Deleting a station that is not there counts as done and answers null, just like a real
  // deletion.
  EXPECT_EQ(value("delete_station", {{"id", "never_there"}}), nullptr);
  EXPECT_EQ(value("delete_station", {{"id", "st_1"}}), nullptr);
  EXPECT_FALSE(fs::exists(folder / "st_1"));
  EXPECT_EQ(value("stations_folder"), folder.string());
}

// Four entries must be left out without failing the whole listing: a folder without meta, one with
// broken JSON, one whose meta is an array, and a plain file. A meta of null is accepted.
TEST_F(StationCommands, ListsOnlyFoldersWithAReadableMeta) {
  write("st_a", R"({"name":"A","modified":2})", "{}");
  write("st_null", "null", nullptr);
  fs::create_directories(folder / "no_meta");
  fs::create_directories(folder / "broken");
  std::ofstream(folder / "broken" / "meta.json") << "{not json";
  fs::create_directories(folder / "array");
  std::ofstream(folder / "array" / "meta.json") << "[1]";
  std::ofstream(folder / "stray.txt") << "hello";

  json list = value("list_stations");
  ASSERT_TRUE(list.is_array());
  std::map<std::string, json> byId;
  // The test looks entries up by id, so it does not depend on the order of the listing.
  for (const json& m : list) byId[m["id"]] = m;
  ASSERT_EQ(byId.size(), 2u) << list.dump();
  EXPECT_EQ(byId["st_a"]["name"], "A");
  // The stored meta is null, so the id in the answer can only come from the folder name.
  EXPECT_EQ(byId["st_null"], json({{"id", "st_null"}}));
}

// A write that fails (a full disk) leaves the stored station as it was and answers the system's
// text; a failed data write does not touch the meta.
TEST_F(StationCommands, AFailedWriteLeavesTheOldStation) {
  CommandTable failing;
  StationsSetup setup = StationsSetup::at(folder);
  // Counts the writes of both saves. The first save uses writes 1 and 2 for its two documents;
  // write 3 is the first of the second save and throws, so neither new document gets stored.
  int writes = 0;
  setup.write = [&writes](const fs::path& p, std::string_view bytes) {
    if (++writes > 2) throw Error("cannot write " + p.string() + ": No space left on device");
    writeFileAtomically(p, bytes);
  };
  // The setup is registered after its write function was replaced, so this table saves through the
  // counting one.
  addStationCommands(failing, setup);
  Request r;
  r.args = {{"id", "st_full"}, {"meta", R"({"name":"old"})"}, {"data", "old data"}};
  // The first save must succeed, or there would be no old station to compare with.
  ASSERT_TRUE(std::holds_alternative<json>(*failing.run("write_station", r)));
  r.args = {{"id", "st_full"}, {"meta", R"({"name":"new"})"}, {"data", "new data"}};
  HostAnswer a = *failing.run("write_station", r);
  ASSERT_TRUE(std::holds_alternative<HostError>(a));
  EXPECT_NE(std::get<HostError>(a).text.find("No space left on device"), std::string::npos);
  EXPECT_EQ(slurp(folder / "st_full" / "station.json"), "old data");
  EXPECT_EQ(slurp(folder / "st_full" / "meta.json"), R"({"name":"old"})");
}

// The same on a real full file system, where the machine lets this test mount a small one.
TEST_F(StationCommands, AFullDiskLeavesTheOldStation) {
  const fs::path small = dir / "small";
  fs::create_directories(small);
  // Mounting usually needs privileges. A non-zero result skips the test, and the shell's error
  // output is dropped.
  if (std::system(("mount -t tmpfs -o size=64k tmpfs '" + small.string() + "' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "no tmpfs can be mounted here; AFailedWriteLeavesTheOldStation injects the failure instead";
  // The destructor unmounts even when an ASSERT leaves the test early, and it runs before the
  // fixture's tear-down, because locals of the test body end first. It is created only after the
  // mount succeeded.
  struct Unmount {
    fs::path at;
    ~Unmount() { std::system(("umount '" + at.string() + "'").c_str()); }
  } unmount{small};
  CommandTable onSmall;
  addStationCommands(onSmall, StationsSetup::at(small / "stations"));
  Request r;
  // 1000 bytes fit on the disk of 64k, which is 65536 bytes. The 200000 bytes of the second save
  // cannot fit, even on an otherwise empty disk.
  r.args = {{"id", "st"}, {"meta", R"({"name":"old"})"}, {"data", std::string(1000, 'o')}};
  ASSERT_TRUE(std::holds_alternative<json>(*onSmall.run("write_station", r)));
  r.args = {{"id", "st"}, {"meta", R"({"name":"new"})"}, {"data", std::string(200000, 'n')}};
  HostAnswer a = *onSmall.run("write_station", r);
  ASSERT_TRUE(std::holds_alternative<HostError>(a));
  EXPECT_NE(std::get<HostError>(a).text.find("No space left on device"), std::string::npos) << std::get<HostError>(a).text;
  EXPECT_EQ(slurp(small / "stations" / "st" / "station.json"), std::string(1000, 'o'));
  EXPECT_EQ(slurp(small / "stations" / "st" / "meta.json"), R"({"name":"old"})");
  // No half-written temporary file is left to fill the disk.
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(small / "stations" / "st")) files += e.is_regular_file();
  // The two files are station.json and meta.json.
  EXPECT_EQ(files, 2u);
}

class StationsFolder : public test::CliFiles {};

TEST_F(StationsFolder, BesideTheProgramWhenWritableElseTheUserDataFolder) {
  // The same place is reused and changed step by step, so each expectation also depends on the
  // fields set before it.
  StationsPlace place;
  place.exe = dir / "bin" / "vantor";
  fs::create_directories(dir / "bin");
  place.userData = dir / "data" / "vantor" / "stations";
  // This folder does not exist, so there is nothing to move and only the choice of folder is
  // tested.
  place.oldLocation = dir / "nowhere";
  EXPECT_EQ(findStationsFolder(place), dir / "bin" / "stations");

  // An executable where no folder can be made (an installed /usr/bin for a user; /proc for anyone).
  place.exe = fs::path("/proc/vantor-test/vantor");
  EXPECT_EQ(findStationsFolder(place), place.userData);
  // The fallback folder did not exist before, so the call also creates it.
  EXPECT_TRUE(fs::is_directory(place.userData));

  // An installed program, even in a folder it could write (root's /usr/bin).
  fs::create_directories(dir / "usr" / "bin");
  // The test made usr/bin itself and could write there, so being writable cannot decide this case.
  // The usr/bin layout with share/vantor beside it must be what marks the program as installed.
  fs::create_directories(dir / "usr" / "share" / "vantor");
  place.exe = dir / "usr" / "bin" / "vantor";
  EXPECT_EQ(findStationsFolder(place), place.userData);
  EXPECT_FALSE(fs::exists(dir / "usr" / "bin" / "stations"));

  // The program is still the installed one here, so the override is shown to win over that rule.
  place.override = dir / "chosen";
  EXPECT_EQ(findStationsFolder(place), dir / "chosen");

  StationsPlace bare;
  // A bare file name has no parent folder, and neither a user data folder nor an override is set
  // to fall back on.
  bare.exe = fs::path("vantor");
  EXPECT_THROW(
      {
        try {
          findStationsFolder(bare);
        } catch (const Error& e) {
          EXPECT_STREQ(e.what(), "no folder for the program");
          throw;
        }
      },
      Error);
}

// The move is really a copy: the old folders keep their files. It happens only when the new folder
// does not exist yet, which the second half of the test relies on.
TEST_F(StationsFolder, MovesTheEarlierStationsOnce) {
  const fs::path old = dir / "config" / kAppIdentifier / "stations";
  for (const char* id : {"st_one", "st_two"}) {
    fs::create_directories(old / id);
    std::ofstream(old / id / "meta.json") << R"({"name":")" << id << R"("})";
    std::ofstream(old / id / "station.json") << "{}";
  }
  // A loose file beside the station folders must not be taken along.
  std::ofstream(old / "stray.json") << "{}";
  StationsPlace place;
  place.exe = dir / "bin" / "vantor";
  fs::create_directories(dir / "bin");
  place.oldLocation = old;

  const fs::path folder = findStationsFolder(place);
  for (const char* id : {"st_one", "st_two"}) {
    EXPECT_EQ(slurp(folder / id / "meta.json"), std::string(R"({"name":")") + id + R"("})");
    EXPECT_EQ(slurp(folder / id / "station.json"), "{}");
    EXPECT_TRUE(fs::exists(old / id / "meta.json")) << "the old files stay";
  }
  EXPECT_FALSE(fs::exists(folder / "stray.json"));

  // A second start finds the folder and moves nothing, not even a station added there since.
  fs::create_directories(old / "st_three");
  std::ofstream(old / "st_three" / "meta.json") << "{}";
  // Changes both sides before the second start. A repeated move would show itself twice, by
  // bringing st_one back and by adding st_three.
  fs::remove_all(folder / "st_one");
  EXPECT_EQ(findStationsFolder(place), folder);
  EXPECT_FALSE(fs::exists(folder / "st_three"));
  EXPECT_FALSE(fs::exists(folder / "st_one"));
}

}  // namespace
}  // namespace vantor
