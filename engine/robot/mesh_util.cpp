// Format dispatch and the helpers every loader shares: flat normals and the bounding box.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/error.h"
#include "engine/robot/mesh.h"

namespace vantor {

// The extension comes from the last path component only, so a dot in a folder name does not count:
// "v1.2/Arm.STL" gives "stl", while "v1.2/arm" gives an empty extension and throws.
TriangleSoup parseMeshFile(std::string_view name, std::string_view bytes) {
  size_t slash = name.find_last_of("/\\");
  std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  size_t dot = base.rfind('.');
  std::string ext(dot == std::string_view::npos ? std::string_view{} : base.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (ext == "stl") return parseSTLAny(bytes);
  if (ext == "obj") return parseOBJ(bytes);
  if (ext == "dae") return parseDAE(bytes);
  throw Error("unsupported mesh format ." + ext + " (use STL, DAE or OBJ)");
}

// Every nine floats are one triangle, and the cross product of its edges from the first corner
// gives the normal, so corner order decides which way it points. nrm must hold at least as many
// floats as the whole triangles in pos; floats after the last whole triangle are not written.
void flatNormalsInto(std::span<const float> pos, std::span<float> nrm) {
  size_t n = pos.size() / 9 * 9;
  for (size_t i = 0; i < n; i += 9) {
    const float* t = pos.data() + i;
    double ux = double(t[3]) - t[0], uy = double(t[4]) - t[1], uz = double(t[5]) - t[2];
    double vx = double(t[6]) - t[0], vy = double(t[7]) - t[1], vz = double(t[8]) - t[2];
    double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    // A degenerate triangle (or one with non-finite corners) gets the zero vector.
    double s = len > 0 && std::isfinite(len) ? 1.0 / len : 0.0;
    float fx = float(nx * s), fy = float(ny * s), fz = float(nz * s);
    float* o = nrm.data() + i;
    o[0] = o[3] = o[6] = fx;
    o[1] = o[4] = o[7] = fy;
    o[2] = o[5] = o[8] = fz;
  }
}

// The zero fill matters for an incomplete last triangle: with 10 floats, the tenth normal value
// stays 0.
std::vector<float> flatNormals(std::span<const float> pos) {
  std::vector<float> nrm(pos.size(), 0.0f);
  flatNormalsInto(pos, nrm);
  return nrm;
}

// The box starts at the first vertex rather than at zero, so a mesh far from the origin does not
// get a box stretched to it. Without a whole vertex the default MeshBounds is returned.
MeshBounds meshBounds(const TriangleSoup& soup) {
  MeshBounds b;
  size_t n = soup.pos.size() / 3 * 3;
  if (n == 0) return b;
  const float* p = soup.pos.data();
  float lo[3] = {p[0], p[1], p[2]}, hi[3] = {p[0], p[1], p[2]};
  for (size_t i = 3; i < n; i += 3)
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], p[i + k]);
      hi[k] = std::max(hi[k], p[i + k]);
    }
  b.min = {lo[0], lo[1], lo[2]};
  b.max = {hi[0], hi[1], hi[2]};
  return b;
}

void updateBounds(TriangleSoup& soup) {
  MeshBounds b = meshBounds(soup);
  soup.min = b.min;
  soup.max = b.max;
}

}  // namespace vantor
