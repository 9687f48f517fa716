/*
 * Makes station ids from the time and random digits, turns station names into export file names,
 * and tests the extension of a file to import.
 */
#include "engine/station/station_id.h"

#include <algorithm>
#include <cctype>

namespace vantor {

namespace {

constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// Only s is lowered, so tail must be given in lower case.
bool endsWithNoCase(std::string_view s, std::string_view tail) {
  if (s.size() < tail.size()) return false;
  return std::equal(tail.begin(), tail.end(), s.end() - static_cast<std::ptrdiff_t>(tail.size()),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

}  // namespace

std::string newStationId(double nowMs, std::mt19937_64& random) {
  // Zero, negative and NaN times become 0 before the unsigned cast.
  uint64_t t = nowMs > 0 ? static_cast<uint64_t>(nowMs) : 0;
  std::string time;
  do {
    // Remainders come lowest digit first, hence the insert at the front: 71 gives "z", then "1z".
    // The do-while makes 0 give "0".
    time.insert(time.begin(), kDigits[t % 36]);
    t /= 36;
  } while (t > 0);
  std::string id = "st_" + time + "_";
  std::uniform_int_distribution<int> digit(0, 35);
  for (int i = 0; i < 5; ++i) id += kDigits[digit(random)];
  return id;
}

std::string stationFileName(std::string_view name) { return exportFileName(name, ".station"); }

// "Cell 1 / B" with ".station" gives "Cell_1_B.station", the three characters around the slash
// sharing one underscore.
std::string exportFileName(std::string_view name, std::string_view ext) {
  std::string out;
  bool run = false;
  for (char c : name) {
    const bool keep = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-';
    if (keep) {
      out += c;
      run = false;
    } else if (!run) {
      out += '_';
      run = true;
    }
  }
  return out.append(ext);
}

bool stationFileExtension(std::string_view fileName) {
  return endsWithNoCase(fileName, ".station") || endsWithNoCase(fileName, ".tolvarstation") ||
         endsWithNoCase(fileName, ".json");
}

}  // namespace vantor
