#pragma once
// The conveyor's record (cv) and its geometry: a straight belt along +x, or a curved one turning
// left about a centre. The object's frame is its bounding-box centre, the belt top at +H/2. Paths
// are measured along the belt's centre line from its start; lat is sideways, positive to the left.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/mat4.h"
#include "engine/core/vec3.h"
#include "engine/scene/curve.h"

namespace vantor {

struct SceneObject;

struct ConveyorFeed {
  bool on = false;
  std::optional<nlohmann::json> part;  // the fed part's record without id, pose and marks
  double yaw = 0;                      // its turn about the belt's Z
  std::optional<int> src;              // the part it was taken from
  double pitch = 300;                  // mm
  int max = 0;                         // copies; 0 = no limit
  bool sink = false;                   // remove copies at the end
};

struct ConveyorTrack {
  double start = 300;   // mm along the belt where the start window begins
  double window = 200;  // mm
};

struct ConveyorData {
  std::string kind = "straight";  // "straight" or "curved"
  double len = 2, width = 0.4, height = 0.75;  // m
  double radius = 0.8, angle = 90;             // curved: m, degrees
  double speed = 200, acc = 500;               // mm/s, mm/s²
  bool rev = false;
  std::string run = "program";  // "program", "always", "manual", "do"
  int doOut = 1;                // the output for "do" (stored as "do")
  int di = -1;                  // end sensor input 1 … 7, -1 none
  bool on = false;              // manual: running
  ConveyorFeed feed;
  ConveyorTrack track;

  // Simulation state, never stored.
  double v = 0;      // belt speed now, m/s
  double phase = 0;  // m travelled, signed
  double feedD = 0;  // feed distance since the last copy, m
  int feedN = 0;     // copies made
};

// Side rail, belt thickness limits and the other fixed dimensions, m.
inline constexpr double CONVEYOR_RAIL = 0.03, CONVEYOR_BELT = 0.03, CONVEYOR_FRAME = 0.1, CONVEYOR_LEG = 0.05;

nlohmann::json toJson(const ConveyorData& c);
// Fields present in j are checked and applied; a bad one throws vantor::Error naming "cv.{field}".
void applyJson(ConveyorData& c, const nlohmann::json& j);

// Geometry of one belt in its object's frame.
class BeltPath {
public:
  explicit BeltPath(const ConveyorData& c);

  double length() const { return len_; }
  // The box size the belt needs (x, y) with the height as z.
  V3 size() const { return size_; }
  // A point on the belt top at distance s from the start and lat sideways, with its heading (rad).
  V3 point(double s, double lat) const;
  double heading(double s) const;
  // Where a local point lies: distance along, sideways, and whether within the curve's angle + 0.2 rad.
  struct Where {
    double s, lat;
    bool inAngle;
  };
  Where where(const V3& local) const;
  bool curved() const { return curved_; }
  double radius() const { return radius_; }
  V2 centre() const { return centre_; }

private:
  bool curved_;
  double len_, radius_, angle_, half_;
  V2 centre_;  // curved: the arc centre in the object's frame
  V3 size_;
};

// The belt pose in the world at distance u along the running direction and lat sideways: on the
// belt top, X along the running direction, Z up.
M4 beltPose(const SceneObject& conveyor, double u, double lat);
// u of a distance s from the start, and back (the same map both ways).
double runningU(const ConveyorData& c, double path, double s);

}  // namespace vantor
