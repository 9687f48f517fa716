// vantor-cli xacro FILE: the URDF that the engine's xacro processor makes of FILE.
#include <iostream>

#include "tools/cli/command.h"
#include "tools/cli/xacro_input.h"

namespace vantor::cli {

namespace {

// Warnings go to stderr so that stdout holds nothing but the XML.
int run(const Args& args, std::ostream& out) {
  args.expectPositional(1, "FILE");
  std::optional<std::string> root;
  if (args.has("root")) root = args.value("root");
  XacroInput in = xacroInput(args.positional[0], root);
  // values() gives an empty list without --arg, so no has() test is needed here, unlike --root,
  // where value() would throw. Relative names are looked up in in.files, so in must outlive this
  // call.
  XacroResult result = Xacro::run(in.files, in.mainPath, xacroArgs(args.values("arg")));
  for (const std::string& w : result.warnings) std::cerr << "warning: " << w << "\n";
  result.doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return 0;
}

// Only --arg is marked repeatable; a second --root is refused by Args::parse.
const CommandRegistration registration(
    {"xacro",
     "FILE [--root DIR] [--arg name:=value]...",
     "print the URDF expanded from the xacro FILE (warnings on stderr)",
     {{"root", "DIR", "read files from DIR (default: FILE's package and the sibling packages it refers to)"},
      {"arg", "name:=value", "an argument value", true}},
     run});

}  // namespace

}  // namespace vantor::cli
