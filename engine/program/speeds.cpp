/*
 * Builds the number dialog for a TCP speed and hands on the answer.
 */
#include "engine/program/speeds.h"

#include <cmath>

#include "engine/core/dialogs.h"

namespace vantor {

void askSpeed(Dialogs& dialogs, double cur, std::function<void(double)> set) {
  NumberRequest q;
  q.title = "Speed";
  q.message = "TCP speed in mm/s";
  q.value = cur > 0 ? cur : 100;
  q.min = 1;
  q.max = 10000;
  q.dp = 0;
  q.unit = "mm/s";
  // Without an answer set is not called. The lambda holds its own copy of set.
  dialogs.askNumber(q, [set](std::optional<double> v) {
    if (v) set(std::round(*v));
  });
}

}  // namespace vantor
