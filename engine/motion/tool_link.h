#pragma once
// Connects the end effector to the controller and the safety monitor: the gripper command drives
// a fitted suction cup or finger hand, the monitor leaves removed links out and is rebuilt when
// the active robot's tool changes.
namespace vantor {

struct MotionContext;

class ToolLink {
public:
  explicit ToolLink(MotionContext& e);
  ToolLink(const ToolLink&) = delete;
  ToolLink& operator=(const ToolLink&) = delete;
};

}  // namespace vantor
