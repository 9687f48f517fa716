#pragma once
// The tab row's robot controls: the robot selector, the state pill with Reset,
// Enable/Disable, E-STOP/RELEASE and the theme button. refresh() writes the controller's state
// into the existing controls; the Space key presses E-STOP unless a text field, a drop-down list
// or a button has the keyboard focus.
#include <QObject>
#include <QPointer>

#include "engine/core/bus.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

namespace vantor {

struct Engine;
class IconSet;

class RobotControls : public QObject {
  Q_OBJECT
public:
  RobotControls(Engine& e, const IconSet& icons, QHBoxLayout* into, QWidget* window);

  void refresh();
  void fillSelector();
  // Whether Space, pressed with this widget focused, belongs to the emergency stop.
  static bool spaceIsEstop(const QWidget* focus);

  QComboBox* selector() const { return selector_; }
  QLabel* pill() const { return pill_; }
  QPushButton* enableButton() const { return enable_; }
  QPushButton* estopButton() const { return estop_; }
  QPushButton* resetButton() const { return reset_; }
  int refreshes() const { return refreshes_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void syncThemeIcon();
  Engine& e_;
  const IconSet& icons_;
  QComboBox* selector_;
  QLabel* pill_;
  QPushButton* reset_;
  QPushButton* enable_;
  QPushButton* estop_;
  QToolButton* theme_;
  QPointer<QWidget> window_;
  ScopedSubscription stateSub_;
  int refreshes_ = 0;
};

}  // namespace vantor
