/*
 * Runs the program's text area: the text edit shows the program, a child widget in the left
 * viewport margin draws line numbers and marks, and a highlighter colours each line from the
 * tokens of progLine. Tab and Enter are replaced to keep the indentation. Key releases, clicks,
 * selections and edits all end in remember, which stores the caret as a byte offset. Gutter width
 * and viewport margin have to change together, so changes of line count, font or visibility go
 * through placeGutter.
 */
#include "engine/program/ui/program_editor.h"

#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSyntaxHighlighter>
#include <QTextBlock>

#include <utility>

#include "engine/program/ui/program_editor_text.h"
#include "engine/shell/theme.h"

namespace vantor {

namespace {

// Painting needs firstVisibleBlock and contentOffset, which are protected in QPlainTextEdit, so
// this widget hands it back to the editor.
class Gutter : public QWidget {
public:
  explicit Gutter(ProgramEditor* editor) : QWidget(editor), editor_(editor) {}
  QSize sizeHint() const override { return {editor_->gutterWidth(), 0}; }

protected:
  void paintEvent(QPaintEvent* event) override { editor_->paintGutter(event); }

private:
  ProgramEditor* editor_;
};

QColor colorOf(const SyntaxColors& s, TokKind k) {
  switch (k) {
    case TokKind::comment: return s.comment;
    case TokKind::string: return s.string;
    case TokKind::option: return s.option;
    case TokKind::move: return s.move;
    case TokKind::zone: return s.zone;
    case TokKind::io: return s.io;
    case TokKind::keyword: return s.keyword;
    case TokKind::target: return s.target;
    case TokKind::number: return s.number;
    case TokKind::plain: break;
  }
  return {};
}

class Highlighter : public QSyntaxHighlighter {
public:
  Highlighter(QTextDocument* doc, ProgramEditor* editor) : QSyntaxHighlighter(doc), editor_(editor) {}

protected:
  void highlightBlock(const QString& text) override {
    // QSyntaxHighlighter drops a line's old formats before each call, so returning early leaves
    // the line uncoloured; this is how setColouring(false) removes the colours.
    if (!editor_->colouring()) return;
    const std::string line = text.toStdString();
    const SyntaxColors& colors = activeTheme().syntax;
    // Each line is coloured alone, with no state carried over, so an unclosed string ends with its
    // line.
    for (const Tok& t : progLine(line, editor_->isTarget)) {
      if (t.kind == TokKind::plain) continue;
      QTextCharFormat f;
      f.setForeground(colorOf(colors, t.kind));
      if (t.kind == TokKind::move || t.kind == TokKind::keyword) f.setFontWeight(QFont::DemiBold);
      if (t.kind == TokKind::comment) f.setFontItalic(true);
      // Offsets are in UTF-8 bytes; the lines are ASCII where it matters and the rest stays plain.
      const int start = QString::fromStdString(line.substr(0, t.start)).size();
      const int len = QString::fromStdString(line.substr(t.start, t.length)).size();
      setFormat(start, len, f);
    }
  }

private:
  ProgramEditor* editor_;
};

}  // namespace

ProgramEditor::ProgramEditor(QWidget* parent) : QPlainTextEdit(parent), gutter_(new Gutter(this)) {
  setProperty("textSize", "md");
  setObjectName("programText");
  setPlaceholderText("Empty program.\n\nJog the robot, then press\nTeach move. Or type commands.");
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setTabChangesFocus(false);
  highlighter_ = new Highlighter(document(), this);
  connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { placeGutter(); });
  // A non-zero dy is a vertical scroll, so the gutter's pixels are shifted along; otherwise just
  // the rows being repainted are redrawn.
  connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
    if (dy)
      gutter_->scroll(0, dy);
    else
      gutter_->update(0, rect.y(), gutter_->width(), rect.height());
  });
  connect(this, &QPlainTextEdit::selectionChanged, this, [this] { remember(); });
  connect(this, &QPlainTextEdit::textChanged, this, [this] { remember(); });
  placeGutter();
  // The first theme callback only repaints the gutter; later ones also recolour the text, whose
  // formats still hold the old theme's colours.
  bool first = true;
  followTheme(this, [this, first]() mutable {
    if (!std::exchange(first, false)) recolour();
    gutter_->update();
  });
}

void ProgramEditor::placeGutter() {
  gutter_->setVisible(gutterShown_);
  // Hiding the gutter must drop the margin too, or an empty strip would stay left of the text.
  setViewportMargins(gutterShown_ ? gutterWidth() : 0, 0, 0, 0);
  const QRect r = contentsRect();
  gutter_->setGeometry(QRect(r.left(), r.top(), gutterWidth(), r.height()));
  gutter_->update();
}

void ProgramEditor::setGutterShown(bool on) {
  if (gutterShown_ == on) return;
  gutterShown_ = on;
  placeGutter();
}

void ProgramEditor::setColouring(bool on) {
  if (colouring_ == on) return;
  colouring_ = on;
  recolour();
}

void ProgramEditor::recolour() {
  // New formats mark the document's contents changed, which would reach textChanged as an edit
  // (and stop a paused program); the text itself is the same.
  const QSignalBlocker quiet(this);
  highlighter_->rehighlight();
  viewport()->update();
}

void ProgramEditor::setTextSize(const std::string& size) {
  setStyleProperty(this, "textSize", QString::fromStdString(size == "sm" || size == "lg" ? size : "md"));
}

std::string ProgramEditor::textSize() const { return property("textSize").toString().toStdString(); }

void ProgramEditor::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  // The gutter's width and line height follow the text's font.
  if (event->type() == QEvent::FontChange) placeGutter();
}

int ProgramEditor::gutterWidth() const {
  // At least two digits, so up to 99 lines the text doesn't shift; 100 lines make it three. Of the
  // 14 px, paintGutter leaves 6 to the right of the number, and the other 8 keep the number clear
  // of the 3 px bar on the left.
  const int digits = std::max(2, static_cast<int>(QString::number(std::max(1, blockCount())).size()));
  return 14 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
}

void ProgramEditor::setMarks(std::set<int> errorLines, std::optional<int> current) {
  errors_ = std::move(errorLines);
  current_ = current;
  gutter_->update();
}

void ProgramEditor::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  const QRect r = contentsRect();
  gutter_->setGeometry(QRect(r.left(), r.top(), gutterWidth(), r.height()));
}

void ProgramEditor::paintGutter(QPaintEvent* event) {
  const ShellTheme& t = activeTheme();
  QPainter p(gutter_);
  p.fillRect(event->rect(), t.sunken);
  QTextBlock block = firstVisibleBlock();
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  const int h = fontMetrics().height();
  while (block.isValid() && top <= event->rect().bottom()) {
    const int n = block.blockNumber();
    if (current_ && *current_ == n) {
      QColor band = t.accent;
      band.setAlpha(60);
      p.fillRect(QRect(0, top, gutter_->width(), h), band);
      p.fillRect(QRect(0, top, 3, h), t.accent);
    }
    const bool error = errors_.count(n) > 0;
    // Drawn after the current-line band, so a line that is both keeps the band but shows the
    // danger bar.
    if (error) p.fillRect(QRect(0, top, 3, h), t.danger);
    p.setPen(error ? t.danger : t.faint);
    p.drawText(QRect(0, top, gutter_->width() - 6, h), Qt::AlignRight | Qt::AlignVCenter, QString::number(n + 1));
    block = block.next();
    top += qRound(blockBoundingRect(block).height());
  }
}

void ProgramEditor::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::NoModifier) {
    insertPlainText("  ");
    return;
  }
  // The numpad's Enter arrives with the keypad modifier, so just Shift and Ctrl are tested; with
  // those the key goes to Qt's own handling.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
    // The whole line counts, wherever the caret is in it: Enter at the end of "  if di1 == 1"
    // starts the next line with four spaces.
    const QString line = textCursor().block().text();
    insertPlainText("\n" + QString::fromStdString(nextIndent(line.toStdString())));
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void ProgramEditor::keyReleaseEvent(QKeyEvent* event) {
  // The base class goes first. An arrow key that only moves the caret emits neither
  // selectionChanged nor textChanged, so it is caught here.
  QPlainTextEdit::keyReleaseEvent(event);
  remember();
}

void ProgramEditor::mouseReleaseEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseReleaseEvent(event);
  remember();
}

// Converts just the text before the caret, whose length in bytes is the offset insertLine works
// with: after "90°" the position is 3 but caret_ becomes 4.
void ProgramEditor::remember() {
  // QTextCursor counts UTF-16 units; the program text is UTF-8.
  caret_ = toPlainText().left(textCursor().position()).toStdString().size();
}

}  // namespace vantor
