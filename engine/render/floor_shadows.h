#pragma once
// The planar shadows of a frame. Casters come in groups: a floor pixel is darkened once per group
// however many of the group's triangles cover it (one robot with the scene objects, each other
// robot alone), so groups that overlap darken more.
//
// Drawn either afresh every frame through the stencil, or (cached) once into a texture laid over the
// floor's shadowed area and from then on as one textured quad, until a caster, the light or the
// shadow's strength changes. The cache compares the whole caster list (meshes and model matrices)
// with the one the texture holds, so anything that moves, appears, hides or changes size redraws it.
// Casters that changed are likely to change again the next frame (a robot jogging, a part being
// dragged): their texture is drawn at twice the texel, a quarter of the texels, and drawn once more
// at the full texel the first frame they stand still.
#include <vector>

#include "engine/core/mat4.h"
#include "engine/render/gl_core.h"
#include "engine/render/gl_target.h"

namespace vantor {

class FloorShadows {
public:
  // The texture's side in texels, and the floor length one texel may cover at most; a shadowed area
  // larger than that (robots far apart) is drawn afresh.
  static constexpr int TEXTURE = 2048;
  static constexpr double MAX_TEXEL = 0.004, TEXEL = 0.001;

  explicit FloorShadows(GlCore& gl);
  ~FloorShadows();
  FloorShadows(const FloorShadows&) = delete;
  FloorShadows& operator=(const FloorShadows&) = delete;

  // Starts a frame's casters; group starts the next group.
  void begin();
  void group();
  void add(const GlMesh& mesh, const M4& model);

  // Draws the shadows onto z = 0 (0.8 mm above it) in black at alpha, with blending, leaving depth
  // writes on and blending off.
  void draw(float alpha, bool cached);

  // How many times the texture was drawn: a test sees a redraw, a benchmark the reuse; it also
  // names the texture's drawing that the floor's picture holds.
  int textureDraws() const { return textureDraws_; }
  // Whether drawing the casters begun since begin at alpha, cached, lays the texture as it is.
  bool reusable(float alpha) const { return program_ && sameAsTexture(alpha) && !coarse_; }

private:
  struct Caster {
    GlMesh mesh;
    M4 model;
    int group = 0;
  };
  // A block of texels [x0, x1) x [y0, y1).
  struct Block {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  // The floor rectangle the texture covers, and the texels of it that it spans. The shadows lie in
  // parts: disjoint blocks round groups of casters whose shadows come close, the only texels that
  // are cleared, drawn and laid (casters spread over the floor leave most of the rectangle empty).
  struct Rect {
    double cx = 0, cy = 0, hx = 0, hy = 0;
    int w = 0, h = 0;
    double texel = 0;
    std::vector<Block> parts;
  };

  // The floor extent of a caster's shadow.
  struct Extent {
    double x0, y0, x1, y1;
  };

  bool sameAsTexture(float alpha) const;
  // The rectangle and parts of the casters' shadows into r (its storage reused from frame to frame),
  // at the full texel or twice it.
  void footprint(Rect& r, bool coarse);
  // Every group through the stencil into the bound framebuffer, blending with sourceFactor. parts
  // (the texture's) limit the stencil's clearing to them, and the floor is seen from above: closed
  // casters are drawn from their light side only.
  void drawGroups(float alpha, GLenum sourceFactor, const std::vector<Block>* parts);
  bool drawTexture(const Rect& r, float alpha);
  void layTexture();

  GlCore& gl_;
  std::vector<Caster> casters_;
  int group_ = -1;
  // What the texture holds.
  std::vector<Caster> drawn_;
  V3 drawnLight_;
  float drawnAlpha_ = -1;
  Rect rect_, next_;
  std::vector<Extent> extents_;
  bool valid_ = false;
  bool coarse_ = false;  // the texture holds the casters at twice the texel
  GlTarget target_;
  GLuint program_ = 0;
  GLint viewProj_ = -1, rectU_ = -1, uvOffset_ = -1, uvScale_ = -1, sampler_ = -1;
  GlMesh quad_;
  int textureDraws_ = 0;
};

}  // namespace vantor
