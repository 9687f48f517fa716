#pragma once
// The window's bottom line: the last console message in its level's colour, the active robot's TCP
// position in the jog frame (a click copies it), the jog frame, the robot's name and, at the right,
// the items other modules add (the teach template's chips). Refreshed every 200 ms by writing into
// the existing labels; without a robot the TCP, frame and robot items are hidden.
#include <array>
#include <string>

#include <QTimer>
#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace vantor {

struct Engine;

class StatusBar : public QWidget {
  Q_OBJECT
public:
  static constexpr int height = 30;
  static constexpr int refreshMs = 200;

  StatusBar(Engine& e, QWidget* parent = nullptr);

  // Adds an item at the right end.
  void addItem(QWidget* item);
  // Reads the engine again and writes what changed; then emits refreshed.
  void refresh();

  QLabel* message() const { return message_; }
  QLabel* tcpLabel() const { return tcpLabel_; }
  QLabel* axis(int i) const { return axes_[i]; }
  QLabel* frame() const { return frame_; }
  QLabel* robot() const { return robot_; }

Q_SIGNALS:
  void refreshed();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // Copies text to the clipboard and says so: "Copied {what} {text} {unit}".
  void copy(const std::string& what, const std::string& text);
  std::string axisText(int i) const;

  Engine& e_;
  QHBoxLayout* row_;
  QLabel* message_;
  QWidget* tcp_;
  QLabel* tcpLabel_;
  std::array<QLabel*, 3> axes_{};
  QLabel* unit_;
  QLabel* frame_;
  QLabel* robot_;
  std::array<double, 3> shown_{};  // the TCP position as displayed, for copying
  QTimer timer_;
};

}  // namespace vantor
