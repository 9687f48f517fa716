/*
 * Turns a tab's records into widgets and swaps them in whole on each draw. Buttons refer to copies
 * of their items by index, so the item list and the buttons are always refilled together. A click
 * goes out through the pressed callback, which decides what the item does. Tooltips are the
 * ribbon's own label inside the window: an application-wide event filter starts a timer when the
 * pointer enters a button, and hideTip ends both the wait and the label.
 */
#include "engine/shell/ribbon.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "engine/shell/icon_set.h"
#include "engine/shell/theme.h"

namespace vantor {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

constexpr int kBigIcon = 24, kSmallIcon = 16;

}  // namespace

// The record texts are escaped, so a label such as "A<B" shows as written instead of being parsed
// as markup. Empty title or reason adds no line.
QString ribbonTipHtml(const std::string& label, const std::string& title, const std::string& reason) {
  QString html = "<b>" + qs(label).toHtmlEscaped() + "</b>";
  if (!title.empty()) html += "<br>" + qs(title).toHtmlEscaped();
  if (!reason.empty()) html += "<br><span style='color:" + activeTheme().warn.name() + "'>" + qs(reason).toHtmlEscaped() + "</span>";
  return html;
}

Ribbon::Ribbon(const IconSet& icons, QWidget* window, QWidget* parent)
    : QScrollArea(parent), icons_(icons), window_(window) {
  setObjectName("ribbon");
  setFixedHeight(height);
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  // The bars are hidden but still hold the scroll position, which wheelEvent moves and draw
  // carries over.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tipTimer_.setSingleShot(true);
  tipTimer_.setInterval(tipDelayMs);
  QObject::connect(&tipTimer_, &QTimer::timeout, this, [this] {
    if (tipFor_) showTip(tipFor_);
  });
  auto* holder = new QWidget;
  holder->setObjectName("ribbonContent");
  auto* row = new QHBoxLayout(holder);
  row->setContentsMargins(0, 0, 0, 0);
  setWidget(holder);
  // Filtering the whole application lets a press, wheel or key anywhere hide the tooltip, not just
  // one on the ribbon.
  qApp->installEventFilter(this);
}

void Ribbon::setMinimised(bool on) {
  // Returning on an unchanged value keeps minimisedChanged to real changes, so a listener may call
  // back with the same value without looping.
  if (on == minimised_) return;
  minimised_ = on;
  setFixedHeight(on ? 0 : height);
  setVisible(!on);
  if (minimisedChanged) minimisedChanged(on);
}

QToolButton* Ribbon::button(const RibbonItem& item, const RibbonState& state, bool small) {
  auto* b = new QToolButton;
  b->setObjectName("ribbonButton");
  b->setProperty("label", qs(item.label));
  // Read before the push, the size is the index the item is about to get: the first button of a
  // draw gets 0.
  b->setProperty("item", int(items_.size()));
  items_.push_back(item);
  const bool dropdown = static_cast<bool>(item.menu);
  if (item.big && !small) {
    b->setProperty("big", true);
    b->setText(qs(bigLabel(item.label, dropdown)));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setMinimumWidth(58);
  } else {
    b->setText(qs(item.label + (dropdown ? " \u25BE" : "")));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  }
  const int size = item.big && !small ? kBigIcon : kSmallIcon;
  if (!item.icon.empty()) b->setIcon(icons_.icon(qs(item.icon), activeTheme().text, size));
  b->setIconSize(QSize(size, size));
  b->setAutoRaise(true);
  // A click leaves the keyboard focus where it was; the buttons take it only through Tab.
  b->setFocusPolicy(Qt::TabFocus);
  if (!item.cls.empty()) b->setProperty("cls", qs(item.cls));
  const bool off = ribbonDisabled(item, state);
  b->setEnabled(!off);
  if (item.on) {
    b->setCheckable(true);
    b->setChecked(item.on());
  }
  // The tip and the enabled state are worked out here from state, so a later change shows only
  // after another draw.
  b->setProperty("tip", ribbonTipHtml(item.label, item.title, off ? disabledReason(item, state) : std::string()));
  b->setProperty("desc", qs(item.title));
  b->installEventFilter(this);
  QObject::connect(b, &QToolButton::clicked, this, [this, b] {
    hideTip();
    const int i = b->property("item").toInt();
    if (i < 0 || i >= int(items_.size())) return;
    // The press may redraw the ribbon (and this button): it runs on a copy.
    const RibbonItem item = items_[i];
    // Qt has already toggled a checkable button by the time clicked arrives. Setting it back to
    // what on() answers keeps the item's real state in charge, even if the press changes nothing.
    if (item.on) b->setChecked(item.on());
    if (pressed) pressed(item, b);
  });
  return b;
}

QWidget* Ribbon::group(const RibbonGroup& g, const RibbonState& state) {
  auto* box = new QWidget;
  box->setObjectName("ribbonGroup");
  box->setProperty("label", qs(g.label));
  box->setAttribute(Qt::WA_StyledBackground);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(6, 4, 6, 2);
  column->setSpacing(0);
  auto* row = new QHBoxLayout;
  row->setSpacing(2);
  for (const RibbonItem& item : g.items) {
    if (!item.field.empty()) {
      // Without a speedField callback the item is left out.
      if (speedField) row->addWidget(speedField());
    } else if (item.isColumn()) {
      auto* stack = new QVBoxLayout;
      stack->setSpacing(0);
      // Passing small as true gives column items the small icon and one-line label even where
      // their record says big.
      for (const RibbonItem& small : item.col) stack->addWidget(button(small, state, true));
      stack->addStretch(1);
      row->addLayout(stack);
    } else {
      row->addWidget(button(item, state, false), 0, item.big ? Qt::AlignTop : Qt::AlignVCenter);
    }
  }
  // The row takes all the spare height, which holds the group's label at the bottom edge.
  column->addLayout(row, 1);
  auto* name = new QLabel(qs(g.label));
  name->setObjectName("ribbonGroupLabel");
  name->setAlignment(Qt::AlignCenter);
  column->addWidget(name);
  return box;
}

void Ribbon::draw(const RibbonTab& tab, const RibbonState& state) {
  ++draws_;
  hideTip();
  // The focused button is found again by its description or its text.
  QString focusDesc, focusText;
  // Only focus inside the old groups is remembered; a redraw must not pull it from another part of
  // the window.
  if (auto* f = qobject_cast<QToolButton*>(QApplication::focusWidget()); f && content_ && content_->isAncestorOf(f)) {
    focusDesc = f->property("desc").toString();
    focusText = f->text();
  }
  const int scroll = horizontalScrollBar()->value();
  // Must come before the groups are built, since button() numbers the new items from the list's
  // current size.
  items_.clear();
  auto* content = new QWidget(widget());
  content->setObjectName("ribbonGroups");
  content->setProperty("tab", qs(tab.id));
  auto* row = new QHBoxLayout(content);
  row->setContentsMargins(4, 0, 4, 0);
  row->setSpacing(0);
  for (const RibbonGroup& g : tab.groups) row->addWidget(group(g, state));
  row->addStretch(1);
  // The old buttons go later, where they are: the press that asked for this redraw may still be
  // running in one, and moving them elsewhere would restyle every one of them first.
  if (content_) {
    content_->hide();
    widget()->layout()->removeWidget(content_);
    content_->deleteLater();
  }
  widget()->layout()->addWidget(content);
  content->show();
  content_ = content;
  horizontalScrollBar()->setValue(scroll);
  if (focusText.isEmpty()) return;
  for (QToolButton* b : content->findChildren<QToolButton*>("ribbonButton"))
    if ((!focusDesc.isEmpty() && b->property("desc").toString() == focusDesc) || b->text() == focusText) {
      b->setFocus();
      break;
    }
}

void Ribbon::showTip(QWidget* b) {
  if (!b || !b->isVisible()) return;
  if (!tip_) {
    tip_ = new QLabel(window_);
    tip_->setObjectName("ribbonTip");
    tip_->setTextFormat(Qt::RichText);
    tip_->setWordWrap(true);
    tip_->setMaximumWidth(300);
    // The tip lets the mouse through, so it cannot take the pointer from the button beneath or
    // block a click.
    tip_->setAttribute(Qt::WA_TransparentForMouseEvents);
    tip_->setAttribute(Qt::WA_StyledBackground);
  }
  tip_->setText(b->property("tip").toString());
  tip_->adjustSize();
  QPoint at = b->mapTo(window_, QPoint(0, b->height() + 4));
  // Keeps the tip 4 px inside the window. In an 800 px window a 300 px tip for a button at 700
  // moves to 496. In a 250 px window the right limit would be -54; the inner max raises it to 4,
  // because clamp needs its upper bound no lower than its lower one.
  at.setX(std::clamp(at.x(), 4, std::max(4, window_->width() - tip_->width() - 4)));
  tip_->move(at);
  tip_->show();
  tip_->raise();
}

void Ribbon::hideTip() {
  tipTimer_.stop();
  // Cleared along with the timer, so no pointer to a button outlasts the redraw that deletes it.
  tipFor_ = nullptr;
  if (tip_) tip_->hide();
}

bool Ribbon::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Enter:
      if (watched->objectName() == "ribbonButton") {
        tipFor_ = static_cast<QWidget*>(watched);
        // Starting a running timer restarts it, so moving across several buttons shows only the
        // tip of the one where the pointer rests.
        tipTimer_.start();
      }
      break;
    case QEvent::Leave:
      if (watched == tipFor_ || (tip_ && tip_->isVisible() && watched->objectName() == "ribbonButton")) hideTip();
      break;
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
      if (tipFor_ || (tip_ && tip_->isVisible())) hideTip();
      break;
    default:
      break;
  }
  return QScrollArea::eventFilter(watched, event);
}

void Ribbon::wheelEvent(QWheelEvent* event) {
  QScrollBar* bar = horizontalScrollBar();
  // With nothing to scroll the event takes the base class's path.
  if (bar->maximum() <= 0) return QScrollArea::wheelEvent(event);
  const QPoint d = event->angleDelta();
  // The vertical wheel wins over the horizontal one. A notch towards the user is -120, so the
  // value goes from 0 to 120 and the ribbon moves right; the bar itself limits the value to its
  // range.
  bar->setValue(bar->value() - (d.y() != 0 ? d.y() : d.x()));
  event->accept();
}

}  // namespace vantor
