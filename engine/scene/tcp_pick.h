#pragma once
// Setting a fitted tool's TCP by clicking its surface: the point goes into the tool's file frame
// as the picked point, the offset returns to zero and the tool is refitted.
#include <optional>

#include "engine/core/vec3.h"
#include "engine/description/mesh.h"

namespace vantor {

struct SceneContext;

class TcpPick {
public:
  explicit TcpPick(SceneContext& e) : e_(e) {}

  bool active = false;

  // Needs a fitted imported tool on the active robot; false (with a warning) without one.
  bool start();
  void cancel();
  // A ray from the view: only a hit on the tool's own mesh is taken. Answers whether it hit.
  bool pickAt(const V3& origin, const V3& dir);
  // A world point on the tool becomes its TCP.
  void set(const V3& p);

private:
  SceneContext& e_;
};

// The nearest hit of the ray on the soup's triangles, as a distance along dir; none when it misses.
std::optional<double> rayMesh(const V3& origin, const V3& dir, const TriangleSoup& soup);

}  // namespace vantor
