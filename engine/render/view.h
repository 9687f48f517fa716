#pragma once
// Framing the station in the 3D view: the sphere around the shown robots, "View all", the fixed
// view directions (presets and the triad's axis buttons). Every move is a camera animation.
#include <optional>
#include <string_view>

#include "engine/render/camera.h"
#include "engine/render/framing.h"

namespace vantor {

struct Engine;

struct ViewAngles {
  double az = 0, el = 0;
};

class View {
public:
  View(Engine& e, Camera& camera) : e_(e), camera_(camera) {}

  // Around the collision spheres of the active robot and every other shown robot at their joints;
  // (0, 0, 0.3) and 0.6 without an active robot; the placement and 0.5 for robots without spheres.
  BoundingSphere bounds() const;
  // Animates to the bounds' centre at the distance where the narrower field of view shows them.
  void fit();
  // "iso", "front", "right", "left", "back", "top", "bottom"; none for any other name.
  static std::optional<ViewAngles> presetAngles(std::string_view name);
  // Animates to the preset's angles aimed at the bounds; an unknown name does nothing.
  void preset(std::string_view name);
  // The triad's buttons: 0 looks from +X, 1 from +Y, 2 from the top.
  void axis(int k);

private:
  void lookFrom(const ViewAngles& a);

  Engine& e_;
  Camera& camera_;
};

}  // namespace vantor
