/*
 * Lays out minimise, maximise and close buttons that act on a given window, and keeps the maximise
 * button in step with it. Clicks only change the window; its resize and state events come back
 * through the event filter, which calls sync. Unlike a full frame, it neither hides itself nor
 * handles dragging.
 */
#include "engine/shell/window_buttons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

#include "engine/shell/icon_set.h"
#include "engine/shell/theme.h"

namespace vantor {

const char* maximizeLabel(bool maximized) { return maximized ? "Restore down" : "Maximize"; }

WindowButtons::WindowButtons(const IconSet& icons, QWidget* window, QWidget* parent)
    : QWidget(parent), icons_(icons), window_(window) {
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
  // The state is read at click time, so the button works correctly even if the window was
  // maximised by other means.
  connect(max_, &QToolButton::clicked, window_, [w = window_] { w->isMaximized() ? w->showNormal() : w->showMaximized(); });
  connect(close_, &QToolButton::clicked, window_, &QWidget::close);
  window_->installEventFilter(this);
  // Icons are drawn in the theme's text colour, so a theme change must rebuild all three, the last
  // through sync.
  followTheme(this, [this] {
    const QColor c = activeTheme().text;
    min_->setIcon(icons_.icon("winMin", c, 16));
    close_->setIcon(icons_.icon("x", c, 16));
    sync();
  });
}

void WindowButtons::sync() {
  const bool maximized = window_->isMaximized();
  max_->setToolTip(maximizeLabel(maximized));
  max_->setIcon(icons_.icon(maximized ? "winRestore" : "winMax", activeTheme().text, 16));
}

bool WindowButtons::eventFilter(QObject* watched, QEvent* event) {
  // Resize and state changes can both alter the maximised state; the event then continues to the
  // window.
  if (watched == window_ && (event->type() == QEvent::Resize || event->type() == QEvent::WindowStateChange)) sync();
  return QWidget::eventFilter(watched, event);
}

}  // namespace vantor
