/*
 * Derives the state pill and button labels from the controller, and turns button presses into
 * controller calls. Nothing is remembered between calls: each display is built afresh from the
 * state, motion, fault and enabled flag, so it is current only at the moment it is built.
 */
#include "engine/motion/controller_display.h"

#include "engine/motion/controller.h"

namespace vantor {

std::string motionKindText(std::string_view kind) {
  if (kind == "movej") return "MoveJ";
  if (kind == "movel") return "MoveL";
  if (kind == "movec") return "MoveC";
  if (kind == "jog") return "Jogging";
  if (kind == "servo") return "Following target";
  if (kind == "drag") return "Dragging TCP";
  if (kind == "stop") return "Stopping";
  return std::string(kind);
}

StateDisplay stateDisplay(const Ctl& ctl) {
  StateDisplay out;
  switch (ctl.state) {
    case CtlState::idle: out.text = "Ready"; break;
    case CtlState::running:
      out.look = PillLook::running;
      out.text = "Running";
      // Without a motion the text stays "Running"; a movej labelled "P1" reads "MoveJ → P1".
      if (ctl.motion) {
        out.text = motionKindText(ctl.motion->kind);
        if (!ctl.motion->label.empty()) out.text += " → " + ctl.motion->label;
      }
      break;
    case CtlState::stopped:
      out.look = PillLook::fault;
      out.text = "Stopped: " + (ctl.fault ? ctl.fault->msg : std::string());
      out.showReset = true;
      break;
    case CtlState::estop:
      out.look = PillLook::fault;
      out.text = "Emergency stop";
      break;
    case CtlState::disabled:
      out.look = PillLook::off;
      out.text = "Disabled";
      break;
  }
  out.enableLabel = ctl.enabled ? "Disable" : "Enable";
  // In an emergency stop the button is not emphasized even with the servos off, because enabling
  // is refused until the stop is released.
  out.enableEmphasis = !ctl.enabled && ctl.state != CtlState::estop;
  out.estopLabel = ctl.state == CtlState::estop ? "RELEASE" : "E-STOP";
  return out;
}

void pressEnable(Ctl& ctl) { ctl.enable(!ctl.enabled); }

void pressEstop(Ctl& ctl) {
  if (ctl.state == CtlState::estop)
    ctl.releaseEstop();
  else
    ctl.estop();
}

}  // namespace vantor
