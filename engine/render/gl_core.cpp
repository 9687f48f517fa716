/*
 * Builds the shader programs for the GL dialect at hand, turns mesh arrays into GPU buffers and
 * issues the draw calls. The constructor reads the version string first, because the shader
 * header, the index width and the vertex array depend on it. A draw loads its program's uniforms
 * from the shared scene, binds the handle's buffers and ends in an indexed or plain draw call.
 * Buffers owned by mesh slots come back through a locked list that beginFrame empties, and
 * beginFrame also binds the vertex array, so it has to run before the frame's draws. Primitives
 * have no buffers until initPrims, and drawing them earlier does nothing.
 */
#include "engine/render/gl_core.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "engine/render/mesh_weld.h"
#include "engine/render/render_quality.h"
#include "engine/robot/robot_instance.h"

namespace vantor {

// Buffers handed back by slots whose last user went away, waiting for a frame with the context
// current. Slots may be released off the drawing thread (a mesh cache torn down elsewhere).
struct GlCore::Graveyard {
  // Held just long enough to push one handle or swap the list out; the GL deletes run after
  // beginFrame has let go of it.
  std::mutex mutex;
  std::vector<GlMesh> dead;
};

namespace {

// Fixed slots let bindMesh serve every program from buildProgram without looking up locations.
constexpr GLuint kPosAttr = 0, kNrmAttr = 1;

// Shaders are written once in the GLSL ES 1.00 subset with macros for the keywords that changed in
// later versions; glslHeader defines them for the context at hand.
constexpr const char* kLitVs = R"(
IN vec3 aPos;
IN vec3 aNrm;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMat;
VARY vec3 vW;
VARY vec3 vN;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vW = w.xyz;
  vN = uNormalMat * aNrm;
  gl_Position = uViewProj * w;
}
)";

constexpr const char* kLitFs = R"(
VARY vec3 vW;
VARY vec3 vN;
uniform vec3 uLight;
uniform vec3 uAmb;
uniform vec3 uEye;
uniform vec3 uColor;
uniform float uRough;
uniform float uMetal;
uniform float uAlpha;
uniform vec3 uTint;
uniform float uTintMix;
void main() {
  vec3 N = normalize(vN);
  vec3 V = normalize(uEye - vW);
  // Faces seen from behind are lit as the viewer sees them: CAD meshes often come inside out.
  float nv = dot(N, V);
  if (nv < 0.0) { N = -N; nv = -nv; }
  vec3 L = normalize(-uLight);
  vec3 H = normalize(L + V);
  float wrap = 0.5 * dot(N, L) + 0.5;
  float w = wrap * wrap;
  float e = 12.0 + 108.0 * (1.0 - uRough);
  float s = pow(max(dot(N, H), 0.0), e) * (0.18 + 0.52 * uMetal);
  float h = 0.5 * N.z + 0.5;
  vec3 S = mix(vec3(1.0), uColor, uMetal);
  vec3 col = uAmb * (0.6 + 0.4 * h) * uColor + 0.85 * w * uColor + S * s;
  float rim = 1.0 - max(nv, 0.0);
  col += vec3(rim * rim * rim * 0.12);
  col = mix(col, uTint, uTintMix);
  FRAG = vec4(col, uAlpha);
}
)";

constexpr const char* kFlatVs = R"(
IN vec3 aPos;
uniform mat4 uViewProj;
uniform mat4 uModel;
void main() { gl_Position = uViewProj * uModel * vec4(aPos, 1.0); }
)";

constexpr const char* kFlatFs = R"(
uniform vec4 uColor;
void main() { FRAG = uColor; }
)";

// Slides each vertex along the light until it meets the floor: at height 1 over floor 0, with
// uLight.z = -0.5, t is 2 and the vertex drops by exactly 1. The lower bound of 0.001 keeps the
// division finite when the light is level or points upward.
constexpr const char* kShadowVs = R"(
IN vec3 aPos;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform vec3 uLight;
uniform float uFloorZ;
void main() {
  vec3 W = (uModel * vec4(aPos, 1.0)).xyz;
  float t = (W.z - uFloorZ) / max(-uLight.z, 0.001);
  vec3 P = W + t * uLight;
  // Just above the floor, so that the grid lines drawn on it do not fight the shadow for depth.
  P.z = uFloorZ + 0.0008;
  gl_Position = uViewProj * vec4(P, 1.0);
}
)";

constexpr const char* kShadowFs = R"(
uniform float uAlpha;
void main() { FRAG = vec4(0.0, 0.0, 0.0, uAlpha); }
)";

// Major and minor version of a GL_VERSION string ("4.5 (Compatibility Profile) Mesa …", "OpenGL ES 3.2 …").
std::pair<int, int> parseVersion(std::string_view v, bool& es) {
  constexpr std::string_view esPrefix = "OpenGL ES";
  es = v.substr(0, esPrefix.size()) == esPrefix;
  // Skipping to the first digit passes over the ES prefix as well. A string without digits yields
  // 0, 0, and one without a dot yields minor 0.
  size_t i = 0;
  while (i < v.size() && (v[i] < '0' || v[i] > '9')) ++i;
  int major = 0, minor = 0;
  while (i < v.size() && v[i] >= '0' && v[i] <= '9') major = major * 10 + (v[i++] - '0');
  if (i < v.size() && v[i] == '.') {
    ++i;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9') minor = minor * 10 + (v[i++] - '0');
  }
  return {major, minor};
}

std::array<float, 3> v3f(const V3& v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

GLuint makeBuffer(GLenum target, const void* data, size_t bytes) {
  GLuint b = 0;
  glGenBuffers(1, &b);
  glBindBuffer(target, b);
  glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
  return b;
}

// Packs the non-zero names to the front of ids while reading it; n never overtakes the element
// being read, so {7, 0, 9} becomes {7, 9, 9} with n = 2. Resetting the handle makes a second call
// harmless and lets the draws skip it.
void deleteBuffers(GlMesh& h) {
  GLuint ids[3] = {h.pos, h.nrm, h.idx};
  GLsizei n = 0;
  for (GLuint id : ids)
    if (id) ids[n++] = id;
  if (n) glDeleteBuffers(n, ids);
  h = {};
}

}  // namespace

// Chooses the GLSL version by profile before number: a 4.5 compatibility context still gets 120, a
// 3.2 core context 150 and a 4.5 core context 330. The macros follow that choice, since core GLSL
// drops attribute and varying.
std::string glslHeader(std::string_view glVersion, bool core, bool fragment) {
  bool es = false;
  auto [major, minor] = parseVersion(glVersion, es);
  std::string h;
  bool modern = false;  // in/out instead of attribute/varying
  if (es) {
    // GLSL ES 1.00 runs on every ES 2.0-class context, ES 3 included.
    h = "#version 100\n";
    // GLSL ES fragment shaders have no default float precision, so without this line the float
    // declarations would not compile.
    if (fragment) h += "#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\nprecision mediump float;\n#endif\n";
  } else if (core && (major > 3 || (major == 3 && minor >= 3))) {
    h = "#version 330 core\n";
    modern = true;
  } else if (core) {
    h = "#version 150\n";
    modern = true;
  } else {
    h = "#version 120\n";
  }
  if (modern) {
    h += fragment ? "#define VARY in\nout vec4 fragColor;\n#define FRAG fragColor\n#define TEX texture\n"
                  : "#define IN in\n#define VARY out\n";
  } else {
    h += fragment ? "#define VARY varying\n#define FRAG gl_FragColor\n#define TEX texture2D\n"
                  : "#define IN attribute\n#define VARY varying\n";
  }
  return h;
}

std::array<float, 9> normalMatrix(const M4& model) {
  V3 a{model[0], model[1], model[2]}, b{model[4], model[5], model[6]}, c{model[8], model[9], model[10]};
  // Needs no division, so a flattened model does no harm here. A model that doubles x gives the
  // columns (1, 0, 0), (0, 2, 0), (0, 0, 2): normals lean away from the stretched axis, as they
  // must to stay perpendicular to the surface.
  V3 cols[3] = {V3::cross(b, c), V3::cross(c, a), V3::cross(a, b)};
  std::array<float, 9> n{};
  for (int k = 0; k < 3; ++k) {
    n[3 * k] = static_cast<float>(cols[k].x);
    n[3 * k + 1] = static_cast<float>(cols[k].y);
    n[3 * k + 2] = static_cast<float>(cols[k].z);
  }
  return n;
}

GlCore::GlCore(std::function<void(const std::string&)> log)
    : log_(log ? std::move(log) : [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }),
      graveyard_(std::make_shared<Graveyard>()) {
  const GLubyte* v = glGetString(GL_VERSION);
  version_ = v ? reinterpret_cast<const char*>(v) : "";
  const GLubyte* r = glGetString(GL_RENDERER);
  renderer_ = r ? reinterpret_cast<const char*>(r) : "";
  software_ = softwareRenderer(renderer_);
  bool es = false;
  auto [major, minor] = parseVersion(version_, es);
  // The profile mask can be queried from desktop GL 3.2 on; older and ES contexts keep core_
  // false.
  if (!es && (major > 3 || (major == 3 && minor >= 2))) {
    GLint mask = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
    core_ = (mask & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
  }
  uint32Indices_ = !es || major >= 3 || epoxy_has_gl_extension("GL_OES_element_index_uint");
  // Core profiles draw nothing without a bound vertex array; ES 3 and desktop 3.0 have them too.
  if (core_ || major >= 3) glGenVertexArrays(1, &vao_);
  // The builds read version_ and core_ through glslHeader, so both must be settled by now.
  lit_ = build("LIT", kLitVs, kLitFs);
  flat_ = build("FLAT", kFlatVs, kFlatFs);
  shadow_ = build("SHADOW", kShadowVs, kShadowFs);
  glEnable(GL_DEPTH_TEST);
}

// Needs the context current. beginFrame first deletes what slots have handed back so far; a slot
// released after this finds the list expired and leaves GL alone.
GlCore::~GlCore() {
  beginFrame();
  for (GlMesh* h : {&PRIM.box, &PRIM.cyl, &PRIM.sph, &PRIM.cone, &PRIM.torus, &PRIM.wireBox, &PRIM.circle,
                    &PRIM.gridFine, &PRIM.gridCoarse, &PRIM.line, &PRIM.cylLow, &PRIM.sphLow, &PRIM.coneLow})
    glFree(*h);
  for (const Program* p : {&lit_, &flat_, &shadow_})
    if (p->id) glDeleteProgram(p->id);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

GLuint GlCore::buildProgram(const char* name, const char* vs, const char* fs) {
  auto compile = [&](GLenum type, const char* body) -> GLuint {
    std::string src = glslHeader(version_, core_, type == GL_FRAGMENT_SHADER) + body;
    const char* text = src.c_str();
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char info[2048] = {};
      glGetShaderInfoLog(s, sizeof info, nullptr, info);
      log_(std::string(name) + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") + " shader: " + info);
      glDeleteShader(s);
      return 0;
    }
    return s;
  };
  // Both stages are compiled before either result is tested, so one run logs the errors of both.
  GLuint v = compile(GL_VERTEX_SHADER, vs), f = compile(GL_FRAGMENT_SHADER, fs);
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return 0;
  }
  GLuint id = glCreateProgram();
  glAttachShader(id, v);
  glAttachShader(id, f);
  // Locations take effect at link time, so they must be bound before glLinkProgram. Binding aNrm
  // for a shader that lacks it is allowed.
  glBindAttribLocation(id, kPosAttr, "aPos");
  glBindAttribLocation(id, kNrmAttr, "aNrm");
  glLinkProgram(id);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char info[2048] = {};
    glGetProgramInfoLog(id, sizeof info, nullptr, info);
    log_(std::string(name) + " program: " + info);
    glDeleteProgram(id);
    return 0;
  }
  return id;
}

// One struct fits all three programs: a uniform the shader lacks gets location -1, which GL
// ignores when set. After a failed build the id stays 0, and the draws test for that.
GlCore::Program GlCore::build(const char* name, const char* vs, const char* fs) {
  Program p;
  const GLuint id = buildProgram(name, vs, fs);
  if (!id) return p;
  p.id = id;
  auto u = [&](const char* n) { return glGetUniformLocation(id, n); };
  p.viewProj = u("uViewProj");
  p.model = u("uModel");
  p.normalMat = u("uNormalMat");
  p.light = u("uLight");
  p.amb = u("uAmb");
  p.eye = u("uEye");
  p.color = u("uColor");
  p.rough = u("uRough");
  p.metal = u("uMetal");
  p.alpha = u("uAlpha");
  p.tint = u("uTint");
  p.tintMix = u("uTintMix");
  p.floorZ = u("uFloorZ");
  return p;
}

void GlCore::beginFrame() {
  std::vector<GlMesh> dead;
  {
    std::lock_guard lock(graveyard_->mutex);
    dead.swap(graveyard_->dead);
  }
  for (GlMesh& h : dead) deleteBuffers(h);
  if (vao_) glBindVertexArray(vao_);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
}

GlMesh GlCore::glUpload(const MeshData& mesh) {
  GlMesh h;
  // Counting starts at 1, so serial 0 marks a handle that did not come from an upload.
  h.serial = ++uploads_;
  h.pos = makeBuffer(GL_ARRAY_BUFFER, mesh.pos.data(), mesh.pos.size_bytes());
  if (!mesh.nrm.empty()) h.nrm = makeBuffer(GL_ARRAY_BUFFER, mesh.nrm.data(), mesh.nrm.size_bytes());
  if (!mesh.idx32.empty()) {
    h.idx = makeBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.idx32.data(), mesh.idx32.size_bytes());
    h.idx32 = true;
    h.count = static_cast<GLsizei>(mesh.idx32.size());
  } else if (!mesh.idx16.empty()) {
    h.idx = makeBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.idx16.data(), mesh.idx16.size_bytes());
    h.count = static_cast<GLsizei>(mesh.idx16.size());
  } else {
    h.count = static_cast<GLsizei>(mesh.pos.size() / 3);
  }
  h.indexed = h.idx != 0;
  if (!mesh.pos.empty()) {
    // Starts from the first vertex, not from zero, which would stretch the box to the origin for a
    // mesh lying away from it.
    h.lo = h.hi = {mesh.pos[0], mesh.pos[1], mesh.pos[2]};
    for (size_t i = 0; i + 2 < mesh.pos.size(); i += 3)
      for (int k = 0; k < 3; ++k) {
        h.lo[k] = std::min(h.lo[k], mesh.pos[i + k]);
        h.hi[k] = std::max(h.hi[k], mesh.pos[i + k]);
      }
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  return h;
}

void GlCore::glFree(GlMesh& handle) { deleteBuffers(handle); }

const GlMesh& GlCore::slotMesh(MeshGlSlot& slot, const TriangleSoup& soup) {
  if (!slot.buffers) {
    WeldedMesh w = weldCorners(soup.pos, soup.nrm);
    GlMesh uploaded;
    // At most 65535 vertices means a highest index of 65534, which fits 16 bits and halves the
    // index memory.
    if (w.pos.size() / 3 <= 0xFFFF) {
      std::vector<uint16_t> idx16(w.idx.begin(), w.idx.end());
      uploaded = glUpload({w.pos, w.nrm, idx16, {}});
    } else if (uint32Indices_) {
      uploaded = glUpload({w.pos, w.nrm, {}, w.idx});
    } else {
      // A GL ES 2.0 context without 32-bit indices draws a big mesh as the plain triangle list.
      uploaded = glUpload({soup.pos, soup.nrm, {}, {}});
    }
    uploaded.facing = meshFacing(w.pos, w.idx);
    auto* h = new GlMesh(uploaded);
    std::weak_ptr<Graveyard> grave = graveyard_;
    // May run on a thread without the context, so it makes no GL calls and just queues a copy of
    // the handle. The weak pointer keeps the slot from prolonging the list's life beyond the
    // core's; the heap copy is freed either way.
    slot.buffers = std::shared_ptr<void>(h, [grave](void* p) {
      std::unique_ptr<GlMesh> mesh(static_cast<GlMesh*>(p));
      // Without the core the context is gone too, and its buffers with it.
      if (auto g = grave.lock()) {
        std::lock_guard lock(g->mutex);
        g->dead.push_back(*mesh);
      }
    });
  }
  return *static_cast<const GlMesh*>(slot.buffers.get());
}

// Creates the name only. Capacity 0 makes the first non-empty setLines allocate the storage.
GlMesh GlCore::makeLineBuf() {
  GlMesh h;
  glGenBuffers(1, &h.pos);
  return h;
}

void GlCore::setLines(GlMesh& buffer, std::span<const float> points) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer.pos);
  // Grows only: a buffer that fits is overwritten in place, so steady frames allocate nothing.
  if (points.size_bytes() > buffer.capacity) {
    buffer.capacity = points.size_bytes();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buffer.capacity), points.data(), GL_DYNAMIC_DRAW);
  } else if (!points.empty()) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(points.size_bytes()), points.data());
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  // After 20 points and then 10, the buffer keeps its 240 bytes but the count of 10 stops the draw
  // before the stale tail.
  buffer.count = buffer.vcount = static_cast<GLsizei>(points.size() / 3);
}

void GlCore::bindMesh(const GlMesh& h, bool normals) {
  glBindBuffer(GL_ARRAY_BUFFER, h.pos);
  glEnableVertexAttribArray(kPosAttr);
  glVertexAttribPointer(kPosAttr, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
  if (normals && h.nrm) {
    glBindBuffer(GL_ARRAY_BUFFER, h.nrm);
    glEnableVertexAttribArray(kNrmAttr);
    glVertexAttribPointer(kNrmAttr, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
  } else {
    // An array left enabled by the previous mesh would still be read, so it is switched off and
    // all vertices get the normal (0, 0, 1).
    glDisableVertexAttribArray(kNrmAttr);
    glVertexAttrib3f(kNrmAttr, 0, 0, 1);
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, h.indexed ? h.idx : 0);
}

// GL takes the start of an index run in bytes: first = 6 becomes offset 12 with 16-bit indices and
// 24 with 32-bit ones.
void GlCore::drawTriangles(const GlMesh& h) {
  if (h.indexed)
    glDrawElements(GL_TRIANGLES, h.count, h.idx32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(h.first) * (h.idx32 ? 4 : 2)));
  else
    glDrawArrays(GL_TRIANGLES, h.first, h.count);
}

void GlCore::drawFacing(const GlMesh& h, const M4& model, bool cull) {
  if (!cull || h.facing == Facing::open) {
    drawTriangles(h);
    return;
  }
  // A mirroring model turns the winding over.
  const V3 a{model[0], model[1], model[2]}, b{model[4], model[5], model[6]}, c{model[8], model[9], model[10]};
  // The sign of the determinant tells mirroring: scaling x by -1 gives a = (-1, 0, 0), b x c = (1,
  // 0, 0) and a product of -1, so clockwise becomes the front.
  glFrontFace(V3::dot(a, V3::cross(b, c)) < 0 ? GL_CW : GL_CCW);
  // On a mesh wound inward the triangles facing the eye count as back faces, so the front ones are
  // dropped instead.
  glCullFace(h.facing == Facing::outward ? GL_BACK : GL_FRONT);
  glEnable(GL_CULL_FACE);
  drawTriangles(h);
  // Culling and winding go back to their defaults because the other draws set neither, and
  // beginFrame does not reset the winding.
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
}

// Leaves blending on afterwards, and at alphaMul 1 does not touch it. A material alpha below 1
// does not switch it on either, so the caller controls the blend state in those cases.
void GlCore::blendForAlphaMul() {
  if (scene.alphaMul < 1) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
}

void GlCore::drawLit(const GlMesh& handle, const M4& model, const Material& material,
                     const std::array<float, 3>& tint, float tintMix) {
  if (!lit_.id || !handle.pos) return;
  glUseProgram(lit_.id);
  glUniformMatrix4fv(lit_.viewProj, 1, GL_FALSE, scene.viewProj.m.data());
  glUniformMatrix4fv(lit_.model, 1, GL_FALSE, model.m.data());
  std::array<float, 9> nm = normalMatrix(model);
  glUniformMatrix3fv(lit_.normalMat, 1, GL_FALSE, nm.data());
  std::array<float, 3> light = v3f(scene.light), eye = v3f(scene.eye);
  glUniform3fv(lit_.light, 1, light.data());
  glUniform3fv(lit_.amb, 1, scene.amb.data());
  glUniform3fv(lit_.eye, 1, eye.data());
  glUniform3fv(lit_.color, 1, material.c.data());
  glUniform1f(lit_.rough, material.r);
  glUniform1f(lit_.metal, material.m);
  glUniform1f(lit_.alpha, material.a * scene.alphaMul);
  glUniform3fv(lit_.tint, 1, tint.data());
  glUniform1f(lit_.tintMix, tintMix);
  blendForAlphaMul();
  bindMesh(handle, true);
  // The product decides: an opaque material under alphaMul 0.4 is translucent, so its far side is
  // kept.
  drawFacing(handle, model, cullHidden && material.a * scene.alphaMul >= 1);
}

void GlCore::drawFlat(const GlMesh& handle, const M4& model, const std::array<float, 4>& rgba, GLenum mode) {
  if (!flat_.id || !handle.pos) return;
  glUseProgram(flat_.id);
  glUniformMatrix4fv(flat_.viewProj, 1, GL_FALSE, scene.viewProj.m.data());
  glUniformMatrix4fv(flat_.model, 1, GL_FALSE, model.m.data());
  std::array<float, 4> c = rgba;
  c[3] *= scene.alphaMul;
  glUniform4fv(flat_.color, 1, c.data());
  blendForAlphaMul();
  bindMesh(handle, false);
  if (mode == GL_TRIANGLES && handle.indexed)
    drawTriangles(handle);
  else
    glDrawArrays(mode, 0, handle.vcount ? handle.vcount : handle.count);
}

// Takes alpha as given, without scene.alphaMul, and leaves blending to the caller.
void GlCore::drawShadow(const GlMesh& handle, const M4& model, float floorZ, float alpha, bool lightSide) {
  if (!shadow_.id || !handle.pos) return;
  glUseProgram(shadow_.id);
  glUniformMatrix4fv(shadow_.viewProj, 1, GL_FALSE, scene.viewProj.m.data());
  glUniformMatrix4fv(shadow_.model, 1, GL_FALSE, model.m.data());
  std::array<float, 3> light = v3f(scene.light);
  glUniform3fv(shadow_.light, 1, light.data());
  glUniform1f(shadow_.floorZ, floorZ);
  glUniform1f(shadow_.alpha, alpha);
  bindMesh(handle, false);
  // Seen from above, a triangle facing the light keeps its winding when flattened and one turned
  // away has it reversed, so ordinary face culling picks the lit side.
  drawFacing(handle, model, lightSide);
}

void GlCore::initPrims() {
  if (primsBuilt_) return;
  primsBuilt_ = true;
  // Facing is worked out for solids alone; line shapes stay open and are not culled.
  auto up = [&](const PrimMesh& m, bool triangles = false) {
    GlMesh h = glUpload({m.pos, m.nrm, m.idx, {}});
    if (triangles) h.facing = meshFacing(m.pos, m.idx);
    return h;
  };
  PRIM.box = up(genBox(), true);
  PRIM.cyl = up(genCylZ(48), true);
  PRIM.sph = up(genSphere(24, 32), true);
  PRIM.cone = up(genConeZ(24), true);
  PRIM.cylLow = up(genCylZ(12), true);
  PRIM.sphLow = up(genSphere(10, 16), true);
  PRIM.coneLow = up(genConeZ(12), true);
  PRIM.torus = up(genTorusZ(0.025, 72, 8), true);
  PRIM.wireBox = up(genWireBox());
  PRIM.circle = up(genCircleZ(96));
  PRIM.gridFine = up(genGridZ(Prims::FINE_SIZE, Prims::FINE_STEP));
  PRIM.gridCoarse = up(genGridZ(Prims::COARSE_SIZE, Prims::COARSE_STEP));
  // A unit segment along z, for the model matrix to stretch and turn into place.
  const float line[6] = {0, 0, 0, 0, 0, 1};
  PRIM.line = glUpload({line, {}, {}, {}});
}

}  // namespace vantor
