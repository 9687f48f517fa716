#pragma once
// The controller and the digital I/O as the scene objects' hand: the robot that grasps parts.
#include "engine/scene/hand.h"

namespace vantor {

struct MotionContext;

class ControllerHand : public Hand {
public:
  // Becomes the scene objects' hand.
  explicit ControllerHand(MotionContext& e);
  ControllerHand(const ControllerHand&) = delete;
  ControllerHand& operator=(const ControllerHand&) = delete;

  RobotInstance* robot() const override;
  bool gripMoving() const override;
  void stopGripMotion() override;
  bool canSetSuction() const override;
  void setSuction(RobotInstance& rb, bool on) override;
  std::optional<bool> output(int i) const override;
  void setInput(int i, int v) override;

private:
  MotionContext& e_;
};

}  // namespace vantor
