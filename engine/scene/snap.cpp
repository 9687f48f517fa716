/*
 * Finds the point a pointer means, from features gathered by SnapCollect and the more hook. pick
 * asks features for the list, lets find search it by screen distance, and falls back to the
 * surface point or the floor grid. Bus events only mark the cache stale; the gathering waits until
 * the next call that needs it. While an object is excluded, a separate list is rebuilt on every
 * call and the cache is left alone.
 */
#include "engine/scene/snap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/bus_events.h"
#include "engine/core/number_format.h"
#include "engine/scene/scene_context.h"

namespace vantor {

namespace {

struct Nearest {
  const SnapPoint* best = nullptr;
  V3 p;
  double d = INFINITY;
};

// A point behind the eye gets an infinite distance, so it never passes a pixel limit.
double screenDist(const SnapScreen& s, double x, double y) { return s.w > 0 ? std::hypot(s.x - x, s.y - y) : INFINITY; }

std::optional<SnapHit> nearestOf(const std::vector<SnapPoint>& pts, double x, double y, const SnapProject& project,
                                 const char* kind) {
  const SnapPoint* best = nullptr;
  // Starting at the limit makes it part of the search: a point exactly 14 pixels away still
  // counts. Because of the <= below, the later of two equally near points wins.
  double bestD = Snap::POINT_PX;
  for (const SnapPoint& p : pts) {
    const double d = screenDist(project(p.p), x, y);
    if (d <= bestD) {
      bestD = d;
      best = &p;
    }
  }
  if (!best) return std::nullopt;
  return SnapHit{best->p, kind, best->label};
}

// The point of segment ab nearest to the line o + t d (d unit length): the closest approach of
// the two lines, clamped to the segment.
V3 closestOnSegment(const V3& a, const V3& b, const V3& o, const V3& d) {
  const V3 w = b - a, r = a - o;
  // Removing the parts along d leaves the problem in the plane across the ray, where the ray is a
  // single point. This holds only for a unit d.
  const V3 wp = w - d * V3::dot(w, d), rp = r - d * V3::dot(r, d);
  const double ww = V3::dot(wp, wp);
  // A segment parallel to the ray shrinks to nothing in that plane; its start a is then used
  // instead of dividing by almost zero.
  const double s = ww > 1e-24 ? std::clamp(-V3::dot(rp, wp) / ww, 0.0, 1.0) : 0.0;
  return a + w * s;
}

}  // namespace

Snap::Snap(SceneContext& e) : e_(e) {
  for (std::string_view name : {ev::scene, ev::objectMoved, ev::programTargets, ev::wobj3, ev::station, ev::viewChanged})
    subs_.emplace_back(e_.bus.on(name, [this] { stale_ = true; }));
}

bool* Snap::flag(const std::string& name) {
  if (name == "end") return &end;
  if (name == "edge") return &edge;
  if (name == "mid") return &mid;
  if (name == "center") return &center;
  if (name == "origin") return &origin;
  if (name == "grid") return &grid;
  return nullptr;
}

void Snap::toggle(const std::string& name) {
  if (bool* f = flag(name)) {
    *f = !*f;
    // Robot bases join the features only while origins are snapped.
    stale_ = true;
    e_.bus.emit(ev::viewChanged);
  }
}

void Snap::setGridMM(double mm) {
  gridStep = mm / 1000;
  grid = true;
  e_.bus.emit(ev::viewChanged);
}

std::string Snap::gridLabel() const { return "Snap grid: " + nf(gridStep * 1000) + " mm"; }

const SnapFeatures& Snap::features(int exclude) {
  // The returned reference is to fresh_, which the next call with an exclusion clears and refills.
  if (exclude) {
    fresh_.clear();
    SnapCollect::scene(e_.sceneObjs, e_.looseTools, exclude, fresh_);
    if (more) more(fresh_);
    return fresh_;
  }
  const double now = e_.clock.nowMs();
  // The last test covers a clock that has gone backwards, which would otherwise keep an old cache
  // until time caught up.
  if (stale_ || now - cachedAt_ > CACHE_MS || now < cachedAt_) {
    cache_.clear();
    SnapCollect::scene(e_.sceneObjs, e_.looseTools, 0, cache_);
    if (more) more(cache_);
    cachedAt_ = now;
    stale_ = false;
  }
  return cache_;
}

std::optional<SnapHit> Snap::find(const SnapFeatures& f, const V3& rayOrigin, const V3& rayDir, double x, double y,
                                  const SnapProject& project) const {
  // Kinds are tried by rank, not by distance: an end 13 pixels away beats an edge 1 pixel away.
  if (end)
    if (auto hit = nearestOf(f.ends, x, y, project, "end")) return hit;
  if (mid) {
    const SnapSeg* best = nullptr;
    double bestD = POINT_PX;
    for (const SnapSeg& s : f.lines) {
      const double d = screenDist(project((s.a + s.b) * 0.5), x, y);
      if (d <= bestD) {
        bestD = d;
        best = &s;
      }
    }
    if (best) return SnapHit{(best->a + best->b) * 0.5, "mid", best->label + " mid"};
  }
  if (center)
    if (auto hit = nearestOf(f.centers, x, y, project, "center")) return hit;
  if (origin)
    if (auto hit = nearestOf(f.origins, x, y, project, "origin")) return hit;
  if (edge) {
    // closestOnSegment needs a unit direction, and the caller's ray may have any length.
    const V3 d = V3::normalize(rayDir);
    std::optional<SnapHit> best;
    double bestD = EDGE_PX;
    for (const SnapSeg& s : f.segs) {
      const V3 p = closestOnSegment(s.a, s.b, rayOrigin, d);
      const double dist = screenDist(project(p), x, y);
      if (dist <= bestD) {
        bestD = dist;
        best = SnapHit{p, "edge", s.label};
      }
    }
    if (best) return best;
  }
  return std::nullopt;
}

V3 Snap::onGrid(const V3& p) const {
  // A step of zero or less would break the division, so 0.01 m stands in. With that step x = 0.237
  // becomes 24 steps, 0.24.
  const double s = gridStep > 0 ? gridStep : 0.01;
  return {std::round(p.x / s) * s, std::round(p.y / s) * s, 0};
}

std::optional<SnapHit> Snap::pick(const V3& rayOrigin, const V3& rayDir, double x, double y, const SnapProject& project,
                                  std::optional<V3> surface, bool floor, int exclude) {
  // on() leaves the grid out, so with only the grid enabled no features are gathered.
  if (on())
    if (auto hit = find(features(exclude), rayOrigin, rayDir, x, y, project)) return hit;
  if (!surface) return std::nullopt;
  if (floor && grid) return SnapHit{onGrid(*surface), "grid", "grid"};
  return SnapHit{*surface, "surface", ""};
}

}  // namespace vantor
