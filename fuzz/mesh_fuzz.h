#pragma once
// Shared body of the mesh loader harnesses: any bytes end in a well-formed soup or a vantor::Error,
// never a crash, a hang or another exception.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/error.h"
#include "engine/description/mesh.h"

template <class Parser>
int fuzzMeshLoader(Parser parse, const uint8_t* data, size_t size) {
  try {
    vantor::TriangleSoup soup = parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (soup.nrm.size() != soup.pos.size() || soup.pos.size() % 9 != 0) __builtin_trap();
    size_t corners = 0;
    for (const vantor::MeshGroup& g : soup.groups) {
      if (g.first != corners) __builtin_trap();
      corners += g.count;
    }
    if (corners != soup.pos.size() / 3) __builtin_trap();
  } catch (const vantor::Error&) {
  }
  return 0;
}
