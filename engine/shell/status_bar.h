#pragma once
// The window's bottom line: the last console message in its level's colour (cut with "…" and a
// tooltip when it is too long), the point last clicked in the view and the active robot's TCP
// position, both in the jog frame (a click copies them), the jog frame, the robot's name and, at
// the right, the teach template's chips. Refreshed every 200 ms and after a pick by writing into
// the existing labels; without a robot the TCP, frame and robot items are hidden, without a clicked
// point the Point item. Each item sits in a holder of its own (statusItem) that the window layout
// shows or hides, whatever the refresh does inside it.
#include <array>
#include <functional>
#include <optional>
#include <string>

#include <QTimer>
#include <QWidget>

#include "engine/core/vec3.h"

class QHBoxLayout;
class QLabel;

namespace vantor {

struct Engine;
class ElidedLabel;

class StatusBar : public QWidget {
  Q_OBJECT
public:
  static constexpr int height = 30;
  static constexpr int refreshMs = 200;

  StatusBar(Engine& e, QWidget* parent = nullptr);

  // The view's clicked point (world), set by the window that has a view.
  std::function<std::optional<V3>()> pickedPoint;

  // The items in order: "msg", "pick", "tcp", "frame", "robot", "tpl".
  static constexpr const char* ITEMS[6] = {"msg", "pick", "tcp", "frame", "robot", "tpl"};
  // The holder of an item, for the layout to show or hide; null for a key not in ITEMS.
  QWidget* statusItem(const std::string& key) const;
  // Puts the teach template's chips in the "tpl" item.
  void setTemplate(QWidget* chips);
  // Adds an item the layout does not switch (the recording time) at the right end.
  void addItem(QWidget* item);
  // Reads the engine again and writes what changed; then emits refreshed.
  void refresh();

  ElidedLabel* message() const { return message_; }
  QLabel* tcpLabel() const { return tcp_.label; }
  QLabel* axis(int i) const { return tcp_.axes[i]; }
  QLabel* pointLabel() const { return point_.label; }
  QLabel* pointAxis(int i) const { return point_.axes[i]; }
  QLabel* frame() const { return frame_; }
  QLabel* robot() const { return robot_; }

Q_SIGNALS:
  void refreshed();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // "Point" or "TCP": its label, the three numbers in the jog frame and the unit. The numbers
  // as displayed are kept for copying.
  struct Coords {
    std::string what;
    QWidget* box = nullptr;
    QLabel* label = nullptr;
    std::array<QLabel*, 3> axes{};
    QLabel* unit = nullptr;
    std::array<double, 3> shown{};
  };
  Coords coords(const std::string& what, const QString& tip);
  // Shows world in the jog frame, or hides the item for none.
  void showCoords(Coords& c, const std::optional<V3>& world);
  std::string axisText(const Coords& c, int i) const;
  // Copies text to the clipboard and says so: "Copied {what} {text} {unit}".
  void copy(const std::string& what, const std::string& text);

  Engine& e_;
  // Wraps w in a holder for key and puts it in the row.
  QWidget* hold(const char* key, QWidget* w, int stretch = 0);

  QHBoxLayout* row_;
  std::array<QWidget*, 6> holders_{};
  ElidedLabel* message_;
  Coords point_, tcp_;
  QLabel* frame_;
  QLabel* robot_;
  QTimer timer_;
};

}  // namespace vantor
