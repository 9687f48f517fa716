#pragma once
// The four checks of the safety monitor a user switches (self collision, scene collision, speed
// limits, torque limit), by the names the command line gives them, with the labels and hints the
// Safety panel shows. The torque check is the controller's stop-on-torque switch.
#include <array>
#include <string_view>

namespace vantor {

struct MotionContext;

struct SafetyCheck {
  std::string_view key;  // "self", "scene", "speed", "torque"
  std::string_view label, hint;
};

inline constexpr std::array<SafetyCheck, 4> SAFETY_CHECKS{{
    {"self", "Self collision", "Stop when two links of the robot touch"},
    {"scene", "Scene collision", "Stop when a robot touches an obstacle, a part it may not grasp, or another robot"},
    {"speed", "Speed limits", "Stop when a joint goes faster than its velocity limit"},
    {"torque", "Torque limit", "Stop when a joint needs more than its URDF effort limit"},
}};

// Whether the check with this key is on; false for an unknown key.
bool checkOn(const MotionContext& e, std::string_view key);
// Throws Error for an unknown key.
void setCheck(MotionContext& e, std::string_view key, bool on);
// "self=on,scene=off,…": sets every check named, leaving the others as they are. Checks the whole
// list before it changes anything, so a bad entry changes nothing; throws Error naming it.
void setChecks(MotionContext& e, std::string_view list);

}  // namespace vantor
