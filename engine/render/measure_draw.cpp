/*
 * Turns the measurements into a flat list of line segments and ball centres, then draws that list
 * in two depth-tested passes. The shapes are built without any GL call; only the drawing needs a
 * current context.
 */
#include "engine/render/measure_draw.h"

#include <cmath>
#include <numbers>

#include "engine/render/render.h"
#include "engine/scene/measure.h"

namespace vantor {

namespace {

void seg(std::vector<float>& out, const V3& a, const V3& b) {
  for (const V3& p : {a, b}) {
    out.push_back(static_cast<float>(p.x));
    out.push_back(static_cast<float>(p.y));
    out.push_back(static_cast<float>(p.z));
  }
}

void circle(std::vector<float>& out, const MeasureCircle& c) {
  // Two unit vectors across the normal span the circle's plane.
  const V3 helper = std::abs(c.n.x) < 0.9 ? V3{1, 0, 0} : V3{0, 1, 0};
  // c.n must have unit length, or v would not. The helper axis changes near x because a cross
  // product of almost parallel vectors is close to zero.
  const V3 u = V3::normalize(V3::cross(c.n, helper)), v = V3::cross(c.n, u);
  auto at = [&](int i) {
    const double a = 2 * std::numbers::pi * i / MEASURE_CIRCLE_SEGS;
    return c.c + u * (c.r * std::cos(a)) + v * (c.r * std::sin(a));
  };
  for (int i = 0; i < MEASURE_CIRCLE_SEGS; ++i) seg(out, at(i), at(i + 1));
  seg(out, c.c - u * c.r, c.c + u * c.r);
}

// The legs of a point list as its kind draws them: an angle from its corner, the rest in order.
void legs(std::vector<float>& out, const std::string& kind, const std::vector<V3>& pts) {
  if (kind == "diam") return;
  for (size_t i = 1; i < pts.size(); ++i) seg(out, kind == "angle" ? pts[0] : pts[i - 1], pts[i]);
}

}  // namespace

MeasureShapes measureShapes(const Measure& m) {
  MeasureShapes s;
  for (const MeasureResult& r : m.results) {
    legs(s.segs, r.kind, r.points);
    if (r.circle) circle(s.segs, *r.circle);
    s.balls.insert(s.balls.end(), r.points.begin(), r.points.end());
  }
  if (!m.mode.empty() && m.mode != "min") {
    std::vector<V3> pts = m.pts;
    // Added to a copy, so the preview never becomes a taken point.
    if (m.hover) pts.push_back(*m.hover);
    // legs() draws nothing for "diam", so its unfinished points are joined in order as "p2p".
    legs(s.segs, m.mode == "diam" ? "p2p" : m.mode, pts);
    s.balls.insert(s.balls.end(), pts.begin(), pts.end());
  }
  return s;
}

void drawMeasure(Render& render, const Measure& m) {
  if (m.results.empty() && m.mode.empty()) return;
  const MeasureShapes s = measureShapes(m);
  const Render::Colour rgb{MEASURE_RGB[0], MEASURE_RGB[1], MEASURE_RGB[2]};
  auto pass = [&](float alpha) {
    render.lines(s.segs, {rgb[0], rgb[1], rgb[2], alpha});
    for (const V3& b : s.balls) render.ball(b, render.pxLen(b, 3.5), rgb, alpha);
  };
  // The faint pass accepts only fragments behind the stored depth. Writing their depth would
  // replace the nearer surface's and spoil the solid pass's test.
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_GREATER);
  pass(0.28f);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  pass(1);
}

}  // namespace vantor
