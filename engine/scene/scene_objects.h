#pragma once
// The station's scene objects: the list in creation order, the selection, adding, removing and
// resizing, and the grasp logic that lets the active robot's gripper or suction cup hold a part and
// let it go. There is no gravity: a released part stays where the gripper let it go.
//
//   scene_object.h       the record, its defaults and pose
//   lib_kinds.h          LIB_KINDS, the registry from type to component kind
//   scene_object_json.h  the record as a station file stores it
//   object_props.h       the texts of the object-properties option
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/mat4.h"
#include "engine/kin/fk.h"
#include "engine/scene/scene_object.h"

namespace vantor {

struct SceneContext;
class Hand;
class RobotInstance;

// What a creator gives add(); every field left out keeps the type's default. props holds further
// fields in the station file's form, copied onto the record before anyone is told.
struct AddOptions {
  std::optional<std::string> name{};
  std::optional<V3> size{}, xyz{}, rpy{};
  std::optional<std::array<double, 3>> color{};
  std::optional<bool> fixed{};
  nlohmann::json props = nlohmann::json::object();
};

// What the grasp logic needs of a fitted tool, filled by the end-effector module. Unset members, or
// none answered, mean no such tool is fitted.
struct GraspToolSeam {
  // A fitted suction tool: whether its suction is on.
  std::function<std::optional<bool>(const RobotInstance&)> suction;
  // A fitted finger-gripper tool: its finger opening, 1 open … 0 closed (1 when none is set).
  std::function<std::optional<double>(const RobotInstance&)> handOpening;
  // A fitted suction tool that follows a digital output instead of the gripper command: that output.
  std::function<std::optional<int>(const RobotInstance&)> vacDO;
};

class SceneObjs {
public:
  // The containment margin of the grasp (m), the opening below which a closing gripper grasps and
  // the one above which it lets go.
  static constexpr double GRASP_MARGIN = 0.012, GRASP_BELOW = 0.5, RELEASE_ABOVE = 0.6;

  // Sets the main loop's scene step.
  explicit SceneObjs(SceneContext& e);
  SceneObjs(const SceneObjs&) = delete;
  SceneObjs& operator=(const SceneObjs&) = delete;

  // In creation order. The objects stay where they are in memory until they are removed, so the
  // pointers below (and those the bus carries) stay valid while the object is in the list.
  std::vector<std::unique_ptr<SceneObject>> list;
  SceneObject* sel = nullptr;   // the selected object
  SceneObject* held = nullptr;  // the part the active robot holds
  int nid = 1;                  // the next id
  std::optional<double> prevFrac;  // the gripper opening of the last update; none before the first
  M4 graspOffset;                  // the held part's pose in the TCP frame

  GraspToolSeam tools;
  // The keys of the station tree's picked entries ("comp:o" + id for an object). Filled by the
  // station browser; unset, nothing is picked there.
  std::function<std::vector<std::string>()> treePicked;
  // Cell logic after the grasp (belts carry their riders, sensors look). Filled by the cell module.
  std::function<void(double dt)> cell;
  // The robot that grasps, set by the controller's floor; unset, nothing is held or grasped.
  Hand* hand = nullptr;
  // Called with an object's id before it leaves the list; the work objects riding on it are
  // detached there (filled by the frames module).
  std::function<void(int id)> removing;

  // A new object of type with the creator's options, appended; emits "scene".
  SceneObject& add(std::string_view type, const AddOptions& options = {});
  // A record a creator built (modelling, paste, undo); an id of 0 takes the next one, any other id
  // keeps nid above it; an empty name becomes the type's default. Appended; emits "scene".
  SceneObject& add(SceneObject record);
  // The next id, taken: for creators that build the record first.
  int takeId() { return nid++; }
  // Work objects riding on o are detached first (keeping their world pose); o leaves the list, the
  // selection and the hand (digital input 0 drops with it); emits "scene". Not in the list: nothing.
  void remove(SceneObject& o);
  // A new station: no objects, nothing selected or held. nid keeps counting.
  void clear();
  // After a station is loaded: nid one more than the largest id, and never lower than before.
  void loaded();

  SceneObject* find(int id);
  const SceneObject* find(int id) const;
  // Answers the largest id, 0 without objects.
  int maxId() const;

  // Runs change (which edits the size) so that the corner with the lowest world X, Y and Z stays
  // where it was: the object grows toward +X, +Y and +Z of its own frame. A component kind then
  // recomputes its dependent sizes; vz becomes 0; "object:moved" when o is the selected one.
  void resize(SceneObject& o, const std::function<void(SceneObject&)>& change);
  // Placing by hand: the pose is set, vz becomes 0, "object:moved".
  void place(SceneObject& o, const V3& xyz, const V3& rpy);

  // Selection. o selected: "select:object" with it; none: "select:none".
  void select(SceneObject* o);
  static std::string key(const SceneObject& o) { return "comp:o" + std::to_string(o.id); }
  // Selected: o is sel, or the station tree has more than one entry picked and o's key is one.
  bool isSel(const SceneObject& o) const;
  // Every selected object, in list order.
  std::vector<SceneObject*> picked() const;

  // The active robot's gripper opening, 0 closed … 1 open; 1 when it cannot hold anything.
  double gripFrac() const;
  // Whether world point p lies inside o within the grasp margin.
  static bool tcpInside(const SceneObject& o, const V3& p);
  // A part the gripper may take: not fixed, not a fixture, not static, not being dragged.
  static bool graspable(const SceneObject& o);
  // What a gripper closing at world point tcp takes: the first graspable object containing it.
  SceneObject* graspCandidate(const V3& tcp) const;
  // Whether the hand is closed on nothing, so parts collide with it like obstacles: false with a
  // suction tool, true for a robot that cannot hold anything, else nothing held, no gripper motion
  // running and an opening below one half.
  bool handClosedEmpty() const;
  // Signed distance of o from a point in its own frame, through its component kind when it has one.
  static double sdf(const SceneObject& o, const V3& local);

  // Once per frame after the controller: suction on its output, release, follow, grasp, then the
  // cell logic. Without an active robot nothing happens; when another robot has become active the
  // held part is let go where it is. Allocates nothing.
  void update(double dt);

  // A curved fixture in front of the active robot, appended and selected.
  SceneObject& addFixture();

private:
  RobotInstance* robot() const;
  void release();
  void grasp(SceneObject& o, const M4& T);
  void setGripperInput(int v);

  SceneContext& e_;
  const RobotInstance* seenRobot_ = nullptr;  // prevFrac belongs to this robot
  Fk fk_;                                     // scratch for the TCP of each frame
};

}  // namespace vantor
