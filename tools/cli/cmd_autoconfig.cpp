// vantor-cli autoconfig PROGRAM (--builtin ID | --robot FILE)... [--path NAME] [--mode linear|all]:
// Auto configuration of one path (main for --path main) or of main and every path, on robots at
// home: the program record with the new joints and the targets that changed, or the failure.
#include "engine/program/configs.h"
#include "tools/cli/command.h"
#include "tools/cli/program_session.h"
#include "tools/cli/robot_args.h"
#include "tools/cli/station_args.h"

namespace vantor::cli {
namespace {

int run(const Args& args, std::ostream& out) {
  args.expectPositional(1, "PROGRAM");
  const std::string mode = args.value("mode", "linear");
  if (mode != "linear" && mode != "all") throw UsageError("--mode is linear or all");
  ProgramSession s(args, args.positional[0]);
  Engine& e = s.e();
  const AutoResult r =
      args.has("path") ? e.configs.autoConfigure(args.value("path"), mode, {true, false}) : e.configs.autoAll(mode);
  nlohmann::ordered_json j;
  j["ok"] = r.ok;
  j["message"] = r.message;
  if (!r.ok) {
    j["error"] = r.error;
  } else {
    j["changed"] = r.changed;
    j["record"] = s.record();
  }
  printJson(out, j);
  return r.ok ? 0 : 1;
}

std::vector<OptionSpec> options() {
  std::vector<OptionSpec> o = stationOptions();
  o.push_back({"path", "NAME", "the path to configure (main: the main program); default: main and every path"});
  o.push_back({"mode", "MODE", "linear (keeps each MoveJ target's configuration, the default) or all"});
  return o;
}

const CommandRegistration registration(
    {"autoconfig", std::string("PROGRAM ") + kStationUsage + " [--path NAME] [--mode linear|all]",
     "choose the configurations of a program's targets so that its paths run through, as JSON", options(), run});

}  // namespace
}  // namespace vantor::cli
