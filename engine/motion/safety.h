#pragma once
// The safety monitor of the active robot. After every controller update check() collects the
// violations in a fixed order and protective-stops the robot with the first: a link crossing a
// safety plane, the TCP crossing a plane or leaving the workspace box, the tool tip inside an object, two links of the robot
// touching, a link hitting a scene object, a joint over its speed limit (effort mode) or over its
// torque limit. Collisions are tested on the sphere model of sphere_set.h, which the fleet and the
// renderer use for every robot of the station. Joint position limits are not watched: every motion
// generator clamps to them.
//
//   sphere_set.h     SphereSet, touch, boundOf, WorldSpheres
//   safety_panel.h   the Safety panel's texts and operations
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/vec3.h"
#include "engine/motion/sphere_set.h"

namespace vantor {

struct MotionContext;
class RobotInstance;
class SceneObjs;

struct SafetyPlane {
  std::string name;
  V3 p;  // a point on the plane, m
  V3 n;  // the safe side's direction (normalised where it is used)
  bool on = true;
};

// The TCP workspace box in world coordinates.
struct SafetyBox {
  bool on = false;
  V3 min{-0.6, -0.6, -0.05};
  V3 max{0.6, 0.6, 0.9};
};

// What the monitor needs of a fitted pointer or tool, filled by the end-effector module. Unset
// members mean the robot carries its own gripper and no link is removed.
struct FittedToolSeam {
  // A pointer or an imported tool is mounted (not the robot's own gripper).
  std::function<bool(const RobotInstance&)> fitted;
  // The link lies below the tip and was removed by the fitted tool.
  std::function<bool(const RobotInstance&, std::string_view link)> removed;
};

class Safety {
public:
  static constexpr double TCP_TOL = 0.0005;       // m: the tool point is checked exactly, within this
  static constexpr double SELF_MARGIN = 0.002;    // m: self-collision contact margin
  static constexpr double PLANE_FRAC = 0.6;       // a sphere closer to a plane than this × r crosses it
  static constexpr double SCENE_FRAC = 0.7;       // a sphere centre nearer an object than this × r hits it
  static constexpr double SPEED_OVER = 1.1;       // × the velocity limit
  static constexpr double TORQUE_OVER = 1.001;    // × the effort limit

  // Fills the controller's safety seam. The scene objects (built after the monitor) are only read
  // by check().
  explicit Safety(MotionContext& e);
  Safety(const Safety&) = delete;
  Safety& operator=(const Safety&) = delete;

  std::vector<SafetyPlane> planes{{"Floor", {0, 0, 0}, {0, 0, 1}, true}};
  SafetyBox box;
  bool selfCollision = true;
  bool sceneCollision = true;
  bool speedCheck = true;  // effort mode only

  std::vector<std::string> links;  // monitored links of the active robot: with spheres, not removed
  std::set<std::string> acm;       // allowed pairs "a|b", names sorted
  std::vector<std::string> hits;   // messages of the last check, in check order
  std::set<std::string> hitLinks;  // links involved in those violations
  WorldSpheres worldSpheres;       // the active robot's spheres at its measured joints, last check
  std::optional<std::vector<std::string>> recoverSet;
  uint64_t hitsSerial = 0;         // incremented whenever hits or hitLinks change

  FittedToolSeam tool;

  // For the robot becoming active: the monitored links and the allowed-collision set (pairs on the
  // same or adjacent segments, and pairs touching at the home joints); clears recoverSet.
  void build(RobotInstance& rb);
  // The same with the current joints taken as home (the robot's home is kept): the Safety panel's
  // "Re-learn touching pairs". Answers the number of allowed pairs.
  size_t relearn();

  // World sphere sets at joints q: the monitored links for the active robot, else every link with
  // spheres that is neither removed nor hidden. The form with out reuses its storage (and its
  // forward-kinematics buffers), so a repeated call for the same robot allocates nothing.
  WorldSpheres spheresAt(const RobotInstance& rb, std::span<const double> q);
  void spheresAt(const RobotInstance& rb, std::span<const double> q, WorldSpheres& out);

  // Whether the active robot at joints q crosses an enabled safety plane (links from segment 1 on)
  // or, with self collision on, touches itself outside the allowed pairs: the monitor's own tests of
  // a posture, for choosing among configurations. Always false for another robot.
  bool postureHits(const RobotInstance& rb, std::span<const double> q);

  // The contacts present now are tolerated until every hit has cleared (the controller's Reset).
  void recover();
  // The per-frame check of the active robot at its measured joints; nothing without a robot or in
  // an emergency stop. Stops the robot on the first hit unless it is stopped or disabled. Allocates
  // nothing while the hits stay the same.
  void check();

private:
  struct Pair {
    int a, b;  // indices into worldSpheres.links
  };
  void learn(const RobotInstance& rb, std::span<const double> home);
  void layout(const RobotInstance& rb);
  bool monitored(const RobotInstance& rb, const std::string& link, bool active) const;
  // Appends a message to the scratch list (reusing its strings' storage).
  std::string& addHit();
  void mark(int li);
  void checkPlanes();
  void checkToolPoint(const RobotInstance& rb, const SceneObjs& objs);
  void checkSelf();
  void checkScene(const SceneObjs& objs);
  void checkSpeed(const RobotInstance& rb);
  void checkTorque(const RobotInstance& rb);
  void publish(const RobotInstance& rb);

  MotionContext& e;
  const RobotInstance* built_ = nullptr;
  uint64_t builtVersion_ = 0;
  std::vector<int> linkIdx_;     // kinematics link index of every monitored link
  std::vector<Pair> selfPairs_;  // monitored pairs not in acm
  std::vector<double> effort_;   // per degree of freedom: its effort limit, 0 without
  int lastSeg_ = -1;

  std::vector<std::string> scratch_;  // this check's messages; only the first scratchN_ count
  size_t scratchN_ = 0;
  std::vector<int> marked_;           // link indices marked by this check
  std::vector<int> shownMarks_;       // those behind hitLinks
  WorldSpheres posture_;              // postureHits' spheres, apart from the last check's
};

}  // namespace vantor
