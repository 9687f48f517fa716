/*
 * Builds a section whose header shows or hides the content below it. The open state is read from
 * the shared memory on construction and written back by setOpen, so a new Fold with the same id
 * starts as the last one was left. A click on the header reaches eventFilter, which calls setOpen
 * and then emits toggled. The memory and the icon set are held by reference and must outlive the
 * widget.
 */
#include "engine/shell/fold.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include "engine/shell/elided_label.h"
#include "engine/shell/fold_icons.h"
#include "engine/shell/icon_set.h"
#include "engine/shell/theme.h"

namespace vantor {

namespace {

// The badge: the icon in its family colour on a soft square of the same colour.
QPixmap badgePixmap(const IconSet& icons, std::string_view id, qreal ratio) {
  const FoldBadge b = foldBadge(id);
  const ShellTheme& t = activeTheme();
  const QColor color = familyColor(t, b.family);
  const int size = 22;
  // The pixmap is sized in device pixels: 22 at a ratio of 1.5 gives 33. With the ratio set on it,
  // the drawing below keeps using 22-unit coordinates.
  QPixmap pm(qRound(size * ratio), qRound(size * ratio));
  pm.setDevicePixelRatio(ratio);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QColor soft = color;
  soft.setAlphaF(0.12);
  p.setPen(Qt::NoPen);
  p.setBrush(soft);
  p.drawRoundedRect(QRectF(0, 0, size, size), 6, 6);
  // A 14-unit icon in a square of 22 leaves 4 on each side.
  p.drawPixmap(QPointF(4, 4), icons.pixmap(QString::fromUtf8(b.icon.data(), int(b.icon.size())), color, 14, ratio));
  return pm;
}

}  // namespace

Fold::Fold(FoldMemory& memory, const IconSet& icons, std::string id, const std::string& title,
           const std::string& summary, const std::vector<QWidget*>& children, bool openDefault, QWidget* parent)
    : QWidget(parent), memory_(memory), icons_(icons), id_(std::move(id)) {
  // A remembered state wins over openDefault, and the default itself is not stored until setOpen
  // runs.
  auto remembered = memory_.find(id_);
  open_ = remembered != memory_.end() ? remembered->second : openDefault;
  setProperty("role", "fold");
  setAttribute(Qt::WA_StyledBackground);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  header_ = new QWidget(this);
  header_->setProperty("role", "foldHead");
  header_->setAttribute(Qt::WA_StyledBackground);
  header_->setCursor(Qt::PointingHandCursor);
  header_->installEventFilter(this);
  auto* head = new QHBoxLayout(header_);
  head->setContentsMargins(12, 8, 10, 8);
  head->setSpacing(8);
  auto* badge = new QLabel(header_);
  head->addWidget(badge);
  auto* title_ = new QLabel(QString::fromStdString(title), header_);
  title_->setProperty("role", "foldTitle");
  head->addWidget(title_);
  // Cut with "…" when the header is too narrow; the header's tooltip gives it whole.
  auto* sum = new ElidedLabel(header_);
  sum->setText(QString::fromStdString(summary));
  sum->setProperty("role", "foldSummary");
  sum->setMinimumWidth(0);
  // Ignoring the text's own width keeps a long summary from widening the panel; the label just
  // takes the space left over.
  sum->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  head->addWidget(sum, 1);
  chevron_ = new QLabel(header_);
  head->addWidget(chevron_);
  if (!summary.empty()) header_->setToolTip(QString::fromStdString(summary));
  column->addWidget(header_);

  content_ = new QWidget(this);
  auto* body = new QVBoxLayout(content_);
  body->setContentsMargins(12, 2, 12, 12);
  body->setSpacing(8);
  for (QWidget* child : children)
    if (child) body->addWidget(child);
  column->addWidget(content_);
  content_->setVisible(open_);
  // Both pixmaps are painted in theme colours, so they are made in this callback instead of once
  // above.
  followTheme(this, [this, badge] {
    badge->setPixmap(badgePixmap(icons_, id_, devicePixelRatioF()));
    updateChevron();
  });
}

void Fold::updateChevron() {
  chevron_->setPixmap(icons_.pixmap(open_ ? "chevronDown" : "chevron", activeTheme().faint, 14,
                                    devicePixelRatioF()));
}

// Only opening can animate; closing is immediate even when animate is true. This does not emit
// toggled, so a caller in code raises no signal.
void Fold::setOpen(bool open, bool animate) {
  open_ = open;
  memory_[id_] = open;
  updateChevron();
  if (!open || !animate) {
    // Lifts any height limit an opening animation has set.
    content_->setMaximumHeight(QWIDGETSIZE_MAX);
    content_->setVisible(open);
    return;
  }
  content_->setVisible(true);
  auto* anim = new QPropertyAnimation(content_, "maximumHeight", content_);
  anim->setDuration(animateMs);
  anim->setStartValue(0);
  anim->setEndValue(content_->sizeHint().height());
  anim->setEasingCurve(QEasingCurve::OutCubic);
  // Without this the content would stay capped at the height measured when the animation started
  // and could not grow later.
  connect(anim, &QPropertyAnimation::finished, content_, [c = content_] { c->setMaximumHeight(QWIDGETSIZE_MAX); });
  anim->start(QAbstractAnimation::DeleteWhenStopped);
}

bool Fold::eventFilter(QObject* watched, QEvent* event) {
  if (watched == header_ && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    setOpen(!open_, true);
    // Sent after setOpen, so listeners already find the new state in the widget and the memory.
    Q_EMIT toggled(open_);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace vantor
