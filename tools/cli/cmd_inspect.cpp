// vantor-cli inspect (FILE | DIR | --builtin ID | --robot FILE): a robot as the application loads it
// (the whole load pipeline, then added to the library and made active), summarised as JSON: the
// model, and what the instance made of it.
#include <chrono>
#include <filesystem>
#include <sstream>

#include "engine/app/engine.h"
#include "engine/core/error.h"
#include "engine/core/queue_executor.h"
#include "tools/cli/command.h"
#include "tools/cli/import_session.h"
#include "tools/cli/instance_json.h"
#include "tools/cli/robot_args.h"
#include "tools/cli/xacro_input.h"

namespace vantor::cli {

namespace {

using nlohmann::ordered_json;

int run(const Args& args, std::ostream& out) {
  // The engine's log lines are in the output's report; the developer console's copy is not wanted.
  std::ostringstream quiet;
  StreamConsole console(quiet);
  QueueExecutor executor;
  Engine e({&console, nullptr, &executor, nullptr});
  bool ready = false;

  const RobotChoice choice = robotChoice(args, RobotFile::optionOrPositional);
  if (const BuiltinDef* def = choice.builtin) {
    // Legacy definitions too, which the library of a fresh start does not offer.
    const std::string key = "builtin:" + def->id;
    e.library.entries.push_back({key, def->name, def, nullptr, {}, false});
    e.app.switchRobot(key, {}, [&] { ready = true; });
  } else {
    const std::string& path = choice.file;
    std::optional<std::string> root, mainFile;
    if (args.has("root")) root = args.value("root");
    if (args.has("main")) mainFile = args.value("main");
    std::error_code ec;
    XacroInput input;
    if (std::filesystem::is_directory(path, ec)) {
      if (!mainFile) {
        // The folder's robot file as the importer would take it; where it would ask, the question
        // is the answer: the candidates, exit 1.
        surveyFolders(e, executor, {path});
        Importer& importer = e.importer;
        const std::vector<std::string> ticked = importer.ticked();
        for (const std::string& t : ticked)
          for (const auto& [name, value] : xacroArgs(args.values("arg"))) importer.args[t][name] = value;
        if (!importer.cands.empty() && (importer.needsChoice() || ticked.size() != 1)) {
          printJson(out, {{"groups", groupsJson(importer)}});
          return 1;
        }
        if (!ticked.empty()) mainFile = ticked.front().substr(ticked.front().find('/') + 1);
      }
      input = folderInput(path, mainFile, root);
    } else {
      if (mainFile) throw UsageError("--main picks the main file of a folder, not of a file");
      input = xacroInput(path, root);
    }
    e.robots.buildFromFiles(std::make_shared<FileSet>(std::move(input.files)), input.mainPath,
                            xacroArgs(args.values("arg")), nullptr, [&](std::unique_ptr<RobotInstance> rb) {
                              e.app.addRobot(std::move(rb), true);
                              ready = true;
                            });
  }
  executor.runUntil([&] { return ready; }, std::chrono::minutes(5));
  RobotInstance* rb = e.library.active();
  if (!ready || !rb) throw Error("the robot did not finish loading");
  printJson(out, instanceJson(*rb));
  return 0;
}

const CommandRegistration registration(
    {"inspect",
     "(FILE | DIR | --builtin ID | --robot FILE) [--main PATH] [--root DIR] [--arg name:=value]...",
     "load a robot as the application does and summarise its model, kinematics, home, gripper, reach, collision "
     "spheres and load report as JSON",
     {{"builtin", "ID", "a built-in robot (mx58_2, …) instead of FILE or DIR"},
      {"robot", "FILE", "the robot's description file (or folder), as FILE or DIR"},
      {"main", "PATH", "DIR: the robot's main file, relative to DIR (default: the most likely .urdf or .xacro)"},
      {"root", "DIR", "read files from DIR (default: the file's package and the sibling packages it refers to)"},
      {"arg", "name:=value", "xacro: an argument value", true}},
     run});

}  // namespace

}  // namespace vantor::cli
