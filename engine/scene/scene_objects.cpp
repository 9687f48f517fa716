/*
 * Keeps the station's objects and moves a held part with the robot. Both ways of adding end in the
 * record overload, which settles id and name before the bus hears of the object. The constructor
 * hooks update into the frame steps; each call compares the gripper opening with the previous one,
 * and closing around a part sets held and graspOffset, from which later calls recompute the part's
 * pose until the hand opens. Wherever held changes, the gripper's digital input changes with it.
 */
#include "engine/scene/scene_objects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/bus_events.h"
#include "engine/robot/robot_instance.h"
#include "engine/scene/hand.h"
#include "engine/scene/lib_kinds.h"
#include "engine/scene/placement.h"
#include "engine/scene/scene_context.h"
#include "engine/scene/scene_object_json.h"
#include "engine/scene/sdf.h"

namespace vantor {
namespace {

// The digital input that tells the program the gripper holds a part.
constexpr int GRIP_DI = 0;
// How much the opening must drop within a frame to count as closing.
constexpr double CLOSING_EPS = 1e-6;

// The world corner with the lowest X, Y and Z of o's local box.
V3 lowestCorner(const SceneObject& o) {
  Model::LocalBox b = Model::localBox(o);
  M4 M = o.mat();
  V3 lo{INFINITY, INFINITY, INFINITY};
  // Bits 0, 1 and 2 of i pick the side in x, y and z, so i = 5 is +x, -y, +z. Each axis keeps its
  // own minimum, so for a turned box the result can be a point where no corner lies.
  for (int i = 0; i < 8; ++i) {
    V3 c{b.c.x + (i & 1 ? b.half.x : -b.half.x), b.c.y + (i & 2 ? b.half.y : -b.half.y),
         b.c.z + (i & 4 ? b.half.z : -b.half.z)};
    V3 w = M4::transformPoint(M, c);
    lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
  }
  return lo;
}

}  // namespace

SceneObjs::SceneObjs(SceneContext& e) : e_(e) {
  e.steps.sceneObjs = [this](double dt) { update(dt); };
}

SceneObject& SceneObjs::add(std::string_view type, const AddOptions& options) {
  SceneObject o = newSceneObject(type, takeId());
  if (options.name) o.name = *options.name;
  if (options.size) {
    o.size = *options.size;
    o.xyz.z = o.size.z / 2;
  }
  if (options.xyz) o.xyz = *options.xyz;
  if (options.rpy) o.rpy = *options.rpy;
  if (options.color) o.color = *options.color;
  if (options.fixed) o.fixed = *options.fixed;
  // Props come last and override the options. A bad field throws before anything is appended; the
  // id taken above is then simply skipped.
  applyJson(o, options.props);
  return add(std::move(o));
}

SceneObject& SceneObjs::add(SceneObject record) {
  // Ids are what work objects and tree keys refer to, so a taken one is never shared.
  if (record.id <= 0 || find(record.id)) record.id = takeId();
  nid = std::max(nid, record.id + 1);
  if (record.name.empty()) record.name = newSceneObject(record.type, record.id).name;
  // A copy of a held part must not start as held, because held points to one object only.
  record.dragging = record.grasped = false;
  list.push_back(std::make_unique<SceneObject>(std::move(record)));
  SceneObject& o = *list.back();
  e_.bus.emit(ev::scene);
  return o;
}

void SceneObjs::remove(SceneObject& o) {
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &o; });
  if (it == list.end()) return;
  if (removing) removing(o.id);
  // Keeps the object alive until the function returns, so o and pointers to it still hold while
  // the events below are handled.
  std::unique_ptr<SceneObject> gone = std::move(*it);
  list.erase(it);
  if (held == &o) {
    held = nullptr;
    setGripperInput(0);
  }
  bool wasSel = sel == &o;
  if (wasSel) sel = nullptr;
  e_.bus.emit(ev::scene);
  if (wasSel) e_.bus.emit(ev::selectNone);
}

// Unlike remove, this neither calls removing nor emits ev::scene.
void SceneObjs::clear() {
  if (held) setGripperInput(0);
  held = nullptr;
  sel = nullptr;
  list.clear();
}

void SceneObjs::loaded() { nid = std::max(nid, maxId() + 1); }

SceneObject* SceneObjs::find(int id) {
  for (auto& o : list)
    if (o->id == id) return o.get();
  return nullptr;
}

const SceneObject* SceneObjs::find(int id) const { return const_cast<SceneObjs*>(this)->find(id); }

int SceneObjs::maxId() const {
  int m = 0;
  for (const auto& o : list) m = std::max(m, o->id);
  return m;
}

void SceneObjs::resize(SceneObject& o, const std::function<void(SceneObject&)>& change) {
  V3 before = lowestCorner(o);
  change(o);
  // Runs before the second measurement so that sizes it changes count too. Example: an unrotated,
  // centred box 0.04 long at x = 0.30 begins at 0.28; grown to 0.10 it would begin at 0.25, so x
  // moves to 0.33.
  if (const ComponentKind* kind = libKind(o.type)) kind->sync(o);
  V3 after = lowestCorner(o);
  o.xyz = V3::add(o.xyz, V3::sub(before, after));
  o.vz = 0;
  if (sel == &o) e_.bus.emit(ev::objectMoved, &o);
}

void SceneObjs::place(SceneObject& o, const V3& xyz, const V3& rpy) {
  o.xyz = xyz;
  o.rpy = rpy;
  o.vz = 0;
  e_.bus.emit(ev::objectMoved, &o);
}

void SceneObjs::select(SceneObject* o) {
  sel = o;
  if (o)
    e_.bus.emit(ev::selectObject, o);
  else
    e_.bus.emit(ev::selectNone);
}

bool SceneObjs::isSel(const SceneObject& o) const {
  if (sel == &o) return true;
  if (!treePicked) return false;
  std::vector<std::string> keys = treePicked();
  // A single tree pick does not count here; then sel alone decides.
  return keys.size() > 1 && std::find(keys.begin(), keys.end(), key(o)) != keys.end();
}

std::vector<SceneObject*> SceneObjs::picked() const {
  std::vector<std::string> keys = treePicked ? treePicked() : std::vector<std::string>{};
  bool many = keys.size() > 1;
  std::vector<SceneObject*> out;
  for (const auto& o : list)
    if (o.get() == sel || (many && std::find(keys.begin(), keys.end(), key(*o)) != keys.end()))
      out.push_back(o.get());
  return out;
}

RobotInstance* SceneObjs::robot() const { return hand ? hand->robot() : nullptr; }

double SceneObjs::gripFrac() const {
  const RobotInstance* rb = robot();
  if (!rb) return 1;
  // A suction tool counts only on a robot without its own gripper, and a finger tool is asked
  // before that gripper. Suction reads as 0 when on and 1 when off, so switching it on looks like
  // a full close to update.
  if (!rb->cfg.gripper && tools.suction)
    if (std::optional<bool> on = tools.suction(*rb)) return *on ? 0 : 1;
  if (tools.handOpening)
    if (std::optional<double> f = tools.handOpening(*rb)) return *f;
  if (rb->cfg.gripper)
    if (std::optional<double> v = rb->gripperValue()) {
      const Gripper& g = *rb->cfg.gripper;
      double span = std::abs(g.closed - g.open);
      // With open 0.04 and closed 0, a value of 0.01 gives 0.25. A span of 0 is replaced by 1 to
      // avoid dividing by zero.
      return std::abs(*v - g.closed) / (span == 0 ? 1 : span);
    }
  return 1;
}

bool SceneObjs::tcpInside(const SceneObject& o, const V3& p) {
  // Testing in the object's own frame takes care of its rotation. A sphere with size.x 0.04
  // accepts points up to 0.02 + 0.012 = 0.032 from its centre.
  V3 l = M4::transformPoint(matT(o.mat()), p);
  const double m = GRASP_MARGIN;
  if (o.type == "sphere") return V3::len(l) <= o.size.x / 2 + m;
  if (o.type == "cylinder") return std::hypot(l.x, l.y) <= o.size.x / 2 + m && std::abs(l.z) <= o.size.z / 2 + m;
  return std::abs(l.x) <= o.size.x / 2 + m && std::abs(l.y) <= o.size.y / 2 + m && std::abs(l.z) <= o.size.z / 2 + m;
}

bool SceneObjs::graspable(const SceneObject& o) {
  return !o.fixed && !o.fixture && !o.isStatic.value_or(false) && !o.dragging;
}

SceneObject* SceneObjs::graspCandidate(const V3& tcp) const {
  for (const auto& o : list)
    if (graspable(*o) && tcpInside(*o, tcp)) return o.get();
  return nullptr;
}

bool SceneObjs::handClosedEmpty() const {
  const RobotInstance* rb = robot();
  if (!rb) return false;
  // A fitted suction tool is enough for this answer, whether its suction is on or off.
  if (tools.suction && tools.suction(*rb).has_value()) return false;
  bool handTool = tools.handOpening && tools.handOpening(*rb).has_value();
  if (!rb->cfg.gripper && !handTool) return true;
  return !held && !hand->gripMoving() && gripFrac() < GRASP_BELOW;
}

double SceneObjs::sdf(const SceneObject& o, const V3& local) { return Model::sdf(o, local, libKind(o.type)); }

void SceneObjs::setGripperInput(int v) {
  if (hand) hand->setInput(GRIP_DI, v);
}

void SceneObjs::release() {
  held->grasped = false;
  held = nullptr;
  setGripperInput(0);
  e_.bus.emit(ev::scene);
}

void SceneObjs::grasp(SceneObject& o, const M4& T) {
  // The fingers stop on the part: no finger keeps a speed from the motion that closed them.
  hand->stopGripMotion();
  o.grasped = true;
  held = &o;
  // While the TCP stays put, T * graspOffset gives back the present pose, so the part does not
  // jump when it is taken.
  graspOffset = matT(T) * o.mat();
  setGripperInput(1);
  e_.log.info("Grasped " + o.name);
  e_.bus.emit(ev::scene);
}

void SceneObjs::update(double dt) {
  RobotInstance* rb = robot();
  if (!rb) return;
  if (tools.vacDO && hand->canSetSuction())
    if (std::optional<int> out = tools.vacDO(*rb); out && hand->output(*out)) {
      bool on = *hand->output(*out);
      if (!tools.suction || tools.suction(*rb) != on) hand->setSuction(*rb, on);
    }

  // Another robot became active: its fingers did not close on the held part, and an opening seen
  // on the previous robot says nothing about this one's fingers moving.
  if (seenRobot_ != rb) {
    if (held) release();
    prevFrac.reset();
  }
  seenRobot_ = rb;
  double f = gripFrac();
  // Without a previous opening nothing counts as closing, so the first frame on a robot never
  // grasps.
  bool closing = prevFrac && *prevFrac - f > CLOSING_EPS;
  prevFrac = f;

  rb->kin->fk(rb->q, fk_);
  M4 T = rb->kin->tcpMat(fk_, rb->toolMat());
  if (held) {
    // The gap between the two limits keeps small changes from dropping and retaking a part: at
    // 0.55 a held part stays and a free one is not taken. Closing from 0.55 to 0.48 can grasp,
    // resting at 0.48 cannot.
    if (f > RELEASE_ABOVE) {
      release();
    } else {
      Pose p = matToPose(T * graspOffset);
      held->xyz = p.xyz;
      held->rpy = p.rpy;
    }
  } else if (closing && f < GRASP_BELOW) {
    if (SceneObject* o = graspCandidate(M4::getTranslation(T))) grasp(*o, T);
  }
  // Runs last, so a held part already has this frame's pose when the cell logic looks at it.
  if (cell) cell(dt);
}

SceneObject& SceneObjs::addFixture() {
  SceneObject& o = add(Model::fixture(takeId(), robot()));
  select(&o);
  return o;
}

}  // namespace vantor
