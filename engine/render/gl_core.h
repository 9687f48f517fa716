#pragma once
// The graphics core: three fixed shader programs (LIT, FLAT, SHADOW), meshes uploaded once to GPU
// buffers and drawn by transform, one dynamic line buffer, and the unit primitive meshes (PRIM).
// Works in whatever GL context is current (a Qt widget's, an EGL offscreen one): desktop GL or
// GL ES, version 2.0 and up. Every call needs that context current.
//
// Buffers of robot meshes are owned through their MeshGlSlot; when the last robot using a mesh goes,
// the slot hands its buffers back here and they are deleted at the next beginFrame, when the context
// is current again.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <epoxy/gl.h>

#include "engine/core/mat4.h"
#include "engine/description/mesh.h"
#include "engine/render/mesh_facing.h"
#include "engine/render/prims.h"

namespace vantor {

struct MeshGlSlot;

// Shared render state, written by the camera and the renderer every frame, read by every draw.
struct Scene {
  M4 viewProj, view, proj;
  V3 eye;
  V3 light = V3::normalize({-0.35, -0.5, -1.0});  // the direction the light travels
  std::array<float, 3> amb{0.5f, 0.52f, 0.55f};
  float alphaMul = 1;  // below 1 the lit and flat draws blend themselves
};

// Mesh data given to upload. Without indices the positions are a plain triangle list.
struct MeshData {
  std::span<const float> pos;
  std::span<const float> nrm;  // empty: no normal buffer
  std::span<const uint16_t> idx16;
  std::span<const uint32_t> idx32;
};

// GPU buffers of one mesh. first and count may be overridden on a copy for one draw call: a run of
// vertices of a non-indexed mesh, or of indices of an indexed one (one colour group).
struct GlMesh {
  GLuint pos = 0, nrm = 0, idx = 0;
  bool indexed = false;
  bool idx32 = false;
  GLint first = 0;
  GLsizei count = 0;   // indices, else vertices
  GLsizei vcount = 0;  // line buffers: the vertices to draw
  size_t capacity = 0; // line buffers: bytes allocated in pos
  std::array<float, 3> lo{}, hi{};  // bounding box of the uploaded positions
  uint64_t serial = 0;  // which upload made it: GL may hand a freed buffer's name to the next one
  Facing facing = Facing::open;  // triangle meshes: which of their sides can be seen (mesh_facing.h)
};

struct Material {
  std::array<float, 3> c{0.72f, 0.74f, 0.76f};
  float r = 0.5f;
  float m = 0;
  float a = 1;
};

struct Prims {
  // The floor grids' half sizes and line spacings, in metres.
  static constexpr double FINE_SIZE = 8, FINE_STEP = 0.1, COARSE_SIZE = 20, COARSE_STEP = 0.5;
  GlMesh box, cyl, sph, cone, torus, wireBox, circle, gridFine, gridCoarse, line;
  // The same shapes with fewer facets, for overlay parts a few pixels across.
  GlMesh cylLow, sphLow, coneLow;
};

// The "#version" line and the keyword macros (IN, VARY, FRAG, TEX) the shaders are written with,
// for a context reporting glVersion (the GL_VERSION string); core is true for a desktop core profile.
std::string glslHeader(std::string_view glVersion, bool core, bool fragment);

// The normal matrix of an affine model: the cofactor of its upper 3x3 (columns b x c, c x a, a x b of
// its first three columns a, b, c), equal to the inverse transpose up to a positive or negative
// scale, which normalising and the viewer-facing rule of the shading remove.
std::array<float, 9> normalMatrix(const M4& model);

class GlCore {
public:
  // Compiles and links the programs; compile and link errors go to the log callback (default:
  // standard error) and the programs left unusable draw nothing.
  explicit GlCore(std::function<void(const std::string&)> log = {});
  ~GlCore();
  GlCore(const GlCore&) = delete;
  GlCore& operator=(const GlCore&) = delete;

  Scene scene;
  Prims PRIM;
  // Opaque lit draws of closed meshes leave out the triangles turned away from the eye, which the
  // near side hides anyway. Translucent draws keep them: they show through.
  bool cullHidden = false;

  // True when all three programs linked.
  bool ready() const { return lit_.id && flat_.id && shadow_.id; }
  // The GL_VERSION and GL_RENDERER strings of the context the core was made in.
  const std::string& glVersion() const { return version_; }
  const std::string& glRenderer() const { return renderer_; }
  // Whether that renderer is a software rasteriser (render_quality.h).
  bool software() const { return software_; }

  // A program of the shaders vs and fs, written with glslHeader's macros, aPos at attribute 0 and
  // aNrm at 1; 0 after a compile or link error, which goes to the log under name.
  GLuint buildProgram(const char* name, const char* vs, const char* fs);
  // Binds the handle's positions (and normals when asked and present) to aPos and aNrm, and its
  // index buffer.
  void bindMesh(const GlMesh& h, bool normals);

  // Once per frame before drawing: deletes buffers handed back since the last frame, binds the
  // core's vertex array where the context needs one, depth test on, culling off.
  void beginFrame();

  GlMesh glUpload(const MeshData& mesh);
  void glFree(GlMesh& handle);
  // The buffers of a robot mesh's slot, uploading soup into it on first use, welded into indexed
  // vertices (corner i of the soup is index i). A slot is drawn by one core: its buffers live in
  // that core's context.
  const GlMesh& slotMesh(MeshGlSlot& slot, const TriangleSoup& soup);

  GlMesh makeLineBuf();
  // Replaces the buffer's content with the segments in points (x, y, z per vertex, two per segment).
  void setLines(GlMesh& buffer, std::span<const float> points);

  void drawLit(const GlMesh& handle, const M4& model, const Material& material,
               const std::array<float, 3>& tint = {1, 0, 0}, float tintMix = 0);
  // mode GL_TRIANGLES with an indexed handle draws its triangles; anything else its vertices from 0.
  void drawFlat(const GlMesh& handle, const M4& model, const std::array<float, 4>& rgba, GLenum mode);
  // The handle's triangles flattened along scene.light onto z = floorZ (0.8 mm above it), in black.
  // lightSide, for a floor seen from above: a closed mesh's shadow drawn from only the triangles
  // facing the light, which cover it alone.
  void drawShadow(const GlMesh& handle, const M4& model, float floorZ, float alpha, bool lightSide = false);

  void initPrims();

private:
  struct Program {
    GLuint id = 0;
    GLint viewProj = -1, model = -1;
    GLint normalMat = -1, light = -1, amb = -1, eye = -1, color = -1, rough = -1, metal = -1, alpha = -1, tint = -1,
          tintMix = -1, floorZ = -1;
  };
  struct Graveyard;

  Program build(const char* name, const char* vs, const char* fs);
  void drawTriangles(const GlMesh& h);
  // drawTriangles with the culling the handle's facing allows under model when cull is set.
  void drawFacing(const GlMesh& h, const M4& model, bool cull);
  void blendForAlphaMul();

  std::function<void(const std::string&)> log_;
  std::string version_, renderer_;
  bool software_ = false;
  bool core_ = false;
  bool uint32Indices_ = true;
  GLuint vao_ = 0;
  bool primsBuilt_ = false;
  uint64_t uploads_ = 0;
  Program lit_, flat_, shadow_;
  std::shared_ptr<Graveyard> graveyard_;
};

}  // namespace vantor
