// vantor-cli compile FILE (--builtin ID | --robot FILE): a program file (.program.json, .txt or
// .mod) compiled for a robot, as { code, errors, procs }.
#include <filesystem>

#include "engine/program/compiled_json.h"
#include "engine/program/program_record.h"
#include "tools/cli/command.h"
#include "tools/cli/robot_args.h"
#include "tools/cli/robot_input.h"

namespace vantor::cli {
namespace {

int run(const Args& args, std::ostream& out) {
  args.expectPositional(1, "FILE");
  const std::string& file = args.positional[0];
  auto opened = openProgramFile(std::filesystem::path(file).filename().string(), readFileText(file));
  std::string text;
  Targets targets;
  std::vector<std::string> wobjs;
  if (auto* plain = std::get_if<std::string>(&opened)) {
    text = std::move(*plain);
  } else {
    const nlohmann::ordered_json& o = std::get<nlohmann::ordered_json>(opened);
    RecordLoad r = readRecord(o);
    text = r.text.value_or("");
    targets = r.targets.value_or(Targets{});
    // The work objects the file was saved with stand in for the station's.
    if (auto f = o.find("frames"); f != o.end() && f->is_array())
      for (const auto& w : *f)
        if (w.is_object() && w.contains("name") && w["name"].is_string()) wobjs.push_back(w["name"].get<std::string>());
  }
  std::unique_ptr<RobotInstance> rb = loadRobot(args);
  CompileEnv env;
  env.targets = &targets;
  env.armJoints = static_cast<int>(rb->groupDofs().size());
  env.wobjs = std::move(wobjs);
  env.robots.push_back({rb->id, rb->name, &targets, env.armJoints});
  printJson(out, compiledJson(compile(text, env)));
  return 0;
}

std::vector<OptionSpec> options() { return robotOptions(); }

const CommandRegistration registration({"compile", std::string("FILE ") + kRobotUsage,
                                        "compile a program file (.program.json, .txt or .mod) for a robot", options(),
                                        run});

}  // namespace
}  // namespace vantor::cli
