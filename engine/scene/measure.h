#pragma once
// Measuring in the view: point-to-point distances, the angle at a corner, the diameter of the
// circle through three points and the minimum distance between two robots or objects. Results stay
// (drawn in the view with their labels) until they are cleared; the mode stays on for the next
// measurement of the same kind.
//
// Robots are measured by their collision spheres, which live on a floor above this one: the
// caller fills robotSpheres.
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/vec3.h"
#include "engine/robot/robot_spheres.h"

namespace vantor {

struct SceneContext;
struct SceneObject;
class Units;

struct MeasureCircle {
  V3 c, n;
  double r = 0;
};

struct MeasureResult {
  std::string kind;  // "p2p", "angle", "diam", "min"
  std::string title;
  std::vector<V3> points;
  V3 at;  // where the label goes
  std::string text, second;
  std::optional<MeasureCircle> circle;
  double value = 0;  // metres, or radians for an angle
};

// A thing picked for the minimum distance.
struct MeasurePick {
  std::string kind;  // "obj" or "robot"
  int obj = 0;       // the object's id
  std::string robot;  // the robot's library key
  std::string name;
  V3 hit;
};

class Measure {
public:
  static constexpr const char* MODES[] = {"p2p", "angle", "diam", "min"};

  explicit Measure(SceneContext& e) : e_(e) {}

  std::string mode;  // empty: not measuring
  std::vector<V3> pts;
  std::vector<MeasurePick> picks;
  std::optional<V3> hover;
  std::vector<MeasureResult> results;

  // A robot's collision spheres in the world, by library key.
  std::function<std::vector<Sphere>(const std::string& robot)> robotSpheres;
  // Called before a mode starts: the view turns any freehand gizmo off.
  std::function<void()> starting;

  static size_t needed(const std::string& mode);
  static std::string title(const std::string& mode);
  // What the next click should hit, for the toast: "Measure: click … (Esc cancels)".
  std::string request() const;

  // Starts mode; the running mode again stops it.
  void start(const std::string& mode);
  // Esc: the mode stops, the results stay.
  void stop();
  // Removes every result and stops the mode.
  void clear();
  // "Clear the measurement" or "Clear {n} measurements".
  std::string clearLabel() const;

  // A point picked in the view for p2p, angle or diam; none: "Click on something in the view".
  void clickPoint(const std::optional<V3>& p);
  // A thing picked for min; none: "Click on a robot or an object".
  void clickThing(const std::optional<MeasurePick>& pick);

  // The measurements themselves; vantor::Error with the user's message when they cannot be made.
  static MeasureResult distance(const V3& a, const V3& b, const Units& u);
  static MeasureResult angle(const V3& corner, const V3& a, const V3& b);
  static MeasureResult diameter(const V3& a, const V3& b, const V3& c, const Units& u);
  MeasureResult minimum(const MeasurePick& a, const MeasurePick& b) const;

  // The smallest gap between two objects, sampled on a's box surface, with the two points.
  struct Gap {
    double d = INFINITY;
    V3 pa, pb;
  };
  static Gap objectGap(const SceneObject& a, const SceneObject& b);

private:
  void finish(MeasureResult r);
  void ask();

  SceneContext& e_;
};

}  // namespace vantor
