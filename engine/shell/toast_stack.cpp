/*
 * Paints the toasts on a transparent child widget laid over the whole window. Each paint measures
 * the texts, has toastRects() place them and then draws the toasts that aren't fully faded; the
 * rectangles stay in drawn_ for callers to read. sync() raises the overlay and asks for a repaint,
 * while text, opacity and colours are read from the model and the active theme at paint time.
 */
#include "engine/shell/toast_stack.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include "engine/core/toast.h"
#include "engine/shell/theme.h"
#include "engine/shell/toast_layout.h"

namespace vantor {

namespace {

constexpr int padX = 14, padY = 10, accentW = 3;

QColor lookColor(const ShellTheme& t, ToastLook look) {
  switch (look) {
    case ToastLook::ok: return t.ok;
    case ToastLook::warn: return t.warn;
    case ToastLook::error: return t.danger;
    default: return t.muted;
  }
}

}  // namespace

ToastStack::ToastStack(const Toast& toast, QWidget* window) : QWidget(window), toast_(toast) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setGeometry(window->rect());
  // Nothing here puts the overlay in a layout, so this filter is what keeps it the window's size.
  window->installEventFilter(this);
}

bool ToastStack::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

int ToastStack::heightFor(const QString& text, int width) const {
  const QFontMetrics fm(font());
  // The wrap width has to equal that of the text rectangle in paintEvent(): at w = 380 both are
  // 380 - 28 - 3 = 349.
  const QRect r = fm.boundingRect(QRect(0, 0, width - 2 * padX - accentW, 1000), Qt::TextWordWrap, text);
  return r.height() + 2 * padY;
}

void ToastStack::sync() {
  raise();
  update();
}

void ToastStack::paintEvent(QPaintEvent*) {
  const std::vector<ToastItem>& items = toast_.items();
  const int w = toastWidth(width());
  std::vector<int> heights;
  for (const ToastItem& item : items) heights.push_back(heightFor(QString::fromStdString(item.text), w));
  // With the overlay 800 high and above_ starting at y = 600, the inset is 200 and the stack ends
  // above it. mapTo() needs parentWidget() to be an ancestor of above_.
  const int inset = above_ ? height() - above_->mapTo(parentWidget(), QPoint(0, 0)).y() : 0;
  drawn_ = toastRects(heights, rect().adjusted(0, 0, 0, -inset));
  const ShellTheme& t = activeTheme();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const double opacity = toast_.opacity(items[i]);
    // A faded toast isn't drawn but keeps its rectangle, so items and drawn_ share indices.
    if (opacity <= 0) continue;
    p.setOpacity(opacity);
    const QRectF r = drawn_[i];
    const ToastLook look = Toast::look(items[i].kind);
    // The neutral look stands out from the window; the others are cards with a coloured edge.
    const bool neutral = look == ToastLook::neutral;
    p.setPen(neutral ? Qt::NoPen : QPen(t.toastEdge));
    p.setBrush(neutral ? t.toastNeutral : t.toast);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    if (!neutral) {
      p.setPen(Qt::NoPen);
      p.setBrush(lookColor(t, look));
      p.drawRoundedRect(QRectF(r.left() + 6, r.top() + 8, accentW, r.height() - 16), 1.5, 1.5);
    }
    p.setPen(neutral ? t.toastNeutralText : t.toastText);
    p.drawText(r.adjusted(padX + accentW, padY, -padX, -padY), Qt::TextWordWrap | Qt::AlignVCenter,
               QString::fromStdString(items[i].text));
  }
}

}  // namespace vantor
