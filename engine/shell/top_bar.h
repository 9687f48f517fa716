#pragma once
// The window's top row: the product mark and name, the robot controls (added by the studio), and
// the window buttons. Its empty parts drag the window; a double-click maximises or restores it.
#include <QWidget>

class QHBoxLayout;

namespace vantor {

class IconSet;
class WinFrame;

class TopBar : public QWidget {
  Q_OBJECT
public:
  static constexpr int height = 44;
  static constexpr int productNameWidth = 220;

  TopBar(const IconSet& icons, QWidget* window, QWidget* parent = nullptr);
  // Where the robot selector, speed override, Enable and E-STOP go.
  QHBoxLayout* controls() const { return controls_; }
  WinFrame* windowButtons() const { return buttons_; }

private:
  QHBoxLayout* controls_;
  WinFrame* buttons_;
};

}  // namespace vantor
