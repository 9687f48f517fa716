// vantor-cli import DIR… [--tick PATH]… [--arg PATH:NAME:=VALUE]… [--load]: robot folders as the
// studio's importer takes them in: the survey (candidate robot files by package, with their scores,
// ticks and xacro arguments, and the file counts), and with --load the ticked robots built and added
// to the station, each summarised as inspect does, with the files that could not load.
#include <sstream>

#include "engine/app/engine.h"
#include "engine/core/error.h"
#include "tools/cli/command.h"
#include "tools/cli/import_session.h"
#include "tools/cli/instance_json.h"

namespace vantor::cli {

namespace {

using nlohmann::ordered_json;

bool isCandidate(const Importer& importer, const std::string& path) {
  for (const ImportCandidate& c : importer.cands)
    if (c.path == path) return true;
  return false;
}

void requireCandidate(const Importer& importer, const std::string& path, const std::string& option) {
  if (!isCandidate(importer, path))
    throw UsageError("--" + option + " " + path + ": not a robot file of these folders (see the candidates' paths)");
}

// PATH:NAME:=VALUE; the name is what lies between the last ":" before ":=" and ":=".
void setArg(Importer& importer, const std::string& spec) {
  const size_t assign = spec.find(":=");
  const size_t colon = assign == std::string::npos || assign == 0 ? std::string::npos : spec.rfind(':', assign - 1);
  if (colon == std::string::npos || colon == 0 || colon + 1 == assign)
    throw UsageError("--arg " + spec + ": expected PATH:NAME:=VALUE");
  const std::string path = spec.substr(0, colon);
  requireCandidate(importer, path, "arg");
  importer.args[path][spec.substr(colon + 1, assign - colon - 1)] = spec.substr(assign + 2);
}

int run(const Args& args, std::ostream& out) {
  if (args.positional.empty()) throw UsageError("give the robot folders to import");
  std::ostringstream quiet;
  StreamConsole console(quiet);
  QueueExecutor executor;
  Engine e({&console, nullptr, &executor, nullptr});
  Importer& importer = e.importer;
  surveyFolders(e, executor, args.positional);

  // --tick names the files to load: they replace the importer's own ticks.
  const std::vector<std::string>& ticks = args.values("tick");
  for (const std::string& path : ticks) requireCandidate(importer, path, "tick");
  if (!ticks.empty()) {
    importer.on.clear();
    for (const std::string& path : ticks) importer.tick(path, true);
  }
  for (const std::string& spec : args.values("arg")) setArg(importer, spec);

  ordered_json j;
  j["groups"] = groupsJson(importer);
  j["counts"] = countsJson(importer.counts);
  if (!args.has("load")) {
    printJson(out, j);
    return 0;
  }

  importer.load();
  settle(e, executor, [&] { return !importer.loading; });
  j["robots"] = ordered_json::array();
  for (const std::string& key : importer.loadedKeys)
    if (const LibraryEntry* en = e.library.entry(key); en && en->rb) j["robots"].push_back(instanceJson(*en->rb));
  j["errors"] = ordered_json::array();
  for (const ImportFailure& f : importer.failures) j["errors"].push_back({{"path", f.path}, {"message", f.message}});
  if (importer.failures.empty() && !importer.error.empty()) j["errors"].push_back({{"path", ""}, {"message", importer.error}});
  printJson(out, j);
  return importer.loadedKeys.empty() ? 1 : 0;
}

const CommandRegistration registration(
    {"import",
     "DIR... [--tick PATH]... [--arg PATH:NAME:=VALUE]... [--load]",
     "survey robot folders as the importer does (candidate robot files by package, ticks, xacro arguments, file "
     "counts) and with --load build the ticked robots; exit 1 when --load loads none",
     {{"tick", "PATH", "load this robot file (a candidate's path); replaces the importer's own ticks", true},
      {"arg", "PATH:NAME:=VALUE", "a xacro argument value of a candidate", true},
      {"load", "", "build the ticked robots and add them to the station"}},
     run});

}  // namespace

}  // namespace vantor::cli
