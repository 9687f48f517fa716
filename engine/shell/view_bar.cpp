/*
 * Keeps a row of tool buttons in step with the records from viewBarItems: redraw fetches fresh
 * records, then rewrites the buttons in place or, when the ids differ, has build replace the row.
 * items_ and buttons_ run parallel by index, which the lookup by id and the event filter rely on.
 * The filter on the parent view keeps the bar in its corner; the one on each button drives the
 * tooltip's single-shot timer. Bus events, clicks and layout changes all end in redraw.
 */
#include "engine/shell/view_bar.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/shell/context_menu.h"
#include "engine/shell/icon_set.h"
#include "engine/shell/layout.h"
#include "engine/shell/theme.h"

namespace vantor {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

ViewBar::ViewBar(Engine& e, Gizmo& gizmo, View& framing, ContextMenu& menu, const IconSet& icons, QWidget* view)
    : QWidget(view), e_(e), gizmo_(gizmo), framing_(framing), menu_(menu), icons_(icons) {
  setObjectName("viewBar");
  // A QWidget subclass paints a style sheet's background only with this attribute set.
  setAttribute(Qt::WA_StyledBackground);
  setAttribute(Qt::WA_NoMousePropagation);
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(4, 4, 4, 4);
  row_->setSpacing(2);
  tipTimer_.setSingleShot(true);
  connect(&tipTimer_, &QTimer::timeout, this, &ViewBar::showTip);
  for (std::string_view event : {ev::viewChanged, ev::programState, ev::ctlState, ev::robotLoaded, ev::station})
    subs_.emplace_back(e_.bus.on(event, [this] { redraw(); }));
  view->installEventFilter(this);
  redraw();
}

void ViewBar::follow(Layout& layout) {
  layout_ = &layout;
  layout.bind("vw", "toolbar", this);
  layout.whenApplied([this] { redraw(); });
  redraw();
}

QToolButton* ViewBar::button(const std::string& id) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].id == id) return buttons_[i];
  return nullptr;
}

QString ViewBar::tipOf(const std::string& id) const {
  for (const ViewBarItem& item : items_)
    if (item.id == id) return qs(viewBarTip(item));
  return {};
}

void ViewBar::redraw() {
  // Until follow has set layout_, the bar counts as unfolded and the fold command does nothing.
  std::vector<ViewBarItem> fresh =
      viewBarItems(e_, gizmo_, framing_, layout_ && layout_->on("vw", "folded"), [this] {
        if (layout_) layout_->flip("vw", "folded");
      });
  bool same = fresh.size() == items_.size();
  // Only ids and their order decide: Play turning into Resume keeps the id "play" and is rewritten
  // in place, while folding drops ids and rebuilds the row.
  for (std::size_t i = 0; same && i < fresh.size(); ++i) same = fresh[i].id == items_[i].id;
  items_ = std::move(fresh);
  // The same buttons are written in place, so the one under the pointer keeps its tooltip.
  if (same) {
    for (std::size_t i = 0; i < items_.size(); ++i) write(buttons_[i], items_[i]);
  } else {
    build();
  }
  // Shows the new text of a tooltip already on screen, or hides it when its button is gone.
  if (tipShown_) showTip();
  place();
}

void ViewBar::build() {
  hideTip();
  // A click on the fold button can lead here while that button's clicked signal is still being
  // handled, so the old widgets are deleted later, from the event loop.
  for (QToolButton* b : buttons_) b->deleteLater();
  for (QWidget* s : separators_) s->deleteLater();
  buttons_.clear();
  separators_.clear();
  while (row_->count()) delete row_->takeAt(0);
  for (const ViewBarItem& item : items_) {
    if (item.separatorBefore) {
      auto* line = new QFrame(this);
      line->setFrameShape(QFrame::VLine);
      line->setObjectName("viewBarSeparator");
      line->setFixedWidth(9);
      row_->addWidget(line);
      separators_.push_back(line);
    }
    auto* b = new QToolButton(this);
    b->setObjectName(qs("viewBar_" + item.id));
    b->setProperty("role", "viewBarButton");
    b->setAutoRaise(true);
    b->setFixedSize(30, 30);
    b->setIconSize(QSize(18, 18));
    b->installEventFilter(this);
    // The id is captured instead of the record, because redraw replaces items_; the click looks up
    // the current record and its current reason.
    const std::string id = item.id;
    connect(b, &QToolButton::clicked, this, [this, b, id] {
      hideTip();
      for (const ViewBarItem& it : items_) {
        if (it.id != id || !it.reason.empty()) continue;
        if (it.menu) {
          menu_.openItems(it.menu(), b->mapTo(b->window(), QPoint(0, b->height() + 2)));
        } else if (it.run) {
          // The command may redraw the bar: run a copy.
          const std::function<void()> run = it.run;
          run();
        }
        break;
      }
      // The click has already flipped the checkable button, so its pressed state is written back
      // from the record even when the command changed nothing.
      redraw();
    });
    row_->addWidget(b);
    buttons_.push_back(b);
    write(b, item);
  }
  adjustSize();
}

void ViewBar::write(QToolButton* b, const ViewBarItem& item) {
  const ShellTheme& theme = shellTheme(qs(e_.app.theme));
  b->setIcon(icons_.icon(qs(item.icon), item.on ? theme.accent : theme.text));
  b->setAccessibleName(qs(item.label));
  b->setCheckable(true);
  b->setChecked(item.on);
  b->setEnabled(item.reason.empty());
}

void ViewBar::place() {
  adjustSize();
  // Raised each time, as a sibling created later under the view would otherwise lie over the bar.
  move(margin, margin);
  raise();
}

void ViewBar::showTip() {
  QToolButton* b = button(resting_);
  // An empty resting_ or an id that has been folded away finds no button, which ends the tooltip.
  if (!b) return hideTip();
  tipShown_ = true;
  QToolTip::showText(b->mapToGlobal(QPoint(0, b->height() + 4)), tipOf(resting_), b);
}

void ViewBar::hideTip() {
  tipTimer_.stop();
  if (tipShown_) QToolTip::hideText();
  tipShown_ = false;
}

bool ViewBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent()) {
    if (event->type() == QEvent::Resize) place();
    // The bar only listens to the view's events; the view still handles them.
    return false;
  }
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (watched != buttons_[i]) continue;
    switch (event->type()) {
      case QEvent::Enter:
        resting_ = items_[i].id;
        tipTimer_.start(tipDelayMs);
        break;
      case QEvent::Leave:
        resting_.clear();
        hideTip();
        break;
      // The bar draws its own tooltips; a disabled button still swallows the view's input.
      case QEvent::ToolTip: return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
        // Also stops a delay still running, so no tooltip appears after a press until the pointer
        // enters a button again.
        hideTip();
        if (!buttons_[i]->isEnabled()) return true;
        break;
      default: break;
    }
  }
  return false;
}

void ViewBar::mousePressEvent(QMouseEvent* event) { event->accept(); }
void ViewBar::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void ViewBar::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void ViewBar::wheelEvent(QWheelEvent* event) { event->accept(); }

void ViewBar::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  hideTip();
  // Without a layout there is no switch to hide the bar with, so no menu opens.
  if (!layout_) return;
  menu_.openItems({MenuItem::action("Hide the view toolbar", [this] { layout_->set("vw", "toolbar", false); })},
                  mapTo(window(), event->pos()));
}

}  // namespace vantor
