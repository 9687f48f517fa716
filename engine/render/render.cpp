/*
 * Draws one frame of the station in a fixed order of passes. draw() puts the GL state into a known
 * condition, clears the surface and wraps frame(), which sets the camera matrices, solves the
 * active robot's kinematics and then draws floor, robots, objects, overlays and triad. The scene
 * matrices and active_ must be set before the floor, because shadows and the kept floor pictures
 * depend on them. Robots and shadow casters share one walk over the visuals, so both skip the same
 * links. fk_ and scratch_ are working storage that later draws overwrite, and code that changes
 * blending or depth state puts it back for the next pass.
 */
#include "engine/render/render.h"

#include <algorithm>
#include <cmath>

#include "engine/app/engine.h"

namespace vantor {
namespace {

// Visuals carry a colour but no surface finish of their own.
constexpr float kRoughness = 0.45f, kMetalness = 0.12f;
// Passed along with a mix of 0, so the red itself carries no meaning.
constexpr Render::Colour kNoTint{1, 0, 0};

void blendOn() {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// A current safety hit names the object: the message ends in a space and its name.
bool hitNames(const std::vector<std::string>& hits, const std::string& name) {
  // The size test comes first because it keeps the unsigned subtractions from wrapping and
  // guarantees a character before the name. That character must be a space: "Part2" matches "link4
  // hits Part2" but not "link4 hits MyPart2".
  for (const std::string& h : hits)
    if (h.size() > name.size() && h.compare(h.size() - name.size(), name.size(), name) == 0 &&
        h[h.size() - name.size() - 1] == ' ')
      return true;
  return false;
}

}  // namespace

Render::Render(GlCore& gl, Camera& camera)
    : gl_(gl),
      camera_(camera),
      buffer_(std::make_unique<SceneBuffer>(gl)),
      shadows_(std::make_unique<FloorShadows>(gl)),
      grid_(std::make_unique<FloorGrid>(gl)),
      floor_(std::make_unique<FloorLayers>()) {
  gl_.initPrims();
  lineBuf_ = gl_.makeLineBuf();
  // Leaves room for one point beyond the cap without reallocating.
  trace.reserve(TRACE_MAX + 1);
  scratch_.reserve(TRACE_MAX * 6);  // the full trace's segments
}

// Frees GL objects, so the context they were made in must still be current here.
Render::~Render() {
  gl_.glFree(lineBuf_);
  for (auto& [id, g] : objGl_) gl_.glFree(g->mesh);
}

SurfaceSize Render::surfaceSize(const ViewSize& view) {
  // A ratio of 3 counts as 2. A view of 801 x 600 at 1.5 gives 1201 x 900, and the lower bound of
  // 1 keeps an empty view from causing a division by zero in the aspect ratio.
  double ratio = std::min(view.pixelRatio, 2.0);
  return {std::max(1, static_cast<int>(std::floor(view.width * ratio))),
          std::max(1, static_cast<int>(std::floor(view.height * ratio)))};
}

// Adds a robot's reach, or 1 m if unknown, to its distance from the origin: one at (3, 4) with
// reach 0.9 gives 5.9. An object adds half its longest side, so one at (6, 8) measuring 1 x 2 x
// 0.5 gives 11. The active robot counts even while hidden.
double Render::floorExtent(const RenderRobots& robots, const Engine* e) {
  double extent = 0;
  auto add = [&](const RobotInstance* rb) {
    if (!rb) return;
    double d = std::hypot(rb->placement.xyz.x, rb->placement.xyz.y);
    extent = std::max(extent, d + rb->reach.value_or(1.0));
  };
  add(robots.active);
  for (const RobotInstance* rb : robots.others) add(rb);
  if (e)
    for (const auto& o : e->sceneObjs.list)
      extent = std::max(extent, std::hypot(o->xyz.x, o->xyz.y) + std::max({o->size.x, o->size.y, o->size.z}) / 2);
  return extent;
}

void Render::setTrace(bool on) {
  show.trace = on;
  if (!on) trace.clear();
}

// Poses each visual as link pose times local offset. A loaded mesh with a GL slot takes precedence
// over the primitive name, and a visual with neither a mesh nor a known primitive is passed over.
template <class Each>
void Render::forEachVisual(const RobotInstance& rb, const Fk& fk, Each&& each) {
  for (const auto& [link, list] : rb.visuals) {
    // A link the model no longer has (removed in the structure editor) or one that is not posed
    // is skipped like a hidden one.
    auto it = rb.kin->li.find(link);
    if (it == rb.kin->li.end() || !fk.has[it->second] || rb.hidden.count(link) || rb.removed.count(link)) continue;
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
  const std::set<std::string>* hitLinks = nullptr;
  // Hit links are looked up only in normal mode, so the ghost and the other robots do not take on
  // the active robot's collision tint through a shared link name.
  if (mode == RobotMode::normal && robotEngine_) hitLinks = &robotEngine_->safety.hitLinks;
  forEachVisual(rb, fk, [&](const GlMesh& mesh, const M4& model, const VisualEntry& v, const std::string& link) {
    Material mat;
    mat.c = {static_cast<float>(v.color[0]), static_cast<float>(v.color[1]), static_cast<float>(v.color[2])};
    mat.r = kRoughness;
    mat.m = kMetalness;
    mat.a = static_cast<float>(alpha.value_or(v.alpha));
    Colour tint = kNoTint;
    float mix = 0;
    if (mode == RobotMode::ghost) {
      tint = accent, mix = 0.5f;
    } else if (mode == RobotMode::normal) {
      // The order sets the priority: a collision hides the selection tint, and the selection hides
      // the hover tint.
      if (hitLinks && hitLinks->count(link))
        tint = COLLISION, mix = 0.55f;
      else if (structureOpen && !selLink.empty() && link == selLink)
        tint = accent, mix = 0.38f;
      else if (!hoverLink.empty() && link == hoverLink)
        tint = accent, mix = 0.5f;
    }
    if (v.useEmbedded && v.mesh && !v.mesh->groups.empty()) {
      // One draw per colour group: a run of the mesh's vertices in its own colour.
      for (const MeshGroup& g : v.mesh->groups) {
        // Only the handle is copied and narrowed to the group's vertex range; the buffers still
        // belong to the mesh. A group without a colour keeps the visual's own.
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

// The result refers to fk_, which the next call and collectShadows() overwrite, so copy it if it
// must last longer.
const Fk& Render::robot(const RobotInstance& rb, std::span<const double> q, std::optional<double> alpha,
                        RobotMode mode) {
  rb.kin->fk(q, fk_);
  drawRobot(rb, fk_, alpha, mode);
  return fk_;
}

// Expects active_ to hold this frame's pose already, and overwrites fk_ for each other robot.
// Curves and sensor boxes are left out as casters.
void Render::collectShadows(const RenderRobots& robots, bool activeShown, const Engine* e) {
  auto addVisuals = [this](const RobotInstance& rb, const Fk& fk) {
    forEachVisual(rb, fk, [this](const GlMesh& mesh, const M4& model, const VisualEntry&, const std::string&) {
      shadows_->add(mesh, model);
    });
  };
  shadows_->begin();
  shadows_->group();
  if (activeShown) addVisuals(*robots.active, active_);
  if (e)
    for (const auto& o : e->sceneObjs.list)
      if (o->type != "curve" && !o->sv) shadows_->add(objMesh(*o), objModel(*o));
  for (const RobotInstance* rb : robots.others) {
    rb->kin->fk(rb->q, fk_);
    shadows_->group();
    addVisuals(*rb, fk_);
  }
}

double Render::gridScale(const RenderRobots& robots, const Engine* e) {
  const double extent = floorExtent(robots, e);
  // The bounds are exclusive: an extent of 7.5 gives 1, 8 gives 4, 30 still gives 4 and 31 gives
  // 16.
  return extent > 30 ? 16 : extent > 7.5 ? 4 : 1;
}

void Render::drawFloor(const RenderRobots& robots, bool activeShown, const Engine* e, const SurfaceSize& size) {
  const Theme& t = themeColors(theme);
  const bool shadows = robots.active && show.shadows;
  if (shadows) collectShadows(robots, activeShown, e);
  // Kept only in the fast quality's own buffer: a framebuffer of the caller's may hold anything.
  const bool keep = fast_ && buffer_->smoothed();
  // Holds what the kept pictures depend on, so a change of camera, size, theme or grid scale makes
  // them stale. A hidden grid is keyed as scale 0, which sets it apart from the drawn scales 1, 4
  // and 16.
  FloorLayers::Key key{gl_.scene.view, gl_.scene.proj, size.width, size.height, &t, show.grid ? gridScale(robots, e) : 0};
  // The picture with shadows is tried first because it replaces both steps. The count of texture
  // draws in its key rejects a picture made with an older shadow texture.
  if (keep && shadows && shadows_->reusable(t.shadowAlpha)) {
    FloorLayers::Key withShadows = key;
    withShadows.shadowTexture = shadows_->textureDraws();
    if (floor_->restore(FloorLayers::shadowed, withShadows)) {
      // Both passes are still reported, so a listener gets the same names whether the floor was
      // drawn or copied.
      pass("grid");
      pass("shadows");
      return;
    }
  }
  if (!keep || !floor_->restore(FloorLayers::plain, key)) {
    if (show.grid) grid_->draw(key.gridScale, camera_, size.height, t);
    // Offered before the shadows are drawn, so this picture holds only background and grid and
    // stays usable when just the shadows change.
    if (keep) floor_->offer(FloorLayers::plain, key);
  }
  pass("grid");
  if (shadows) {
    shadows_->draw(t.shadowAlpha, fast_);
    // Asked again after drawing, since the draw may have renewed the texture and its count.
    if (keep && shadows_->reusable(t.shadowAlpha)) {
      key.shadowTexture = shadows_->textureDraws();
      floor_->offer(FloorLayers::shadowed, key);
    }
  }
  pass("shadows");
}

void Render::drawObject(const SceneObject& o, const Colour& tint, float mix) {
  Material mat;
  mat.c = {static_cast<float>(o.color[0]), static_cast<float>(o.color[1]), static_cast<float>(o.color[2])};
  mat.r = 0.6f;
  mat.m = 0;
  gl_.drawLit(objMesh(o), objModel(o), mat, tint, mix);
  if (o.type != "wave") return;
  // The groove: the closed contour lifted 0.4 mm off the surface, as a loop of segments.
  std::span<const V3> g = groove(o);
  const M4 P = o.mat();
  scratch_.clear();
  const size_t n = g.size();
  // Each index adds two points, and the modulo closes the loop: three points give segments 0-1,
  // 1-2 and 2-0. An empty groove skips the loop, so the modulo by zero is not reached.
  for (size_t i = 0; i < n; ++i)
    for (size_t j : {i, (i + 1) % n}) {
      V3 p = M4::transformPoint(P, g[j]);
      scratch_.insert(scratch_.end(), {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
    }
  lines(scratch_, {GROOVE[0], GROOVE[1], GROOVE[2], 1});
}

void Render::drawLooseTools(const Engine& e) {
  for (const Tool& t : e.endEffector.tools) {
    if (!t.loose || !t.mesh || !t.gl) continue;
    Material mat;
    mat.c = {static_cast<float>(t.color[0]), static_cast<float>(t.color[1]), static_cast<float>(t.color[2])};
    mat.r = 0.45f;
    mat.m = 0.12f;
    const bool sel = e.looseTools.selId == t.id;
    gl_.drawLit(gl_.slotMesh(*t.gl, *t.mesh), LooseTools::worldPose(t), mat, sel ? accent : kNoTint, sel ? 0.32f : 0);
  }
}

void Render::drawObjects(const Engine& e) {
  drawLooseTools(e);
  const std::vector<std::string>& hits = e.safety.hits;
  for (const auto& o : e.sceneObjs.list) {
    if (o->type == "curve" || o->sv) continue;
    // A collision tint takes precedence over the selection tint.
    if (!hits.empty() && hitNames(hits, o->name))
      drawObject(*o, COLLISION, 0.45f);
    else if (e.sceneObjs.isSel(*o))
      drawObject(*o, accent, 0.3f);
    else
      drawObject(*o, kNoTint, 0);
  }
  // Sensors come after the solid objects because their translucent fill blends with what is
  // already in the framebuffer.
  drawSensors(e);
}

void Render::drawSensors(const Engine& e) {
  bool any = false;
  for (const auto& o : e.sceneObjs.list) {
    if (!o->sv) continue;
    if (!any) {
      // State is changed only once a first sensor is found. Depth writes are off so that a faint
      // box does not hide another sensor or anything drawn later behind it; the depth test still
      // lets solid parts cover it.
      blendOn();
      glDepthMask(GL_FALSE);
      any = true;
    }
    Material mat;
    mat.c = {static_cast<float>(o->color[0]), static_cast<float>(o->color[1]), static_cast<float>(o->color[2])};
    mat.a = o->sv->on ? 0.32f : 0.1f;
    const bool sel = e.sceneObjs.isSel(*o);
    gl_.drawLit(objMesh(*o), objModel(*o), mat, sel ? accent : kNoTint, sel ? 0.3f : 0);
  }
  if (!any) return;
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void Render::draw(const ViewSize& view, const RenderRobots& robots, const Engine* e) {
  const SurfaceSize size = surfaceSize(view);
  const Theme& t = themeColors(theme);
  robotEngine_ = e;
  // Only the counts are reset. The entries stay in place for reuse, and the accessors expose no
  // more than the count.
  labelCount_ = 0;
  markerCount_ = 0;
  viewHeight_ = view.height;
  // Decided once per frame, so all passes work with the same quality.
  fast_ = effectiveQuality() == RenderQuality::fast;
  gl_.beginFrame();
  gl_.cullHidden = fast_;
  buffer_->begin(fast_ ? RenderQuality::fast : RenderQuality::high, size.width, size.height);
  // The caller's context may leave any state behind (a Qt widget's painter, another renderer).
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_BLEND);
  glDepthFunc(GL_LESS);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glViewport(0, 0, size.width, size.height);
  glClearColor(t.background[0], t.background[1], t.background[2], 1);
  glClearStencil(0);
  // glClear obeys the write masks and the scissor test, so a mask left off by the caller would
  // leave old depth or stencil values in place.
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // The view is opaque, but a framebuffer with alpha (a Qt widget's) would take the blended alpha of
  // the grid and the shadows, and the compositor would then show the window behind through exactly
  // those pixels, all but cancelling them. Alpha stays the cleared 1.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  pass("clear");
  frame(view, robots, e);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  buffer_->finish();
  // The graphics core is shared, so the culling switch does not stay on for whoever uses it next.
  gl_.cullHidden = false;
  pass("finish");
}

void Render::frame(const ViewSize& view, const RenderRobots& robots, const Engine* e) {
  const SurfaceSize size = surfaceSize(view);
  const Theme& t = themeColors(theme);
  camera_.width = view.width;
  camera_.height = view.height;
  // The aspect comes from the rounded device pixels, to match the viewport, while the camera's
  // width and height stay in logical pixels.
  camera_.update(static_cast<double>(size.width) / size.height);
  Scene& scene = gl_.scene;
  scene.view = camera_.view;
  scene.proj = camera_.proj;
  scene.viewProj = camera_.viewProj;
  scene.eye = camera_.eye;
  scene.amb = t.ambient;
  scene.alphaMul = 1;

  // Meshes of objects that left the station go with them.
  for (auto it = objGl_.begin(); it != objGl_.end();) {
    if (e && e->sceneObjs.find(it->first)) {
      ++it;
      continue;
    }
    gl_.glFree(it->second->mesh);
    it = objGl_.erase(it);
  }
  std::erase_if(curves_, [e](const auto& entry) { return !e || !e->sceneObjs.find(entry.first); });

  const bool activeShown = robots.active && !robots.activeHidden;
  // Solved even when the robot is hidden, because the trace, TCP frame and overlays below still
  // use its pose.
  if (robots.active) robots.active->kin->fk(robots.active->q, active_);
  drawFloor(robots, activeShown, e, size);
  if (!robots.active) {
    if (e) {
      drawLooseTools(*e);
      for (const auto& o : e->sceneObjs.list)
        if (o->type != "curve") drawObject(*o, e->sceneObjs.isSel(*o) ? accent : kNoTint, e->sceneObjs.isSel(*o) ? 0.3f : 0);
      drawCurves(*e);
    }
    if (extra) extra();
    const SceneObject* sel = e ? e->sceneObjs.sel : nullptr;
    if (gizmo && sel) {
      blendOn();
      // With the scene's depth gone, the gizmo shows in full even when the selected object would
      // cover it.
      glClear(GL_DEPTH_BUFFER_BIT);
      gizmo(sel->mat());
      glDisable(GL_BLEND);
    }
    if (overScene) overScene();
    collectMarkers();
    if (show.triad) drawTriad(view, size);
    return;
  }

  const RobotInstance& active = *robots.active;
  if (activeShown) drawRobot(active, active_, std::nullopt, RobotMode::normal);
  for (const RobotInstance* rb : robots.others) robot(*rb, rb->q, std::nullopt, RobotMode::other);
  pass("robots");
  if (e) drawObjects(*e);
  if (extra) extra();
  pass("objects");

  const M4 T = active.kin->tcpMat(active_, active.toolMat());
  // Sizes the overlay frames by the arm: a reach of 0.9 m gives 0.144 m, an unknown reach counts
  // as 0.5 and gives 0.08 m, and the floor of 0.05 keeps them from vanishing on a tiny robot.
  const double R = std::max(0.05, active.reach.value_or(0.5));
  const double fl = 0.16 * R;
  if (show.trace) drawTrace(T);
  if (e && show.collision) drawSpheres(*e);
  if (e && show.safety) drawZones(robots, *e, R);
  // A preview whose joint count does not match the active robot is ignored, since the kinematics
  // expect one value per joint.
  if (ghost && ghost->size() == static_cast<size_t>(active.kin->n)) {
    blendOn();
    glDepthMask(GL_FALSE);
    active.kin->fk(*ghost, ghostFk_);
    drawRobot(active, ghostFk_, ghostAlpha, RobotMode::ghost);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  // Whatever lies behind geometry shows faded first, so frames and the gizmo stay readable inside parts.
  blendOn();
  glDepthFunc(GL_GREATER);
  // A fragment passing GL_GREATER would otherwise store its farther depth over the part in front,
  // and the second pass would then draw overlay pieces in between as if nothing covered them.
  glDepthMask(GL_FALSE);
  scene.alphaMul = 0.22f;
  drawOverlays(active, active_, T, fl, e, false);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  // Back to full strength before the second pass, which draws the uncovered parts of the same
  // overlays.
  scene.alphaMul = 1;
  glDisable(GL_BLEND);
  drawOverlays(active, active_, T, fl, e, true);
  if (overScene) overScene();
  pass("overlays");

  collectMarkers();
  // Comes last because the triad clears the depth buffer, which overScene still needs.
  if (show.triad) drawTriad(view, size);
  pass("triad");
}

}  // namespace vantor
