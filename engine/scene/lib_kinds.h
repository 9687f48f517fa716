#pragma once
// LIB_KINDS: the registry from an object's type to the component kind that supplies its behaviour
// (its mesh, distance, menu and dependent sizes). A new kind adds its line to the table in
// lib_kinds.cpp.
#include <span>
#include <string_view>

#include "engine/scene/component_kind.h"

namespace vantor {

struct LibKind {
  std::string_view type;
  const ComponentKind* kind;
};

extern const std::span<const LibKind> LIB_KINDS;

// The kind registered for type; null when it has none.
const ComponentKind* libKind(std::string_view type);

}  // namespace vantor
