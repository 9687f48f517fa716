#pragma once
// The compiled program as JSON, for the command line and for comparing compilations: expressions
// appear as their text. Line numbers count from 1, as in the editor and in the messages; each
// instruction also keeps ln, its 0-based source line.
#include <nlohmann/json.hpp>

#include "engine/program/compiler.h"

namespace vantor {

nlohmann::ordered_json insJson(const Ins& ins, std::span<const std::string> vars);
// { code, errors: [ { line, msg } ], procs }
nlohmann::ordered_json compiledJson(const Compiled& c);

}  // namespace vantor
