#pragma once
// Where targets are in the world and which joints reach them, for the robot a program line runs on.
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/mat4.h"
#include "engine/program/target.h"

namespace vantor {

class Frames;
class RobotInstance;

// The reference joints ref (one per degree of freedom of rb) with each planning-group joint
// replaced by the target's stored value for that joint name, when it has one.
std::vector<double> storedQ(const Target& t, const RobotInstance& rb, std::span<const double> ref);
// The same into out, whose storage is reused (per-frame callers).
void storedQ(const Target& t, const RobotInstance& rb, std::span<const double> ref, std::vector<double>& out);

// World TCP matrix of a target with a pose, read in work object wobj (else its own); none when the
// work object is unknown or the target is a joint target. A work object with a tool mode of its
// own supplies the orientation; the position always follows the work object.
std::optional<M4> posePose(const Target& t, std::optional<std::string_view> wobj, const Frames& frames);

// World TCP matrix of any target: a joint target's TCP at storedQ, else posePose.
std::optional<M4> targetPose(const Target& t, std::optional<std::string_view> wobj, const Frames& frames,
                             const RobotInstance& rb, std::span<const double> ref);

// Joints that reach the target: a joint target's storedQ; otherwise inverse kinematics of
// targetPose seeded with storedQ (at most 200 iterations), failing that with 16 random restarts.
// Seeding with the taught joints keeps the arm's configuration. None when unreachable.
std::optional<std::vector<double>> targetQ(const Target& t, std::optional<std::string_view> wobj, const Frames& frames,
                                           const RobotInstance& rb, std::span<const double> ref);

}  // namespace vantor
