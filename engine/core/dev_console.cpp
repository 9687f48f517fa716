/*
 * Names the log levels and writes console lines to a stream, flushing each one so it shows at
 * once.
 */
#include "engine/core/dev_console.h"

namespace vantor {

std::string_view levelName(LogLevel level) {
  switch (level) {
    case LogLevel::warn: return "warn";
    case LogLevel::error: return "error";
    case LogLevel::info: break;
  }
  return "info";
}

void StreamConsole::write(LogLevel, std::string_view line) { out_ << line << '\n' << std::flush; }

}  // namespace vantor
