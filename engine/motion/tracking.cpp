/*
 * Keeps a table of belt connections from which the frame of a conveyor work object is worked out
 * whenever it is asked for. wait() stores where the chosen part was and the belt phase at that
 * moment; frame() adds the phase travelled since, so no step has to update anything. enable() and
 * disable() create and delete the work objects, and drop() ends one connection but leaves its part
 * marked as used, which dropAll() clears.
 */
#include "engine/motion/tracking.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ascii.h"
#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "engine/motion/motion_context.h"

namespace vantor {
namespace {

// Parts already marked trk are skipped, so a later wait takes the next part instead of the same
// one.
bool candidate(const SceneObject& o) {
  static constexpr std::string_view PARTS[] = {"box", "cylinder", "sphere", "cone", "pyramid", "extrude"};
  return std::find(std::begin(PARTS), std::end(PARTS), o.type) != std::end(PARTS) && !o.fixed && !o.fixture &&
         !o.grasped && !o.trk;
}

}  // namespace

Tracking::Tracking(MotionContext& e) : e_(e) {
  e.frames.conveyorFrame = [this](const WorkObject& u) { return frame(u); };
}

WorkObject* Tracking::wobjOf(const SceneObject& conveyor) {
  for (WorkObject& u : e_.frames.user)
    if (u.conv == conveyor.id) return &u;
  return nullptr;
}

std::string Tracking::enable(SceneObject& conveyor) {
  if (WorkObject* u = wobjOf(conveyor)) return u->name;
  std::string name;
  // The condition itself assigns the name, so the loop ends with the first free one: with cnv1 and
  // cnv2 taken it stops at cnv3.
  for (int i = 1; e_.frames.byName(name = "cnv" + std::to_string(i)); ++i) {
  }
  WorkObject u;
  u.name = name;
  u.conv = conveyor.id;
  if (std::optional<M4> W = frame(u)) {
    const Pose p = matToPose(*W);
    u.xyz = p.xyz;
    u.rpy = p.rpy;
  }
  e_.frames.user.push_back(u);
  e_.toast.show(name + " made: wait_wobj " + name + ", then moves with wobj=" + name + " follow the belt", "ok");
  e_.bus.emit(ev::scene);
  return name;
}

void Tracking::disable(SceneObject& conveyor) {
  WorkObject* u = wobjOf(conveyor);
  if (!u) return;
  drop(u->name);
  // A copy is needed because erasing shifts the list's elements, which would change what u points
  // to during the comparison.
  const std::string name = u->name;
  std::erase_if(e_.frames.user, [&](const WorkObject& w) { return w.name == name; });
  e_.bus.emit(ev::scene);
}

std::optional<M4> Tracking::frame(const WorkObject& u) const {
  if (!u.conv) return std::nullopt;
  const SceneObject* c = e_.sceneObjs.find(*u.conv);
  if (!c || !c->cv) return std::nullopt;
  // A connection counts only while the work object still refers to the conveyor it was made on;
  // otherwise the frame rests at the window start.
  if (auto it = conn.find(asciiLower(u.name)); it != conn.end() && it->second.conv == c->id) {
    const TrackConn& k = it->second;
    // With u0 = 0.2 and the phase going from 1.0 to 1.5, the frame is at 0.7 m; on a reversed belt
    // the phase falling from 1.0 to 0.5 gives the same.
    const double travelled = (c->cv->phase - k.ph0) * (c->cv->rev ? -1 : 1);
    return beltPose(*c, k.u0 + travelled, k.lat);
  }
  return beltPose(*c, c->cv->track.start / 1000, 0);
}

bool Tracking::connected(const std::string& wobj) const { return conn.count(asciiLower(wobj)) != 0; }

bool Tracking::wait(const std::string& name) {
  if (connected(name)) return true;
  const WorkObject* u = e_.frames.byName(name);
  // An unknown name, or a work object without a conveyor, answers false and does not throw.
  if (!u || !u->conv) return false;
  SceneObject* c = e_.sceneObjs.find(*u->conv);
  if (!c || !c->cv) throw Error(name + ": its conveyor is gone");
  const ConveyorData& cv = *c->cv;
  const BeltPath path(cv);
  const M4 inv = M4::invert(c->mat());
  // Window values are divided by 1000 to give metres: start 200 and window 300 give 0.2 to 0.5.
  const double top = c->size.z / 2, lo = cv.track.start / 1000, hi = lo + cv.track.window / 1000;
  SceneObject* best = nullptr;
  double bestU = 0, bestLat = 0;
  for (const auto& p : e_.sceneObjs.list) {
    SceneObject& o = *p;
    if (!candidate(o)) continue;
    const V3 l = M4::transformPoint(inv, o.xyz);
    // Heights are compared in the conveyor's own frame, so a part's origin may lie from 0.01 below
    // the top face to 0.4 above it.
    if (l.z < top - 0.01 || l.z > top + 0.4) continue;
    const BeltPath::Where w = path.where(l);
    if (!w.inAngle || std::abs(w.lat) > cv.width / 2) continue;
    const double uu = runningU(cv, path.length(), w.s);
    // Keeps the part furthest along; on a tie the one found first stays.
    if (uu < lo || uu > hi || (best && uu <= bestU)) continue;
    best = &o;
    bestU = uu;
    bestLat = cv.rev ? -w.lat : w.lat;
  }
  if (!best) return false;
  best->trk = true;
  conn[asciiLower(u->name)] = {c->id, bestU, cv.phase, bestLat};
  e_.log.info(u->name + " connected to " + best->name + " on " + c->name);
  return true;
}

void Tracking::drop(const std::string& name) {
  auto it = conn.find(asciiLower(name));
  if (it == conn.end()) return;
  conn.erase(it);
  // A hold on this work object ends with its connection; names are compared in lower case, like
  // the table's keys.
  if (e_.ctl.trackHold && asciiLower(e_.ctl.trackHold->name) == asciiLower(name)) e_.ctl.trackHold.reset();
  const WorkObject* u = e_.frames.byName(name);
  e_.log.info((u ? u->name : name) + " dropped");
}

void Tracking::dropAll() {
  conn.clear();
  e_.ctl.trackHold.reset();
  for (auto& o : e_.sceneObjs.list) o->trk = false;
}

}  // namespace vantor
