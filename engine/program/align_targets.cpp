/*
 * Switches targets between keeping their taught world orientation and turning with their work
 * object. The mode lives in each target: a filled taught means it keeps, an empty one that it
 * follows. apply fills or clears it, rewrites the rotation of the pose and then solves the joints
 * again, while keeping and now just read it.
 */
#include "engine/program/align_targets.h"

#include "engine/core/bus_events.h"
#include "engine/core/pose.h"
#include "engine/program/paths.h"
#include "engine/program/program_context.h"
#include "engine/program/target_pose.h"

namespace vantor {

int AlignTargets::keeping(const std::vector<std::string>& names) const {
  int n = 0;
  for (const std::string& name : names)
    if (const Target* t = e_.program.target(name); t && t->taught) ++n;
  return n;
}

std::string AlignTargets::now(const std::vector<std::string>& names) const {
  const int n = keeping(names);
  if (n == 0) return "All of these follow their work object";
  return std::to_string(n) + " keep the orientation they were programmed with";
}

AlignReport AlignTargets::apply(const std::vector<std::string>& names, AlignMode mode) {
  AlignReport out;
  const RobotInstance* rb = e_.ctl.rb;
  for (const std::string& name : names) {
    Target* t = tgt(e_.program.targets, name);
    if (!t || !t->pose) continue;
    std::optional<M4> W = e_.frames.wobj(t->wobj);
    if (!W) continue;
    const Target before = *t;
    if (mode == AlignMode::keep) {
      const V3 wnow = matToRpy(*W);
      // Filled on the first keep only, so later turns of the work object are worked out from the
      // saved orientation and rounding does not add up.
      if (!t->taught) t->taught = TaughtOrientation{t->pose->rpy, t->wref.value_or(wnow)};
      const M4 R = rpyToMat(t->taught->wref) * rpyToMat(t->taught->rpy);
      // The taught world rotation R is brought into the work object as it stands now. Taught
      // unturned in an unturned object that has since turned 90° about z, the target gets −90°
      // about z.
      t->pose->rpy = matToRpy(matT(matRot(*W)) * R);
      t->wref = wnow;
    } else {
      if (!t->taught) continue;
      t->pose->rpy = t->taught->rpy;
      t->wref = t->taught->wref;
      t->taught.reset();
    }
    const bool same = before.pose->rpy == t->pose->rpy && before.wref == t->wref;
    if (same) continue;
    ++out.changed;
    // Without a robot the change still counts, but the stored joint values stay as they were.
    if (!rb) continue;
    std::optional<std::vector<double>> q = targetQ(*t, std::nullopt, e_.frames, *rb, e_.ctl.ref.q);
    if (!q) {
      ++out.unreachable;
      continue;
    }
    // Writes just the joints of the robot's group; other values held in the target's q are left
    // alone.
    for (int d : rb->groupDofs()) t->q.set(rb->kin->dofs[d].name, (*q)[d]);
  }
  const std::string phrase =
      mode == AlignMode::keep ? "keep the orientation they were programmed with" : "follow their work object";
  const size_t n = static_cast<size_t>(out.changed);
  out.message = n ? std::to_string(n) + " target" + plural(n) + " now " + phrase : "These targets already " + phrase;
  if (out.unreachable) {
    out.message += "; " + std::to_string(out.unreachable) + " out of reach";
    out.warn = true;
  }
  if (n) e_.bus.emit(ev::programTargets);
  e_.toast.show(out.message, out.warn ? "warn" : "ok");
  return out;
}

}  // namespace vantor
