/*
 * Decides where labels go and which triad button is hit, working in the camera's pixel
 * coordinates. A label passes its visibility rule first, then the projection test, and only then
 * gets its offset.
 */
#include "engine/render/overlay_layout.h"

#include <cmath>

namespace vantor {

std::optional<ScreenSpot> onScreen(const Camera& camera, const V3& at) {
  const ScreenPoint p = camera.project(at);
  if (p.w <= 0 || p.x < 0 || p.y < 0 || p.x > camera.width || p.y > camera.height) return std::nullopt;
  return ScreenSpot{p.x, p.y};
}

bool labelShown(const RenderLabel& label, bool labelsFlag) { return labelsFlag || label.always; }

std::optional<ScreenSpot> labelSpot(const Camera& camera, const RenderLabel& label, bool labelsFlag) {
  if (!labelShown(label, labelsFlag)) return std::nullopt;
  const std::optional<ScreenSpot> p = onScreen(camera, label.at);
  if (!p) return std::nullopt;
  return ScreenSpot{p->x + LABEL_DX, p->y + LABEL_DY};
}

// The limit shrinks to the best distance so far. Both comparisons are inclusive: exactly 11 px
// still hits, and of two equally near buttons the later one wins.
std::optional<size_t> triadButtonAt(std::span<const TriadButton> buttons, double x, double y) {
  std::optional<size_t> best;
  double bestD = TRIAD_HIT_PX;
  for (size_t i = 0; i < buttons.size(); ++i) {
    const double d = std::hypot(buttons[i].x - x, buttons[i].y - y);
    if (d <= bestD) {
      best = i;
      bestD = d;
    }
  }
  return best;
}

}  // namespace vantor
