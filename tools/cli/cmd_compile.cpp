// vantor-cli compile PROGRAM (--builtin ID | --robot FILE)...: a program file (.program.json, .txt or
// .mod) compiled for a station of robots, given as run takes them, as { code, errors, procs }: what
// run would report before it starts.
#include "engine/app/engine.h"
#include "engine/program/compiled_json.h"
#include "tools/cli/command.h"
#include "tools/cli/program_input.h"
#include "tools/cli/station_args.h"

namespace vantor::cli {
namespace {

int run(const Args& args, std::ostream& out) {
  args.expectPositional(1, "PROGRAM");
  ProgramFile file = readProgramFile(args.positional[0]);
  Engine e;
  setupStation(e, args, std::move(file));
  printJson(out, compiledJson(compile(e.program.text, e.exec.compileEnv())));
  return 0;
}

const CommandRegistration registration({"compile", std::string("PROGRAM ") + kStationUsage,
                                        "compile a program (.program.json, .txt or .mod) for a station of robots, "
                                        "as run would; line numbers count from 1",
                                        stationOptions(), run});

}  // namespace
}  // namespace vantor::cli
