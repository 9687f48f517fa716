#pragma once
// The YAML that robot parameter files use: nested block maps and lists, inline [..] and {..}
// collections, plain and quoted scalars, comments. Block scalars, anchors and multiple documents
// are not read. Any input gives a value or a vantor::Error; an empty file is an empty map.
#include <string_view>

#include "engine/description/value.h"

namespace vantor {

Value parseYAML(std::string_view text);

}  // namespace vantor
