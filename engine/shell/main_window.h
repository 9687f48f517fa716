#pragma once
// The studio's one window: undecorated, with its own tab row (File, the ribbon's tabs, undo and redo,
// the robot controls, the window buttons) and the ribbon under it; the panel rail,
// the side pane, the document tabs over the 3D view and the bottom drawer; the status bar; the toasts, the dialog, the drop hint and the
// boot screen over them.
#include <functional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "engine/shell/boot_screen.h"

#include "engine/shell/drag_counter.h"

namespace vantor {

struct Engine;
class DocTabs;
class Drawer;
class DropHint;
class IconSet;
class Modal;
class Rail;
class SidePane;
class StatusBar;
class ToastStack;
class Ribbon;
class RibbonTabRow;
class ViewWidget;

class MainWindow : public QWidget {
  Q_OBJECT
public:
  static constexpr int defaultWidth = 1440, defaultHeight = 900, minWidth = 1100, minHeight = 680;
  static constexpr int paneWidth = 340;
  static constexpr int resizeEdge = 5;

  // with3d: make the GL view (else a plain area stands in for it).
  MainWindow(Engine& e, const IconSet& icons, bool with3d);

  // Asked on every close request; false keeps the window open.
  std::function<bool()> mayClose;
  // The files dropped on the window (absolute paths).
  std::function<void(const std::vector<std::string>&)> onDrop;

  RibbonTabRow* tabRow() const { return tabRow_; }
  Ribbon* ribbon() const { return ribbon_; }
  Rail* rail() const { return rail_; }
  SidePane* sidePane() const { return sidePane_; }
  ViewWidget* view() const { return view_; }
  QWidget* viewArea() const { return viewArea_; }
  DocTabs* docTabs() const { return docTabs_; }
  Drawer* drawer() const { return drawer_; }
  StatusBar* statusBar() const { return statusBar_; }
  ToastStack* toasts() const { return toasts_; }
  Modal* modal() const { return modal_; }
  BootScreen* bootScreen() const { return boot_; }
  DropHint* dropHint() const { return dropHint_; }
  const DragCounter& drag() const { return drag_; }

protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void syncDropHint();
  Qt::Edges edgesAt(const QPoint& globalPos) const;

  RibbonTabRow* tabRow_;
  Ribbon* ribbon_;
  Rail* rail_;
  SidePane* sidePane_;
  ViewWidget* view_ = nullptr;
  QWidget* viewArea_;
  DocTabs* docTabs_;
  Drawer* drawer_;
  StatusBar* statusBar_;
  ToastStack* toasts_;
  Modal* modal_;
  QPointer<BootScreen> boot_;  // gone once it has faded out
  DropHint* dropHint_;
  DragCounter drag_;
};

}  // namespace vantor
