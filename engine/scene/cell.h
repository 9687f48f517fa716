#pragma once
// Cell logic: belts that carry the parts lying on them, feed copies of a part and report a part
// waiting at their end on a digital input, and sensor boxes that set an input while something is
// inside (and may stop the belt under them, count and mark parts, start a path). Stepped once per
// frame by the scene objects, after the grasp.
//
//   conveyor.h   the conveyor record and its belt geometry
//   sensor.h     the sensor record
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/mat4.h"

namespace vantor {

struct SceneContext;
struct SceneObject;

// Where beltSpot puts a part: at a distance along the running direction, at the start (lead +
// 2 mm from the start end), or where it is when it already lies over the belt.
struct BeltSpotOptions {
  std::optional<double> u{};    // m along the running direction
  bool atStart = false;
  std::optional<double> yaw{};  // its turn about the belt's Z; none keeps its own
  bool wait = false;         // busy: answer false instead of pushing it further along
};

class Cell {
public:
  static constexpr double QUEUE_GAP = 0.004, ON_BELT = 0.008, PUSH_STEP = 0.005;

  explicit Cell(SceneContext& e);
  Cell(const Cell&) = delete;
  Cell& operator=(const Cell&) = delete;

  // Whether a program is running, for belts that run with it; filled by the program floor.
  std::function<bool()> programRunning;
  // Runs a path by name when no program is running; false when it does not exist. Filled by the
  // program floor; unset, sensors start no path.
  std::function<bool(const std::string& path)> runPath;
  // Opens the conveyor's or sensor's settings in the side panel; filled by the studio.
  std::function<void(SceneObject&)> openSettings;

  // One frame: belt speeds, riders, feeds, then sensors. Allocates nothing in the steady state.
  void update(double dt);
  // Whether the belt runs now by its settings and the sensors that stop it.
  bool runs(const SceneObject& conveyor) const;

  // Puts part upright on the belt. Throws vantor::Error when it is wider than the belt or there is
  // no room; false when busy with wait.
  bool beltSpot(SceneObject& conveyor, SceneObject& part, const BeltSpotOptions& options = {});
  // Places a part on the conveyor where it lies (or at the start) with the user's message.
  void addObject(SceneObject& conveyor, SceneObject& part);
  // The feed takes this part as its template.
  void feedPart(SceneObject& conveyor, const SceneObject& part);
  // A copy at the start now; false when the start is busy or no part is set.
  bool feedOne(SceneObject& conveyor);
  // A copy of the feed's part where the tracking work object waits, to teach targets on it.
  // Throws vantor::Error "Choose the part to feed first" without one, or when there is no room.
  SceneObject& putAtStartWindow(SceneObject& conveyor);
  // Removes the conveyor's fed copies.
  void clearCopies(SceneObject& conveyor);
  // A program started from the stopped state: copies removed, feed and sensor counters back to 0.
  void freshRun();

  // The parts on a belt now: id, distance along the running direction of the centre, sideways.
  struct Rider {
    SceneObject* o;
    double u, lat, hx;
  };
  const std::vector<Rider>& riders(const SceneObject& conveyor);

private:
  void ramp(SceneObject& c, double dt);
  void ride(SceneObject& c, double dt);
  void feed(SceneObject& c, double dt);
  void look(SceneObject& s);
  bool stoppedBySensor(const SceneObject& c) const;
  void setInput(int i, int v);

  SceneContext& e_;
  std::vector<Rider> riders_;  // scratch, reused every frame
  std::vector<int> seen_;      // scratch
};

// Half the object's extent along a world-space unit direction, from its box and rotation.
double halfExtent(const SceneObject& o, const V3& dir);
// Whether sensors see o: its own detectable flag when set, else parts that are neither obstacles
// nor fixtures; never sensors or curves.
bool detectable(const SceneObject& o);
// Types that ride a belt and that a feed may copy.
bool ridesBelt(const SceneObject& o);

}  // namespace vantor
