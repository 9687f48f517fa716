/*
 * Builds the studio's frameless window and handles what a system frame or the desktop would
 * otherwise bring to it: resizing, close requests and file drops. The constructor stacks tab row,
 * ribbon, body and status bar in one column, then lays the toasts, dialog, drop hint and boot
 * screen over them as children outside the layout. Mouse events from the whole application pass
 * through eventFilter(), which uses edgesAt() to choose the cursor and start a resize. The drag
 * handlers update one counter, from which syncDropHint() decides whether the hint shows.
 */
#include "engine/shell/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

#include "engine/app/engine.h"
#include "engine/render/input.h"
#include "engine/shell/boot_screen.h"
#include "engine/shell/doc_tabs.h"
#include "engine/shell/drawer.h"
#include "engine/shell/drop_hint.h"
#include "engine/shell/modal.h"
#include "engine/shell/rail.h"
#include "engine/shell/side_pane.h"
#include "engine/shell/status_bar.h"
#include "engine/shell/toast_stack.h"
#include "engine/shell/ribbon.h"
#include "engine/shell/ribbon_tab_row.h"
#include "engine/shell/view_widget.h"

namespace vantor {

MainWindow::MainWindow(Engine& e, const IconSet& icons, bool with3d) {
  setObjectName("studio");
  setWindowTitle("Vantor");
  setWindowFlag(Qt::FramelessWindowHint);
  // A QWidget subclass does not paint its style sheet background without this attribute.
  setAttribute(Qt::WA_StyledBackground);
  setMinimumSize(minWidth, minHeight);
  resize(defaultWidth, defaultHeight);
  setAcceptDrops(true);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  tabRow_ = new RibbonTabRow(icons, this, this);
  column->addWidget(tabRow_);
  ribbon_ = new Ribbon(icons, this, this);
  column->addWidget(ribbon_);

  auto* body = new QHBoxLayout;
  body->setSpacing(0);
  rail_ = new Rail(icons, this);
  body->addWidget(rail_);
  sidePane_ = new SidePane(this);
  sidePane_->setFixedWidth(paneWidth);
  body->addWidget(sidePane_);
  auto* centre = new QVBoxLayout;
  centre->setSpacing(0);
  // view_ stays null without 3D, so callers of view() must check it, whereas viewArea_ is set
  // either way and is what the layout uses.
  if (with3d) {
    view_ = new ViewWidget(e, this);
    viewArea_ = view_;
  } else {
    viewArea_ = new QWidget(this);
    viewArea_->setObjectName("viewArea");
  }
  viewArea_->setMinimumSize(200, 200);
  // The bottom section belongs to the 3D view's document: another document takes the whole centre.
  auto* viewPage = new QWidget(this);
  viewPage->setObjectName("viewPage");
  auto* viewColumn = new QVBoxLayout(viewPage);
  viewColumn->setContentsMargins(0, 0, 0, 0);
  viewColumn->setSpacing(0);
  // The stretch gives spare height to the view, so the view shrinks when the drawer below it
  // grows.
  viewColumn->addWidget(viewArea_, 1);
  drawer_ = new Drawer(e, viewPage);
  viewColumn->addWidget(drawer_);
  docTabs_ = new DocTabs(viewPage, this);
  centre->addWidget(docTabs_, 1);
  body->addLayout(centre, 1);
  column->addLayout(body, 1);
  statusBar_ = new StatusBar(e, this);
  // The view is captured by pointer; without 3D the hook is left as the status bar made it.
  if (view_) statusBar_->pickedPoint = [v = view_] { return v->input().clicked; };
  column->addWidget(statusBar_);

  // Siblings created later are stacked higher, so this order puts the boot screen on top at the
  // start. Modal and the drop hint raise themselves when they are shown.
  toasts_ = new ToastStack(e.toast, this);
  toasts_->keepAbove(drawer_);
  modal_ = new Modal(this, e.toast, icons);
  dropHint_ = new DropHint(this);
  boot_ = new BootScreen(this);
  // The filter sits on the application because mouse events near the edge go to whichever child
  // lies there, not to the window.
  qApp->installEventFilter(this);
}

// With no mayClose hook set, the window closes freely.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (mayClose && !mayClose()) {
    event->ignore();
    return;
  }
  event->accept();
}

// Run after a change to the drag counter. An open dialog is taken into account, and a visible hint
// is raised because Modal::open() raises itself above its siblings.
void MainWindow::syncDropHint() {
  dropHint_->setVisible(drag_.hintShown(modal_->isOpen()));
  if (dropHint_->isVisible()) dropHint_->raise();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Drags without URLs are neither accepted nor counted. Qt delivers a drop only to a widget that
  // accepted the drag.
  if (!event->mimeData()->hasUrls()) return;
  event->acceptProposedAction();
  drag_.enter();
  syncDropHint();
}

void MainWindow::dragLeaveEvent(QDragLeaveEvent*) {
  drag_.leave();
  syncDropHint();
}

void MainWindow::dropEvent(QDropEvent* event) {
  // The hint is cleared before onDrop runs, so it is gone by the time the handler does its work.
  drag_.dropped();
  syncDropHint();
  std::vector<std::string> files;
  // Remote URLs are dropped from the list: two local files and a web link give two paths, and a
  // web link alone does not call onDrop.
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
  event->acceptProposedAction();
  if (onDrop && !files.empty()) onDrop(files);
}

// With resizeEdge 5 and a width of 1440, x up to 5 is the left edge and x from 1435 the right. A
// point near a corner yields two flags: (3, 4) gives left and top.
Qt::Edges MainWindow::edgesAt(const QPoint& globalPos) const {
  const QPoint p = mapFromGlobal(globalPos);
  Qt::Edges edges;
  if (p.x() <= resizeEdge) edges |= Qt::LeftEdge;
  if (p.x() >= width() - resizeEdge) edges |= Qt::RightEdge;
  if (p.y() <= resizeEdge) edges |= Qt::TopEdge;
  if (p.y() >= height() - resizeEdge) edges |= Qt::BottomEdge;
  return edges;
}

// Without a system frame, the window's outer few pixels resize it.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // An application-wide filter also sees objects that are not widgets and widgets of other
  // windows, such as popups. isWidgetType() has to be tested before the cast. A maximized window
  // has no resize edges.
  if (isMaximized() || !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != this)
    return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::MouseMove || event->type() == QEvent::HoverMove) {
    // While a button is held a drag is under way, so its cursor is left alone.
    if (event->type() == QEvent::MouseMove && static_cast<QMouseEvent*>(event)->buttons()) return false;
    // A hover event's position is relative to its widget, so the global one is taken from the
    // cursor.
    const QPoint global = event->type() == QEvent::MouseMove
                              ? static_cast<QMouseEvent*>(event)->globalPosition().toPoint()
                              : QCursor::pos();
    const Qt::Edges edges = edgesAt(global);
    // Diagonal A joins the top left and bottom right corners, B the other two; the cursor shapes
    // match those directions.
    const bool diagonalA = edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge);
    const bool diagonalB = edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge);
    if (!edges)
      unsetCursor();
    else
      setCursor(diagonalA   ? Qt::SizeFDiagCursor
                : diagonalB ? Qt::SizeBDiagCursor
                : (edges & (Qt::LeftEdge | Qt::RightEdge)) ? Qt::SizeHorCursor
                                                           : Qt::SizeVerCursor);
  } else if (event->type() == QEvent::MouseButtonPress) {
    auto* me = static_cast<QMouseEvent*>(event);
    const Qt::Edges edges = edgesAt(me->globalPosition().toPoint());
    // windowHandle() is null until the native window exists. The window system then takes over the
    // drag, and returning true keeps the press from also reaching a control under the edge.
    if (me->button() == Qt::LeftButton && edges && windowHandle()) {
      windowHandle()->startSystemResize(edges);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace vantor
