/*
 * Supplies the title bar behaviour of a window: three buttons that act on it, and an event filter
 * that turns presses on a chosen widget into window moves. The window's state is the only source
 * of truth: button clicks change the window, and the filter on its events then calls sync to
 * refresh the maximise button and visibility. A theme change takes the same route after
 * recolouring the other icons.
 */
#include "engine/shell/win_frame.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QToolButton>
#include <QWindow>

#include "engine/shell/icon_set.h"
#include "engine/shell/theme.h"

namespace vantor {

const char* maximizeLabel(bool maximized) { return maximized ? "Restore down" : "Maximize"; }

namespace {

void toggleMaximized(QWidget* w) { w->isMaximized() ? w->showNormal() : w->showMaximized(); }

// Event filter owned by the region it watches, so it is deleted along with it.
class DragRegion : public QObject {
public:
  DragRegion(QWidget* region, QWidget* window) : QObject(region), window_(window) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The parent is the region, so events from any other watched object pass through untouched.
    if (watched != parent()) return false;
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick) return false;
    if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
    if (t == QEvent::MouseButtonDblClick) {
      toggleMaximized(window_);
      return true;
    }
    // No native window exists yet to move, so the press goes on to the region as usual.
    if (!window_->windowHandle()) return false;
    // The window system carries out the move from here, so no move or release events need
    // tracking; the press is consumed.
    window_->windowHandle()->startSystemMove();
    return true;
  }

private:
  QWidget* window_;
};

}  // namespace

void WinFrame::dragRegion(QWidget* region, QWidget* window) { region->installEventFilter(new DragRegion(region, window)); }

WinFrame::WinFrame(const IconSet& icons, QWidget* window, QWidget* parent)
    : QWidget(parent), icons_(icons), window_(window) {
  setObjectName("winFrame");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto make = [&](const char* role) {
    auto* b = new QToolButton(this);
    b->setProperty("role", role);
    b->setFixedSize(46, 44);
    b->setIconSize(QSize(16, 16));
    row->addWidget(b);
    return b;
  };
  min_ = make("winButton");
  min_->setToolTip("Minimize");
  max_ = make("winButton");
  close_ = make("winClose");
  close_->setToolTip("Close");
  connect(min_, &QToolButton::clicked, window_, &QWidget::showMinimized);
  connect(max_, &QToolButton::clicked, window_, [w = window_] { toggleMaximized(w); });
  connect(close_, &QToolButton::clicked, window_, &QWidget::close);
  window_->installEventFilter(this);
  // The maximise icon depends on window state as well as colour, so sync sets it rather than this
  // callback.
  followTheme(this, [this] {
    const QColor c = activeTheme().text;
    min_->setIcon(icons_.icon("winMin", c, 16));
    close_->setIcon(icons_.icon("x", c, 16));
    sync();
  });
}

void WinFrame::sync() {
  // A window embedded in a parent is no longer top-level, so the whole row hides; it shows again
  // once the window stands alone.
  setVisible(window_->isWindow());
  const bool maximized = window_->isMaximized();
  max_->setToolTip(maximizeLabel(maximized));
  max_->setIcon(icons_.icon(maximized ? "winRestore" : "winMax", activeTheme().text, 16));
}

bool WinFrame::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type t = event->type();
  // ParentChange matters because reparenting can switch the window between embedded and top-level.
  // The event is only observed, and the window still receives it.
  if (watched == window_ && (t == QEvent::Resize || t == QEvent::WindowStateChange || t == QEvent::ParentChange)) sync();
  return QWidget::eventFilter(watched, event);
}

}  // namespace vantor
