#pragma once
// A menu built from item records. Toggles run and keep the menu open with their ticks refreshed;
// other items run and close it. Submenus open beside their row, to the left where they would pass
// the window's right edge. A press outside only closes the menu: it and the click that follows are
// swallowed.
#include <vector>

#include <QMenu>
#include <QPointer>

#include "engine/shell/menu_item.h"

namespace vantor {

class IconSet;

class PopupMenu : public QMenu {
  Q_OBJECT
public:
  // window bounds where the menus open; parentMenu is set for submenus.
  PopupMenu(const std::vector<MenuItem>& items, const IconSet& icons, QWidget* window, PopupMenu* parentMenu = nullptr);

  // Re-evaluates every toggle's tick, in submenus too.
  void refresh();
  QAction* actionNamed(const QString& label) const;
  PopupMenu* subMenuNamed(const QString& label) const;

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;

private:
  struct Entry {
    QAction* action;
    MenuItem item;
  };
  const Entry* entryOf(const QAction* action) const;
  // A toggle runs and the menu stays; answers whether action was one.
  bool flipToggle(QAction* action);
  void setPreview(QAction* action);

  QWidget* window_;
  PopupMenu* parentMenu_;
  std::vector<Entry> entries_;
  std::vector<PopupMenu*> subs_;
  QPointer<QAction> previewing_;
};

}  // namespace vantor
