#pragma once
// The sensor box's record (sv): the input it sets, what it sees, whether it stops the belt under
// it, counts or marks the parts it sees and which path it starts.
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vantor {

struct SensorData {
  int di = 2;                     // 1 … 7
  std::string detect = "parts";   // "parts", "tool", "both"
  bool stop = false;              // stops the conveyor under it while on
  bool count = true;
  int n = 0;                      // parts counted
  bool mark = false;              // turns new parts green and marks them done
  std::string proc;               // a path to run on the rising edge; empty: none

  // Simulation state, never stored.
  bool on = false;
  bool looked = false;     // the first look counts what is inside as already seen
  std::vector<int> seen;   // ids seen last frame
};

inline constexpr std::array<double, 3> DONE_GREEN = {0.2, 0.68, 0.36};

nlohmann::json toJson(const SensorData& s);
// Fields present in j are checked and applied; a bad one throws vantor::Error naming "sv.{field}".
void applyJson(SensorData& s, const nlohmann::json& j);

}  // namespace vantor
