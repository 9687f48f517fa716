/*
 * Turns a sensor record into JSON and applies JSON fields back onto one. Loading works on a copy
 * that replaces the target only after the last check, so a rejected document changes nothing.
 * Absent fields keep their present values.
 */
#include "engine/scene/sensor.h"

#include <cmath>

#include "engine/core/error.h"

namespace vantor {

nlohmann::json toJson(const SensorData& s) {
  // The simulation fields on, looked and seen are left out, so they are not stored.
  return {{"di", s.di},       {"detect", s.detect}, {"stop", s.stop}, {"count", s.count},
          {"n", s.n},         {"mark", s.mark},     {"proc", s.proc}};
}

void applyJson(SensorData& target, const nlohmann::json& j) {
  if (!j.is_object()) throw Error("sv: expected an object");
  // Always throws, so the code after a failed check is not reached with a bad value.
  auto fail = [](const char* f, const char* what) { throw Error(std::string("sv.") + f + ": " + what); };
  SensorData s = target;
  auto whole = [&](const char* f, int& out, int lo, int hi) {
    if (!j.contains(f)) return;
    // The contains test above must come first: j is const, and reading a missing key from a const
    // object is undefined.
    const auto& v = j[f];
    // The test is on the value, not the JSON number type: 3.0 is accepted as 3, while 3.5 is
    // refused. The range check precedes the cast to int.
    if (!v.is_number() || v.get<double>() != std::floor(v.get<double>()) || v.get<double>() < lo || v.get<double>() > hi)
      fail(f, "expected a whole number in range");
    out = static_cast<int>(v.get<double>());
  };
  auto flag = [&](const char* f, bool& out) {
    if (!j.contains(f)) return;
    if (!j[f].is_boolean()) fail(f, "expected true or false");
    out = j[f].get<bool>();
  };
  whole("di", s.di, 1, 7);
  whole("n", s.n, 0, 1 << 30);
  if (j.contains("detect")) {
    if (!j["detect"].is_string()) fail("detect", "expected a text");
    s.detect = j["detect"].get<std::string>();
    if (s.detect != "parts" && s.detect != "tool" && s.detect != "both") fail("detect", "expected parts, tool or both");
  }
  flag("stop", s.stop);
  flag("count", s.count);
  flag("mark", s.mark);
  if (j.contains("proc")) {
    if (!j["proc"].is_string()) fail("proc", "expected a text");
    s.proc = j["proc"].get<std::string>();
  }
  target = std::move(s);
}

}  // namespace vantor
