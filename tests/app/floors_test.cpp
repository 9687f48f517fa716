// The engine's folders are floors: each includes only the floors below it, and no floor includes
// a Qt or GL header. Read from the sources themselves, so a stray include fails here even where it
// would still link.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace vantor::test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kFloors = {"core",   "description", "kin",     "robot", "scene",
                                          "motion", "program",     "station", "app"};

struct Include {
  fs::path file;
  std::string header;
};

// Every quoted and angled include of the floor's sources outside its ui/ folder.
std::vector<Include> includesOf(const fs::path& floorDir) {
  static const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
  std::vector<Include> found;
  if (!fs::is_directory(floorDir)) return found;
  for (const auto& entry : fs::recursive_directory_iterator(floorDir)) {
    if (!entry.is_regular_file()) continue;
    const fs::path rel = fs::relative(entry.path(), floorDir);
    if (*rel.begin() == "ui") continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    std::ifstream in(entry.path());
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
      if (std::regex_search(line, m, include)) found.push_back({entry.path(), m[1]});
  }
  return found;
}

TEST(EngineFloors, EachFloorIncludesOnlyTheFloorsBelowIt) {
  const fs::path engine = fs::path(VANTOR_SOURCE_DIR) / "engine";
  ASSERT_TRUE(fs::is_directory(engine / "core")) << engine;
  static const std::regex engineHeader(R"(^engine/([a-z_]+)/)");
  for (size_t level = 0; level < kFloors.size(); ++level) {
    for (const Include& inc : includesOf(engine / kFloors[level])) {
      std::smatch m;
      if (!std::regex_search(inc.header, m, engineHeader)) continue;
      auto at = std::find(kFloors.begin(), kFloors.end(), m[1].str());
      EXPECT_TRUE(at != kFloors.end() && size_t(at - kFloors.begin()) <= level)
          << inc.file.string() << " (floor " << kFloors[level] << ") includes " << inc.header;
    }
  }
}

TEST(EngineFloors, NoFloorIncludesAQtOrGlHeader) {
  const fs::path engine = fs::path(VANTOR_SOURCE_DIR) / "engine";
  static const std::regex windowing(R"(^(Q[A-Za-z]+|Qt[A-Za-z]*/.*|epoxy/.*|GL/.*|GLES\d*/.*|EGL/.*)$)");
  for (const std::string& floor : kFloors)
    for (const Include& inc : includesOf(engine / floor))
      EXPECT_FALSE(std::regex_match(inc.header, windowing)) << inc.file.string() << " includes " << inc.header;
}

}  // namespace
}  // namespace vantor::test
