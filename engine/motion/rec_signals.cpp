/*
 * Turns recorded samples into plot series and a CSV text. A signal key picks the quantity and an
 * index picks the curve: an axis for tcp, otherwise a place in the recording's list of plotted
 * joints. Plot values other than tau are converted through Units, while the CSV writes the samples
 * unconverted and covers every joint.
 */
#include "engine/motion/rec_signals.h"

#include <cstdio>

#include "engine/core/error.h"
#include "engine/core/units.h"
#include "engine/motion/rec.h"

namespace vantor {

const std::vector<RecSignal> REC_SIGNALS = {
    {"q", "Position"},       {"qd", "Velocity"},          {"qdd", "Acceleration"},
    {"tau", "Torque"},       {"err", "Tracking error"},   {"tcp", "TCP position"},
};

const RecSignal& recSignal(const std::string& key) {
  for (const RecSignal& s : REC_SIGNALS)
    if (key == s.key) return s;
  throw Error("unknown signal " + key);
}

std::vector<std::string> seriesNames(const Rec& rec, const std::string& key) {
  // Called for its throw alone, so an unknown key fails here instead of yielding joint names.
  recSignal(key);
  if (key == "tcp") return {"X", "Y", "Z"};
  std::vector<std::string> out;
  for (int d : rec.joints().series) out.push_back(rec.joints().names[d]);
  return out;
}

std::string seriesUnit(const Rec& rec, const std::string& key, int i, const Units& u) {
  if (key == "tcp") return std::string(u.linU());
  const std::vector<int>& series = rec.joints().series;
  // An index outside the series is treated as not prismatic, so a unit comes back even when no
  // joints have been captured.
  const bool prismatic = i >= 0 && i < static_cast<int>(series.size()) && rec.joints().prismatic[series[i]];
  if (key == "tau") return prismatic ? "N" : "N\u00b7m";
  const std::string unit(prismatic ? u.linU() : u.angU());
  if (key == "qd") return unit + "/s";
  if (key == "qdd") return unit + "/s\u00b2";
  return unit;
}

double seriesValue(const Rec& rec, const RecSample& s, const std::string& key, int i, const Units& u) {
  if (key == "tcp") return u.lin(i == 0 ? s.tcp.x : i == 1 ? s.tcp.y : s.tcp.z);
  // i is a place in the plotted list, not a joint number: with series {2, 3, 0}, i = 1 reads joint
  // 3.
  const int d = rec.joints().series[i];
  if (key == "tau") return s.tau[d];
  double v = 0;
  if (key == "q") v = s.q[d];
  else if (key == "qd") v = s.qd[d];
  else if (key == "qdd") v = s.qdd[d];
  else if (key == "err") v = s.ref[d] - s.q[d];
  return rec.joints().prismatic[d] ? u.lin(v) : u.ang(v);
}

namespace {

void put(std::string& out, const char* format, double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, format, v);
  out += buf;
}

}  // namespace

std::string recCsv(const Rec& rec) {
  const std::vector<std::string>& names = rec.joints().names;
  std::string out = "t_s";
  // The suffixes must keep the order of the vectors in the row loop below. Columns are grouped by
  // quantity: joints A and B give A_pos, B_pos, A_vel, B_vel and so on.
  for (const char* suffix : {"_pos", "_vel", "_acc", "_effort", "_ref"})
    for (const std::string& n : names) out += "," + n + suffix;
  out += ",tcp_x_m,tcp_y_m,tcp_z_m\n";
  for (std::size_t k = 0; k < rec.size(); ++k) {
    const RecSample& s = rec.at(k);
    put(out, "%.4f", s.t);
    for (const std::vector<double>* v : {&s.q, &s.qd, &s.qdd, &s.tau, &s.ref})
      for (double x : *v) {
        out += ',';
        put(out, "%.7g", x);
      }
    for (double x : {s.tcp.x, s.tcp.y, s.tcp.z}) {
      out += ',';
      put(out, "%.7g", x);
    }
    out += '\n';
  }
  return out;
}

std::string recCsvName(const std::string& modelName) { return modelName + "_signals.csv"; }

}  // namespace vantor
