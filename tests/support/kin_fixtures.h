#pragma once
// Robots for the kinematics tests and benches: the real arms of the fixture folder, UR URDFs made
// from their published kinematics parameters (the description package ships them as xacro only),
// and serial chains of random geometry.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
// A UR type ("ur5e", "ur10" …) built from config/<type>/default_kinematics.yaml and joint_limits.yaml
// with the joint and link layout of the package's macro (base_link → base_link_inertia → … →
// wrist_3_link → flange → tool0); none when its config files are absent.
std::optional<ArmFile> urUrdf(const std::string& type);
inline std::optional<ArmFile> ur5eUrdf() { return urUrdf("ur5e"); }
// Every arm of the fixture folder: each UR type, the Panda and the IRB 2400; empty when it is absent.
std::vector<ArmFile> fixtureArms();
// A serial chain of `joints` revolute joints between links l0 … l<joints>, every joint
// origin a random offset (each coordinate within ±0.3 m) and a random rotation, axes along z, limits
// ±π: arms with no designer's regularities, reproducible from `seed`.
ArmFile generatedChain(int joints, uint64_t seed);
// The arms the IK solvers are held to: fixtureArms and generated chains of 6, 7 and 12 joints.
std::vector<ArmFile> solverArms();

}  // namespace vantor::test
