#pragma once
// A component kind: the behaviour a kind of cell component supplies for its objects (its mesh, its
// distance, its right-click menu). The registry that maps a type to its kind holds one instance
// per kind; an entry has no state of its own, so every engine can share it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/vec3.h"
#include "engine/description/mesh.h"

namespace vantor {

struct SceneContext;
struct SceneObject;

// One entry of the view's and the station tree's right-click menus; a heading has no action, an
// entry with sub opens a submenu, a disabled one only says something. A checkable one shows a tick
// while checked (one of a set of choices, or a switch).
struct KindMenuItem {
  std::string label{};
  bool heading = false;
  std::function<void()> run{};
  std::vector<KindMenuItem> sub{};
  bool disabled = false;
  bool checked = false;
  bool checkable = false;
  std::string desc{};  // a line under the label
};

class ComponentKind {
public:
  virtual ~ComponentKind() = default;
  // The main mesh in the object's frame, drawn with the object's pose.
  virtual std::shared_ptr<const TriangleSoup> frameMesh(const SceneObject& o) const = 0;
  // Signed distance from a point in the object's frame, negative inside.
  virtual double sdf(const SceneObject& o, const V3& p) const = 0;
  // The entries act on o through e; both must outlive the menu.
  virtual std::vector<KindMenuItem> menu(SceneObject& o, SceneContext& e) const = 0;
  // Recomputes sizes that depend on others after a size change.
  virtual void sync(SceneObject&) const {}
};

}  // namespace vantor
