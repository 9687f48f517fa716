// vantor-cli study reach|sweep SPEC.json [--workers N] [--scheduler ADDR] --out PREFIX: a reachability
// map or a station sweep on Dask, run by the vantor package's studies module with the same
// arguments. It writes PREFIX.csv and PREFIX.json; its summary is this command's output.
#include <cmath>

#include "engine/core/error.h"
#include "tools/cli/command.h"
#include "tools/cli/python_runner.h"

namespace vantor::cli {
namespace {

int run(const Args& args, std::ostream& out) {
  args.expectPositional(2, "reach|sweep SPEC.json");
  const std::string& study = args.positional[0];
  if (study != "reach" && study != "sweep") throw UsageError("the study is reach or sweep, not \"" + study + "\"");
  std::vector<std::string> forward{"-m", "vantor.studies", study, args.positional[1], "--out", args.value("out")};
  if (args.has("workers")) {
    const double n = numberOption(args, "workers", 1, 1, 4096);
    if (n != std::floor(n)) throw UsageError("--workers needs a whole number");
    forward.insert(forward.end(), {"--workers", std::to_string(static_cast<int>(n))});
  }
  if (args.has("scheduler")) forward.insert(forward.end(), {"--scheduler", args.value("scheduler")});
  const ChildRun child = runPython(forward);
  out << child.out;
  return child.code;
}

const CommandRegistration registration(
    {"study", "reach|sweep SPEC.json [--workers N] [--scheduler ADDR] --out PREFIX",
     "run a reachability map or a station sweep on Dask (a local cluster unless --scheduler is given); "
     "writes PREFIX.csv and PREFIX.json",
     {{"workers", "N", "worker processes of the local cluster (default: one per core)"},
      {"scheduler", "ADDR", "a running Dask scheduler to use instead, e.g. tcp://host:8786"},
      {"out", "PREFIX", "where the table (PREFIX.csv) and the whole answer (PREFIX.json) go"}},
     run});

}  // namespace
}  // namespace vantor::cli
