#pragma once
// The console tab's badge: errors logged while the console was not visible.
#include "engine/core/dev_console.h"

namespace vantor {

class ErrorBadge {
public:
  void logged(LogLevel level, bool consoleVisible) {
    if (level == LogLevel::error && !consoleVisible) ++count_;
  }
  void consoleShown() { count_ = 0; }
  int count() const { return count_; }

private:
  int count_ = 0;
};

}  // namespace vantor
