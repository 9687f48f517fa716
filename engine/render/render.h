#pragma once
// One frame of the 3D view: the floor grid, the planar shadows and the robots of the station.
// Reads everything it draws from the robots it is given each frame; keeps no scene of its own.
// The drawing surface is whatever framebuffer is bound when draw runs (a Qt widget's, an offscreen
// one), sized by the caller with surfaceSize.
#include <array>
#include <optional>
#include <span>
#include <string>

#include "engine/kin/fk.h"
#include "engine/render/camera.h"
#include "engine/render/gl_core.h"
#include "engine/render/theme.h"
#include "engine/robot/robot_instance.h"

namespace vantor {

// Display flags of the view.
struct RenderShow {
  bool grid = true;
  bool shadows = true;
};

// The view's size in its own (logical) pixels and the device pixel ratio of its screen.
struct ViewSize {
  int width = 0, height = 0;
  double pixelRatio = 1;
};

// A framebuffer size in device pixels.
struct SurfaceSize {
  int width = 0, height = 0;
};

// The robots of one frame. The active robot is drawn at its joint state q unless hidden; the others
// (already without the hidden ones) at theirs, in "other" mode.
struct RenderRobots {
  const RobotInstance* active = nullptr;
  bool activeHidden = false;
  std::span<const RobotInstance* const> others;
};

enum class RobotMode { normal, ghost, other };

class Render {
public:
  // gl must be made in the context the frames are drawn in; both must outlive the renderer.
  Render(GlCore& gl, Camera& camera);

  RenderShow show;
  std::string theme = "light";
  std::array<float, 3> accent{0.18f, 0.42f, 1.0f};
  std::string hoverLink;  // link of the active robot shown hovered

  // The view's size times the device pixel ratio capped at 2, rounded down.
  static SurfaceSize surfaceSize(const ViewSize& view);

  // Draws one frame into the bound framebuffer of surfaceSize(view) pixels.
  void draw(const ViewSize& view, const RenderRobots& robots);

  // Draws rb at joint vector q and returns its forward kinematics (kept until the next call). alpha
  // replaces every visual's own alpha when given.
  const Fk& robot(const RobotInstance& rb, std::span<const double> q, std::optional<double> alpha, RobotMode mode);

  // The largest horizontal distance from the origin that the station's things reach, for sizing the grid.
  static double floorExtent(const RenderRobots& robots);

private:
  void drawGrid(const RenderRobots& robots);
  void drawRobot(const RobotInstance& rb, const Fk& fk, std::optional<double> alpha, RobotMode mode);
  void drawShadows(const RobotInstance& rb, const Fk& fk);
  // Calls each(mesh, model, visual) for every drawable visual of rb posed by fk.
  template <class Each>
  void forEachVisual(const RobotInstance& rb, const Fk& fk, Each&& each);

  GlCore& gl_;
  Camera& camera_;
  Fk active_;  // the active robot's pose of this frame
  Fk fk_;      // any other robot's, one at a time
};

}  // namespace vantor
