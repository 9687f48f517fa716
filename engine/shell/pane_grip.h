#pragma once
// The grip on the left pane's right edge: dragging sets the pane's width to the pointer's distance
// from the pane's left edge, a double-click gives the default width, and with the grip focused Left
// and Right change it by 20 px. Widths are kept within [240, M], M = max(260, min(760, half the
// window's width)).
#include <functional>

#include <QPointer>
#include <QWidget>

namespace vantor {

constexpr int paneMinWidth = 240;
constexpr int paneKeyStep = 20;
// M for a window of that width.
int paneMaxWidth(int windowWidth);
int clampPaneWidth(int px, int windowWidth);

class PaneGrip : public QWidget {
  Q_OBJECT
public:
  static constexpr int thickness = 6;

  // Sits over pane's right edge as a child of the pane's window, following it (above the window's
  // parts made before it; the window puts its overlays above it).
  explicit PaneGrip(QWidget* pane);

  // A new width, already clamped; done is false while a drag goes on and true when it ends (or for a
  // double-click or a key), when the width is to be kept.
  std::function<void(int px, bool done)> resized;
  // The default width a double-click gives.
  int defaultWidth = 340;

  // Follows the pane's place and visibility.
  void place();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  int widthAt(const QPoint& globalPos) const;
  void emitWidth(int px, bool done);

  QPointer<QWidget> pane_;
  bool dragging_ = false;
  int last_ = 0;
};

}  // namespace vantor
