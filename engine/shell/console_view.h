#pragma once
// The console tab: one line per log record, the time in an eight-character column, coloured by
// level; at most 400 lines; it follows new lines while it was at the end.
#include <QPlainTextEdit>

#include "engine/core/log.h"

namespace vantor {

class ConsoleView : public QPlainTextEdit {
  Q_OBJECT
public:
  static constexpr int followSlackPx = 30;

  explicit ConsoleView(QWidget* parent = nullptr);
  void add(const LogRecord& record);
  void clearLines() { clear(); }
};

}  // namespace vantor
