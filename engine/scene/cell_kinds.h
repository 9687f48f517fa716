#pragma once
// The component kinds of the cell logic: conveyors (a belt on a frame with legs, solid up to the
// belt top) and sensor boxes (drawn as a box, never solid).
#include "engine/scene/component_kind.h"

namespace vantor {

class ConveyorKind final : public ComponentKind {
public:
  std::shared_ptr<const TriangleSoup> frameMesh(const SceneObject& o) const override;
  double sdf(const SceneObject& o, const V3& p) const override;
  // "Conveyor" or "Curved conveyor", start or stop by hand, reverse.
  std::vector<MenuEntry> menu(SceneObject& o, SceneContext& e) const override;
  // The box follows the belt's length, width and height.
  void sync(SceneObject& o) const override;
};

class SensorKind final : public ComponentKind {
public:
  std::shared_ptr<const TriangleSoup> frameMesh(const SceneObject& o) const override;
  double sdf(const SceneObject&, const V3&) const override;
  // "Sensor box", the input it sets (and the count), "Reset the count".
  std::vector<MenuEntry> menu(SceneObject& o, SceneContext& e) const override;
};

inline const ConveyorKind CONVEYOR;
inline const SensorKind SENSOR;

}  // namespace vantor
