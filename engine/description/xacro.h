#pragma once
// The xacro processor: expands a robot package's xacro (properties, arguments, macros with block
// parameters, includes, conditionals, element and attribute directives, $(…) substitutions and ${…}
// expressions) into a plain URDF document, using only the files of a FileSet. Nothing outside the
// set is read and no outside program runs: expressions go through our own evaluator.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "engine/description/fileset.h"

namespace vantor {

// One <xacro:arg> found during a run, in the order of first declaration.
struct ArgDecl {
  std::string name;
  std::optional<std::string> def;  // the default as written
  std::string value;               // the value the run used
};

struct XacroResult {
  pugi::xml_document doc;
  std::vector<ArgDecl> args;
  std::vector<std::string> warnings;  // each one once, in the order found
};

class Xacro {
public:
  Xacro() = delete;

  // Expands the file at path (a path of the set) with the given argument values. Throws
  // vantor::Error with the message of the first fault ("cannot read {path}", "XML error in …",
  // "include depth exceeded (cycle?)", "macro recursion too deep: {name}", …).
  static XacroResult run(const FileSet& files, std::string_view path, const std::map<std::string, std::string>& args);

  // Bounds that keep hostile input from running away.
  static constexpr int kMaxIncludeDepth = 40;
  static constexpr int kMaxMacroDepth = 200;
  static constexpr size_t kMaxSteps = 500'000;         // expanded nodes and macro calls per run
  static constexpr size_t kMaxOutputText = 64u << 20;  // bytes of text and attributes written
};

}  // namespace vantor
