#include "engine/motion/fleet.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/error.h"
#include "engine/robot/robot_instance.h"
#include "engine/scene/sdf.h"

namespace vantor {

namespace {

constexpr double kRobotMargin = 0.002;    // m, robot against robot
constexpr double kObstacleDepth = 0.7;    // a sphere is in an obstacle below this fraction of its radius

bool frozen(CtlState s) { return s == CtlState::estop || s == CtlState::stopped || s == CtlState::disabled; }

bool contains(const std::vector<std::string>& list, const std::string& msg) {
  return std::find(list.begin(), list.end(), msg) != list.end();
}

}  // namespace

Fleet::Fleet(Engine& e) : e_(e) {
  e.app.steps.afterUpdate = [this](double dt) {
    jogFollow();
    step(dt);
  };
  // Before the controller's own Reset (which runs the safety monitor's recover).
  e.ctl.safety.recover = [this, own = std::move(e.ctl.safety.recover)] {
    recover = hits;
    if (own) own();
  };
}

RobotExecutor& Fleet::exec(LibraryEntry& en) {
  if (!en.rb) throw Error("\"" + en.name + "\" is not loaded");
  auto it = execs.find(en.key);
  if (it != execs.end() && it->second->rb == en.rb.get() && it->second->version == en.rb->version)
    return *it->second;
  auto made = std::make_unique<RobotExecutor>(e_, *en.rb, en.key, en.name);
  made->version = en.rb->version;
  RobotExecutor& x = *made;
  execs[en.key] = std::move(made);
  return x;
}

RobotExecutor* Fleet::find(const std::string& key) {
  auto it = execs.find(key);
  return it == execs.end() ? nullptr : it->second.get();
}

bool Fleet::moving() const {
  return std::any_of(execs.begin(), execs.end(), [](const auto& x) { return x.second->moving(); });
}

void Fleet::stopAll() {
  for (auto& [key, x] : execs)
    if (x->motion) x->stop();
}

void Fleet::clear() {
  execs.clear();
  hits.clear();
  recover.reset();
}

void Fleet::resetStation() {
  clear();
  multiJog = false;
  follow_.reset();
}

void Fleet::step(double dt) {
  const RobotInstance* active = e_.app.active();
  for (auto it = execs.begin(); it != execs.end();) {
    const LibraryEntry* en = e_.app.entry(it->first);
    RobotExecutor& x = *it->second;
    // A robot that left, was rebuilt or became the active one is no longer the executor's.
    if (!en || en->rb.get() != x.rb || en->rb->version != x.version || x.rb == active) {
      it = execs.erase(it);
      continue;
    }
    x.step(dt);
    ++it;
  }
  check();
}

void Fleet::note(size_t& count, std::initializer_list<std::string_view> parts) {
  if (now_.size() <= count) now_.resize(count + 1);
  std::string& msg = now_[count++];
  msg.clear();
  for (std::string_view p : parts) msg += p;
}

bool Fleet::somethingMoves() const {
  const Ctl& c = e_.ctl;
  return c.motion || c.state == CtlState::running || moving() || (seams.dragging && seams.dragging()) || multiJog;
}

void Fleet::check() {
  if (!sceneCollision() || !e_.app.active()) {
    hits.clear();
    return;
  }
  if (frozen(e_.ctl.state)) return;

  // Every loaded robot's spheres at its joints; hidden ones only collide as moving executors.
  size_t nb = 0;
  for (const LibraryEntry& en : e_.app.library) {
    if (!en.rb) continue;
    if (bodies_.size() <= nb) bodies_.resize(nb + 1);
    Body& b = bodies_[nb++];
    b.en = &en;
    worldSpheres(*en.rb, en.rb->q, b.ws);
  }

  size_t count = 0;
  for (size_t i = 0; i < nb; ++i) {
    const Body& a = bodies_[i];
    if (a.en->hidden || a.ws.sets.empty()) continue;
    for (size_t j = i + 1; j < nb; ++j) {
      const Body& b = bodies_[j];
      if (b.en->hidden || b.ws.sets.empty()) continue;
      if (touch(a.ws, b.ws, kRobotMargin)) note(count, {a.en->name, " hits ", b.en->name});
    }
  }

  std::span<const std::unique_ptr<SceneObject>> objects;
  if (seams.sceneObjects) objects = seams.sceneObjects();
  for (const auto& [key, x] : execs) {
    if (!x->motion) continue;
    auto body = std::find_if(bodies_.begin(), bodies_.begin() + nb, [&](const Body& b) { return b.ws.rb == x->rb; });
    if (body == bodies_.begin() + nb) continue;
    for (const std::unique_ptr<SceneObject>& o : objects) {
      if (!o->fixed || o->type == "curve") continue;
      const M4 M = o->mat();
      const M4 inv = M4::invert(M);
      const Model::LocalBox box = Model::localBox(*o);
      const Sphere reach{M4::transformPoint(M, box.c), V3::len(box.half)};
      bool in = false;
      for (const SphereSet& set : body->ws.sets) {
        if (V3::dist(set.bound.c, reach.c) > set.bound.r + reach.r) continue;
        for (const Sphere& s : set.s) {
          const V3 p = M4::transformPoint(inv, s.c);
          const double d = seams.sdf ? seams.sdf(*o, p) : Model::sdf(*o, p);
          if (d < kObstacleDepth * s.r) {
            in = true;
            break;
          }
        }
        if (in) break;
      }
      if (in) note(count, {x->name, ": ", o->name, " is in the way"});
    }
  }

  const std::string* fresh = nullptr;
  for (size_t k = 0; k < count && !fresh; ++k)
    if (!contains(hits, now_[k]) && !(recover && contains(*recover, now_[k]))) fresh = &now_[k];
  if (recover && count == 0) recover.reset();
  now_.resize(count);
  std::swap(hits, now_);  // the element strings move with their buffers: fresh stays valid
  if (fresh && somethingMoves()) e_.ctl.protectiveStop(std::string(*fresh), hits);
}

}  // namespace vantor
