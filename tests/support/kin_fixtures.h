#pragma once
// Robots for the kinematics tests and benches: the real arms of the fixture folder and a UR5e URDF
// made from its published kinematics parameters (the description package ships it as xacro only).
#include <optional>
#include <string>

namespace vantor::test {

struct ArmFile {
  std::string name;  // short name for test output
  std::string text;  // URDF text
};

// The file's text, or none when it cannot be read.
std::optional<std::string> readText(const std::string& path);
// Panda and ABB IRB 2400 from their .urdf files; none when the fixture folder is absent.
std::optional<ArmFile> pandaUrdf();
std::optional<ArmFile> irb2400Urdf();
// UR5e built from config/ur5e/default_kinematics.yaml and joint_limits.yaml with the joint and link
// layout of the package's macro (base_link → base_link_inertia → … → wrist_3_link → flange → tool0).
std::optional<ArmFile> ur5eUrdf();

}  // namespace vantor::test
