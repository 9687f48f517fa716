#pragma once
// Triangle soups as they come from the mesh loaders repeat every shared corner once per triangle.
// Welding corners that agree in position and normal into one indexed vertex lets the GPU shade each
// once (about a quarter of the vertices for smooth CAD meshes). Index i is corner i of the soup, so a
// run of corners (a colour group) is the same run of indices.
#include <cstdint>
#include <span>
#include <vector>

namespace vantor {

struct WeldedMesh {
  std::vector<float> pos, nrm;
  std::vector<uint32_t> idx;
};

// nrm is empty or has the layout of pos.
WeldedMesh weldCorners(std::span<const float> pos, std::span<const float> nrm);

}  // namespace vantor
