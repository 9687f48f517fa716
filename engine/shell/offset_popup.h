#pragma once
// The offset dialog over the 3D view: the fields of the engine's OffsetDialog as number boxes in a
// small popup near the click. Enter applies, Esc or a press outside closes.
#include <string>

namespace vantor {

struct SceneObject;
class ViewWidget;

void openOffsetPopup(ViewWidget& view, const std::string& handle, SceneObject* obj, double x, double y);

}  // namespace vantor
