#include "engine/render/render.h"

#include <algorithm>
#include <cmath>

namespace vantor {
namespace {

// Visuals carry a colour but no surface finish of their own.
constexpr float kRoughness = 0.45f, kMetalness = 0.12f;

}  // namespace

Render::Render(GlCore& gl, Camera& camera) : gl_(gl), camera_(camera) { gl_.initPrims(); }

SurfaceSize Render::surfaceSize(const ViewSize& view) {
  double ratio = std::min(view.pixelRatio, 2.0);
  return {std::max(1, static_cast<int>(std::floor(view.width * ratio))),
          std::max(1, static_cast<int>(std::floor(view.height * ratio)))};
}

double Render::floorExtent(const RenderRobots& robots) {
  double extent = 0;
  auto add = [&](const RobotInstance* rb) {
    if (!rb) return;
    double d = std::hypot(rb->placement.xyz.x, rb->placement.xyz.y);
    extent = std::max(extent, d + rb->reach.value_or(1.0));
  };
  add(robots.active);
  for (const RobotInstance* rb : robots.others) add(rb);
  return extent;
}

template <class Each>
void Render::forEachVisual(const RobotInstance& rb, const Fk& fk, Each&& each) {
  for (const auto& [link, list] : rb.visuals) {
    // A link the model no longer has (removed in the structure editor) or one that is not posed
    // is skipped like a hidden one.
    auto it = rb.kin->li.find(link);
    if (it == rb.kin->li.end() || !fk.has[it->second] || rb.hidden.count(link)) continue;
    const M4& L = fk.L[it->second];
    for (const VisualEntry& v : list) {
      const GlMesh* mesh = nullptr;
      if (v.mesh && v.gl)
        mesh = &gl_.slotMesh(*v.gl, *v.mesh);
      else if (v.prim == "box")
        mesh = &gl_.PRIM.box;
      else if (v.prim == "cyl")
        mesh = &gl_.PRIM.cyl;
      else if (v.prim == "sph")
        mesh = &gl_.PRIM.sph;
      if (mesh) each(*mesh, L * v.local, v, link);
    }
  }
}

void Render::drawRobot(const RobotInstance& rb, const Fk& fk, std::optional<double> alpha, RobotMode mode) {
  forEachVisual(rb, fk, [&](const GlMesh& mesh, const M4& model, const VisualEntry& v, const std::string& link) {
    Material mat;
    mat.c = {static_cast<float>(v.color[0]), static_cast<float>(v.color[1]), static_cast<float>(v.color[2])};
    mat.r = kRoughness;
    mat.m = kMetalness;
    mat.a = static_cast<float>(alpha.value_or(v.alpha));
    std::array<float, 3> tint{1, 0, 0};
    float mix = 0;
    if (mode == RobotMode::ghost) {
      tint = accent;
      mix = 0.5f;
    } else if (mode == RobotMode::normal && !hoverLink.empty() && link == hoverLink) {
      tint = accent;
      mix = 0.5f;
    }
    if (v.useEmbedded && v.mesh && !v.mesh->groups.empty()) {
      // One draw per colour group: a run of the mesh's vertices in its own colour.
      for (const MeshGroup& g : v.mesh->groups) {
        GlMesh run = mesh;
        run.first = static_cast<GLint>(g.first);
        run.count = static_cast<GLsizei>(g.count);
        Material gm = mat;
        if (g.color) gm.c = {g.color->r, g.color->g, g.color->b};
        gl_.drawLit(run, model, gm, tint, mix);
      }
    } else {
      gl_.drawLit(mesh, model, mat, tint, mix);
    }
  });
}

const Fk& Render::robot(const RobotInstance& rb, std::span<const double> q, std::optional<double> alpha,
                        RobotMode mode) {
  rb.kin->fk(q, fk_);
  drawRobot(rb, fk_, alpha, mode);
  return fk_;
}

void Render::drawShadows(const RobotInstance& rb, const Fk& fk) {
  const float alpha = themeColors(theme).shadowAlpha;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
  // A floor pixel is darkened once per call however many triangles of the robot cover it.
  glEnable(GL_STENCIL_TEST);
  glStencilMask(0xFF);
  glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  forEachVisual(rb, fk, [&](const GlMesh& mesh, const M4& model, const VisualEntry&, const std::string&) {
    gl_.drawShadow(mesh, model, 0, alpha);
  });
  glDisable(GL_STENCIL_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void Render::drawGrid(const RenderRobots& robots) {
  const Theme& t = themeColors(theme);
  double extent = floorExtent(robots);
  double k = extent > 30 ? 16 : extent > 7.5 ? 4 : 1;
  M4 model = M4::scale(k, k, 1);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  gl_.drawFlat(gl_.PRIM.gridFine, model, t.fineGrid, GL_LINES);
  gl_.drawFlat(gl_.PRIM.gridCoarse, model, t.coarseGrid, GL_LINES);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void Render::draw(const ViewSize& view, const RenderRobots& robots) {
  const SurfaceSize size = surfaceSize(view);
  const Theme& t = themeColors(theme);
  gl_.beginFrame();
  glViewport(0, 0, size.width, size.height);
  glClearColor(t.background[0], t.background[1], t.background[2], 1);
  glClearStencil(0);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  camera_.width = view.width;
  camera_.height = view.height;
  camera_.update(static_cast<double>(size.width) / size.height);
  Scene& scene = gl_.scene;
  scene.view = camera_.view;
  scene.proj = camera_.proj;
  scene.viewProj = camera_.viewProj;
  scene.eye = camera_.eye;
  scene.amb = t.ambient;
  scene.alphaMul = 1;

  if (show.grid) drawGrid(robots);
  if (!robots.active) return;

  const RobotInstance& active = *robots.active;
  active.kin->fk(active.q, active_);
  const bool activeShown = !robots.activeHidden;
  if (show.shadows) {
    if (activeShown) drawShadows(active, active_);
    for (const RobotInstance* rb : robots.others) {
      rb->kin->fk(rb->q, fk_);
      drawShadows(*rb, fk_);
    }
  }
  if (activeShown) drawRobot(active, active_, std::nullopt, RobotMode::normal);
  for (const RobotInstance* rb : robots.others) robot(*rb, rb->q, std::nullopt, RobotMode::other);
}

}  // namespace vantor
