// The overlays of a frame: trace, collision spheres, safety zones, then the frames, axes, masses,
// targets, path, curves and TCP drawn once faded behind geometry and once in full; the labels and
// markers left for the overlay layer; the world-axis triad in its corner.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "engine/app/engine.h"
#include "engine/program/target_pose.h"
#include "engine/render/render.h"
#include "engine/scene/curves.h"

namespace vantor {
namespace {

// Leaves blending on; the caller has to switch it off or restore the earlier state.
void blendOn() {
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Only name is folded, so the set must hold lower-case names already. The size check comes first
// because std::equal reads as many characters of name as n has.
bool lowerEquals(const std::set<std::string>& names, const std::string& name) {
  for (const std::string& n : names)
    if (n.size() == name.size() &&
        std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }))
      return true;
  return false;
}

void put(std::vector<float>& out, const V3& p) {
  out.insert(out.end(), {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
}

}  // namespace

// Labels are pooled: labelCount_ marks how many are in use, and entries past it are overwritten
// before the vector grows.
void Render::addLabel(RenderLabel::Kind kind, const std::string& text, const V3& at, bool always) {
  if (labelCount_ == labels_.size()) labels_.emplace_back();
  RenderLabel& l = labels_[labelCount_++];
  l.kind = kind;
  l.text.assign(text);  // the pooled string keeps its storage
  l.at = at;
  l.always = always;
}

void Render::collectMarkers() {
  for (const std::optional<RenderMarker>* m : {&snapMarker, &pivotMarker, &clickedMarker})
    if (*m) markers_[markerCount_++] = **m;
}

void Render::drawTrace(const M4& T) {
  // Leaves TRACE_MAX - 1 points so that the one added next brings the trace exactly to its limit.
  if (trace.size() >= TRACE_MAX) trace.erase(trace.begin(), trace.begin() + (trace.size() - TRACE_MAX + 1));
  trace.push_back(M4::getTranslation(T));
  if (trace.size() < 2) return;
  scratch_.clear();
  // GL_LINES does not join segments, so inner points are stored twice: n points give n - 1 pairs.
  for (size_t i = 1; i < trace.size(); ++i) put(scratch_, trace[i - 1]), put(scratch_, trace[i]);
  blendOn();
  lines(scratch_, {accent[0], accent[1], accent[2], 0.9f});
  glDisable(GL_BLEND);
}

void Render::drawSpheres(const Engine& e) {
  blendOn();
  // Without depth writes the translucent spheres do not hide one another, though solid geometry
  // still covers them. The mask must be turned back on, or later depth clears and draws would have
  // no effect.
  glDepthMask(GL_FALSE);
  for (const LinkSpheres& ls : e.safety.worldSpheres.links) {
    const bool hit = e.safety.hitLinks.count(ls.link) > 0;
    for (const Sphere& s : ls.set.spheres())
      ball(s.c, s.r, hit ? Colour{0.95f, 0.2f, 0.15f} : Colour{0.3f, 0.6f, 1}, 0.16f, 0);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void Render::drawZones(const RenderRobots& robots, const Engine& e, double R) {
  blendOn();
  glDepthMask(GL_FALSE);
  auto zonesOf = [&](const RobotInstance& rb) {
    // Half the side of the plate: a reach of 1 gives 0.75. R stands in for an unknown reach, and
    // 0.3 is the minimum.
    const double half = std::max(0.75 * rb.reach.value_or(R), 0.3);
    for (const SafetyPlane& pl : e.safety.planes) {
      if (!pl.on) continue;
      const V3 n = V3::normalize(pl.n);
      // A level plane at height zero counts as the floor whichever way its normal points. It gets
      // only an outline, raised a little so that it does not flicker against the ground.
      const bool floor = std::abs(n.z) > 0.99 && std::abs(pl.p.z) < 1e-4;
      // Drops the robot's base point onto the plane, which centres the plate near the robot. A
      // base at (1, 0, 0) and the plane z = 0.5 give (1, 0, 0.5).
      V3 c = rb.placement.xyz - n * V3::dot(rb.placement.xyz - pl.p, n);
      if (floor) c.z += 0.0008;
      const M4 F = M4::translate(c) * alignZ(n);
      const V3 corners[4] = {{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}};
      scratch_.clear();
      for (int i = 0; i < 4; ++i)
        put(scratch_, M4::transformPoint(F, corners[i])), put(scratch_, M4::transformPoint(F, corners[(i + 1) % 4]));
      lines(scratch_, {SAFETY[0], SAFETY[1], SAFETY[2], 0.85f});
      if (floor) continue;
      Material plate;
      plate.c = SAFETY;
      plate.a = 0.1f;
      gl_.drawLit(gl_.PRIM.box, F * M4::scale(2 * half, 2 * half, 0.0005), plate);
      const V3 at = M4::transformPoint(F, {0.8 * half, 0.8 * half, 0});
      // Sized in pixels, so the arrow showing the plane's normal stays readable at any zoom.
      arrow(at, n, pxLen(at, 40), SAFETY, pxLen(at, 2));
    }
  };
  // Planes are unbounded, so each shown robot gets its own plate; the box has fixed limits and is
  // drawn once.
  if (!robots.activeHidden) zonesOf(*robots.active);
  for (const RobotInstance* rb : robots.others) zonesOf(*rb);
  if (e.safety.box.on) {
    const SafetyBox& b = e.safety.box;
    gl_.drawFlat(gl_.PRIM.wireBox, M4::translate((b.min + b.max) * 0.5) * M4::scale(b.max.x - b.min.x, b.max.y - b.min.y, b.max.z - b.min.z),
                 {SAFETY[0], SAFETY[1], SAFETY[2], 0.9f}, GL_LINES);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void Render::drawTargets(const RobotInstance& rb, const Engine& e, bool visible) {
  const double len = targetLen(&rb);
  for (const Target& t : e.program.targets) {
    const bool far = lowerEquals(hl.far, t.name);
    // Highlighted targets are drawn even with targets switched off, and a far one takes the
    // collision colour even when it is also in hl.tg.
    const bool lit = far || lowerEquals(hl.tg, t.name);
    if (!show.targets && !lit) continue;
    std::optional<M4> W;
    if (t.pose) {
      W = posePose(t, std::nullopt, e.frames);
    } else {
      // A target without a pose is placed by forward kinematics, so its frame depends on the robot
      // and its current tool.
      storedQ(t, rb, rb.q, targetQ_);
      rb.kin->fk(targetQ_, targetFk_);
      W = rb.kin->tcpMat(targetFk_, rb.toolMat());
    }
    if (!W) continue;  // a pose that cannot be computed is skipped
    // For len 0.1 a highlighted target has axes 0.16 long and 0.008 thick and a ball of radius
    // 0.0256.
    const double l = lit ? len * 1.6 : len;
    frame(*W, l, l * (lit ? 0.05 : 0.035));
    ball(M4::getTranslation(*W), l * (lit ? 0.16 : 0.09), far ? COLLISION : accent, 1, lit ? 0.6f : 0.55f);
    if (visible) addLabel(RenderLabel::Kind::target, t.name, M4::getTranslation(*W), false);
  }
}

// The preview is recomputed only when a text key of its inputs differs from the last one, since
// this runs in each overlay pass.
void Render::drawPath(const RobotInstance& rb, const Engine& e) {
  if (!path_) path_ = std::make_unique<PathCache>();
  if (!pathPreview) return;
  // The key: what the preview depends on.
  std::string& k = path_->next;
  k.assign(e.program.text);
  char buf[96];
  auto add = [&](const char* fmt, double a, double b, double c, double d, double f) {
    int n = std::snprintf(buf, sizeof buf, fmt, a, b, c, d, f);
    k.append(buf, static_cast<size_t>(std::max(n, 0)));
  };
  add("|%.0f|%.0f|%.0f%.0f%.0f", static_cast<double>(rb.version), static_cast<double>(e.program.targets.size()), 0, 0, 0);
  for (const Target& t : e.program.targets)
    if (t.pose) add("|%.4f,%.4f,%.4f,%.3f,%.3f", t.pose->xyz.x, t.pose->xyz.y, t.pose->xyz.z, t.pose->rpy.x, t.pose->rpy.y);
  for (const WorkObject& u : e.frames.user) add("|%.4f,%.4f,%.4f,%.3f%.0f", u.xyz.x, u.xyz.y, u.xyz.z, u.rpy.z, 0);
  if (k != path_->key) {
    // The key is stored before the attempt, so a preview that throws is not tried again until the
    // key changes. Swapping lets both strings keep their storage for the next comparison.
    path_->key.swap(k);
    try {
      path_->preview = pathPreview();
    } catch (const std::exception&) {
      path_->preview.reset();
    }
  }
  if (!path_->preview) return;
  const std::vector<V3>& pts = path_->preview->points;
  if (show.path) {
    scratch_.clear();
    for (size_t i = 1; i < pts.size(); ++i) put(scratch_, pts[i - 1]), put(scratch_, pts[i]);
    // The caller may already be blending, so the earlier state is restored rather than simply
    // switched off.
    const bool wasBlend = glIsEnabled(GL_BLEND);
    blendOn();
    lines(scratch_, PATH);
    if (!wasBlend) glDisable(GL_BLEND);
  }
  if (hl.lns.empty()) return;
  for (const PreviewPiece& piece : path_->preview->pieces) {
    if (std::none_of(piece.lines.begin(), piece.lines.end(), [&](int l) { return hl.lns.count(l) > 0; })) continue;
    // Keeps the piece within the points there are. A piece from 3 to 5 draws the tubes 3-4 and
    // 4-5.
    const int last = std::min(piece.to, static_cast<int>(pts.size()) - 1);
    for (int i = std::max(piece.from, 0) + 1; i <= last; ++i) tube(pts[i - 1], pts[i], pxLen(pts[i], 2.4), PATH_HOVER);
  }
}

void Render::drawCurves(const Engine& e) {
  for (const auto& o : e.sceneObjs.list) {
    if (o->type != "curve" || !o->curve) continue;
    const Colour c = e.sceneObjs.isSel(*o) ? accent : CURVE;
    const M4 P = o->mat();
    auto [it, added] = curves_.try_emplace(o->id);
    // The flattened points are in the curve's own plane, so moving the object changes only P, and
    // they are rebuilt only when the curve itself differs from the stored copy.
    if (added || !(it->second.curve == *o->curve)) it->second = {*o->curve, Model::pts2(*o->curve)};
    const std::vector<V2>& pts = it->second.pts;
    scratch_.clear();
    for (size_t i = 1; i < pts.size(); ++i)
      put(scratch_, M4::transformPoint(P, {pts[i - 1].x, pts[i - 1].y, 0})),
          put(scratch_, M4::transformPoint(P, {pts[i].x, pts[i].y, 0}));
    lines(scratch_, {c[0], c[1], c[2], 1});
  }
}

// Labels are added only when visible is set, so that repeated passes over the same overlays do not
// double them. Without an engine, the work frames, targets, path and curves are left out.
void Render::drawOverlays(const RobotInstance& rb, const Fk& fk, const M4& T, double fl, const Engine* e,
                          bool visible) {
  if (show.base) {
    const M4 B = poseMat(rb.placement.xyz, rb.placement.rpy);
    frame(B, 1.3 * fl);
    if (visible && rb.model) addLabel(RenderLabel::Kind::base, rb.model->root, M4::getTranslation(B), false);
  }
  if (e && show.userFrames) {
    const std::string& tpl = e->program.tpl.wobj;
    const Wobj3& redefining = e->wobj3;
    for (const WorkObject& u : e->frames.user) {
      // The one being redefined from three points shows as the preview of its new frame instead.
      if (redefining.open() && redefining.target() == u.name) continue;
      const M4 W = e->frames.wobjMat(u);
      const V3 o = M4::getTranslation(W);
      // 26 pixels at the frame's origin, so the plate, its axes and its ball keep their screen
      // size while zooming.
      const double L = pxLen(o, 26);
      const bool isTpl = u.name == tpl;
      const Colour c = isTpl ? accent : WOBJ;
      Material plate;
      plate.c = c;
      plate.a = isTpl ? 0.35f : 0.22f;
      const bool wasBlend = glIsEnabled(GL_BLEND);
      blendOn();
      gl_.drawLit(gl_.PRIM.box, W * M4::translate(L / 2, L / 2, 0) * M4::scale(L, L, 0.02 * L), plate);
      if (!wasBlend) glDisable(GL_BLEND);
      const V3 x = M4::transformPoint(W, {1.35 * L, 0, 0}), y = M4::transformPoint(W, {0, 1.35 * L, 0});
      const float line[6] = {static_cast<float>(o.x), static_cast<float>(o.y), static_cast<float>(o.z),
                             static_cast<float>(x.x), static_cast<float>(x.y), static_cast<float>(x.z)};
      lines(line, {AXIS_X[0], AXIS_X[1], AXIS_X[2], 1});
      const float line2[6] = {line[0], line[1], line[2], static_cast<float>(y.x), static_cast<float>(y.y),
                              static_cast<float>(y.z)};
      lines(line2, {AXIS_Y[0], AXIS_Y[1], AXIS_Y[2], 1});
      ball(o, 0.09 * L, c);
      if (visible)
        addLabel(isTpl ? RenderLabel::Kind::wobjTemplate : RenderLabel::Kind::wobj, u.name,
                 M4::transformPoint(W, {L, L, 0}), true);
    }
  }
  if (show.linkFrames)
    for (size_t i = 0; i < fk.L.size(); ++i)
      if (fk.has[i]) frame(fk.L[i], 0.45 * fl, 0.008 * fl);
  for (const KinJoint& j : rb.kin->J) {
    if (j.type == KinType::fixed) continue;
    // The empty checks keep a joint without a name from matching when nothing is selected or
    // hovered.
    const bool lit = (!selJoint.empty() && j.name == selJoint) || (!hoverJoint.empty() && j.name == hoverJoint);
    if (!show.jointAxes && !lit) continue;
    // The axis is given in the child link's frame, so a joint whose child has no computed pose
    // cannot be placed.
    if (j.c < 0 || !fk.has[j.c]) continue;
    const M4& C = fk.L[j.c];
    const V3 axis = M4::transformDirection(C, j.axis);
    const Colour c = lit ? accent : j.mimic.dof >= 0 ? MIMIC : JOINT;
    arrow(M4::getTranslation(C), axis, (lit ? 1.3 : 0.9) * fl, c, 0.03 * fl);
  }
  if (show.com && rb.dyn) {
    rb.dyn->segments(fk, rb.toolMat(), segs_);
    // The cube root makes the radius follow the size of a solid body rather than its mass: a mass
    // of 8 gives 0.006 + 0.016 = 0.022.
    for (const SegmentInertia& s : segs_.S)
      if (s.m > 0) ball(s.c, 0.006 + 0.008 * std::cbrt(s.m), COM);
  }
  if (e) drawTargets(rb, *e, visible);
  // Also entered with the path hidden, because highlighted program lines still show their pieces
  // as tubes.
  if (e && (show.path || !hl.lns.empty())) drawPath(rb, *e);
  if (e) drawCurves(*e);
  if (show.tcp) {
    frame(T, 1.1 * fl);
    if (visible && !gizmo) addLabel(RenderLabel::Kind::tcp, "TCP", M4::getTranslation(T), false);
  }
  if (gizmo) gizmo(T);
}

void Render::drawTriad(const ViewSize& view, const SurfaceSize& size) {
  // The cap limits the square to 224 surface pixels on very dense screens.
  const double ratio = std::min(view.pixelRatio, 2.0);
  const int px = static_cast<int>(112 * ratio);
  // Drawn into the fast quality's own buffer, whose depth no one reads after the frame, only the
  // triad's square needs clearing.
  if (buffer_->smoothed()) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, px, px);
  }
  // Clears the scene's depth so that it cannot hide the triad. glClear obeys the scissor but not
  // the viewport, so the scissor has to be set before and dropped after.
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, px, px);
  // Only the viewing direction is taken over, at a fixed distance of 3, so the triad turns with
  // the camera but ignores zoom and panning.
  const V3 back = V3::normalize(camera_.eye - camera_.target);
  const M4 V = M4::lookAt(back * 3, {0, 0, 0}, camera_.up());
  // An orthographic projection: 1.6 units reach the edge of the square. The negative z scale maps
  // view depths of 2 to 4 onto 0.4 to 0.8, nearer parts first.
  M4 P = M4::scale(1 / 1.6, 1 / 1.6, -0.2);
  Scene& scene = gl_.scene;
  // arrow and ball draw with the shared scene, so it is swapped for the triad's and must be put
  // back below, or later drawing would use this camera.
  const Scene saved = scene;
  scene.view = V;
  scene.proj = P;
  scene.viewProj = P * V;
  scene.eye = back * 3;
  arrow({0, 0, 0}, {1, 0, 0}, 1, AXIS_X, 0.05);
  arrow({0, 0, 0}, {0, 1, 0}, 1, AXIS_Y, 0.05);
  arrow({0, 0, 0}, {0, 0, 1}, 1, AXIS_Z, 0.05);
  ball({0, 0, 0}, 0.07, {0.55f, 0.57f, 0.6f}, 1, 0);
  // Button positions in the view's own pixels: the triad square sits in the lower left corner.
  const char names[3] = {'X', 'Y', 'Z'};
  const V3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int k = 0; k < 3; ++k) {
    const V3 c = M4::transformPoint(scene.viewProj, axes[k] * 1.28);
    // Maps -1..1 onto the 112-pixel square, with y counted from the top. An axis pointing right
    // ends at x = 0.8, which gives 100.8. The last value marks axes pointing away from the viewer.
    triad_[k] = {names[k], (c.x * 0.5 + 0.5) * 112, view.height - (c.y * 0.5 + 0.5) * 112,
                 V3::dot(axes[k], back) < -0.12};
  }
  scene = saved;
  glViewport(0, 0, size.width, size.height);
}

}  // namespace vantor
