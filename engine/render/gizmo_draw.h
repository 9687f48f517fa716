#pragma once
// Drawing of the gizmo with the graphics core's primitives: arrows, plane squares, the centre ball,
// rotation arcs or rings, and the rotation disc of a running turn. Drawn twice like every overlay:
// faded where geometry covers it, then at full strength, so handles stay visible inside parts.
#include "engine/render/gl_core.h"
#include "engine/render/gizmo.h"

namespace vantor {

class GizmoDraw {
public:
  explicit GizmoDraw(GlCore& gl);
  ~GizmoDraw();
  GizmoDraw(const GizmoDraw&) = delete;
  GizmoDraw& operator=(const GizmoDraw&) = delete;

  // Places the gizmo at TCP pose T and draws it over the finished frame; snapOn colours the centre
  // ball blue. Nothing when the gizmo is not shown.
  void draw(Gizmo& gizmo, const M4& T, bool snapOn = false);

private:
  void pass(const Gizmo& g, bool snapOn);
  void tube(const V3& a, const V3& b, double r, const std::array<float, 3>& c, float alpha = 1);
  void ball(const V3& p, double r, const std::array<float, 3>& c, float alpha = 1);
  void arrow(const V3& p, const V3& dir, double len, double shaft, double head, const std::array<float, 3>& c);
  void square(const Gizmo& g, int i, int j, const std::array<float, 3>& c, float alpha);
  void disc(const Gizmo& g, int k, double R, const std::array<float, 3>& c);
  void lines(const std::array<float, 3>& c, float alpha);

  GlCore& gl_;
  GlMesh lineBuf_;
  std::vector<float> pts_;
};

}  // namespace vantor
