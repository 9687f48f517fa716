#pragma once
// What the recorder's samples show: the signals with their labels and units, the series of a
// signal and their values in display units, and the CSV export in SI units.
#include <string>
#include <vector>

namespace vantor {

class Rec;
struct RecSample;
class Units;

struct RecSignal {
  const char* key;
  const char* label;
};

// q, qd, qdd, tau, err, tcp in that order.
extern const std::vector<RecSignal> REC_SIGNALS;
// Throws Error "unknown signal {key}" for a key not in the table.
const RecSignal& recSignal(const std::string& key);

// The series of a signal over the recording: X, Y, Z for "tcp", else the plotted joints by name.
std::vector<std::string> seriesNames(const Rec& rec, const std::string& key);
// The unit of series i (the joint's, for the joint signals).
std::string seriesUnit(const Rec& rec, const std::string& key, int i, const Units& u);
// The value of series i of a sample, in display units (efforts as they are).
double seriesValue(const Rec& rec, const RecSample& s, const std::string& key, int i, const Units& u);

// The recording as CSV: t_s, every joint's _pos, then _vel, _acc, _effort and _ref, then
// tcp_x_m, tcp_y_m, tcp_z_m; time with 4 decimals, values in SI with 7 significant digits.
std::string recCsv(const Rec& rec);
// The export's file name: the robot model's name + "_signals.csv".
std::string recCsvName(const std::string& modelName);

}  // namespace vantor
