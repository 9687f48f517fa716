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
#include "tools/cli/model_json.h"
#include "tools/cli/robot_args.h"
#include "tools/cli/xacro_input.h"

namespace vantor::cli {

namespace {

using nlohmann::ordered_json;

ordered_json v3(const V3& v) { return {v.x, v.y, v.z}; }

ordered_json names(const Kin& kin, const std::vector<int>& dofs) {
  ordered_json out = ordered_json::array();
  for (int d : dofs) out.push_back(kin.dofs[d].name);
  return out;
}

ordered_json gripJson(const GripJoint& g) { return {{"joint", g.joint}, {"open", g.open}, {"closed", g.closed}}; }

ordered_json instanceJson(const RobotInstance& rb) {
  ordered_json j = modelJson(*rb.model);
  if (rb.source && rb.source->xacro) {
    j["args"] = ordered_json::array();
    for (const ArgDecl& a : rb.source->argDefs)
      j["args"].push_back({{"name", a.name}, {"default", a.def ? ordered_json(*a.def) : nullptr}, {"value", a.value}});
  }
  const Kin& kin = *rb.kin;
  std::vector<int> all(kin.dofs.size());
  for (size_t d = 0; d < all.size(); ++d) all[d] = static_cast<int>(d);
  j["dofs"] = names(kin, all);
  j["group"] = {{"base", rb.cfg.base}, {"tip", rb.cfg.tip}, {"dofs", names(kin, rb.groupDofs())}};
  j["tool"] = {{"name", rb.tool.name},
               {"xyz", v3(rb.tool.xyz)},
               {"rpy", v3(rb.tool.rpy)},
               {"mass", rb.tool.mass},
               {"cog", v3(rb.tool.cog)}};
  ordered_json home = ordered_json::object();
  for (size_t d = 0; d < kin.dofs.size(); ++d) addDistinct(home, kin.dofs[d].name, rb.home[d]);
  j["home"] = home;
  if (rb.cfg.gripper) {
    ordered_json g = gripJson({rb.cfg.gripper->joint, rb.cfg.gripper->open, rb.cfg.gripper->closed});
    g["follow"] = ordered_json::array();
    for (const GripJoint& f : rb.cfg.gripper->follow) g["follow"].push_back(gripJson(f));
    j["gripper"] = g;
  } else {
    j["gripper"] = nullptr;
  }
  j["reach"] = rb.reach ? ordered_json(*rb.reach) : nullptr;
  const M4 tcp = rb.tcp(rb.home);
  j["tcpHome"] = ordered_json(tcp.m);
  ordered_json spheres = ordered_json::object();
  for (const auto& [name, link] : rb.model->links) {
    auto it = rb.spheres.find(name);
    addDistinct(spheres, name, it == rb.spheres.end() ? 0 : it->second.size());
  }
  j["spheres"] = spheres;
  j["estimatedInertia"] = rb.estimatedInertia ? ordered_json(*rb.estimatedInertia) : nullptr;
  j["missing"] = rb.missing;
  j["report"] = ordered_json::array();
  for (const ReportLine& line : loadReport(rb))
    j["report"].push_back({{"level", std::string(levelName(line.level))}, {"msg", line.msg}});
  return j;
}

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
