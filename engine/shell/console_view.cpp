/*
 * Shows log records as lines of plain text and colours them by level. add() appends a line, stores
 * the record's level in the block's user state and paints it; on a theme change recolour()
 * repaints from that stored level, without needing the records. Colouring goes by character
 * position: the time fills columns 0 to 7, a space follows, and the message starts at 9.
 */
#include "engine/shell/console_view.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "engine/shell/theme.h"

namespace vantor {

namespace {

constexpr int timeColumn = 8;

QColor levelColor(const ShellTheme& t, int level) {
  if (level == static_cast<int>(LogLevel::error)) return t.danger;
  if (level == static_cast<int>(LogLevel::warn)) return t.warn;
  return t.text;
}

void colourRange(const QTextBlock& block, int from, int to, const QColor& color) {
  QTextCursor c(block);
  c.setPosition(block.position() + from);
  // A block's length counts its separator, so the end is capped one short to keep the selection
  // within the line.
  c.setPosition(block.position() + std::min(to, block.length() - 1), QTextCursor::KeepAnchor);
  QTextCharFormat f;
  f.setForeground(color);
  c.setCharFormat(f);
}

}  // namespace

ConsoleView::ConsoleView(QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName("console");
  setReadOnly(true);
  setUndoRedoEnabled(false);
  setMaximumBlockCount(int(Log::max));
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  document()->setDocumentMargin(8);
  followTheme(this, [this] { recolour(); });
}

void ConsoleView::add(const LogRecord& record) {
  QScrollBar* bar = verticalScrollBar();
  // Measured before the append, because a new line moves the maximum.
  const bool atEnd = bar->maximum() - bar->value() <= followSlackPx;
  // One record, one line: a message's own line breaks are shown as spaces.
  QString msg = QString::fromStdString(record.msg);
  msg.replace('\n', ' ');
  appendPlainText(QString::fromStdString(consoleTime(record.t)) + " " + msg);
  // The last block is the whole record only because its line breaks became spaces above.
  QTextBlock line = document()->lastBlock();
  line.setUserState(static_cast<int>(record.level));
  paintLine(line);
  if (atEnd) bar->setValue(bar->maximum());
}

void ConsoleView::paintLine(const QTextBlock& block) {
  const ShellTheme& t = activeTheme();
  colourRange(block, 0, timeColumn, t.faint);
  colourRange(block, timeColumn + 1, block.length() - 1, levelColor(t, block.userState()));
}

// Blocks never given a level have Qt's default state of -1 and are skipped.
void ConsoleView::recolour() {
  for (QTextBlock b = document()->firstBlock(); b.isValid(); b = b.next())
    if (b.userState() >= 0) paintLine(b);
}

QColor ConsoleView::messageColor(int n) const {
  const QTextBlock b = document()->findBlockByNumber(n);
  // A line with an empty message has length 10 (time, space, separator) and yields an invalid
  // colour.
  if (!b.isValid() || b.length() <= timeColumn + 2) return {};
  for (const QTextLayout::FormatRange& r : b.textFormats())
    if (r.start <= timeColumn + 1 && timeColumn + 1 < r.start + r.length) return r.format.foreground().color();
  return {};
}

}  // namespace vantor
