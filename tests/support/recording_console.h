#pragma once
// A developer console that keeps what was written, for tests that check what reached it.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/dev_console.h"

namespace vantor::test {

class RecordingConsole : public DevConsole {
public:
  void write(LogLevel level, std::string_view line) override { lines.emplace_back(level, std::string(line)); }
  std::vector<std::pair<LogLevel, std::string>> lines;
};

}  // namespace vantor::test
