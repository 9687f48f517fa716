/*
 * Builds a QMenu tree from MenuItem records and adds hover previews, toggles that leave the menu
 * open, and its own placing of submenus. Each selectable row is kept in entries_ beside a copy of
 * its item, and the event handlers go from a QAction back to its item through entryOf(). Mouse and
 * key input try flipToggle() first; what it turns down goes on to QMenu, whose triggered signal
 * runs ordinary items. Toggling refreshes the ticks from the topmost menu down.
 */
#include "engine/shell/popup_menu.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStyleOptionMenuItem>
#include <QWidgetAction>

#include "engine/shell/icon_set.h"
#include "engine/shell/menu_place.h"
#include "engine/shell/press_swallower.h"
#include "engine/shell/theme.h"

namespace vantor {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

PopupMenu::PopupMenu(const std::vector<MenuItem>& items, const IconSet& icons, QWidget* window, PopupMenu* parentMenu)
    : QMenu(parentMenu ? static_cast<QWidget*>(parentMenu) : window), window_(window), parentMenu_(parentMenu) {
  // Keeps Qt from sending the press that closes the menu on to the widget below.
  setAttribute(Qt::WA_NoMouseReplay);
  setToolTipsVisible(true);
  const QColor iconColor = activeTheme().text;
  for (const MenuItem& item : items) {
    if (item.empty()) continue;
    if (item.separator) {
      addSeparator();
      continue;
    }
    if (!item.head.empty()) {
      auto* label = new QLabel(qs(item.head));
      label->setProperty("role", "secTitle");
      label->setContentsMargins(10, 6, 10, 2);
      auto* head = new QWidgetAction(this);
      head->setDefaultWidget(label);
      // A heading cannot be chosen. It gets no entry either, so lookups by action or label pass
      // over it.
      head->setEnabled(false);
      addAction(head);
      continue;
    }
    QString text = qs(item.label);
    // QMenu shows what follows a tab in the shortcut column.
    if (!item.key.empty()) text += "\t" + qs(item.key);
    QAction* action = nullptr;
    if (!item.sub.empty()) {
      auto* sub = new PopupMenu(item.sub, icons, window, this);
      sub->setTitle(text);
      action = addMenu(sub);
      subs_.push_back(sub);
    } else {
      action = addAction(text);
    }
    // A ticked item shows its check mark in place of an icon.
    if (item.ticked()) {
      action->setCheckable(true);
      action->setChecked(item.check());
    } else if (!item.icon.empty()) {
      action->setIcon(icons.icon(qs(item.icon), item.danger ? activeTheme().danger : iconColor, 16));
    }
    if (!item.desc.empty()) action->setToolTip(qs(item.desc));
    action->setEnabled(!item.disabled);
    // An item with a submenu is not connected: choosing it opens the submenu and its run is not
    // called.
    if (item.run && item.sub.empty()) connect(action, &QAction::triggered, this, [run = item.run] { run(); });
    entries_.push_back({action, item});
  }
  connect(this, &QMenu::hovered, this, &PopupMenu::setPreview);
  // Hiding counts as moving to no row, which ends a preview still on.
  connect(this, &QMenu::aboutToHide, this, [this] { setPreview(nullptr); });
}

const PopupMenu::Entry* PopupMenu::entryOf(const QAction* action) const {
  for (const Entry& e : entries_)
    if (e.action == action) return &e;
  return nullptr;
}

// The old row's preview is turned off before the new one's is turned on, so two rows of this menu
// do not preview together. A disabled row is not turned on but still gets the false when left, so
// preview(false) may come without a true before it.
void PopupMenu::setPreview(QAction* action) {
  if (previewing_ == action) return;
  if (const Entry* old = entryOf(previewing_); old && old->item.preview) old->item.preview(false);
  previewing_ = action;
  if (const Entry* now = entryOf(action); now && now->item.preview && now->action->isEnabled()) now->item.preview(true);
}

// Asks check() again instead of flipping ticks, so rows whose state depends on another item are
// corrected too.
void PopupMenu::refresh() {
  for (Entry& e : entries_)
    if (e.item.ticked()) e.action->setChecked(e.item.check());
  for (PopupMenu* sub : subs_) sub->refresh();
}

QAction* PopupMenu::actionNamed(const QString& label) const {
  for (const Entry& e : entries_)
    if (QString::fromStdString(e.item.label) == label) return e.action;
  return nullptr;
}

PopupMenu* PopupMenu::subMenuNamed(const QString& label) const {
  QAction* a = actionNamed(label);
  return a ? qobject_cast<PopupMenu*>(a->menu()) : nullptr;
}

// True means the event is used up and must not reach QMenu, which would trigger the action,
// running the item again, and close the menu. A disabled toggle also answers true, but its run is
// skipped.
bool PopupMenu::flipToggle(QAction* action) {
  const Entry* e = entryOf(action);
  if (!e || !e->item.toggle()) return false;
  if (action->isEnabled() && e->item.run) e->item.run();
  // Starts from the root because the change may alter ticks in parent or sibling menus as well.
  PopupMenu* top = this;
  while (top->parentMenu_) top = top->parentMenu_;
  top->refresh();
  return true;
}

void PopupMenu::mousePressEvent(QMouseEvent* event) {
  if (!rect().contains(event->position().toPoint())) {
    // An outside press only closes the menu; the rest of that click must not act on what is below.
    bool insideAnother = false;
    // A press on one of the parent menus is still part of using the menu tree, so it is not
    // swallowed. Menus are windows of their own, so their geometry is in global coordinates.
    for (PopupMenu* m = parentMenu_; m; m = m->parentMenu_)
      if (m->geometry().contains(event->globalPosition().toPoint())) insideAnother = true;
    if (!insideAnother) PressSwallower::arm();
  }
  QMenu::mousePressEvent(event);
}

void PopupMenu::mouseReleaseEvent(QMouseEvent* event) {
  QAction* action = actionAt(event->position().toPoint());
  if (action && flipToggle(action)) return;
  // Ends here, so letting go over a disabled row leaves the menu open.
  if (action && !action->isEnabled()) return;
  QMenu::mouseReleaseEvent(event);
}

void PopupMenu::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && activeAction() &&
      flipToggle(activeAction()))
    return;
  QMenu::keyPressEvent(event);
}

void PopupMenu::showEvent(QShowEvent* event) {
  QMenu::showEvent(event);
  // Only a submenu is moved; a top menu stays where it was opened.
  if (!parentMenu_ || !window_) return;
  const QRect row(parentMenu_->mapToGlobal(parentMenu_->actionGeometry(menuAction()).topLeft()),
                  parentMenu_->actionGeometry(menuAction()).size());
  const QRect windowRect(window_->mapToGlobal(QPoint(0, 0)), window_->size());
  // Beside the parent menu's edge rather than the row's, so the rows line up.
  const QRect beside(QPoint(parentMenu_->geometry().x(), row.y()), QSize(parentMenu_->width(), row.height()));
  // QMenu has already chosen a place by now, and this replaces it. For a parent menu at x 100, 200
  // wide, with the row at y 340 and 24 high, beside is 200 by 24 at (100, 340).
  move(subMenuPos(beside, sizeHint(), windowRect));
}

void PopupMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
  // Has to come first, since it fills the option and would overwrite the bold font and the danger
  // colour.
  QMenu::initStyleOption(option, action);
  const Entry* e = entryOf(action);
  if (!e) return;
  if (e->item.bold) option->font.setBold(true);
  if (e->item.danger) option->palette.setColor(QPalette::Text, activeTheme().danger);
}

}  // namespace vantor
