/*
 * Generates the unit shapes that are scaled and placed when drawn. Solid shapes carry a normal for
 * each vertex; the box, cylinder, sphere and torus share vertices through an index list, while the
 * cone is a plain run of vertex triples. The wire box, circle and grid hold only positions, two to
 * a line. Round shapes repeat their first column at the full turn, so each quad finds its
 * right-hand neighbours without wrapping the index.
 */
#include "engine/render/prims.h"

#include <cmath>
#include <numbers>

namespace vantor {
namespace {

constexpr double kTau = 2 * std::numbers::pi;

void put(std::vector<float>& out, double x, double y, double z) {
  out.push_back(static_cast<float>(x));
  out.push_back(static_cast<float>(y));
  out.push_back(static_cast<float>(z));
}

void vertex(PrimMesh& m, double x, double y, double z, double nx, double ny, double nz) {
  put(m.pos, x, y, z);
  put(m.nrm, nx, ny, nz);
}

// Indices are 16 bits wide, so a mesh may have at most 65536 vertices; beyond that they would wrap
// round to wrong ones.
void tri(PrimMesh& m, size_t a, size_t b, size_t c) {
  m.idx.push_back(static_cast<uint16_t>(a));
  m.idx.push_back(static_cast<uint16_t>(b));
  m.idx.push_back(static_cast<uint16_t>(c));
}

void segment(PrimMesh& m, double ax, double ay, double az, double bx, double by, double bz) {
  put(m.pos, ax, ay, az);
  put(m.pos, bx, by, bz);
}

// Two triangles per quad of a (rows + 1) x (cols + 1) vertex grid laid out row after row.
void gridTriangles(PrimMesh& m, int rows, int cols) {
  for (int r = 0; r < rows; ++r)
    for (int s = 0; s < cols; ++s) {
      // With cols = 4, the quad at r = 1, s = 2 has a = 1 * 5 + 2 = 7 and b = 12, giving triangles
      // (7, 12, 8) and (8, 12, 13).
      size_t a = static_cast<size_t>(r) * (cols + 1) + s;
      size_t b = a + cols + 1;
      tri(m, a, b, a + 1);
      tri(m, a + 1, b, b + 1);
    }
}

}  // namespace

PrimMesh genBox() {
  // Per face: its normal and two in-plane axes u, v with u x v = normal, so that the corners
  // (-u-v, +u-v, +u+v, -u+v) run counter-clockwise seen from outside.
  struct Face {
    int n[3], u[3], v[3];
  };
  static constexpr Face faces[6] = {
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
  };
  static constexpr int corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  PrimMesh m;
  for (const Face& f : faces) {
    // Faces do not share corners, since each needs its own flat normal; that makes 24 vertices for
    // the box.
    size_t base = m.vertices();
    for (const auto& c : corners) {
      double p[3];
      // For the +z face, the corner (-1, -1) becomes (-0.5, -0.5, 0.5).
      for (int k = 0; k < 3; ++k) p[k] = 0.5 * (f.n[k] + c[0] * f.u[k] + c[1] * f.v[k]);
      vertex(m, p[0], p[1], p[2], f.n[0], f.n[1], f.n[2]);
    }
    tri(m, base, base + 1, base + 2);
    tri(m, base, base + 2, base + 3);
  }
  return m;
}

// Radius 1 about the y axis, from y = 0 to y = 1. Side vertices alternate bottom and top, so
// column i starts at index 2 * i. The caps repeat the rim with vertices of their own, because
// their normals point along the axis and not outwards.
PrimMesh genCylinder(int segs) {
  PrimMesh m;
  for (int i = 0; i <= segs; ++i) {
    double a = static_cast<double>(i) / segs * kTau, x = std::cos(a), z = std::sin(a);
    vertex(m, x, 0, z, x, 0, z);
    vertex(m, x, 1, z, x, 0, z);
  }
  for (int i = 0; i < segs; ++i) {
    size_t b0 = 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
    tri(m, b0, t0, b1);
    tri(m, b1, t0, t1);
  }
  for (int cap = 0; cap < 2; ++cap) {
    double y = cap, ny = cap ? 1 : -1;
    size_t centre = m.vertices();
    vertex(m, 0, y, 0, 0, ny, 0);
    for (int i = 0; i <= segs; ++i) {
      double a = static_cast<double>(i) / segs * kTau;
      vertex(m, std::cos(a), y, std::sin(a), 0, ny, 0);
    }
    for (int i = 0; i < segs; ++i) {
      size_t r0 = centre + 1 + i, r1 = r0 + 1;
      // The rim runs the same way round for both caps, so the top one swaps its order to face up
      // while the bottom one faces down.
      if (cap)
        tri(m, centre, r1, r0);
      else
        tri(m, centre, r0, r1);
    }
  }
  return m;
}

PrimMesh genCylZ(int segs) {
  PrimMesh m = genCylinder(segs);
  // (x, y, z) -> (x, -z, y - 0.5) is a proper rotation plus a shift, so the winding is kept.
  for (size_t i = 0; i < m.pos.size(); i += 3) {
    float y = m.pos[i + 1], z = m.pos[i + 2];
    m.pos[i + 1] = -z;
    m.pos[i + 2] = y - 0.5f;
    // Normals take the rotation but not the shift, as they are directions.
    float ny = m.nrm[i + 1], nz = m.nrm[i + 2];
    m.nrm[i + 1] = -nz;
    m.nrm[i + 2] = ny;
  }
  return m;
}

// Rows run from the pole at y = 1 to the one at y = -1. On a unit sphere the position is also the
// normal. All vertices of a pole row coincide, so one triangle of each quad there has no area.
PrimMesh genSphere(int rings, int segs) {
  PrimMesh m;
  for (int r = 0; r <= rings; ++r) {
    double phi = static_cast<double>(r) / rings * std::numbers::pi;
    for (int s = 0; s <= segs; ++s) {
      double theta = static_cast<double>(s) / segs * kTau;
      double x = std::sin(phi) * std::cos(theta), y = std::cos(phi), z = std::sin(phi) * std::sin(theta);
      vertex(m, x, y, z, x, y, z);
    }
  }
  gridTriangles(m, rings, segs);
  return m;
}

PrimMesh genConeZ(int segs) {
  PrimMesh m;
  // With radius 1 and height 1 the side slopes at 45 degrees, so its normal has equal radial and
  // axial parts of 1 / sqrt(2).
  const double k = 1 / std::sqrt(2.0);
  for (int i = 0; i < segs; ++i) {
    double a0 = static_cast<double>(i) / segs * kTau, a1 = static_cast<double>(i + 1) / segs * kTau;
    // The tip has no single normal, so each side triangle uses the one at its middle angle there.
    double am = 0.5 * (a0 + a1);
    vertex(m, std::cos(a0), std::sin(a0), 0, std::cos(a0) * k, std::sin(a0) * k, k);
    vertex(m, std::cos(a1), std::sin(a1), 0, std::cos(a1) * k, std::sin(a1) * k, k);
    vertex(m, 0, 0, 1, std::cos(am) * k, std::sin(am) * k, k);
    vertex(m, 0, 0, 0, 0, 0, -1);
    vertex(m, std::cos(a1), std::sin(a1), 0, 0, 0, -1);
    vertex(m, std::cos(a0), std::sin(a0), 0, 0, 0, -1);
  }
  return m;
}

// The ring's centre line has radius 1 and tube is the thickness radius: 0.1 gives an outer radius
// of 1.1 and an inner one of 0.9. The normal depends on the two angles alone.
PrimMesh genTorusZ(double tube, int seg, int tseg) {
  PrimMesh m;
  for (int i = 0; i <= seg; ++i) {
    double t = static_cast<double>(i) / seg * kTau;
    for (int j = 0; j <= tseg; ++j) {
      double f = static_cast<double>(j) / tseg * kTau;
      double ring = 1 + tube * std::cos(f);
      vertex(m, std::cos(t) * ring, std::sin(t) * ring, tube * std::sin(f), std::cos(t) * std::cos(f),
             std::sin(t) * std::cos(f), std::sin(f));
    }
  }
  gridTriangles(m, seg, tseg);
  return m;
}

PrimMesh genWireBox() {
  PrimMesh m;
  // Four edges along each axis, at the four combinations of the other two coordinates.
  for (int axis = 0; axis < 3; ++axis)
    for (int c = 0; c < 4; ++c) {
      double a[3], b[3];
      int u = (axis + 1) % 3, v = (axis + 2) % 3;
      a[axis] = -0.5;
      b[axis] = 0.5;
      // The two bits of c pick the sides: for the x axis, c = 1 gives the edge from (-0.5, 0.5,
      // -0.5) to (0.5, 0.5, -0.5).
      a[u] = b[u] = (c & 1) ? 0.5 : -0.5;
      a[v] = b[v] = (c & 2) ? 0.5 : -0.5;
      segment(m, a[0], a[1], a[2], b[0], b[1], b[2]);
    }
  return m;
}

PrimMesh genCircleZ(int segs) {
  PrimMesh m;
  for (int i = 0; i < segs; ++i) {
    double a0 = static_cast<double>(i) / segs * kTau, a1 = static_cast<double>(i + 1) / segs * kTau;
    segment(m, std::cos(a0), std::sin(a0), 0, std::cos(a1), std::sin(a1), 0);
  }
  return m;
}

// Covers -size to size both ways, and step must not be zero. A size of 2 with a step of 0.5 gives
// n = 4, so 9 lines in each direction. When size is not a multiple of step, the outermost lines do
// not fall on the ends of the crossing ones.
PrimMesh genGridZ(double size, double step) {
  PrimMesh m;
  long n = std::lround(size / step);
  for (long i = -n; i <= n; ++i) {
    // Multiplying the whole-number index keeps rounding from adding up across the grid and puts
    // the middle line exactly at 0.
    double c = static_cast<double>(i) * step;
    segment(m, c, -size, 0, c, size, 0);
    segment(m, -size, c, 0, size, c, 0);
  }
  return m;
}

}  // namespace vantor
