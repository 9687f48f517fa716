#pragma once
// The move/rotate handles of the 3D view: picking a handle with a ray, dragging it (the active
// robot's TCP through the controller, or the selected scene objects), and the readout of the drag.
// Placement is computed by place() from the TCP pose; drawing is gizmo_draw.h's.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/mat4.h"
#include "engine/render/camera.h"

namespace vantor {

struct Engine;
struct SceneObject;

// One row of the readout card: axis letter (empty: none), value in display units, its unit, and
// whether it is an angle.
struct ReadoutRow {
  std::string axis;
  double value = 0;
  std::string unit;
  bool rot = false;
};

struct Readout {
  std::string info;  // the readout text; the snapped centre drag shows only this
  std::vector<ReadoutRow> box;
  std::string why;   // the refusal reason of the last step, empty when it was accepted
};

// A running turn: its axis, the unit start direction and the angle reached (rad).
struct GizmoTurn {
  V3 n, d0;
  double angle = 0;
};

class Gizmo {
public:
  static constexpr double ARC = 0.78;
  // Axis colours and the card's place relative to the pointer.
  static constexpr std::array<float, 3> COLORS[3] = {{0.92f, 0.22f, 0.22f}, {0.22f, 0.75f, 0.32f}, {0.22f, 0.45f, 0.98f}};

  Gizmo(Engine& e, Camera& camera) : e_(e), camera_(camera) {}

  bool on = false;
  std::string mode = "all";       // "all", "move", "rotate"
  std::string space = "world";    // "tool", "base", "world"
  std::string freehand = "off";   // "off", "tcp", "move", "rotate"
  bool tcpOn = false;
  std::string hover;              // handle under the pointer, empty for none
  double size = 0.1;              // as last placed
  V3 center;
  std::array<V3, 3> axes{V3{1, 0, 0}, V3{0, 1, 0}, V3{0, 0, 1}};
  // While the centre is dragged: the point it snaps to for this ray, if any; dragged is the object
  // moved (null for the TCP), whose own features must not count.
  std::function<std::optional<V3>(const CameraRay& ray, const SceneObject* dragged)> centreSnap;

  // The object the gizmo acts on; null for the active robot's TCP.
  SceneObject* obj() const;
  bool dragging() const { return drag_.has_value(); }
  const std::string& dragHandle() const;
  const Readout& readout() const { return readout_; }
  // The turn of a rotation drag, for the rotation disc; none for other drags.
  std::optional<GizmoTurn> turn() const;
  // "Offset" for moves, "Rotation" for turns.
  std::string readoutTitle() const;

  // Axes of a TCP drag at tool-centre pose T for the current space.
  std::array<V3, 3> frameAxes(const M4& T) const;
  // Whether the gizmo shows, with size, centre and axes set for this frame; T is the TCP pose.
  bool place(const M4& T);
  // The handle the ray catches, empty for none (uses the last placement).
  std::string pick(const CameraRay& ray) const;
  // Starts dragging handle; false when it cannot (no robot and no object).
  bool begin(const std::string& handle, const CameraRay& ray);
  // One drag step; fine scales the motion by 0.2.
  void move(const CameraRay& ray, bool fine);
  void end();
  // Switches the studio mode; the current one again switches it off.
  void setFreehand(const std::string& m);
  void setMode(const std::string& m);
  void setSpace(const std::string& s);

private:
  struct Follower {
    SceneObject* obj;
    M4 start;
  };
  struct Drag {
    std::string handle;
    M4 T0;
    std::array<V3, 3> axes;
    V3 c0;
    SceneObject* obj = nullptr;
    std::vector<Follower> others;
    V3 n;           // plane normal (centre, rotation, plane square)
    V3 grab;        // grab offset in the plane
    V3 d0;          // rotation: unit start direction
    double prevRaw = 0;
    int turns = 0;
    double s0 = 0;  // arrow: axis parameter at the start
    double bias = 0;
    V3 planeBias;
    // The last accepted candidate.
    M4 lastT;
    double lastAngle = 0, lastD = 0;
    V3 lastVec;
    double depthLen = 0;  // gizmo size fixed at the start
  };

  int axisOf(const std::string& handle) const;
  std::optional<V3> planeHit(const CameraRay& ray, const V3& point, const V3& n) const;
  // The arrow axis parameter of the closest approach between the ray and the axis line.
  std::optional<double> axisParam(const CameraRay& ray, const V3& c, const V3& a) const;
  double lenAt(const V3& p) const;
  bool apply(const M4& T);
  void setRows(double a, double b, bool rot, int ka, int kb, int count);

  Engine& e_;
  Camera& camera_;
  std::optional<Drag> drag_;
  Readout readout_;
};

}  // namespace vantor
