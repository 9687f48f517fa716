#pragma once
// Snapping a pointer to exact points of the station: corners and curve ends, the middles of
// straight edges, centres, local origins, the nearest point of an edge, and the floor grid. The
// features are collected once and reused for up to a second until the station changes, since the
// search runs on every pointer move.
//
// Finding works on screen distances: the caller gives the pointer's ray and a projection of world
// points into the view's pixels, so the module stays free of the camera.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/bus.h"
#include "engine/scene/snap_features.h"

namespace vantor {

struct SceneContext;

// A world point's place in the view: pixels from the top left, and w <= 0 behind the eye.
struct SnapScreen {
  double x = 0, y = 0, w = 0;
};
using SnapProject = std::function<SnapScreen(const V3&)>;

struct SnapHit {
  V3 p;
  std::string kind;  // "end", "mid", "center", "origin", "edge", "grid", "surface"
  std::string label;
};

class Snap {
public:
  static constexpr double POINT_PX = 14, EDGE_PX = 10, CACHE_MS = 1000;
  static constexpr double GRID_MIN_MM = 0.1, GRID_MAX_MM = 10000;
  static constexpr double GRID_STEPS_MM[] = {1, 5, 10, 25, 50, 100};

  explicit Snap(SceneContext& e);

  bool end = false, edge = false, mid = false, center = false, origin = false, grid = false;
  double gridStep = 0.01;  // m
  // Features of the floors above this one (work objects, targets, robot bases), added on collect.
  std::function<void(SnapFeatures&)> more;

  // Any of the point snaps (the grid aside) is on.
  bool on() const { return end || edge || mid || center || origin; }
  // The flag by its name ("end", "edge", "mid", "center", "origin", "grid"); null for another name.
  bool* flag(const std::string& name);
  // Flips a flag and tells the views; the ribbon, the view menu and the view bar all read the same flag.
  void toggle(const std::string& name);
  // A step in mm from the grid menu: stored in metres, grid snap turned on.
  void setGridMM(double mm);
  // "Snap grid: " and the step in mm.
  std::string gridLabel() const;

  // The station's features, from the cache while it is fresh; excluding an object always collects
  // afresh (the gizmo drags it, so it must not snap to itself).
  const SnapFeatures& features(int exclude = 0);
  void markStale() { stale_ = true; }

  // The first kind that has a candidate near the pointer (x, y), in the order end, mid, center,
  // origin, edge; only kinds whose flag is on count.
  std::optional<SnapHit> find(const SnapFeatures& f, const V3& rayOrigin, const V3& rayDir, double x, double y,
                              const SnapProject& project) const;
  // A floor point on the grid: x and y rounded to the step, z = 0.
  V3 onGrid(const V3& p) const;
  // The point a click takes: a snap when one is on and near, else the surface point, put on the
  // grid when it is a floor hit and the grid is on.
  std::optional<SnapHit> pick(const V3& rayOrigin, const V3& rayDir, double x, double y, const SnapProject& project,
                              std::optional<V3> surface, bool floor, int exclude = 0);

private:
  SceneContext& e_;
  SnapFeatures cache_, fresh_;
  double cachedAt_ = -1e300;
  bool stale_ = true;
  std::vector<ScopedSubscription> subs_;
};

}  // namespace vantor
