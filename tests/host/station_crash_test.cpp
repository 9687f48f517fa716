// A station survives its saving process being killed at any moment: a child saves stations in a
// loop through the host's command and is killed at random times, hundreds of times; afterwards
// every station's data document is the old or the new one whole and its meta document reads.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "engine/robot/builtin.h"
#include "engine/station/station_doc.h"
#include "host/station_commands.h"
#include "support/cli_files.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Two valid documents of very different sizes, so that a kill often lands inside a write.
std::string document(int which) {
  json scene = json::array();
  for (int i = 1; i <= (which ? 400 : 3); ++i)
    scene.push_back({{"id", i}, {"type", "box"}, {"name", "box_" + std::to_string(i)}, {"xyz", {0.1 * i, 0, 0}}});
  return json{{"format", "tolvar-station"}, {"version", 1}, {"name", which ? "big" : "small"}, {"robots", json::array()},
              {"scene", scene}}
      .dump();
}

class StationCrash : public test::CliFiles {};

TEST_F(StationCrash, KilledSavesLeaveEveryStationWhole) {
  const fs::path folder = dir / "stations";
  const std::string docs[2] = {document(0), document(1)};
  const std::vector<std::string> ids = {"st_a", "st_b", "st_c"};
  CommandTable table;
  addStationCommands(table, StationsSetup::at(folder));
  auto save = [&table](const std::string& id, const std::string& data, long n) {
    Request r;
    r.args = {{"id", id}, {"meta", json{{"name", id}, {"modified", n}}.dump()}, {"data", data}};
    table.run("write_station", r);
  };
  for (const std::string& id : ids) save(id, docs[0], 0);

  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> waitUs(0, 4000);
  const int kills = 300;
  for (int k = 0; k < kills; ++k) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (long n = 1;; ++n) save(ids[n % ids.size()], docs[n % 2], n);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(waitUs(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    for (const std::string& id : ids) {
      const std::string data = slurp(folder / id / "station.json");
      ASSERT_TRUE(data == docs[0] || data == docs[1]) << "kill " << k << ": " << id << " holds " << data.size() << " bytes";
      const json meta = json::parse(slurp(folder / id / "meta.json"), nullptr, false);
      ASSERT_TRUE(meta.is_object()) << "kill " << k << ": the meta of " << id << " does not read";
    }
  }
  for (const std::string& id : ids)
    EXPECT_NO_THROW(checkLoadable(readStationDoc(json::parse(slurp(folder / id / "station.json"))), BUILTIN()));
  // The temporary files of killed writes go with the next write of their station.
  for (const std::string& id : ids) {
    save(id, docs[0], 0);
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(folder / id)) files += e.is_regular_file();
    EXPECT_EQ(files, 2u) << id;
  }
}

}  // namespace
}  // namespace vantor
