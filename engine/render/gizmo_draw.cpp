/*
 * Draws the gizmo as Gizmo last placed it, building every handle from scaled primitives and line
 * lists. draw() runs pass() twice, first faintly for the parts behind the scene and then at full
 * strength for the parts in front. pass() decides from the mode, hover and drag which handles
 * appear and how they are highlighted. Line points gather in the shared pts_, which lines()
 * uploads, draws and empties, so each batch must be flushed before the colour or opacity changes.
 */
#include "engine/render/gizmo_draw.h"

#include <cmath>
#include <numbers>

#include "engine/core/pose.h"

namespace vantor {
namespace {

using Rgb = std::array<float, 3>;
constexpr double pi = std::numbers::pi;
constexpr Rgb kWhite{0.97f, 0.97f, 0.98f}, kSnap{0.18f, 0.42f, 1.0f}, kAmber{1.0f, 0.82f, 0.2f};
constexpr int arcFrom[3] = {1, 2, 0}, arcTo[3] = {2, 0, 1};
// These radii and the arc tables above must match those used for picking.
constexpr double ringR[3] = {0.75, 0.88, 1.0};
const char* const axisName[3] = {"x", "y", "z"};

// The rotation that turns +Z onto dir (unit).
M4 alignZ(const V3& dir) {
  const V3 z{0, 0, 1};
  const double c = V3::dot(z, dir);
  // Close to either pole the cross product vanishes and gives no rotation axis, so those cases are
  // answered directly: nothing to do, or a half turn about x.
  if (c > 1 - 1e-12) return M4::identity();
  if (c < -1 + 1e-12) return M4::rotateX(pi);
  return axisAngleMat(V3::normalize(V3::cross(z, dir)), std::acos(std::clamp(c, -1.0, 1.0)));
}

// Moves each channel 45 % of the way to white: 0.22 becomes 0.22 + 0.78 * 0.45 = 0.57.
Rgb lighten(const Rgb& c, bool on) {
  if (!on) return c;
  return {c[0] + (1 - c[0]) * 0.45f, c[1] + (1 - c[1]) * 0.45f, c[2] + (1 - c[2]) * 0.45f};
}

Material mat(const Rgb& c, float alpha) {
  Material m;
  m.c = c;
  m.r = 1;
  m.m = 0;
  m.a = alpha;
  return m;
}

}  // namespace

GizmoDraw::GizmoDraw(GlCore& gl) : gl_(gl), lineBuf_(gl.makeLineBuf()) {}

GizmoDraw::~GizmoDraw() { gl_.glFree(lineBuf_); }

void GizmoDraw::tube(const V3& a, const V3& b, double r, const Rgb& c, float alpha) {
  const double len = V3::dist(a, b);
  // Coinciding ends would divide by zero below and have no direction.
  if (len < 1e-9) return;
  // Read from the right: the cylinder is stretched to the length along its own z, turned onto the
  // segment, then moved to the midpoint, since it is centred on its origin.
  const M4 model = M4::translate(V3::lerp(a, b, 0.5)) * alignZ((b - a) * (1 / len)) * M4::scale(r, r, len);
  gl_.drawLit(gl_.PRIM.cyl, model, mat(c, alpha), c, 0.55f);
}

void GizmoDraw::ball(const V3& p, double r, const Rgb& c, float alpha) {
  gl_.drawLit(gl_.PRIM.sph, M4::translate(p) * M4::scale(r, r, r), mat(c, alpha), c, 0.55f);
}

void GizmoDraw::arrow(const V3& p, const V3& dir, double len, double shaft, double head, const Rgb& c) {
  // The head is part of len, so the shaft stops short by that much and the cone is placed there.
  const V3 neck = p + dir * (len - head);
  tube(p, neck, shaft, c);
  const double hr = shaft * 2.6;
  gl_.drawLit(gl_.PRIM.cone, M4::translate(neck) * alignZ(dir) * M4::scale(hr, hr, head), mat(c, 1), c, 0.55f);
}

void GizmoDraw::lines(const Rgb& c, float alpha) {
  if (pts_.empty()) return;
  gl_.setLines(lineBuf_, pts_);
  // The points are already in world coordinates, hence the identity model.
  gl_.drawFlat(lineBuf_, M4::identity(), {c[0], c[1], c[2], alpha}, GL_LINES);
  pts_.clear();
}

void GizmoDraw::square(const Gizmo& g, int i, int j, const Rgb& c, float alpha) {
  const double L = g.size;
  // The two axes and their cross product become the matrix columns, which keeps the frame
  // right-handed for any pair, including x with z.
  const V3 a = g.axes[i], b = g.axes[j], n = V3::cross(a, b);
  M4 frame;
  for (int r = 0; r < 3; ++r) {
    frame[r] = static_cast<float>(a[r]);
    frame[4 + r] = static_cast<float>(b[r]);
    frame[8 + r] = static_cast<float>(n[r]);
  }
  const V3 mid = g.center + (a + b) * (0.34 * L);
  gl_.drawLit(gl_.PRIM.box, M4::translate(mid) * frame * M4::scale(0.3 * L, 0.3 * L, 0.004 * L), mat(c, alpha), c,
              0.55f);
}

void GizmoDraw::disc(const Gizmo& g, int k, double R, const Rgb& c) {
  const V3 n = g.axes[k], u = g.axes[arcFrom[k]], v = g.axes[arcTo[k]];
  M4 frame;
  for (int r = 0; r < 3; ++r) {
    frame[r] = static_cast<float>(u[r]);
    frame[4 + r] = static_cast<float>(v[r]);
    frame[8 + r] = static_cast<float>(n[r]);
  }
  const M4 at = M4::translate(g.center) * frame;
  gl_.drawLit(gl_.PRIM.cyl, at * M4::scale(R, R, 0.002 * g.size), mat(c, 0.16f), c, 0.55f);
  gl_.drawFlat(gl_.PRIM.circle, at * M4::scale(R, R, 1), {c[0], c[1], c[2], 0.9f}, GL_LINES);
  auto push = [&](const V3& p) {
    pts_.push_back(static_cast<float>(p.x));
    pts_.push_back(static_cast<float>(p.y));
    pts_.push_back(static_cast<float>(p.z));
  };
  // Four ticks at quarter turns, each crossing the rim from 0.9 R to 1.12 R.
  for (int q = 0; q < 4; ++q) {
    const double a = q * pi / 2;
    const V3 d = u * std::cos(a) + v * std::sin(a);
    push(g.center + d * (0.9 * R));
    push(g.center + d * (1.12 * R));
  }
  lines(c, 0.9f);
  const std::optional<GizmoTurn> turn = g.turn();
  if (!turn) return;
  // The fan from the start direction to the angle reached, one line per 0.03 rad.
  const V3 d0 = turn->d0, d1 = V3::cross(turn->n, d0);
  // d1 lies a quarter turn ahead of d0 about the turn's axis, so positive angles run the way the
  // drag counts them.
  auto rim = [&](double a) { return g.center + (d0 * std::cos(a) + d1 * std::sin(a)) * R; };
  // An angle of 1.2 gives 40 steps. The magnitude sets the count while the sign stays in the angle
  // passed to rim, so backward turns fan out the other way.
  const int steps = std::max(2, static_cast<int>(std::abs(turn->angle) / 0.03));
  for (int s = 0; s <= steps; ++s) {
    push(g.center);
    push(rim(turn->angle * s / steps));
  }
  lines(c, 0.55f);
  tube(g.center, rim(turn->angle), 0.01 * g.size, c);
}

void GizmoDraw::pass(const Gizmo& g, bool snapOn) {
  const double L = g.size;
  const std::string& dragged = g.dragHandle();
  const bool dragging = g.dragging();
  auto active = [&](const std::string& h) { return h == dragged || (!dragging && h == g.hover); };
  // A drag hides the other handles, except that the centre ball stays visible while turning.
  auto shows = [&](const std::string& h) { return !dragging || h == dragged || (h == "c" && dragged[0] == 'r'); };
  if (g.mode != "rotate") {
    const double arrowLen = (g.mode == "all" ? 1.3 : 1.0) * L;
    for (int k = 0; k < 3; ++k) {
      const std::string h = axisName[k];
      if (!shows(h)) continue;
      const bool on = active(h);
      const Rgb c = lighten(Gizmo::COLORS[k], on);
      arrow(g.center, g.axes[k], arrowLen, (on ? 0.032 : 0.022) * L, 0.22 * L, c);
      if (on) {
        const V3 p = g.center;
        // The highlighted axis is drawn as a line reaching 60 gizmo lengths both ways from the
        // centre.
        pts_ = {static_cast<float>(p.x - g.axes[k].x * 60 * L), static_cast<float>(p.y - g.axes[k].y * 60 * L),
                static_cast<float>(p.z - g.axes[k].z * 60 * L), static_cast<float>(p.x + g.axes[k].x * 60 * L),
                static_cast<float>(p.y + g.axes[k].y * 60 * L), static_cast<float>(p.z + g.axes[k].z * 60 * L)};
        lines(c, 0.9f);
      }
    }
    // The third index is the axis perpendicular to the square, and it gives the square its colour.
    static const std::array<std::pair<const char*, std::array<int, 3>>, 3> squares{
        {{"xy", {0, 1, 2}}, {"yz", {1, 2, 0}}, {"xz", {0, 2, 1}}}};
    for (const auto& [h, ax] : squares) {
      if (!shows(h)) continue;
      const bool on = active(h);
      square(g, ax[0], ax[1], lighten(Gizmo::COLORS[ax[2]], on), on ? 0.85f : 0.5f);
    }
    if (shows("c")) {
      const bool hov = active("c");
      const double r = dragged == "c" ? 0.045 : hov ? 0.095 : 0.075;
      ball(g.center, r * L, hov && dragged != "c" ? kAmber : snapOn ? kSnap : kWhite);
    }
  }
  for (int k = 0; k < 3; ++k) {
    const std::string h = std::string("r") + axisName[k];
    if (!shows(h)) continue;
    const bool on = active(h);
    const Rgb c = lighten(Gizmo::COLORS[k], on);
    const V3 u = g.axes[arcFrom[k]], v = g.axes[arcTo[k]];
    if (g.mode == "rotate") {
      const double R = ringR[k] * L, t = on ? 2.2 : 1.3;
      M4 frame;
      for (int r = 0; r < 3; ++r) {
        frame[r] = static_cast<float>(u[r]);
        frame[4 + r] = static_cast<float>(v[r]);
        frame[8 + r] = static_cast<float>(g.axes[k][r]);
      }
      // Only z is scaled by t, so highlighting thickens the ring across its plane and leaves its
      // radius alone.
      gl_.drawLit(gl_.PRIM.torus, M4::translate(g.center) * frame * M4::scale(R, R, R * t), mat(c, 1), c, 0.55f);
      if (on) disc(g, k, R, c);
    } else if (g.mode == "all") {
      const double R = Gizmo::ARC * L, w = (on ? 0.02 : 0.012) * L;
      constexpr int pieces = 18;
      for (int s = 0; s < pieces; ++s) {
        // Each of the 18 pieces spans 5 degrees of the quarter circle from u to v.
        const double a0 = pi / 2 * s / pieces, a1 = pi / 2 * (s + 1) / pieces;
        tube(g.center + (u * std::cos(a0) + v * std::sin(a0)) * R, g.center + (u * std::cos(a1) + v * std::sin(a1)) * R,
             w, c);
      }
      ball(g.center + (u + v) * (R * std::sqrt(0.5)), (on ? 0.075 : 0.058) * L, c);
      if (on) disc(g, k, R, c);
    }
  }
}

void GizmoDraw::draw(Gizmo& gizmo, const M4& T, bool snapOn) {
  if (!gizmo.place(T)) return;
  Scene& scene = gl_.scene;
  // The faint pass must not write depth, or the second pass would be tested against the gizmo's
  // own hidden parts.
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_GREATER);
  scene.alphaMul = 0.22f;
  pass(gizmo, snapOn);
  glDisable(GL_BLEND);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  // The multiplier belongs to the shared scene, so it has to return to 1 before the full-strength
  // pass and for later drawing.
  scene.alphaMul = 1;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  pass(gizmo, snapOn);
  glDisable(GL_BLEND);
}

}  // namespace vantor
