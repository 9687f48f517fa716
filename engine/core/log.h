#pragma once
// The console log: the last lines of what the engine reported to the user, oldest first. The
// drawer's console shows them, the status bar the last one.
#include <cstddef>
#include <deque>
#include <string>

#include "engine/core/dev_console.h"

namespace vantor {

class Bus;
class Clock;

struct LogRecord {
  double t = 0;  // seconds since the engine started
  LogLevel level = LogLevel::info;
  std::string msg;
};

class Log {
public:
  static constexpr std::size_t max = 400;

  Log(Clock& clock, Bus& bus, DevConsole& console);

  // Appends the record (dropping the oldest beyond max), emits "log" with it and copies the
  // message, prefixed "[wb] ", to the developer console at its level. Never throws.
  void add(LogLevel level, std::string msg);
  void info(std::string msg) { add(LogLevel::info, std::move(msg)); }
  void warn(std::string msg) { add(LogLevel::warn, std::move(msg)); }
  void error(std::string msg) { add(LogLevel::error, std::move(msg)); }

  const std::deque<LogRecord>& items() const { return items_; }

private:
  Clock& clock_;
  Bus& bus_;
  DevConsole& console_;
  std::deque<LogRecord> items_;
};

// A record as the console shows it: the time with two decimals right-aligned in eight characters,
// a blank, the message.
std::string consoleTime(double t);
std::string consoleLine(const LogRecord& record);

}  // namespace vantor
