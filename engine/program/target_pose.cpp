/*
 * Places targets in the world and finds the joints that reach them. storedQ builds a full joint
 * vector from reference and taught values; it is the answer for a joint target and the seed for
 * inverse kinematics otherwise. posePose chains work object and taught pose into a world matrix,
 * which targetPose returns and targetQ solves for. An unknown work object travels through as an
 * empty optional.
 */
#include "engine/program/target_pose.h"

#include "engine/motion/frames.h"
#include "engine/robot/robot_instance.h"

namespace vantor {

// A short ref is padded with zeros and a long one cut to the robot's n joints. ref must not view
// out, because assign overwrites out while reading ref.
void storedQ(const Target& t, const RobotInstance& rb, std::span<const double> ref, std::vector<double>& out) {
  out.assign(ref.begin(), ref.end());
  out.resize(static_cast<size_t>(rb.kin->n), 0.0);
  for (int d : rb.groupDofs())
    if (const double* v = t.q.get(rb.kin->dofs[d].name)) out[d] = *v;
}

std::vector<double> storedQ(const Target& t, const RobotInstance& rb, std::span<const double> ref) {
  std::vector<double> q;
  storedQ(t, rb, ref, q);
  return q;
}

std::optional<M4> posePose(const Target& t, std::optional<std::string_view> wobj, const Frames& frames) {
  if (!t.pose) return std::nullopt;
  std::string_view name = wobj ? *wobj : std::string_view(t.wobj);
  std::optional<M4> W = frames.wobj(name);
  if (!W) return std::nullopt;
  M4 M = *W * poseMat(*t.pose);
  // When toolRot gives a rotation, it replaces the orientation part of M while M's translation
  // stays.
  if (std::optional<M4> R = frames.toolRot(frames.byName(name), *W, t.pose->rpy, t.wref)) {
    return withTranslation(*R, M4::getTranslation(M));
  }
  return M;
}

std::optional<M4> targetPose(const Target& t, std::optional<std::string_view> wobj, const Frames& frames,
                             const RobotInstance& rb, std::span<const double> ref) {
  if (!t.pose) return rb.tcp(storedQ(t, rb, ref));
  return posePose(t, wobj, frames);
}

std::optional<std::vector<double>> targetQ(const Target& t, std::optional<std::string_view> wobj, const Frames& frames,
                                           const RobotInstance& rb, std::span<const double> ref) {
  std::vector<double> seed = storedQ(t, rb, ref);
  if (!t.pose) return seed;
  std::optional<M4> M = posePose(t, wobj, frames);
  if (!M) return std::nullopt;
  IkOptions local;
  local.maxIter = 200;
  // The search from the seed runs first because a global restart may land in another arm
  // configuration.
  IkResult r = rb.kin->ik(*M, seed, rb.toolMat(), local);
  if (r.ok) return std::move(r.q);
  IkOptions global;
  global.restarts = 16;
  r = rb.kin->ikGlobal(*M, seed, rb.toolMat(), global);
  if (r.ok) return std::move(r.q);
  return std::nullopt;
}

}  // namespace vantor
