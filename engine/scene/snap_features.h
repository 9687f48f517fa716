#pragma once
// What a pointer can snap to on the station, in world coordinates: corners and curve ends, edges
// (segments), straight edges (whose middles count), centres and local origins, each with a label.
// Built from the scene objects and loose tools here; the floors above add work objects, program
// targets and robot bases through Snap's hook.
#include <string>
#include <vector>

#include "engine/core/mat4.h"

namespace vantor {

struct SceneObject;
class LooseTools;
class SceneObjs;

struct SnapPoint {
  V3 p;
  std::string label;
};

struct SnapSeg {
  V3 a, b;
  std::string label;
};

struct SnapFeatures {
  std::vector<SnapPoint> ends, centers, origins;
  std::vector<SnapSeg> segs, lines;

  void clear();
  size_t size() const { return ends.size() + centers.size() + origins.size() + segs.size() + lines.size(); }
};

namespace SnapCollect {

inline constexpr int CIRCLE_SEGS = 48, GROOVE_PTS = 160;

// One object's features: its shape's and its local origin.
void object(const SceneObject& o, SnapFeatures& out);
// A box given by its local centre and half extents under the matrix M: 8 corners, 12 edges, the 6
// face centres and its centre.
void box(const V3& c, const V3& half, const M4& M, const std::string& label, SnapFeatures& out);
// Every scene object except the one with id exclude (0 excludes none), and every loose tool.
void scene(const SceneObjs& objs, LooseTools& tools, int exclude, SnapFeatures& out);

}  // namespace SnapCollect

}  // namespace vantor
