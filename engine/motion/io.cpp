/*
 * Filters writes to the digital signals: a bad index or an unchanged bit ends the call, otherwise
 * the new bit is stored and announced.
 */
#include "engine/motion/io.h"

#include "engine/core/bus_events.h"
#include "engine/motion/motion_context.h"

namespace vantor {

namespace {

bool inRange(int i) { return i >= 0 && i < IO::count; }
int bit(double v) { return v != 0 ? 1 : 0; }

}  // namespace

IO::IO(MotionContext& e) : e_(e) {
  doNames[0] = "Gripper";
  diNames[0] = "Part detected";
}

void IO::setDO(int i, double v) {
  if (!inRange(i) || dout[i] == bit(v)) return;
  // Stored before the event goes out, so a listener reading dout sees the new state.
  dout[i] = bit(v);
  e_.bus.emit(ev::io, std::string("do"), i, dout[i]);
  if (i == e_.ctl.gripperDO) e_.ctl.gripper(dout[i] ? GripCmd::close : GripCmd::open);
}

void IO::setDI(int i, double v) {
  if (!inRange(i) || di[i] == bit(v)) return;
  di[i] = bit(v);
  e_.bus.emit(ev::io, std::string("di"), i, di[i]);
}

}  // namespace vantor
