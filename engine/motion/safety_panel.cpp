/*
 * Turns the monitor's state into the Safety panel's texts and applies its edits directly to the
 * planes. The functions keep no state of their own, so the texts are as fresh as the last check()
 * and the caller must ask again after a change.
 */
#include "engine/motion/safety_panel.h"

#include <algorithm>

#include "engine/motion/controller.h"
#include "engine/motion/motion_context.h"
#include "engine/motion/safety.h"

namespace vantor::SafetyPanel {

Status status(const Ctl& ctl, const Safety& s) {
  // The stop takes precedence over the hits, since it lasts until a reset even if the contact has
  // gone.
  if (ctl.state == CtlState::stopped) return {"Protective stop", ctl.fault ? ctl.fault->msg : "", true};
  if (s.hits.empty()) return {"All clear", "No collisions, planes or limits hit", false};
  std::string text;
  for (size_t i = 0; i < std::min<size_t>(3, s.hits.size()); ++i) text += (i ? "; " : "") + s.hits[i];
  return {"Limit reached", text, false};
}

std::string selfPairsSummary(const Safety& s) { return std::to_string(s.acm.size()) + " ignored"; }

std::string selfPairsNote(const Safety& s) {
  return std::to_string(s.acm.size()) +
         " link pairs are ignored because they are neighbours or already touch. Re-learn takes them from the "
         "current pose; the checks themselves are switched in Simulation › Collision.";
}

void relearn(MotionContext& e) {
  size_t n = e.safety.relearn();
  e.toast.show(std::to_string(n) + " link pairs allowed", "ok");
}

std::string planesSummary(const Safety& s) {
  if (s.planes.empty()) return "none";
  auto on = std::count_if(s.planes.begin(), s.planes.end(), [](const SafetyPlane& p) { return p.on; });
  return std::to_string(on) + " of " + std::to_string(s.planes.size()) + " on";
}

SafetyPlane& addPlane(Safety& s) {
  // The number counts every plane, the floor included: with only "Floor" present the new one is
  // "Wall 2".
  s.planes.push_back({"Wall " + std::to_string(s.planes.size() + 1), {0, -0.4, 0}, {0, 1, 0}, true});
  // The reference is lost when planes next grows or an earlier plane is erased.
  return s.planes.back();
}

void renamePlane(SafetyPlane& p, const std::string& name) {
  if (!name.empty()) p.name = name;
}

void setSafeSide(SafetyPlane& p, const V3& n) {
  // A zero vector has no direction to normalise, so the former side stays.
  if (V3::len(n) > 0) p.n = V3::normalize(n);
}

void removePlane(Safety& s, size_t index) {
  if (index < s.planes.size()) s.planes.erase(s.planes.begin() + static_cast<std::ptrdiff_t>(index));
}

std::string boxSummary(const Safety& s) { return s.box.on ? "on" : "off"; }

}  // namespace vantor::SafetyPanel
