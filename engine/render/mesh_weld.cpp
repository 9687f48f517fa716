/*
 * Builds an indexed mesh from a triangle soup by looking up each corner's exact bits in a hash
 * map; corners that differ by mere rounding stay apart.
 */
#include "engine/render/mesh_weld.h"

#include <array>
#include <bit>
#include <cstring>
#include <unordered_map>

namespace vantor {
namespace {

using Key = std::array<uint32_t, 6>;

struct KeyHash {
  size_t operator()(const Key& k) const {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t v : k) h = (h ^ v) * 1099511628211ull;
    return static_cast<size_t>(h);
  }
};

uint32_t bitsOf(float f) {
  // -0 and +0 are the same corner.
  if (f == 0) f = 0;
  return std::bit_cast<uint32_t>(f);
}

}  // namespace

WeldedMesh weldCorners(std::span<const float> pos, std::span<const float> nrm) {
  const size_t corners = pos.size() / 3;
  // Normals of any other length than the positions are ignored, and corners then merge by position
  // alone.
  const bool normals = nrm.size() == pos.size();
  WeldedMesh out;
  out.idx.reserve(corners);
  std::unordered_map<Key, uint32_t, KeyHash> seen;
  seen.reserve(corners);
  for (size_t i = 0; i < corners; ++i) {
    Key k{bitsOf(pos[3 * i]), bitsOf(pos[3 * i + 1]), bitsOf(pos[3 * i + 2]), 0, 0, 0};
    if (normals)
      for (int c = 0; c < 3; ++c) k[3 + c] = bitsOf(nrm[3 * i + c]);
    // A new corner gets the next vertex number, a repeated one keeps its first. Two triangles
    // sharing an edge turn six corners into four vertices, for example 0 1 2 0 2 3.
    auto [it, added] = seen.try_emplace(k, static_cast<uint32_t>(out.pos.size() / 3));
    if (added) {
      out.pos.insert(out.pos.end(), pos.begin() + 3 * i, pos.begin() + 3 * i + 3);
      if (normals) out.nrm.insert(out.nrm.end(), nrm.begin() + 3 * i, nrm.begin() + 3 * i + 3);
    }
    out.idx.push_back(it->second);
  }
  return out;
}

}  // namespace vantor
