/*
 * Draws the picked points of an open tool as balls, arrows from the first point to the others, and
 * the frame once the tool yields one. pxLen supplies the sizes.
 */
#include "engine/render/wobj3_preview.h"

#include "engine/motion/wobj3.h"
#include "engine/render/render.h"

namespace vantor {

void drawWobj3Preview(Render& render, const Wobj3& tool) {
  if (!tool.open()) return;
  static constexpr Render::Colour COLOURS[3] = {{0.18f, 0.42f, 1}, {0.9f, 0.22f, 0.2f}, {0.2f, 0.7f, 0.3f}};
  for (int i = 0; i < 3; ++i)
    if (tool.pts[i]) render.ball(*tool.pts[i], render.pxLen(*tool.pts[i], 5), COLOURS[i]);
  // A point within 1e-9 of the first gives no usable direction to normalize, so it gets no arrow.
  if (const std::optional<V3>& o = tool.pts[0])
    for (int i = 1; i < 3; ++i)
      if (const std::optional<V3>& p = tool.pts[i]; p && V3::dist(*o, *p) > 1e-9)
        render.arrow(*o, V3::normalize(*p - *o), V3::dist(*o, *p), COLOURS[i], render.pxLen(*o, 1.2));
  if (const Frame3 f = tool.frame(); f.M) render.frame(*f.M, render.pxLen(M4::getTranslation(*f.M), 80));
}

}  // namespace vantor
