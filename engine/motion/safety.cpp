/*
 * Watches the active robot by covering its links with spheres, placing them by forward kinematics
 * and testing them against planes, each other and the scene. The learnt link order and pairs must
 * belong to the robot's current version, so check() and postureHits() call build() when the robot
 * or its version has changed. A check gathers messages in scratch_ and link indices in marked_;
 * publish() then copies them to hits and hitLinks only where they differ. The first message
 * becomes the reason of the protective stop, so the order of the tests is also their priority.
 */
#include "engine/motion/safety.h"

#include <algorithm>
#include <cmath>

#include "engine/core/number_format.h"
#include "engine/core/pose.h"
#include "engine/core/units.h"
#include "engine/motion/motion_context.h"
#include "engine/robot/robot_instance.h"
#include "engine/scene/scene_objects.h"
#include "engine/scene/sdf.h"

namespace vantor {
namespace {

// Sorting the names gives one key per pair whichever way round it is asked: ("b", "a") and ("a",
// "b") both yield "a|b".
std::string pairKey(const std::string& a, const std::string& b) { return a < b ? a + "|" + b : b + "|" + a; }

double dist2(const V3& a, const V3& b) {
  V3 d = V3::sub(a, b);
  return V3::dot(d, d);
}

// Scene objects that are no solid: curves. The held part moves with the hand and is not checked.
bool solid(const SceneObject& o) { return o.type != "curve"; }

}  // namespace

Safety::Safety(MotionContext& e) : e(e) {
  // The controller's callbacks hold this pointer, so the monitor must stay at its address for as
  // long as they can be called.
  e.ctl.safety.build = [this](RobotInstance& rb) { build(rb); };
  e.ctl.safety.check = [this] { check(); };
  e.ctl.safety.recover = [this] { recover(); };
}

// ---- build

bool Safety::monitored(const RobotInstance& rb, const std::string& link, bool active) const {
  auto it = rb.spheres.find(link);
  if (it == rb.spheres.end() || it->second.empty()) return false;
  // The seam may be unset, and calling an empty std::function throws, hence the test before the
  // call.
  if (tool.removed && tool.removed(rb, link)) return false;
  // Hidden links stay monitored on the active robot; hiding excludes a link only for other robots.
  return active || !rb.hidden.contains(link);
}

// Fixes the order of the monitored links: links, linkIdx_ and worldSpheres.links are filled in
// step, and the indices in selfPairs_ rely on that order.
void Safety::layout(const RobotInstance& rb) {
  const Kin& kin = *rb.kin;
  links.clear();
  linkIdx_.clear();
  worldSpheres.links.clear();
  for (size_t li = 0; li < kin.linkNames.size(); ++li) {
    const std::string& name = kin.linkNames[li];
    if (!monitored(rb, name, true)) continue;
    links.push_back(name);
    linkIdx_.push_back(static_cast<int>(li));
    worldSpheres.links.push_back({name, static_cast<int>(li), rb.dyn->linkSeg[li], {}});
  }
  lastSeg_ = static_cast<int>(rb.dyn->size()) - 1;
  effort_.assign(static_cast<size_t>(kin.n), 0);
  for (int d = 0; d < kin.n; ++d) {
    const Joint* j = kin.J[kin.dofs[d].joint].j;
    if (j && j->limit) effort_[d] = j->limit->effort;
  }
}

void Safety::learn(const RobotInstance& rb, std::span<const double> home) {
  layout(rb);
  // Set before spheresAt() so that it takes its active branch and keeps hidden links. Otherwise it
  // could rebuild a shorter list, and the pair indices made below would not fit later checks.
  built_ = &rb;
  builtVersion_ = rb.version;
  spheresAt(rb, home, worldSpheres);
  acm.clear();
  selfPairs_.clear();
  const auto& L = worldSpheres.links;
  for (size_t a = 0; a < L.size(); ++a)
    for (size_t b = a + 1; b < L.size(); ++b) {
      // Segments 3 and 4 are allowed without a test; 3 and 5 only if their spheres touch at the
      // home joints. A pair goes either to acm or to selfPairs_, and the checks walk selfPairs_
      // alone.
      bool neighbours = std::abs(L[a].seg - L[b].seg) <= 1;
      if (neighbours || touch(L[a].set, L[b].set, 0))
        acm.insert(pairKey(L[a].link, L[b].link));
      else
        selfPairs_.push_back({static_cast<int>(a), static_cast<int>(b)});
    }
}

void Safety::build(RobotInstance& rb) {
  learn(rb, rb.home);
  recoverSet.reset();
  // Publishing an empty scratch list clears hits and hitLinks, and raises hitsSerial if there was
  // anything to clear.
  scratchN_ = 0;
  marked_.clear();
  publish(rb);
}

size_t Safety::relearn() {
  if (!e.ctl.rb) return 0;
  // Only the links and pairs are learnt again: rb.home, recoverSet and the published hits stay as
  // they are until the next check().
  learn(*e.ctl.rb, e.ctl.rb->q);
  return acm.size();
}

// ---- spheres

WorldSpheres Safety::spheresAt(const RobotInstance& rb, std::span<const double> q) {
  WorldSpheres out;
  spheresAt(rb, q, out);
  return out;
}

void Safety::spheresAt(const RobotInstance& rb, std::span<const double> q, WorldSpheres& out) {
  const Kin& kin = *rb.kin;
  kin.fk(q, out.fk);
  // The robot the monitor was built for is the active one: its monitored links.
  const bool active = built_ == &rb && builtVersion_ == rb.version;
  // The list of links only changes with the robot: compare it in place and rebuild it on a change.
  size_t k = 0;
  bool same = true;
  // One walk over the wanted links serves both the comparison and the rebuild, so the two cannot
  // disagree about which links belong in the list or in what order.
  auto visit = [&](auto&& each) {
    if (active) {
      for (int li : linkIdx_) each(li);
    } else {
      for (size_t li = 0; li < kin.linkNames.size(); ++li)
        if (monitored(rb, kin.linkNames[li], false)) each(static_cast<int>(li));
    }
  };
  visit([&](int li) {
    same = same && k < out.links.size() && out.links[k].li == li && out.links[k].seg == rb.dyn->linkSeg[li];
    ++k;
  });
  // The count catches what the walk cannot see: entries left over at the end of out.links when the
  // new list is shorter.
  if (!same || k != out.links.size()) {
    out.links.clear();
    visit([&](int li) { out.links.push_back({kin.linkNames[li], li, rb.dyn->linkSeg[li], {}}); });
  }
  for (LinkSpheres& l : out.links) {
    auto it = rb.spheres.find(l.link);
    // A link without spheres or without a pose keeps its entry with an empty set. Dropping it
    // would shift the links behind it and break the indices in selfPairs_.
    bool placed = it != rb.spheres.end() && static_cast<size_t>(l.li) < out.fk.has.size() && out.fk.has[l.li];
    l.set.place(placed ? std::span<const Sphere>(it->second) : std::span<const Sphere>(), out.fk.L[l.li]);
  }
}

bool Safety::postureHits(const RobotInstance& rb, std::span<const double> q) {
  if (&rb != e.ctl.rb) return false;
  // A rebuild also drops recoverSet and the published hits, so this query can change the monitor's
  // state. It has to come before spheresAt(), which uses the link list it makes.
  if (built_ != &rb || builtVersion_ != rb.version) build(*e.ctl.rb);
  spheresAt(rb, q, posture_);
  const auto& L = posture_.links;
  // Same segment rule and threshold as checkPlanes(); change both together, or a posture chosen
  // here may be stopped by the monitor once the robot reaches it.
  for (const SafetyPlane& pl : planes) {
    if (!pl.on) continue;
    const V3 n = V3::normalize(pl.n);
    for (const LinkSpheres& l : L) {
      if (l.seg < 1) continue;
      for (const Sphere& s : l.set.spheres())
        if (V3::dot(V3::sub(s.c, pl.p), n) < PLANE_FRAC * s.r) return true;
    }
  }
  if (!selfCollision) return false;
  // The pairs index worldSpheres.links, but they fit posture_ too, because both lists follow
  // linkIdx_ for the active robot.
  for (const Pair& p : selfPairs_)
    if (touch(L[p.a].set, L[p.b].set, SELF_MARGIN)) return true;
  return false;
}

// ---- check

void Safety::recover() { recoverSet = hits; }

std::string& Safety::addHit() {
  // Growing scratch_ can move its strings, so a reference from addHit() is good only until the
  // next call.
  if (scratchN_ == scratch_.size()) scratch_.emplace_back();
  std::string& s = scratch_[scratchN_++];
  s.clear();
  return s;
}

void Safety::mark(int li) { marked_.push_back(li); }

void Safety::checkPlanes() {
  for (const SafetyPlane& pl : planes) {
    if (!pl.on) continue;
    V3 n = V3::normalize(pl.n);
    for (const LinkSpheres& l : worldSpheres.links) {
      if (l.seg < 1) continue;
      const auto S = l.set.spheres();
      // With r = 0.05 m a sphere counts once its centre is less than 0.03 m above the plane, so it
      // may dip up to 0.02 m through before the link is reported.
      auto below = [&](const Sphere& s) { return V3::dot(V3::sub(s.c, pl.p), n) < PLANE_FRAC * s.r; };
      // One message per link and plane, however many of its spheres are below.
      if (std::none_of(S.begin(), S.end(), below)) continue;
      addHit().append(l.link).append(" crosses ").append(pl.name);
      mark(l.li);
    }
  }
}

void Safety::checkToolPoint(const RobotInstance& rb, const SceneObjs& objs) {
  const Kin& kin = *rb.kin;
  const V3 t = M4::getTranslation(kin.tcpMat(worldSpheres.fk, rb.toolMat()));
  for (const SafetyPlane& pl : planes) {
    // The tool point may pass the plane by up to 0.5 mm: at -0.0004 m nothing is reported, at
    // -0.0006 m it is. Resting exactly on a plane is therefore no hit.
    if (!pl.on || V3::dot(V3::sub(t, pl.p), V3::normalize(pl.n)) >= -TCP_TOL) continue;
    addHit().append("TCP crosses ").append(pl.name);
    mark(kin.group.tipIdx);
  }
  if (sceneCollision && tool.fitted && tool.fitted(rb)) {
    RobotInstance& active = *e.ctl.rb;
    const ToolGripSeam& tg = e.ctl.toolGrip;
    // A cup or a hand may reach into loose parts to take them; a pointer may not.
    const bool grasps =
        (tg.vacuumDO && tg.vacuumDO(active, e.ctl.gripperDO).has_value()) || (tg.isHand && tg.isHand(active));
    for (const auto& op : objs.list) {
      const SceneObject& o = *op;
      // The held part is skipped because the tool point naturally lies at or in it.
      if (!solid(o) || &o == objs.held || (grasps && !o.fixed)) continue;
      if (SceneObjs::sdf(o, M4::transformPoint(matT(o.mat()), t)) < -TCP_TOL)
        addHit().append("tool tip inside ").append(o.name);
    }
  }
  // Unlike the planes, the box has no tolerance; a point exactly on a face still counts as inside.
  if (box.on && (t.x < box.min.x || t.y < box.min.y || t.z < box.min.z || t.x > box.max.x || t.y > box.max.y ||
                 t.z > box.max.z))
    addHit().append("TCP left the workspace box");
}

void Safety::checkSelf() {
  const auto& L = worldSpheres.links;
  for (const Pair& p : selfPairs_) {
    if (!touch(L[p.a].set, L[p.b].set, SELF_MARGIN)) continue;
    addHit().append("self-collision ").append(L[p.a].link).append(" ↔ ").append(L[p.b].link);
    mark(L[p.a].li);
    mark(L[p.b].li);
  }
}

void Safety::checkScene(const SceneObjs& objs) {
  std::optional<bool> closedEmpty;  // asked once, and only when a loose part comes near the hand
  for (const auto& op : objs.list) {
    const SceneObject& o = *op;
    if (!solid(o) || &o == objs.held) continue;
    const M4 M = o.mat();
    const Model::LocalBox lb = Model::localBox(o);
    // The object lies inside this ball: no sphere centre farther from it than its radius plus
    // SCENE_FRAC × r can come near enough.
    const V3 oc = M4::transformPoint(M, lb.c);
    // Half the box's diagonal, so the ball reaches its corners.
    const double orad = V3::len(lb.half);
    const M4 toLocal = matT(M);
    for (const LinkSpheres& l : worldSpheres.links) {
      // Segment 0 is tested here although checkPlanes() leaves it out; only links with a negative
      // segment are skipped.
      if (l.seg < 0) continue;
      const Sphere& b = l.set.bound();
      // Squared distances avoid a square root per link. This coarse test discards a whole link
      // before the costlier distance query runs on its single spheres.
      if (l.set.empty() || dist2(b.c, oc) >= (b.r + orad) * (b.r + orad)) continue;
      // An open hand may reach around a loose part to grasp it; a closed empty one may not.
      if (!o.fixed && l.seg == lastSeg_) {
        // Loose fixtures are left out for the last segment whether the hand is open or closed.
        if (o.fixture) continue;
        if (!closedEmpty) closedEmpty = objs.handClosedEmpty();
        if (!*closedEmpty) continue;
      }
      bool hit = false;
      for (const Sphere& s : l.set.spheres()) {
        double reach = orad + SCENE_FRAC * s.r;
        if (dist2(s.c, oc) >= reach * reach) continue;
        // The object's distance function is evaluated in its own frame. With r = 0.05 m a hit
        // needs the centre less than 0.035 m from the surface, or inside.
        if (SceneObjs::sdf(o, M4::transformPoint(toLocal, s.c)) < SCENE_FRAC * s.r) {
          hit = true;
          break;
        }
      }
      if (!hit) continue;
      addHit().append(l.link).append(" hits ").append(o.name);
      mark(l.li);
    }
  }
}

void Safety::checkSpeed(const RobotInstance& rb) {
  for (int d = 0; d < rb.kin->n; ++d) {
    double v = std::abs(rb.qd[d]), lim = e.ctl.limitsOf(d).v;
    // A limit of 2 rad/s is reported only above 2.2 rad/s, though the message names the plain
    // limit.
    if (v <= SPEED_OVER * lim) continue;
    addHit().append(rb.kin->dofs[d].name).append(" over speed (").append(fmt(v, 2)).append(" > ").append(fmt(lim, 2))
        .append(" rad/s)");
    // Only the first joint over its limit is reported, and no link is marked for it.
    return;
  }
}

void Safety::checkTorque(const RobotInstance& rb) {
  for (int d = 0; d < rb.kin->n; ++d) {
    double lim = effort_[d];
    // A limit of 0 means the joint has none. Otherwise 100 N·m trips above 100.1, which lets a
    // torque held right at the limit pass.
    if (lim <= 0 || std::abs(rb.tau[d]) <= TORQUE_OVER * lim) continue;
    addHit().append(rb.kin->dofs[d].name).append(" torque ").append(fmt(rb.tau[d], 1)).append(" N·m over limit ")
        .append(nf(lim));
    return;
  }
}

void Safety::publish(const RobotInstance& rb) {
  // The sizes are compared first because scratch_ can hold stale strings beyond scratchN_, and
  // std::equal would otherwise read past its end if it were shorter than hits.
  bool changed = hits.size() != scratchN_ || !std::equal(hits.begin(), hits.end(), scratch_.begin());
  if (changed) hits.assign(scratch_.begin(), scratch_.begin() + static_cast<std::ptrdiff_t>(scratchN_));
  // A link can be marked several times, for instance by two planes; sorting and removing repeats
  // makes the comparison with shownMarks_ independent of that.
  std::sort(marked_.begin(), marked_.end());
  marked_.erase(std::unique(marked_.begin(), marked_.end()), marked_.end());
  if (marked_ != shownMarks_) {
    shownMarks_ = marked_;
    hitLinks.clear();
    for (int li : marked_)
      if (li >= 0 && static_cast<size_t>(li) < rb.kin->linkNames.size()) hitLinks.insert(rb.kin->linkNames[li]);
    changed = true;
  }
  if (changed) ++hitsSerial;
}

void Safety::check() {
  RobotInstance* rb = e.ctl.rb;
  // In an emergency stop the hits of the last check stay published.
  if (!rb || e.ctl.state == CtlState::estop) return;
  if (built_ != rb || builtVersion_ != rb->version) build(*rb);
  spheresAt(*rb, rb->q, worldSpheres);
  scratchN_ = 0;
  marked_.clear();

  checkPlanes();
  checkToolPoint(*rb, e.sceneObjs);
  if (selfCollision) checkSelf();
  if (sceneCollision) checkScene(e.sceneObjs);
  if (speedCheck && e.ctl.controller == CtlMode::effort) checkSpeed(*rb);
  if (e.ctl.stopOnTorque) checkTorque(*rb);
  publish(*rb);

  // Tolerance goes by message text: while each present hit was also there at recover(), the robot
  // is not stopped. One new message ends the early return, and an empty list ends the tolerance.
  if (recoverSet) {
    if (hits.empty()) {
      recoverSet.reset();
    } else if (std::all_of(hits.begin(), hits.end(), [&](const std::string& h) {
                 return std::find(recoverSet->begin(), recoverSet->end(), h) != recoverSet->end();
               })) {
      return;
    }
  }
  // When already stopped or disabled, the hits are still published above, but no further stop is
  // requested.
  if (!hits.empty() && e.ctl.state != CtlState::stopped && e.ctl.state != CtlState::disabled)
    e.ctl.protectiveStop(hits.front(), hits);
}

}  // namespace vantor
