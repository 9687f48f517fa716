// The drawing operations the overlays are made of, and that other modules draw with through extra.
#include <cmath>
#include <numbers>

#include "engine/core/pose.h"
#include "engine/render/render.h"

namespace vantor {
namespace {

// Overlay parts up to this radius on screen show no facets of the coarser shapes.
constexpr double kLowDetailPx = 12;

}  // namespace

// The cross product's length is the sine and d.z the cosine of the turn from +Z to dir. For dir =
// X the axis is Y and the angle 90 degrees.
M4 Render::alignZ(const V3& dir) {
  V3 d = V3::normalize(dir);
  V3 axis = V3::cross({0, 0, 1}, d);
  double s = V3::len(axis), c = d.z;
  // Parallel to Z there is no usable axis and 1 / s would blow up, so take no turn or a half turn.
  if (s < 1e-9) return c > 0 ? M4::identity() : M4::rotateX(std::numbers::pi);
  return axisAngleMat(axis * (1 / s), std::atan2(s, c));
}

// A negative w or head asks for proportions of len: for len 1, radius 0.025, head 0.22 and shaft
// 0.78.
void Render::arrow(const V3& p, const V3& dir, double len, const Colour& colour, double w, double head) {
  if (w < 0) w = len * 0.025;
  if (head < 0) head = len * 0.22;
  const M4 R = M4::translate(p) * alignZ(dir);
  Material mat;
  mat.c = colour;
  mat.r = 1;
  mat.m = 0;
  const double shaft = len - head;
  // Judged by the head's radius, the widest part, so that shaft and head change detail together.
  const bool low = lowDetail(p, 2.6 * w, kLowDetailPx);
  if (shaft > 0)
    gl_.drawLit(low ? gl_.PRIM.cylLow : gl_.PRIM.cyl, R * M4::translate(0, 0, shaft / 2) * M4::scale(w, w, shaft), mat,
                colour, 0.55f);
  gl_.drawLit(low ? gl_.PRIM.coneLow : gl_.PRIM.cone,
              R * M4::translate(0, 0, std::max(shaft, 0.0)) * M4::scale(2.6 * w, 2.6 * w, head), mat, colour, 0.55f);
}

// The matrix stores its axes as columns, four values apart. alignZ normalizes them, so scale in M
// does not change the arrows' length.
void Render::frame(const M4& M, double len, double w) {
  const V3 o = M4::getTranslation(M);
  arrow(o, {M[0], M[1], M[2]}, len, AXIS_X, w);
  arrow(o, {M[4], M[5], M[6]}, len, AXIS_Y, w);
  arrow(o, {M[8], M[9], M[10]}, len, AXIS_Z, w);
}

void Render::tube(const V3& a, const V3& b, double r, const Colour& colour) {
  const V3 d = b - a;
  const double len = V3::len(d);
  if (len < 1e-9) return;
  Material mat;
  mat.c = colour;
  mat.r = 1;
  const V3 mid = (a + b) * 0.5;
  gl_.drawLit(lowDetail(mid, r, kLowDetailPx) ? gl_.PRIM.cylLow : gl_.PRIM.cyl,
              M4::translate(mid) * alignZ(d) * M4::scale(r, r, len), mat, colour, 0.55f);
}

void Render::ball(const V3& c, double r, const Colour& colour, float alpha, float tintMix) {
  Material mat;
  mat.c = colour;
  mat.r = 1;
  mat.a = alpha;
  gl_.drawLit(lowDetail(c, r, kLowDetailPx) ? gl_.PRIM.sphLow : gl_.PRIM.sph, M4::translate(c) * M4::scale(r, r, r), mat,
              colour, tintMix);
}

bool Render::lowDetail(const V3& p, double radius, double px) const { return fast_ && radius < pxLen(p, px); }

// World length that covers px pixels at p's depth: with a 60 degree fov, depth 2 and height 600,
// 12 pixels give about 0.046. The 0.02 floor keeps it positive for points behind the eye.
double Render::pxLen(const V3& p, double px) const {
  const double depth = camera_.ortho ? camera_.radius : std::max(V3::dot(p - camera_.eye, camera_.forward()), 0.02);
  const double h = viewHeight_ > 0 ? viewHeight_ : 600;
  return depth * std::tan(camera_.fov * std::numbers::pi / 360) * 2 * px / h;
}

void Render::lines(std::span<const float> points, const std::array<float, 4>& rgba) {
  // Six floats are the two ends of one segment; fewer draw nothing.
  if (points.size() < 6) return;
  gl_.setLines(lineBuf_, points);
  gl_.drawFlat(lineBuf_, M4::identity(), rgba, GL_LINES);
}

}  // namespace vantor
