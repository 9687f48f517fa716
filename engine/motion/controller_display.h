#pragma once
// What the tab row shows of the controller: the state pill, the Reset, enable and emergency-stop
// buttons. Plain functions of the controller's state, so the shell only draws them.
#include <string>
#include <string_view>

namespace vantor {

class Ctl;

enum class PillLook { ready, running, fault, off };

struct StateDisplay {
  std::string text;
  PillLook look = PillLook::ready;
  bool showReset = false;
  std::string enableLabel;  // "Disable" / "Enable"
  bool enableEmphasis = false;
  std::string estopLabel;   // "E-STOP" / "RELEASE"
};

inline constexpr std::string_view ESTOP_TOOLTIP = "Emergency stop (Space)";

// "MoveJ", "MoveL", "MoveC", "Jogging", "Following target", "Dragging TCP", "Stopping"; else the kind.
std::string motionKindText(std::string_view kind);
StateDisplay stateDisplay(const Ctl& ctl);

// The buttons: enable toggles the servos (refused in an emergency stop), the E-STOP button latches
// and releases.
void pressEnable(Ctl& ctl);
void pressEstop(Ctl& ctl);

}  // namespace vantor
