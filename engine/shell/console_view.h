#pragma once
// The console tab: one line per log record, the time in an eight-character column, coloured by
// level; at most 400 lines; it follows new lines while it was at the end. Each line keeps its level,
// so a theme switch recolours the lines already shown.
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
  // The colour line n (0-based, among those kept) shows its message in.
  QColor messageColor(int n) const;

private:
  void paintLine(const QTextBlock& block);
  void recolour();
};

}  // namespace vantor
