#pragma once
// The window's own minimise, maximise / restore and close buttons (the window has no system title
// bar), and the drag regions that stand in for the title bar. Close asks the window to close, so the
// close request still asks about unsaved changes. Without a host window (the studio embedded in
// another widget) the buttons stay hidden.
#include <QWidget>

class QToolButton;

namespace vantor {

class IconSet;

// The maximise button's tooltip: "Maximize", or "Restore down" while maximised.
const char* maximizeLabel(bool maximized);

class WinFrame : public QWidget {
  Q_OBJECT
public:
  WinFrame(const IconSet& icons, QWidget* window, QWidget* parent = nullptr);
  // Re-reads the maximised state (after every resize) and whether there is a host window.
  void sync();
  QToolButton* minimizeButton() const { return min_; }
  QToolButton* closeButton() const { return close_; }
  QToolButton* maximizeButton() const { return max_; }

  // The empty parts of region (presses on region itself, not on its children) move window like a
  // title bar; a double-click there maximises or restores it.
  static void dragRegion(QWidget* region, QWidget* window);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  const IconSet& icons_;
  QWidget* window_;
  QToolButton* min_;
  QToolButton* max_;
  QToolButton* close_;
};

}  // namespace vantor
