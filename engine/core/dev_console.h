#pragma once
// The developer console: where the engine writes what a developer, not the user, needs to see
// (failing event handlers, a copy of every log line). The studio sends it to its own log output;
// the command-line tool and tests use a stream.
#include <iostream>
#include <string_view>

namespace vantor {

enum class LogLevel { info, warn, error };

// "info", "warn" or "error".
std::string_view levelName(LogLevel level);

class DevConsole {
public:
  virtual ~DevConsole() = default;
  virtual void write(LogLevel level, std::string_view line) = 0;
};

// One line per write on a stream (standard error by default), whatever the level.
class StreamConsole : public DevConsole {
public:
  explicit StreamConsole(std::ostream& out = std::cerr) : out_(out) {}
  void write(LogLevel level, std::string_view line) override;

private:
  std::ostream& out_;
};

}  // namespace vantor
