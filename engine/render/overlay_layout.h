#pragma once
// Where the overlay layer over the 3D view puts what the renderer left for it: a label 8 px right
// of and 6 px below its projected point, none for a point behind the eye or outside the view; a
// marker at its projected point; which of the triad's axis buttons lies under the pointer. Plain
// math on the camera, so the layer's rules are tested without a window.
#include <optional>
#include <span>

#include "engine/render/camera.h"
#include "engine/render/render.h"

namespace vantor {

struct ScreenSpot {
  double x = 0, y = 0;
};

inline constexpr double LABEL_DX = 8, LABEL_DY = 6;
inline constexpr double TRIAD_HIT_PX = 11;  // a button answers within this distance of its centre

// The projected point in the camera's view, or none behind the eye or outside the view.
std::optional<ScreenSpot> onScreen(const Camera& camera, const V3& at);
// Whether a label shows at all: the labels flag is on or the label is always shown.
bool labelShown(const RenderLabel& label, bool labelsFlag);
// The top left of the label's text tag, or none when it does not show.
std::optional<ScreenSpot> labelSpot(const Camera& camera, const RenderLabel& label, bool labelsFlag);
// The index of the button within TRIAD_HIT_PX of (x, y), the nearest when two are.
std::optional<size_t> triadButtonAt(std::span<const TriadButton> buttons, double x, double y);

}  // namespace vantor
