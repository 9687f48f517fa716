/*
 * Builds the drawn meshes and the distance functions of belts and sensor boxes. A belt's mesh is
 * put together from boxes set along its BeltPath, while its distance takes the whole bounding box
 * as solid, including the room between the legs and inside a bend. Both frameMesh methods keep
 * their result in the object's meshCache and build again only when the key differs. sync passes
 * sizes from the box into the cv record and then back, so that o.size ends as the box BeltPath
 * works out.
 */
#include "engine/scene/cell_kinds.h"

#include <cmath>

#include "engine/scene/scene_object.h"
#include "engine/scene/solid_mesh.h"

namespace vantor {
namespace {

void append(TriangleSoup& into, const TriangleSoup& part, const M4& at) {
  for (size_t i = 0; i < part.pos.size(); i += 3) {
    const V3 p = M4::transformPoint(at, {part.pos[i], part.pos[i + 1], part.pos[i + 2]});
    const V3 n = M4::transformDirection(at, {part.nrm[i], part.nrm[i + 1], part.nrm[i + 2]});
    for (int k = 0; k < 3; ++k) into.pos.push_back(static_cast<float>(p[k])), into.nrm.push_back(static_cast<float>(n[k]));
  }
}

TriangleSoup beltMesh(const SceneObject& o) {
  const ConveyorData& c = *o.cv;
  const BeltPath path(c);
  // Both caps scale with the height, so belt and frame together take at most 0.7 of H and the legs
  // keep at least 0.3 of it. At H = 0.75 the fixed sizes apply: 0.03 belt, 0.1 frame, 0.62 legs.
  const double H = o.size.z, belt = std::min(CONVEYOR_BELT, H / 4), frame = std::min(CONVEYOR_FRAME, 0.45 * H);
  TriangleSoup out;
  // The belt in pieces along its path (one for a straight belt), its frame under it and a pair of
  // legs at each end.
  const int pieces = path.curved() ? std::max(4, static_cast<int>(std::ceil(c.angle / 6))) : 1;
  const double ds = path.length() / pieces;
  for (int i = 0; i < pieces; ++i) {
    const double s = (i + 0.5) * ds;
    const V3 p = path.point(s, 0);
    const M4 at = M4::translate(p.x, p.y, 0) * M4::rotateZ(path.heading(s));
    // On a curve the outer edge is longer than the centre line, so each box is stretched to meet
    // its neighbour there; on the inner side the boxes overlap. Radius 0.8 and width 0.4 give a
    // factor of 1.25.
    const double piece = path.curved() ? ds * (path.radius() + c.width / 2) / path.radius() : ds;
    append(out, boxSoup({piece, c.width, belt}), at * M4::translate(0, 0, H / 2 - belt / 2));
    append(out, boxSoup({piece, c.width + 2 * CONVEYOR_RAIL, frame}), at * M4::translate(0, 0, H / 2 - belt - frame / 2));
  }
  const double legH = H - belt - frame;
  for (double s : {CONVEYOR_LEG, path.length() - CONVEYOR_LEG})
    for (double side : {-1.0, 1.0}) {
      const V3 p = path.point(s, side * (c.width / 2 - CONVEYOR_LEG / 2));
      append(out, boxSoup({CONVEYOR_LEG, CONVEYOR_LEG, legH}), M4::translate(p.x, p.y, -H / 2 + legH / 2));
    }
  out.groups = {{0, static_cast<uint32_t>(out.pos.size() / 3), MeshColor{0.16f, 0.17f, 0.19f}}};
  updateBounds(out);
  return out;
}

}  // namespace

std::shared_ptr<const TriangleSoup> ConveyorKind::frameMesh(const SceneObject& o) const {
  const ConveyorData& c = *o.cv;
  const std::array<double, 4> key{c.kind == "curved" ? c.radius * 1000 + c.angle : c.len, c.width, o.size.z,
                                  c.kind == "curved" ? 1.0 : 0.0};
  if (!o.meshCache.soup || o.meshCache.key != key) {
    o.meshCache.key = key;
    o.meshCache.soup = std::make_shared<TriangleSoup>(beltMesh(o));
  }
  return o.meshCache.soup;
}

// Outside the box this is the length of the excess past the faces: 0.3 past one and 0.4 past
// another gives 0.5. Inside, the largest q is negative and gives the way to the nearest face.
double ConveyorKind::sdf(const SceneObject& o, const V3& p) const {
  const V3 h = o.size * 0.5;
  const V3 q{std::abs(p.x) - h.x, std::abs(p.y) - h.y, std::abs(p.z) - h.z};
  const V3 out{std::max(q.x, 0.0), std::max(q.y, 0.0), std::max(q.z, 0.0)};
  return V3::len(out) + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0);
}

void ConveyorKind::sync(SceneObject& o) const {
  if (!o.cv) return;
  // Only a straight belt takes length and width from the box. A curved belt's box follows from its
  // arc, so its own values stay.
  if (o.cv->kind == "straight") o.cv->len = o.size.x;
  o.cv->width = o.cv->kind == "straight" ? o.size.y : o.cv->width;
  o.cv->height = o.size.z;
  o.cv->radius = std::max(o.cv->radius, o.cv->width / 2 + 0.05);
  o.size = BeltPath(*o.cv).size();
}

std::shared_ptr<const TriangleSoup> SensorKind::frameMesh(const SceneObject& o) const {
  const std::array<double, 4> key{o.size.x, o.size.y, o.size.z, 0};
  if (!o.meshCache.soup || o.meshCache.key != key) {
    o.meshCache.key = key;
    o.meshCache.soup = std::make_shared<TriangleSoup>(boxSoup(o.size));
  }
  return o.meshCache.soup;
}

double SensorKind::sdf(const SceneObject&, const V3&) const { return INFINITY; }

}  // namespace vantor
