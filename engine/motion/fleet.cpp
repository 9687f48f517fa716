/*
 * Runs the loaded robots beside the controller's own and checks the robots for contact. The
 * constructor hooks the fleet into the app's update, the controller's Reset and the program
 * executor. An update calls jogFollow, then step, which drops stale executors, moves the rest and
 * ends in check. There, robots are tested against each other, and moving executors also against
 * fixed scene objects. The contacts found become messages in hits; one that was not there at the
 * check before stops the controller if something is moving.
 */
#include "engine/motion/fleet.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/error.h"
#include "engine/robot/robot_instance.h"
#include "engine/program/program_record.h"
#include "engine/scene/sdf.h"

namespace vantor {

namespace {

constexpr double kRobotMargin = 0.002;    // m, robot against robot
// A sphere of radius 0.05 counts once the distance at its centre falls below 0.035, so the first
// 0.015 of overlap is tolerated.
constexpr double kObstacleDepth = 0.7;    // a sphere is in an obstacle below this fraction of its radius

bool frozen(CtlState s) { return s == CtlState::estop || s == CtlState::stopped || s == CtlState::disabled; }

// An empty set's radius of −1 does not always come out as apart: against a sphere of radius 1 or
// more the sum is not negative. Callers therefore test for empty sets themselves.
bool apart(const Sphere& a, const Sphere& b) { return V3::dist(a.c, b.c) > a.r + b.r; }

// A sphere around every link's bound: as good as the bound of all spheres for rejecting a pair of
// robots (the link tests decide), and it costs one pass over the links instead of the spheres.
Sphere boundOfLinks(const WorldSpheres& ws) {
  // The radius needs the finished centre, hence two passes. Two link bounds of radius 0.1 at x = 0
  // and x = 1 give centre 0.5 and radius 0.6.
  V3 c;
  int n = 0;
  for (const LinkSpheres& l : ws.links)
    if (!l.set.empty()) {
      c = c + l.set.bound().c;
      ++n;
    }
  if (n == 0) return {{}, -1};
  c = c * (1.0 / n);
  double r = 0;
  for (const LinkSpheres& l : ws.links)
    if (!l.set.empty()) r = std::max(r, V3::dist(l.set.bound().c, c) + l.set.bound().r);
  return {c, r};
}

bool contains(const std::vector<std::string>& list, const std::string& msg) {
  return std::find(list.begin(), list.end(), msg) != list.end();
}

}  // namespace

// The hooks capture this, so the fleet must stay at its address for as long as the engine can call
// them.
Fleet::Fleet(Engine& e) : e_(e) {
  e.app.steps.afterUpdate = [this](double dt) {
    jogFollow();
    step(dt);
  };
  // Before the controller's own Reset (which runs the safety monitor's recover).
  e.ctl.safety.recover = [this, own = std::move(e.ctl.safety.recover)] {
    // Contacts present at Reset are remembered, so that check does not stop the robots again while
    // they are moved out of them.
    recover = hits;
    if (own) own();
  };
  e.exec.fleet = {[this] { return programRobots(); }, [this](const std::string& key) { return context(key); },
                  [this] { clear(); }, [this] { stopAll(); }};
}

std::vector<ProgramRobot> Fleet::programRobots() {
  std::vector<ProgramRobot> out;
  const RobotInstance* active = e_.ctl.rb;
  bool listed = false;
  for (LibraryEntry& en : e_.app.library) {
    if (!en.rb) continue;
    listed = listed || en.rb.get() == active;
    const Targets* targets = en.rb.get() == active ? &e_.program.targets : &storedTargets(en);
    out.push_back({en.key, en.name, targets, static_cast<int>(en.rb->groupDofs().size())});
  }
  // A controller driven without the library (a bare engine) still runs its own robot's blocks.
  if (active && !listed)
    out.insert(out.begin(), {active->id, active->name, &e_.program.targets, static_cast<int>(active->groupDofs().size())});
  return out;
}

// Reads the stored program once per key. The entry is made before parsing, so a failed read is
// remembered as empty targets, and a later change of the stored program shows only after clear().
Targets& Fleet::storedTargets(const LibraryEntry& en) {
  auto [it, added] = stored_.try_emplace(en.key);
  if (added && en.prog) {
    try {
      RecordLoad r = readRecord(nlohmann::ordered_json::parse(en.prog->dump()));
      if (r.targets) it->second = std::move(*r.targets);
    } catch (const std::exception&) {
      // A stored program that cannot be read has no targets: its moves fail with "unknown target".
    }
  }
  return it->second;
}

// Null for a robot that is unknown, not loaded or run by the controller itself. The gripper
// callback refers to the executor, which is why step erases the context along with it.
ExecContext* Fleet::context(const std::string& key) {
  LibraryEntry* en = e_.app.entry(key);
  if (!en || !en->rb || en->rb.get() == e_.ctl.rb) return nullptr;
  RobotExecutor& x = exec(*en);
  ExecContext& cx = contexts_[key];
  cx = {key, en->name, en->rb.get(), &x, &storedTargets(*en), false, [&x](GripCmd c) { x.gripper(c); }};
  return &cx;
}

// An executor is reused while both the robot's address and its version match. Otherwise the new
// one replaces and destroys the old, so references from earlier calls must not be kept across a
// rebuild.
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

// With hits and recover gone, a contact that still exists counts as new at the next check.
void Fleet::clear() {
  execs.clear();
  contexts_.clear();
  stored_.clear();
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
      contexts_.erase(it->first);
      it = execs.erase(it);
      continue;
    }
    x.step(dt);
    ++it;
  }
  // Comes after the loop so that the executors' robots are compared at their new joints.
  check();
}

// Reuses the string in slot count and its buffer. Slots past count may hold text of an earlier
// check until check cuts the list.
void Fleet::note(size_t& count, std::initializer_list<std::string_view> parts) {
  if (now_.size() <= count) now_.resize(count + 1);
  std::string& msg = now_[count++];
  msg.clear();
  for (std::string_view p : parts) msg += p;
}

bool Fleet::somethingMoves() const {
  const Ctl& c = e_.ctl;
  return c.motion || c.state == CtlState::running || moving() || (dragging && dragging()) || multiJog;
}

// Narrows from whole robots to a link against the other robot's bound, and then to link pairs, so
// distant robots cost one distance test.
bool Fleet::touches(const Body& a, const Body& b) const {
  if (apart(a.bound, b.bound)) return false;
  for (const LinkSpheres& la : a.ws.links) {
    if (la.set.empty() || apart(la.set.bound(), b.bound)) continue;
    for (const LinkSpheres& lb : b.ws.links)
      if (!lb.set.empty() && touch(la.set, lb.set, kRobotMargin)) return true;
  }
  return false;
}

void Fleet::check() {
  if (!e_.safety.sceneCollision || !e_.app.active()) {
    hits.clear();
    return;
  }
  // hits is left as it was, so a contact that led to the stop is still known when Reset copies it
  // into recover.
  if (frozen(e_.ctl.state)) return;

  // Every loaded robot's spheres at its joints; hidden ones only collide as moving executors.
  size_t nb = 0;
  for (const LibraryEntry& en : e_.app.library) {
    if (!en.rb) continue;
    if (bodies_.size() <= nb) bodies_.resize(nb + 1);
    Body& b = bodies_[nb++];
    b.en = &en;
    e_.safety.spheresAt(*en.rb, en.rb->q, b.ws);
    b.bound = boundOfLinks(b.ws);
  }

  size_t count = 0;
  for (size_t i = 0; i < nb; ++i) {
    const Body& a = bodies_[i];
    if (a.en->hidden || a.bound.r < 0) continue;
    // Starting at i + 1 tests a pair once and names it in library order. The wording must stay the
    // same from check to check, because contacts are recognised by their text.
    for (size_t j = i + 1; j < nb; ++j) {
      const Body& b = bodies_[j];
      if (b.en->hidden || b.bound.r < 0) continue;
      if (touches(a, b)) note(count, {a.en->name, " hits ", b.en->name});
    }
  }

  for (const auto& [key, x] : execs) {
    if (!x->motion) continue;
    auto body = std::find_if(bodies_.begin(), bodies_.begin() + nb,
                             [rb = x->rb](const Body& b) { return b.en->rb.get() == rb; });
    if (body == bodies_.begin() + nb) continue;
    for (const std::unique_ptr<SceneObject>& o : e_.sceneObjs.list) {
      if (!o->fixed || o->type == "curve") continue;
      const M4 M = o->mat();
      const M4 inv = M4::invert(M);
      const Model::LocalBox box = Model::localBox(*o);
      // Half the box's diagonal reaches its corners however the object is turned: half sizes 0.3,
      // 0.4 and 0 give 0.5.
      const Sphere reach{M4::transformPoint(M, box.c), V3::len(box.half)};
      bool in = false;
      for (const LinkSpheres& l : body->ws.links) {
        if (l.set.empty() || apart(l.set.bound(), reach)) continue;
        for (const Sphere& s : l.set.spheres())
          if (SceneObjs::sdf(*o, M4::transformPoint(inv, s.c)) < kObstacleDepth * s.r) {
            in = true;
            break;
          }
        if (in) break;
      }
      if (in) note(count, {x->name, ": ", o->name, " is in the way"});
    }
  }

  const std::string* fresh = nullptr;
  // If hits holds "A hits B" and this check finds that and "A hits C", the second is fresh. A
  // contact listed in recover is passed over even if it ended and came back.
  for (size_t k = 0; k < count && !fresh; ++k)
    if (!contains(hits, now_[k]) && !(recover && contains(*recover, now_[k]))) fresh = &now_[k];
  // The pardon from Reset ends only when a check finds no contact at all, not contact by contact.
  if (recover && count == 0) recover.reset();
  now_.resize(count);
  std::swap(hits, now_);  // the element strings move with their buffers: fresh stays valid
  // A contact first seen at standstill is stored without a stop and is not fresh later while it
  // lasts.
  if (fresh && somethingMoves()) e_.ctl.protectiveStop(std::string(*fresh), hits);
}

}  // namespace vantor
