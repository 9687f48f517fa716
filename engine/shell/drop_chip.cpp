#include "engine/shell/drop_chip.h"

#include <QPainter>

#include "engine/shell/icon_set.h"

namespace vantor {

namespace {
constexpr int chevronSize = 12;
constexpr int chevronInset = 7;  // from the right edge; the style sheet's right padding leaves room for it
}  // namespace

DropChip::DropChip(const IconSet& icons, QWidget* parent) : QToolButton(parent), icons_(icons) {
  setProperty("role", "chip");
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
}

void DropChip::paintEvent(QPaintEvent* event) {
  QToolButton::paintEvent(event);
  QPainter p(this);
  const QPixmap chevron =
      icons_.pixmap("chevronDown", palette().color(QPalette::PlaceholderText), chevronSize, devicePixelRatioF());
  p.drawPixmap(width() - chevronInset - chevronSize, (height() - chevronSize) / 2, chevron);
}

}  // namespace vantor
