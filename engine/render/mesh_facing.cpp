#include "engine/render/mesh_facing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace vantor {
namespace {

// Corners closer than this part of the mesh's size are one: a ring closed at 2π lands a rounding
// error away from where it started.
constexpr double kSameCorner = 1e-6;

struct PosKey {
  std::array<int64_t, 3> cell;
  bool operator==(const PosKey&) const = default;
};

struct PosHash {
  size_t operator()(const PosKey& k) const {
    uint64_t h = 1469598103934665603ull;
    for (int64_t c : k.cell) h = (h ^ static_cast<uint64_t>(c)) * 1099511628211ull;
    return static_cast<size_t>(h);
  }
};

template <class Index>
Facing classify(std::span<const float> pos, std::span<const Index> idx) {
  const size_t vertices = pos.size() / 3;
  const size_t corners = idx.empty() ? vertices : idx.size();
  if (corners < 12 || corners % 3) return Facing::open;  // fewer than a tetrahedron's four triangles
  // Vertices split along seams (one per face normal) are the same corner for the edges.
  double extent = 0;
  for (float f : pos) extent = std::max(extent, std::abs(static_cast<double>(f)));
  if (!(extent > 0) || !std::isfinite(extent)) return Facing::open;
  const double cell = extent * kSameCorner;
  std::unordered_map<PosKey, uint32_t, PosHash> ids;
  ids.reserve(vertices);
  std::vector<uint32_t> corner(vertices);
  for (size_t v = 0; v < vertices; ++v) {
    PosKey k;
    for (int c = 0; c < 3; ++c) k.cell[c] = std::llround(pos[3 * v + c] / cell);
    corner[v] = ids.emplace(k, static_cast<uint32_t>(ids.size())).first->second;
  }
  auto vertexAt = [&](size_t i) -> size_t { return idx.empty() ? i : static_cast<size_t>(idx[i]); };
  // Each directed edge must occur once, and its reverse once.
  std::unordered_map<uint64_t, uint32_t> edges;
  edges.reserve(corners);
  double volume = 0;
  for (size_t t = 0; t < corners; t += 3) {
    const size_t v[3] = {vertexAt(t), vertexAt(t + 1), vertexAt(t + 2)};
    for (size_t k : v)
      if (k >= vertices) return Facing::open;
    const uint32_t c[3] = {corner[v[0]], corner[v[1]], corner[v[2]]};
    if (c[0] == c[1] || c[1] == c[2] || c[2] == c[0]) continue;  // no area: hides nothing
    for (int e = 0; e < 3; ++e)
      if (++edges[(static_cast<uint64_t>(c[e]) << 32) | c[(e + 1) % 3]] > 1) return Facing::open;
    const float* a = &pos[3 * v[0]];
    const float* b = &pos[3 * v[1]];
    const float* d = &pos[3 * v[2]];
    volume += a[0] * (static_cast<double>(b[1]) * d[2] - static_cast<double>(b[2]) * d[1]) +
              a[1] * (static_cast<double>(b[2]) * d[0] - static_cast<double>(b[0]) * d[2]) +
              a[2] * (static_cast<double>(b[0]) * d[1] - static_cast<double>(b[1]) * d[0]);
  }
  if (edges.empty()) return Facing::open;
  for (const auto& entry : edges) {
    const uint64_t reverse = (entry.first << 32) | (entry.first >> 32);
    if (edges.find(reverse) == edges.end()) return Facing::open;
  }
  if (volume > 0) return Facing::outward;
  if (volume < 0) return Facing::inward;
  return Facing::open;
}

}  // namespace

Facing meshFacing(std::span<const float> pos, std::span<const uint32_t> idx) { return classify(pos, idx); }
Facing meshFacing(std::span<const float> pos, std::span<const uint16_t> idx) { return classify(pos, idx); }

}  // namespace vantor
