#pragma once
// The compiled program as JSON, for the command line and for comparing compilations: expressions
// appear as their text.
#include <nlohmann/json.hpp>

#include "engine/program/compiler.h"

namespace vantor {

nlohmann::ordered_json insJson(const Ins& ins, std::span<const std::string> vars);
// { code, errors: [ { line, msg } ], procs }
nlohmann::ordered_json compiledJson(const Compiled& c);

}  // namespace vantor
