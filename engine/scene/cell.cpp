/*
 * Moves parts along conveyor belts, one time step per update. Belt speeds are ramped first, then
 * each conveyor carries its riders and runs its feed, and the sensors look last, so they see the
 * parts where this step left them. riders() finds the parts on a belt by geometry and sorts them
 * front first, an order ride() needs to queue them without overlap. Its result is a shared buffer
 * that the next call overwrites.
 */
#include "engine/scene/cell.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/hand.h"
#include "engine/scene/scene_context.h"

namespace vantor {

double halfExtent(const SceneObject& o, const V3& dir) {
  const M4 M = o.mat();
  double h = 0;
  for (int k = 0; k < 3; ++k) {
    const V3 axis{M[k * 4], M[k * 4 + 1], M[k * 4 + 2]};
    h += std::abs(V3::dot(axis, dir)) * o.size[k] / 2;
  }
  return h;
}

bool ridesBelt(const SceneObject& o) {
  return (o.type == "box" || o.type == "cylinder" || o.type == "sphere" || o.type == "cone") && !o.fixed && !o.fixture;
}

Cell::Cell(SceneContext& e) : e_(e) {
  e.sceneObjs.cell = [this](double dt) { update(dt); };
  riders_.reserve(256);
  seen_.reserve(256);
}

void Cell::setInput(int i, int v) {
  if (e_.sceneObjs.hand) e_.sceneObjs.hand->setInput(i, v);
}

void Cell::update(double dt) {
  for (auto& o : e_.sceneObjs.list)
    if (o->cv) ramp(*o, dt);
  // Indices, since a feed adds objects and a sink removes them while the list is walked.
  for (size_t i = 0; i < e_.sceneObjs.list.size(); ++i) {
    SceneObject& c = *e_.sceneObjs.list[i];
    if (!c.cv) continue;
    const int id = c.id;
    ride(c, dt);
    // ride may remove a part and so shift the list; the conveyor is looked up by id before it is
    // used again.
    if (SceneObject* still = e_.sceneObjs.find(id)) feed(*still, dt);
  }
  for (auto& o : e_.sceneObjs.list)
    if (o->sv) look(*o);
}

bool Cell::runs(const SceneObject& o) const {
  const ConveyorData& c = *o.cv;
  bool on = false;
  if (c.run == "always")
    on = true;
  else if (c.run == "program")
    on = programRunning && programRunning();
  else if (c.run == "do")
    on = e_.sceneObjs.hand && e_.sceneObjs.hand->output(c.doOut).value_or(false);
  else if (c.run == "manual")
    on = c.on;
  return on && !stoppedBySensor(o);
}

bool Cell::stoppedBySensor(const SceneObject& c) const {
  const M4 inv = M4::invert(c.mat());
  for (const auto& s : e_.sceneObjs.list) {
    if (!s->sv || !s->sv->stop || !s->sv->on) continue;
    const V3 p = M4::transformPoint(inv, s->xyz);
    // Length and width are tested in the belt's own frame, height in the world: from 5 cm below
    // the conveyor's origin upwards, without an upper bound.
    if (std::abs(p.x) <= c.size.x / 2 && std::abs(p.y) <= c.size.y / 2 && s->xyz.z >= c.xyz.z - 0.05) return true;
  }
  return false;
}

void Cell::ramp(SceneObject& o, double dt) {
  ConveyorData& c = *o.cv;
  const double want = runs(o) ? c.speed / 1000 : 0;
  // Zero acceleration means the belt takes its new speed at once.
  if (c.acc == 0) {
    c.v = want;
    return;
  }
  const double step = c.acc / 1000 * dt;
  // Speed and acceleration are set in millimetres, v is in m/s. At 500 mm/s² and a 0.02 s step, v
  // changes by at most 0.01 and lands on the target without overshoot.
  c.v += clamp(want - c.v, -step, step);
}

const std::vector<Cell::Rider>& Cell::riders(const SceneObject& conv) {
  riders_.clear();
  const ConveyorData& c = *conv.cv;
  const BeltPath path(c);
  const M4 M = conv.mat(), inv = M4::invert(M);
  const V3 up = M4::transformDirection(M, {0, 0, 1});
  const double top = M4::transformPoint(M, {0, 0, conv.size.z / 2}).z;
  const double inside = c.width / 2 - CONVEYOR_RAIL;
  for (const auto& p : e_.sceneObjs.list) {
    SceneObject& o = *p;
    if (!ridesBelt(o) || o.grasped || o.dragging) continue;
    // Far above or below the belt whatever its turn: passed over before its pose is built.
    if (std::abs(o.xyz.z - top) > V3::len(o.size) / 2 + ON_BELT) continue;
    // The part's underside must be within 8 mm of the belt's top, above or below.
    if (std::abs(o.xyz.z - halfExtent(o, up) - top) > ON_BELT) continue;
    const BeltPath::Where w = path.where(M4::transformPoint(inv, o.xyz));
    if (!w.inAngle || w.s < -0.01 || w.s > path.length() + 0.01 || std::abs(w.lat) > inside) continue;
    const double hx = path.curved()
                          ? std::max(o.size.x, o.size.y) / 2
                          : halfExtent(o, M4::transformDirection(M, {1, 0, 0}));
    riders_.push_back({&o, runningU(c, path.length(), w.s), w.lat, hx});
  }
  std::sort(riders_.begin(), riders_.end(), [](const Rider& a, const Rider& b) { return a.u > b.u; });
  return riders_;
}

void Cell::ride(SceneObject& conv, double dt) {
  ConveyorData& c = *conv.cv;
  const bool running = c.v > 1e-6;
  if (running) c.phase += (c.rev ? -1 : 1) * c.v * dt;
  const BeltPath path(c);
  const double L = path.length();
  const M4 M = conv.mat();
  const V3 along = M4::transformDirection(M, {c.rev ? -1.0 : 1.0, 0, 0});
  const V3 centre = M4::transformPoint(M, {path.centre().x, path.centre().y, 0});
  double limit = L;
  bool atEnd = false;
  int sink = -1;
  for (const Rider& r : riders(conv)) {
    SceneObject& o = *r.o;
    // A rider stops with its front edge at the limit: the belt's end for the first, the gap behind
    // the part ahead for the others. With a limit of 2 and hx of 0.1, its centre gets no further
    // than 1.9.
    const double u1 = std::min(r.u + c.v * dt, limit - r.hx);
    if (u1 + r.hx >= L - QUEUE_GAP) {
      atEnd = true;
      // Only a copy fed by this conveyor is taken, one per step, and its removal waits until the
      // loop has stopped using the rider pointers.
      if (c.feed.sink && o.spawned == conv.id && sink < 0) sink = o.id;
    }
    // A part already past its limit stays put; it is not pulled back.
    if (u1 > r.u) {
      const double ds = u1 - r.u;
      if (path.curved()) {
        // Turning about the centre: left for a forward belt, right when reversed.
        const double a = (c.rev ? -ds : ds) / path.radius();
        const V3 d = o.xyz - centre;
        const double ca = std::cos(a), sa = std::sin(a);
        o.xyz = centre + V3{d.x * ca - d.y * sa, d.x * sa + d.y * ca, d.z};
        o.rpy = matToRpy(M4::rotateZ(a) * rpyToMat(o.rpy));
      } else {
        o.xyz = o.xyz + along * ds;
      }
    }
    // Uses the place the part really holds, which is r.u when it did not move. A centre at 1.9
    // with hx 0.1 leaves 1.796 for the next front edge.
    limit = std::max(u1, r.u) - r.hx - QUEUE_GAP;
  }
  if (sink >= 0)
    if (SceneObject* gone = e_.sceneObjs.find(sink)) e_.sceneObjs.remove(*gone);
  // Written on every step, so the input also falls back to 0 once the end is free.
  if (c.di >= 1) setInput(c.di, atEnd ? 1 : 0);
}

}  // namespace vantor
