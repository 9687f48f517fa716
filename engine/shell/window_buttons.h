#pragma once
// The window's own minimise, maximise / restore and close buttons (the window has no system title
// bar). Close asks the window to close, so unsaved changes are still asked about.
#include <QWidget>

class QToolButton;

namespace vantor {

class IconSet;

// The maximise button's tooltip: "Maximize", or "Restore down" while maximised.
const char* maximizeLabel(bool maximized);

class WindowButtons : public QWidget {
  Q_OBJECT
public:
  WindowButtons(const IconSet& icons, QWidget* window, QWidget* parent = nullptr);
  // Re-reads the maximised state (after every resize).
  void sync();
  QToolButton* closeButton() const { return close_; }
  QToolButton* maximizeButton() const { return max_; }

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
