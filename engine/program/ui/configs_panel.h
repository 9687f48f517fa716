#pragma once
// The Configurations panel: the configurations of one target with their codes and joints, the one
// under the pointer (else the selected one) drawn as a ghost robot while the panel is shown, and
// the buttons that move the robot there or store the selection as the target's joints.
#include <optional>
#include <vector>

#include "engine/core/bus.h"
#include "engine/shell/panel.h"

namespace vantor {

struct Engine;
class UI;

class ConfigsView {
public:
  ConfigsView(Engine& e, UI& ui);
  Panel record();

  // The joints the ghost robot is drawn at: only while this panel is the one shown.
  std::optional<std::vector<double>> ghost() const;
  // The pointer over entry i (-1: off the list).
  void hover(int i);
  void select(int i);
  void moveHere();

private:
  void render(Body& b);
  bool shown() const;

  Engine& e_;
  UI& ui_;
  ScopedSubscription targetsSub_;
};

}  // namespace vantor
