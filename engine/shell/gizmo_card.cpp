/*
 * Lays out the text of a gizmo's readout, sizes a card to it and paints the card beside the
 * pointer. The lines are collected first because both the width and the height depend on them.
 */
#include "engine/shell/gizmo_card.h"

#include <algorithm>

#include <QFontMetrics>
#include <QStringList>

#include "engine/core/units.h"
#include "engine/render/gizmo.h"
#include "engine/shell/theme.h"

namespace vantor {

void paintGizmoCard(QPainter& painter, const Gizmo& gizmo, QPoint pointer, QRect view) {
  const Readout& r = gizmo.readout();
  QStringList lines;
  // The info text stands in for the title and rows when there are no rows; if both are present,
  // the rows win.
  if (r.box.empty() && !r.info.empty()) {
    lines << QString::fromStdString(r.info);
  } else {
    lines << QString::fromStdString(gizmo.readoutTitle());
    for (const ReadoutRow& row : r.box) {
      const std::string value = (row.value >= 0 ? "+" : "") + fmt(row.value, 2);
      lines << QString::fromStdString((row.axis.empty() ? "·" : row.axis) + "  " + value + " " + row.unit);
    }
  }
  if (!r.why.empty()) lines << QString::fromStdString("Stopped: " + r.why);
  if (lines.isEmpty()) return;
  const QFontMetrics fm(painter.font());
  int w = 0;
  for (const QString& l : lines) w = std::max(w, fm.horizontalAdvance(l));
  const int pad = 8, lineH = fm.height();
  // The offset of 22 px is to the card's bottom edge: with the pointer at y 200, two lines of 16
  // px and 8 px padding, the card is 48 px high and starts at y 130.
  QRect card(pointer.x() + 18, pointer.y() - 22 - (lineH * static_cast<int>(lines.size()) + 2 * pad), w + 2 * pad,
             lineH * static_cast<int>(lines.size()) + 2 * pad);
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires. A card wider than the view therefore starts at its left edge.
  card.moveLeft(std::clamp(card.left(), view.left(), std::max(view.left(), view.right() - card.width())));
  card.moveTop(std::clamp(card.top(), view.top(), std::max(view.top(), view.bottom() - card.height())));
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const ShellTheme& t = activeTheme();
  painter.setBrush(t.tip);
  painter.drawRoundedRect(card, 6, 6);
  for (int i = 0; i < lines.size(); ++i) {
    // The refusal was appended last, so the last line is the one in the warning colour.
    const bool refusal = !r.why.empty() && i == lines.size() - 1;
    painter.setPen(refusal ? t.tipWarn : t.tipText);
    painter.drawText(card.left() + pad, card.top() + pad + fm.ascent() + i * lineH, lines[i]);
  }
}

}  // namespace vantor
