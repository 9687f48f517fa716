#include "engine/shell/console_view.h"

#include <QScrollBar>

#include "engine/shell/theme.h"

namespace vantor {

ConsoleView::ConsoleView(QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName("console");
  setReadOnly(true);
  setMaximumBlockCount(int(Log::max));
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  document()->setDocumentMargin(8);
}

void ConsoleView::add(const LogRecord& record) {
  QScrollBar* bar = verticalScrollBar();
  const bool atEnd = bar->maximum() - bar->value() <= followSlackPx;
  const ShellTheme& t = shellTheme("light");
  const QColor color = record.level == LogLevel::error ? t.danger : record.level == LogLevel::warn ? t.warn : t.text;
  const QString time = QString::fromStdString(consoleTime(record.t)).toHtmlEscaped().replace(" ", "&nbsp;");
  appendHtml(QString("<span style=\"color:%1\">%2</span>&nbsp;<span style=\"color:%3\">%4</span>")
                 .arg(t.faint.name(), time, color.name(), QString::fromStdString(record.msg).toHtmlEscaped()));
  if (atEnd) bar->setValue(bar->maximum());
}

}  // namespace vantor
