#pragma once
// A component kind: the behaviour a kind of cell component supplies for its objects (its mesh, its
// distance, its right-click menu). The registry that maps a type to its kind holds one instance
// per kind; an entry has no state of its own, so every engine can share it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/menu_entry.h"
#include "engine/core/vec3.h"
#include "engine/description/mesh.h"

namespace vantor {

struct SceneContext;
struct SceneObject;

class ComponentKind {
public:
  virtual ~ComponentKind() = default;
  // The main mesh in the object's frame, drawn with the object's pose.
  virtual std::shared_ptr<const TriangleSoup> frameMesh(const SceneObject& o) const = 0;
  // Signed distance from a point in the object's frame, negative inside.
  virtual double sdf(const SceneObject& o, const V3& p) const = 0;
  // The entries act on o through e; both must outlive the menu.
  virtual std::vector<MenuEntry> menu(SceneObject& o, SceneContext& e) const = 0;
  // Recomputes sizes that depend on others after a size change.
  virtual void sync(SceneObject&) const {}
};

}  // namespace vantor
