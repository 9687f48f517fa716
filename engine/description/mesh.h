#pragma once
// Mesh loaders: STL (binary and text), OBJ and COLLADA files read into one flat triangle soup with
// per-corner normals, colour groups and a bounding box. Lengths are metres; COLLADA is converted by
// its unit and up axis so that Z is up, STL and OBJ coordinates are taken as they are.
// Every loader returns a complete soup or throws vantor::Error with a message for the user.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vantor {

struct MeshColor {
  float r = 0, g = 0, b = 0;  // 0…1
  constexpr bool operator==(const MeshColor&) const = default;
};

// A run of corners drawn with one colour (none: the caller's default).
struct MeshGroup {
  uint32_t first = 0;  // first corner index
  uint32_t count = 0;  // number of corners
  std::optional<MeshColor> color;
};

struct TriangleSoup {
  std::vector<float> pos;  // 9 floats per triangle: its corners' x, y, z, in the order read
  std::vector<float> nrm;  // one unit normal per corner, same layout as pos
  std::vector<MeshGroup> groups;
  std::array<float, 3> min{0, 0, 0};  // bounding box of pos; zero when the soup is empty
  std::array<float, 3> max{0, 0, 0};

  size_t triangles() const { return pos.size() / 9; }
};

struct MeshBounds {
  std::array<float, 3> min{0, 0, 0};
  std::array<float, 3> max{0, 0, 0};
};

// A coordinate beyond this, in metres or in the file's own unit, belongs to no robot part.
inline constexpr float kMaxCoordinate = 1e6f;

// Chooses the loader by the extension of name (any case): stl, obj or dae. A soup with a coordinate
// or normal component that is not finite or beyond ±kMaxCoordinate is refused with vantor::Error
// "{name}: triangle {t}, corner {c}: …", so that nothing downstream (collision spheres, drawing)
// computes with it.
TriangleSoup parseMeshFile(std::string_view name, std::string_view bytes);

// Binary when the size matches the triangle count at byte 80, else text beginning with "solid".
TriangleSoup parseSTLAny(std::string_view bytes);
TriangleSoup parseOBJ(std::string_view text);
TriangleSoup parseDAE(std::string_view text);

// One normal per corner: (b − a) × (c − a) of its triangle, normalised; zero for a degenerate one.
std::vector<float> flatNormals(std::span<const float> pos);
// Writes the flat normals of pos into nrm (same size as pos).
void flatNormalsInto(std::span<const float> pos, std::span<float> nrm);
MeshBounds meshBounds(const TriangleSoup& soup);
// Stores meshBounds(soup) in soup.min and soup.max; every loader ends with it.
void updateBounds(TriangleSoup& soup);

}  // namespace vantor
