#include "engine/core/log.h"

#include "engine/core/bus.h"
#include "engine/core/bus_events.h"
#include "engine/core/clock.h"
#include "engine/core/units.h"

namespace vantor {

Log::Log(Clock& clock, Bus& bus, DevConsole& console) : clock_(clock), bus_(bus), console_(console) {}

void Log::add(LogLevel level, std::string msg) {
  try {
    items_.push_back({clock_.seconds(), level, std::move(msg)});
    while (items_.size() > max) items_.pop_front();
    // A handler may log in turn and push this record out: dispatch a copy.
    const LogRecord record = items_.back();
    bus_.emit(ev::log, record);
    console_.write(level, "[wb] " + record.msg);
  } catch (...) {
    // Out of memory, or a console that throws: logging is never worth failing the caller for.
  }
}

std::string consoleTime(double t) {
  std::string s = fmt(t, 2);
  if (s.size() < 8) s.insert(0, 8 - s.size(), ' ');
  return s;
}

std::string consoleLine(const LogRecord& record) { return consoleTime(record.t) + " " + record.msg; }

}  // namespace vantor
