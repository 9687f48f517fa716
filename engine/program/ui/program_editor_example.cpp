/*
 * Paints one line of program text as a label: progLine splits it, the tokens and the gaps between
 * them become coloured runs, and these are drawn left to right until one no longer fits. Colours
 * are read from the active theme at each paint, so none are cached. The size hints let a layout
 * squeeze the widget to any width, which the painting answers with an ellipsis.
 */
#include "engine/program/ui/program_editor_example.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include "engine/program/ui/program_editor_text.h"
#include "engine/shell/theme.h"

namespace vantor {

namespace {

struct Run {
  QString text;
  QColor color;
  bool bold = false;
};

}  // namespace

ExampleLine::ExampleLine(std::string line, QWidget* parent) : QWidget(parent), line_(std::move(line)) {
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPixelSize(12);
  setFont(mono);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QSize ExampleLine::sizeHint() const {
  return {fontMetrics().horizontalAdvance(QString::fromStdString(line_)), fontMetrics().height()};
}

QSize ExampleLine::minimumSizeHint() const { return {0, fontMetrics().height()}; }

void ExampleLine::paintEvent(QPaintEvent*) {
  const ShellTheme& t = activeTheme();
  // The first word bold, option names (word=) in the editor's option colour, the rest muted.
  std::vector<Run> runs;
  std::size_t at = 0;
  const std::vector<Tok> toks = progLine(line_, nullptr);
  for (std::size_t i = 0; i < toks.size(); ++i) {
    const Tok& tok = toks[i];
    // progLine reports no token for spaces, operators and brackets, so the text between tokens is
    // added here or it would vanish.
    if (tok.start > at) runs.push_back({QString::fromStdString(line_.substr(at, tok.start - at)), t.muted});
    const bool lead = i == 0 && tok.kind != TokKind::comment;
    const QColor color = tok.kind == TokKind::option ? t.syntax.option : lead ? t.text : t.muted;
    runs.push_back({QString::fromStdString(line_.substr(tok.start, tok.length)), color, lead});
    at = tok.start + tok.length;
  }
  if (at < line_.size()) runs.push_back({QString::fromStdString(line_.substr(at)), t.muted});

  QPainter p(this);
  QFont bold = font();
  bold.setBold(true);
  const QString ellipsis = QStringLiteral("\u2026");
  const int room = width() - QFontMetrics(font()).horizontalAdvance(ellipsis);
  // Centres the text vertically: with height 20, ascent 11 and descent 3 the baseline is at 14.
  const int baseline = (height() + fontMetrics().ascent() - fontMetrics().descent()) / 2;
  int x = 0;
  for (const Run& r : runs) {
    p.setFont(r.bold ? bold : font());
    const QFontMetrics fm(p.font());
    p.setPen(r.color);
    const int w = fm.horizontalAdvance(r.text);
    if (x + w > width()) {
      // With width 100, an ellipsis of 8 and x at 90, room is 92 and this run gets 2 + 8 = 10 px,
      // ellipsis included.
      const QString cut = fm.elidedText(r.text, Qt::ElideRight, std::max(0, room - x) + fm.horizontalAdvance(ellipsis));
      p.drawText(x, baseline, cut.isEmpty() ? ellipsis : cut);
      return;
    }
    p.drawText(x, baseline, r.text);
    x += w;
  }
}

}  // namespace vantor
