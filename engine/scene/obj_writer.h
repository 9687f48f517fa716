#pragma once
// OBJ text of a triangle soup, as the engine writes it for tools made of parts: a comment and an
// object line, every distinct position and normal in order of first use, one face per triangle.
#include <string>
#include <string_view>

#include "engine/description/mesh.h"

namespace vantor {

std::string writeObj(std::string_view name, const TriangleSoup& soup);

}  // namespace vantor
