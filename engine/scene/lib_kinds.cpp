/*
 * Finds the component kind for a type name by scanning a small constant table.
 */
#include "engine/scene/lib_kinds.h"

#include "engine/scene/cell_kinds.h"
#include "engine/scene/pyramid.h"

namespace vantor {
namespace {

constexpr LibKind TABLE[] = {
    {"pyramid", &PYRAMID},
    {"conveyor", &CONVEYOR},
    {"sensor", &SENSOR},
};

}  // namespace

// constinit forces compile-time initialisation, so other static initialisers can read the span.
constinit const std::span<const LibKind> LIB_KINDS{TABLE};

const ComponentKind* libKind(std::string_view type) {
  for (const LibKind& k : LIB_KINDS)
    if (k.type == type) return k.kind;
  return nullptr;
}

}  // namespace vantor
