// Scene-object geometry: primitives scaled by the object's size, and the meshes of extrusions,
// component kinds and the wave fixture, uploaded once per shape and freed when the shape changes.
#include <cmath>

#include "engine/render/render.h"
#include "engine/scene/extrude.h"
#include "engine/scene/lib_kinds.h"
#include "engine/scene/wave_fixture.h"

namespace vantor {
namespace {

// With 96 slices of three quads plus the two ends and the bottom, a block has 96 * 6 + 6 = 582
// triangles whatever its length.
constexpr int kWaveSlices = 96;

// Splits the quad along a-c into two triangles of unshared vertices, so pos and nrm grow in step.
// Callers list the corners counter-clockwise as seen from outside.
void quad(TriangleSoup& s, const V3& a, const V3& b, const V3& c, const V3& d, const V3& na, const V3& nb,
          const V3& nc, const V3& nd) {
  auto put = [&](const V3& p, const V3& n) {
    s.pos.insert(s.pos.end(), {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
    s.nrm.insert(s.nrm.end(), {static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)});
  };
  put(a, na), put(b, nb), put(c, nc);
  put(a, na), put(c, nc), put(d, nd);
}

void flatQuad(TriangleSoup& s, const V3& a, const V3& b, const V3& c, const V3& d, const V3& n) {
  quad(s, a, b, c, d, n, n, n, n);
}

}  // namespace

// The fixture's block: per slice along X a top quad following the top surface with its smooth
// normals and the two side quads down to the bottom, then the two ends and the bottom.
std::shared_ptr<const TriangleSoup> waveMesh(const SceneObject& o) {
  auto s = std::make_shared<TriangleSoup>();
  const double L = o.size.x, W = o.size.y, H = o.size.z, y = W / 2, zb = -H / 2;
  for (int i = 0; i < kWaveSlices; ++i) {
    // x1 uses the same expression as the next slice's x0, so neighbours share exact edges and no
    // gap opens. For L = 0.96 the first slice runs from -0.48 to -0.47.
    double x0 = -L / 2 + L * i / kWaveSlices, x1 = -L / 2 + L * (i + 1) / kWaveSlices;
    double z0 = WaveFixture::zTop(o, x0), z1 = WaveFixture::zTop(o, x1);
    V3 n0 = WaveFixture::normal(o, x0), n1 = WaveFixture::normal(o, x1);
    quad(*s, {x0, -y, z0}, {x1, -y, z1}, {x1, y, z1}, {x0, y, z0}, n0, n1, n1, n0);
    flatQuad(*s, {x0, -y, zb}, {x1, -y, zb}, {x1, -y, z1}, {x0, -y, z0}, {0, -1, 0});
    flatQuad(*s, {x1, y, zb}, {x0, y, zb}, {x0, y, z0}, {x1, y, z1}, {0, 1, 0});
  }
  double zl = WaveFixture::zTop(o, -L / 2), zr = WaveFixture::zTop(o, L / 2);
  flatQuad(*s, {-L / 2, y, zb}, {-L / 2, -y, zb}, {-L / 2, -y, zl}, {-L / 2, y, zl}, {-1, 0, 0});
  flatQuad(*s, {L / 2, -y, zb}, {L / 2, y, zb}, {L / 2, y, zr}, {L / 2, -y, zr}, {1, 0, 0});
  flatQuad(*s, {-L / 2, -y, zb}, {-L / 2, y, zb}, {L / 2, y, zb}, {L / 2, -y, zb}, {0, 0, -1});
  return s;
}

// Must be paired with objModel: the shared primitives need its scaling, while meshes built here
// already have their real size.
const GlMesh& Render::objMesh(const SceneObject& o) {
  const ComponentKind* kind = o.type == "extrude" || o.type == "wave" ? nullptr : libKind(o.type);
  if (o.type != "extrude" && o.type != "wave" && !kind) {
    if (o.type == "sphere") return gl_.PRIM.sph;
    if (o.type == "cylinder") return gl_.PRIM.cyl;
    if (o.type == "cone") return gl_.PRIM.cone;
    return gl_.PRIM.box;
  }
  // Each ObjGl sits on the heap, so a returned mesh reference survives the addition of other
  // objects.
  std::unique_ptr<ObjGl>& slot = objGl_[o.id];
  if (!slot) slot = std::make_unique<ObjGl>();
  ObjGl& g = *slot;
  std::shared_ptr<const TriangleSoup> soup;
  if (o.type == "wave") {
    // Rebuilt only when the size changes.
    soup = g.soup && g.size.x == o.size.x && g.size.y == o.size.y && g.size.z == o.size.z ? g.soup : waveMesh(o);
  } else {
    soup = kind ? kind->frameMesh(o) : Model::extrusionMesh(o);
  }
  // Shapes are compared by pointer, so the upload is skipped only when the same soup comes back.
  // Holding the old soup keeps its address from being reused by a new one.
  if (soup != g.soup) {
    gl_.glFree(g.mesh);
    g.soup = soup;
    g.size = o.size;
    if (soup && soup->triangles()) {
      g.mesh = gl_.glUpload({soup->pos, soup->nrm, {}, {}});
      g.mesh.facing = meshFacing(soup->pos, std::span<const uint32_t>());
    }
    g.groove.clear();
    if (o.type == "wave") {
      WaveFixture::Contour c = WaveFixture::contour(o, 240);
      // Lifted slightly along the normal so that the surface does not swallow the line.
      for (size_t i = 0; i < c.pts.size(); ++i) g.groove.push_back(c.pts[i] + c.normals[i] * 0.0004);
    }
  }
  return g.mesh.count ? g.mesh : gl_.PRIM.box;
}

// Calls objMesh first so that the slot exists and is current. Primitive types get no slot, so this
// is for objects with a mesh of their own.
std::span<const V3> Render::groove(const SceneObject& o) {
  objMesh(o);
  return objGl_[o.id]->groove;
}

M4 Render::objModel(const SceneObject& o) const {
  const M4 P = o.mat();
  const double r = o.size.x / 2;
  if (o.type == "extrude" || o.type == "wave" || libKind(o.type)) return P;
  if (o.type == "sphere") return P * M4::scale(r, r, r);
  if (o.type == "cylinder") return P * M4::scale(r, r, o.size.z);
  // The cone primitive stands on z = 0 while the cylinder is centred, hence the shift: a height of
  // 0.3 runs from -0.15 to 0.15.
  if (o.type == "cone") return P * M4::translate(0, 0, -o.size.z / 2) * M4::scale(r, r, o.size.z);
  return P * M4::scale(o.size.x, o.size.y, o.size.z);
}

}  // namespace vantor
