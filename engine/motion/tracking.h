#pragma once
// Conveyor tracking: each conveyor may have a work object that moves with its belt. wait_wobj
// connects it to the part furthest along in the conveyor's start window; from then on the work
// object's frame follows the belt (not the part, so it keeps going when the part is picked up)
// until drop_wobj, a program stop or a station load returns it to the start window.
#include <map>
#include <optional>
#include <string>

#include "engine/core/mat4.h"

namespace vantor {

struct MotionContext;
struct SceneObject;
struct WorkObject;

struct TrackConn {
  int conv = 0;
  double u0 = 0;   // m along the belt at connection
  double ph0 = 0;  // belt phase then
  double lat = 0;  // sideways offset
};

class Tracking {
public:
  // Becomes the frames' conveyor-frame lookup.
  explicit Tracking(MotionContext& e);
  Tracking(const Tracking&) = delete;
  Tracking& operator=(const Tracking&) = delete;

  std::map<std::string, TrackConn> conn;  // by lower-case work object name

  // Creates the conveyor's work object ("cnv" + the first free number); answers its name.
  std::string enable(SceneObject& conveyor);
  // Drops its connection and deletes its work object.
  void disable(SceneObject& conveyor);
  // The conveyor's work object, null when tracking is off for it.
  WorkObject* wobjOf(const SceneObject& conveyor);

  // The frame of a conveyor work object; none when its conveyor is gone.
  std::optional<M4> frame(const WorkObject& u) const;
  bool connected(const std::string& wobj) const;
  // True once connected (at once when it already is). Throws vantor::Error when its conveyor is gone.
  bool wait(const std::string& wobj);
  void drop(const std::string& wobj);
  // Every connection ends and the used marks are cleared (a program stop, a station load).
  void dropAll();

private:
  MotionContext& e_;
};

}  // namespace vantor
