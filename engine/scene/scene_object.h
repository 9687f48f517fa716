#pragma once
// The scene-object record: one per object of the work cell that is not a robot or a tool (parts,
// obstacles, fixtures, curves, extrusions, cell components). The module that owns the list, the
// selection and the grasp logic builds on this record; the modelling functions read and fill it.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/pose.h"
#include "engine/description/mesh.h"
#include "engine/scene/conveyor.h"
#include "engine/scene/curve.h"
#include "engine/scene/sensor.h"

namespace vantor {

// A mesh built from an object's shape and kept on the object until the shape it was built from
// changes. The key holds the numbers the shape depends on; the renderer re-uploads when soup changes.
struct ShapeMeshCache {
  std::array<double, 4> key{};
  std::shared_ptr<const TriangleSoup> soup;
};

struct SceneObject {
  int id = 0;                  // unique in the station
  std::string type;            // "box", "cylinder", "sphere", "cone", "pyramid", "wave", "curve", "extrude", …
  std::string name;            // shown everywhere
  V3 size{0.04, 0.04, 0.04};   // bounding size L (x), W (y), H (z) in the object's frame, metres
  V3 xyz;                      // object frame in the world
  V3 rpy;
  std::array<double, 3> color{0.29, 0.56, 0.89};
  bool fixed = false;    // obstacle: fixed in place, the robot stops if it touches it, never grasped
  bool fixture = false;  // not a part: never grasped, no part/obstacle choice
  std::optional<bool> isStatic;  // stored as "static": never grasped
  std::optional<std::string> lib;  // the component kind or library item it came from

  // Kind data of the modelling kinds. Cell components add theirs next to these.
  std::optional<Curve> curve;  // "curve"
  std::vector<V2> prof;        // "extrude": the closed outline, counter-clockwise
  double h = 0;                // "extrude": height; a flat surface has 0.001
  bool sheet = false;          // "extrude": a surface rather than a solid
  bool sharp = false;          // "extrude": its curve had exact corners
  std::optional<double> sides;  // "pyramid": corners of the base

  std::optional<ConveyorData> cv;  // "conveyor"
  std::optional<SensorData> sv;    // "sensor"
  std::optional<bool> detectable;  // whether sensors see it; unset: parts are seen
  bool done = false;               // marked by a sensor

  std::optional<int> spawned;  // id of the conveyor that fed this part; such parts are never stored
  std::optional<double> vz;    // reset to 0 whenever the object is placed by hand
  // Stored fields this build does not know (written by a later one), kept to be written back as they
  // came, so opening and saving a station never loses them.
  nlohmann::json extra = nlohmann::json::object();

  // Transient: never stored, never part of undo.
  bool dragging = false;  // the gizmo is dragging it
  bool grasped = false;   // the gripper holds it
  bool trk = false;       // conveyor tracking connected a work object to it
  mutable ShapeMeshCache meshCache;

  // The pose matrix, built from xyz and rpy each time it is asked for.
  M4 mat() const { return poseMat(xyz, rpy); }
};

// Size of a new object of this type: "box" 0.05³, "cylinder" 0.04 × 0.04 × 0.08, "wave"
// 0.18 × 0.10 × 0.06, "cone" 0.06 × 0.06 × 0.08, anything else 0.04³.
V3 defaultSize(std::string_view type);

// A new object with every default a creator starts from: the name is the type (or "fixture" for a
// "wave"), an underscore and the id; it stands at (0.3, 0.1, H / 2); a "wave" is a light-grey fixture.
SceneObject newSceneObject(std::string_view type, int id);

}  // namespace vantor
