#pragma once
// The orbit camera of the 3D view: an eye on a sphere about a target point, Z up, with animated
// moves, perspective and orthographic projections, and the mapping between view pixels and world
// rays. Pure math (no GL): the renderer copies view, proj and viewProj into its Scene each frame.
#include <optional>

#include "engine/core/clock.h"
#include "engine/core/mat4.h"
#include "engine/core/vec3.h"

namespace vantor {

// Where an animation goes; a field left out keeps its current value.
struct CameraGoal {
  std::optional<double> az, el, radius;
  std::optional<V3> target;
};

struct CameraRay {
  V3 origin, dir;  // dir is unit length
};

// A point on screen in the view's own pixel coordinates (origin top left, y down) and its clip w:
// w <= 0 means the point lies behind the eye.
struct ScreenPoint {
  double x = 0, y = 0, w = 0;
};

class Camera {
public:
  static constexpr double MIN_R = 0.03, MAX_R = 500;
  static constexpr double DEFAULT_ANIM_MS = 450;

  // Animations run on clock, which must outlive the camera.
  explicit Camera(const Clock& clock) : clock_(clock) {}

  double az = -0.8;  // azimuth about world Z, radians
  double el = 0.45;  // elevation above the XY plane; free to pass over the top and under the floor
  double radius = 1.5;
  V3 target{0, 0, 0.3};
  V3 eye;            // refreshed by update
  bool ortho = false;
  double fov = 45;   // vertical field of view, degrees
  double aspect = 1;
  // The view's size in its own pixel coordinates, for ray and project.
  double width = 600, height = 600;

  M4 view, proj, viewProj;

  // The eye for the current az, el, radius and target (eye itself changes only in update).
  V3 eyeNow() const;
  // Continuous at every elevation, upside down included, so the view never flips at the poles.
  V3 up() const;
  // Unit vector from the eye towards the target.
  V3 forward() const;
  double nearPlane() const;
  double farPlane() const;

  // Once per frame: advances the animation, wraps el, clamps radius, sets eye and the matrices.
  void update(double aspect);
  // Animates from the current values to goal over ms (450 ms when not given).
  void animateTo(const CameraGoal& goal, std::optional<double> ms = std::nullopt);
  // Direct manipulation by the user stops a running animation where it is.
  void cancelAnimation() { anim_.reset(); }
  bool animating() const { return anim_.has_value(); }

  // The world ray through view pixel (x, y), for perspective and orthographic alike.
  CameraRay ray(double x, double y) const;
  ScreenPoint project(const V3& p) const;

private:
  struct Anim {
    double start = 0, duration = DEFAULT_ANIM_MS;
    double az0 = 0, el0 = 0, r0 = 0;
    V3 t0;
    double daz = 0, del = 0, r1 = 0;
    V3 t1;
  };

  const Clock& clock_;
  std::optional<Anim> anim_;
};

// a wrapped into (-pi, pi]: atan2(sin a, cos a).
double wrapAngle(double a);

}  // namespace vantor
