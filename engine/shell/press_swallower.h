#pragma once
// After a press outside a menu closed it, the rest of that click (release, click, double-click,
// context menu) must not reach what lies under the pointer: swallowed until 60 ms after the button
// goes up, at most 3 s.
#include <QElapsedTimer>
#include <QObject>

namespace vantor {

class PressSwallower : public QObject {
  Q_OBJECT
public:
  static constexpr int afterReleaseMs = 60;
  static constexpr int maxMs = 3000;

  // Starts swallowing for the application; it removes itself when done.
  static void arm();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  PressSwallower();
  bool expired() const;

  QElapsedTimer started_;
  qint64 releasedAt_ = -1;
};

}  // namespace vantor
