#pragma once
// The measurements in the 3D view: every kept result and the one in progress (its points so far
// and the point under the pointer) as orange lines with balls at the points, a diameter's circle
// and one diameter line. Drawn twice: faint where something hides them, solid where they show.
#include <vector>

#include "engine/core/vec3.h"

namespace vantor {

class Measure;
class Render;

inline constexpr float MEASURE_RGB[3] = {0.98f, 0.55f, 0.1f};
inline constexpr int MEASURE_CIRCLE_SEGS = 64;

void drawMeasure(Render& render, const Measure& m);

// The line segments of the drawing (two points each) and its balls, for the renderer and its tests.
struct MeasureShapes {
  std::vector<float> segs;
  std::vector<V3> balls;
};
MeasureShapes measureShapes(const Measure& m);

}  // namespace vantor
