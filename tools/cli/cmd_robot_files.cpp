// vantor-cli robot-files FOLDER...: the robot files the studio lists when the user picks FOLDERs,
// through the host's own pick_robot_folders with the folders given here instead of chosen in a dialog.
#include "engine/core/error.h"
#include "host/file_exchange.h"
#include "host/scripted_exchange_dialogs.h"
#include "tools/cli/command.h"

namespace vantor::cli {

namespace {

int run(const Args& args, std::ostream& out) {
  if (args.positional.empty()) throw UsageError("missing FOLDER");
  ScriptedSaveDialog noSave;
  ScriptedFolderDialog folders;
  folders.answer({args.positional.begin(), args.positional.end()});
  FileExchange exchange{noSave, folders};
  CommandTable table;
  addFileExchangeCommands(table, exchange);
  const HostAnswer answer = *table.run("pick_robot_folders", {});
  if (const auto* error = std::get_if<HostError>(&answer)) throw Error(error->text);
  nlohmann::ordered_json entries = nlohmann::ordered_json::array();
  for (const nlohmann::json& e : std::get<nlohmann::json>(answer))
    entries.push_back({{"path", e["path"]}, {"abs", e["abs"]}, {"size", e["size"]}});
  printJson(out, entries);
  return 0;
}

const CommandRegistration registration(
    {"robot-files", "FOLDER...",
     "list the robot files (urdf xacro yaml yml xml srdf stl dae obj) below FOLDERs as [{path, abs, size}]",
     {},
     run});

}  // namespace

}  // namespace vantor::cli
