// Format dispatch and the helpers every loader shares: flat normals and the bounding box.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/error.h"
#include "engine/core/number_format.h"
#include "engine/description/mesh.h"
#include "engine/description/mesh_build.h"

namespace vantor {

namespace {

// The negated comparison also catches NaN, for which every ordered comparison is false; a plain
// `>` test would let it pass. A value of exactly ±kMaxCoordinate is accepted.
bool outOfRange(float v) { return !(std::fabs(v) <= kMaxCoordinate); }

// Counted rather than searched, so that the pass over every float of a large soup vectorises; the
// place of a fault is looked for only when there is one.
size_t faults(const std::vector<float>& values) {
  size_t n = 0;
  for (float v : values) n += outOfRange(v);
  return n;
}

// Needs at least one faulty value: otherwise find_if returns end() and values[i] reads past the
// array. checked() calls it only after faults() returned nonzero.
[[noreturn]] void refuse(std::string_view name, const std::vector<float>& values, const char* what) {
  const size_t i = size_t(std::find_if(values.begin(), values.end(), outOfRange) - values.begin());
  const float v = values[i];
  // Nine floats make a triangle and three a corner, both reported from 1: i = 14 gives triangle 14
  // / 9 + 1 = 2 and corner 5 / 3 + 1 = 2.
  throw Error(std::string(name) + ": triangle " + std::to_string(i / 9 + 1) + ", corner " +
              std::to_string(i % 9 / 3 + 1) + ": " + what + " " + nf(v) +
              (std::isnan(v) ? " is not a number"
                             : " is out of range (more than " + nf(kMaxCoordinate) + " either way)"));
}

TriangleSoup checked(std::string_view name, TriangleSoup soup) {
  if (faults(soup.pos)) refuse(name, soup.pos, "coordinate");
  if (faults(soup.nrm)) refuse(name, soup.nrm, "normal");
  return soup;
}

TriangleSoup parseByExtension(std::string_view name, std::string_view bytes) {
  // The directory part is cut off first so that a dot in it is not taken for the extension:
  // "a.b/mesh" has none and ends in the error below.
  size_t slash = name.find_last_of("/\\");
  std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  size_t dot = base.rfind('.');
  std::string ext(dot == std::string_view::npos ? std::string_view{} : base.substr(dot + 1));
  // tolower is undefined for negative values other than EOF, hence the unsigned char parameter.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (ext == "stl") return parseSTLAny(bytes);
  if (ext == "obj") return parseOBJ(bytes);
  if (ext == "dae") return parseDAE(bytes);
  throw Error("unsupported mesh format ." + ext + " (use STL, DAE or OBJ)");
}

}  // namespace

TriangleSoup parseMeshFile(std::string_view name, std::string_view bytes) {
  return checked(name, parseByExtension(name, bytes));
}

// nrm must hold at least as many floats as the whole triangles of pos; with 20 floats in pos, 18
// are processed and the last two skipped.
void flatNormalsInto(std::span<const float> pos, std::span<float> nrm) {
  size_t n = pos.size() / 9 * 9;
  for (size_t i = 0; i < n; i += 9) {
    meshbuild::triangleNormal(pos.data() + i, nrm.data() + i);
  }
}

// The zero fill is what remains as the normals of a trailing incomplete triangle.
std::vector<float> flatNormals(std::span<const float> pos) {
  std::vector<float> nrm(pos.size(), 0.0f);
  flatNormalsInto(pos, nrm);
  return nrm;
}

// Rounds down to whole corners, not whole triangles, so corners of an incomplete last triangle
// still widen the box.
MeshBounds meshBounds(const TriangleSoup& soup) {
  meshbuild::BoundsAccumulator acc;
  size_t n = soup.pos.size() / 3 * 3;
  for (size_t i = 0; i < n; i += 3) acc.add(soup.pos.data() + i);
  return {acc.min(), acc.max()};
}

void updateBounds(TriangleSoup& soup) {
  MeshBounds b = meshBounds(soup);
  soup.min = b.min;
  soup.max = b.max;
}

}  // namespace vantor
