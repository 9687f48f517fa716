#pragma once
// The arithmetic of a time-series chart, kept apart from its drawing so it is checked without a
// window: the value range with its padding, the tick step and label, the time labels.
#include <string>
#include <vector>

namespace vantor {

struct ChartRange {
  double lo = -1, hi = 1;
};

// The range drawn for values seen between lo and hi (any: whether there were values at all): none
// gives -1 … 1; a range below 1e-6 is widened to ± max(10 % of its middle, 0.5) around the middle;
// then 8 % of the range is added on both sides.
ChartRange chartRange(bool any, double lo, double hi);

// 1, 2, 5 or 10 times the power of ten below raw, for raw / power < 1.5, < 3, < 7, otherwise.
double niceStep(double raw);
// v with as many decimals as the step needs (at most 4).
std::string fmtTick(double v, double step);
// The multiples of step inside the range, lowest first.
std::vector<double> tickValues(const ChartRange& r, double step);

// The time labels of a window of the given length ending at the newest sample: every 2 s, in
// whole seconds relative to the newest (0, -2, -4 …), newest first.
std::vector<int> timeLabels(double window);
// "-4 s".
std::string timeLabel(int seconds);

}  // namespace vantor
