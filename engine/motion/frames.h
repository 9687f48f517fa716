#pragma once
// Reference frames for jogging and the station's work objects: named frames in which targets are
// taught and resolved. A work object may ride on a scene object, so moving the object moves every
// target taught in it; a conveyor work object takes its frame from conveyor tracking. Also the two
// pose-interpolation helpers every Cartesian path is built with.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/mat4.h"
#include "engine/core/pose.h"

namespace vantor {

struct MotionContext;
class RobotInstance;

// Rotation slerped from A's to B's at fraction s, translation interpolated linearly.
M4 slerpMat(const M4& A, const M4& B, double s);
// Angle (rad) of the rotation carrying A's orientation into B's.
double rotAngle(const M4& A, const M4& B);

// How the tool orientation of targets taught in a work object is taken: turning and tilting with
// it, one world orientation as taught, or one custom world orientation.
enum class WobjTool { turns, world, custom };

// A work object. Plain data: the clipboard and undo copy it as JSON.
struct WorkObject {
  std::string name{};
  V3 xyz{}, rpy{};               // world pose; for an attached one the pose at the last setPose
  std::optional<int> attach{};   // scene object id it rides on
  std::optional<Pose> rel{};     // its pose in that object's frame, once attached
  WobjTool tool = WobjTool::turns;
  std::optional<V3> toolRpy{};   // custom: the world tool orientation
  bool toolYaw = false;          // world/custom: still follow the work object's turn about world Z
  bool isAuto = false;           // made by AutoPath on a fixture
  std::optional<int> conv{};     // conveyor object id of a conveyor work object
  nlohmann::json extra = nlohmann::json::object();  // stored fields of a later build, written back as they came
};

class Frames {
public:
  // Follows the scene objects: work objects look their objects up and are detached from one that
  // is removed.
  explicit Frames(MotionContext& e);

  std::vector<WorkObject> user;
  std::string active = "world";  // "world", "base", "tool" or "user:{index}"

  // The world matrix of a scene object by id; none when the object is gone. Set to the scene
  // objects' lookup; unset, no object exists.
  std::function<std::optional<M4>(int id)> objectMat;
  // The frame of a conveyor work object whose conveyor exists; none otherwise. Filled by conveyor
  // tracking; unset, conveyor work objects resolve like any other.
  std::function<std::optional<M4>(const WorkObject&)> conveyorFrame;
  // How many targets are taught in a work object, and what to do when one is renamed (targets,
  // program text, teach template). Filled by the program module.
  std::function<int(const std::string& name)> targetsIn;
  std::function<void(const std::string& from, const std::string& to)> renamed;
  // Makes the work object the one teaching uses (the teach template's); filled by the program module.
  std::function<void(const std::string& name)> useForTeaching;

  // World matrix of a reference frame; "tool" is the TCP at the controller's reference.
  M4 mat(std::string_view name, const RobotInstance* rb) const;
  M4 mat(const RobotInstance* rb) const { return mat(active, rb); }
  WorkObject* byName(std::string_view n);
  const WorkObject* byName(std::string_view n) const;
  // As programs resolve wobj=: identity for "" and "wobj0", none for an unknown name.
  std::optional<M4> wobj(std::string_view n) const;
  // The id of the existing scene object u rides on.
  std::optional<int> objOf(const WorkObject& u) const;
  M4 wobjMat(const WorkObject& u) const;
  void setPose(WorkObject& u, const M4& W) const;
  void attach(WorkObject& u, std::optional<int> obj) const;
  std::string nextName() const;
  // The world rotation for a target in u (world matrix W) with pose orientation rpy, taught while
  // u's world rotation was wref; none when the target turns with the work object.
  std::optional<M4> toolRot(const WorkObject* u, const M4& W, const V3& rpy, const std::optional<V3>& wref) const;
  std::string label(std::string_view name) const;
  std::vector<std::string> list() const;

  // Renames work object i; refused with a toast for an empty, spaced, taken or reserved name.
  bool rename(size_t i, const std::string& name);
  // Deletes work object i, asking first when targets are taught in it; done(true) once deleted.
  void remove(size_t i, std::function<void(bool)> done = {});
  // Deletes work object i without asking (the caller has); the jog frame falls back to the world
  // when it was this one.
  void erase(size_t i);

private:
  MotionContext& e_;
};

// Heading of a matrix about world Z: of its X axis, or of its Y axis − π/2 when X points up.
double heading(const M4& M);
// text with every whole-word wobj=<from> (any case) rewritten to wobj=<to>.
std::string renameWobjInText(std::string_view text, std::string_view from, std::string_view to);

}  // namespace vantor
