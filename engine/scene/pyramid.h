#pragma once
// The pyramid component: a regular base of `sides` corners fitted to the object's L × W at
// z = -H/2 and the apex at (0, 0, H/2). Register it under "pyramid" with its one instance, PYRAMID.
#include <string>
#include <vector>

#include "engine/scene/component_kind.h"
#include "engine/scene/curve.h"

namespace vantor {

class Pyramid final : public ComponentKind {
public:
  static constexpr int MIN_SIDES = 3, MAX_SIDES = 32, DEFAULT_SIDES = 4;

  // The base's corner count: sides rounded into 3 … 32, 4 when absent or not finite.
  static int sideCount(const SceneObject& o);
  // The base corners, counter-clockwise: the unit circle's corners from π/2 - π/n on (a square sits
  // square), stretched so that their box fills L × W, centred.
  static std::vector<V2> base(const SceneObject& o);

  // The base fanned from its first corner (normal -Z) and one triangle per side with its face
  // normal; cached on the object until the size or the number of sides changes.
  std::shared_ptr<const TriangleSoup> frameMesh(const SceneObject& o) const override;
  // The largest signed distance to the face planes: exact inside, a lower bound outside.
  double sdf(const SceneObject& o, const V3& p) const override;
  // The heading "Pyramid" and "Sides… (n)", which asks for the number of sides.
  std::vector<MenuEntry> menu(SceneObject& o, SceneContext& e) const override;
};

inline const Pyramid PYRAMID;

// The title of the sides question and the menu entry that opens it.
inline constexpr const char* PYRAMID_SIDES_TITLE = "Pyramid sides";
std::string pyramidSidesLabel(const SceneObject& o);

}  // namespace vantor
