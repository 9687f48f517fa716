/*
 * Builds a station from an ordered command line. robotSpecs walks the options in the order given
 * and ties each one to the robot before it; setupStation then loads the robots one by one, puts
 * them in the library, and sets the program, work objects, scene and tools in that order. The
 * first robot is the active one, and its entry is what the caller gets back.
 */
#include "tools/cli/station_args.h"

#include <cstdlib>
#include <memory>
#include <optional>

#include "engine/app/engine.h"
#include "engine/core/ascii.h"
#include "engine/core/error.h"
#include "engine/core/pose.h"
#include "engine/scene/scene_object_json.h"
#include "tools/cli/kin_args.h"
#include "tools/cli/program_input.h"
#include "tools/cli/robot_args.h"
#include "tools/cli/robot_input.h"

namespace vantor::cli {
namespace {

struct RobotSpec {
  std::string option, value;  // "builtin" or "robot"
  std::optional<std::string> name;
  std::optional<Pose> at;
  std::optional<std::string> targets;  // the file of its taught targets
  std::optional<std::string> tool;     // a tool file to mount, or "" for the pointer
};

// Each number must end exactly at its separator, a comma for the first three and the end of the
// text for the last, so "1,2,0" and "1,2,0,90x" are both refused. "1,2,0,90" stands at (1, 2, 0),
// turned 90 degrees about Z, stored in radians.
Pose placementOf(const std::string& text) {
  double v[4];
  const char* at = text.c_str();
  for (int i = 0; i < 4; ++i) {
    char* end = nullptr;
    v[i] = std::strtod(at, &end);
    if (end == at || *end != (i < 3 ? ',' : '\0')) throw UsageError("--at: expected X,Y,Z,YAW, got " + text);
    at = end + 1;
  }
  return Pose{{v[0], v[1], v[2]}, {0, 0, rad(v[3])}};
}

std::vector<RobotSpec> robotSpecs(const Args& args) {
  std::vector<RobotSpec> specs;
  std::optional<std::string> pendingTool;  // --tool or --pointer before any robot: the first one's
  // Fills an optional slot of one robot and refuses a second value. An engaged slot counts as
  // taken even when it holds an empty string, which is how the pointer is stored.
  auto once = [](auto& slot, const std::string& option, auto value) {
    if (slot.has_value()) throw UsageError("--" + option + " given twice for one robot");
    slot = std::move(value);
  };
  for (const auto& [option, value] : args.sequence) {
    if (option == "builtin" || option == "robot") {
      specs.push_back({option, value, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    } else if (option == "tool" || option == "pointer") {
      pendingTool = option == "tool" ? value : std::string();
      // With a robot already listed the tool belongs to it and nothing stays pending; otherwise it
      // waits for the first robot.
      if (!specs.empty()) once(specs.back().tool, "tool", *pendingTool), pendingTool.reset();
    } else if (option == "name" || option == "at" || option == "robot-targets") {
      if (specs.empty()) throw UsageError("--" + option + " belongs after the --builtin or --robot it is for");
      RobotSpec& last = specs.back();
      if (option == "name")
        once(last.name, option, value);
      else if (option == "at")
        once(last.at, option, placementOf(value));
      else
        once(last.targets, option, value);
    }
  }
  if (specs.empty()) throw UsageError("give one of --builtin ID and --robot FILE");
  if (pendingTool) once(specs.front().tool, "tool", *pendingTool);
  // --targets, wherever it stands, is the active robot's.
  if (args.has("targets")) {
    // Both spellings fill the same slot, so giving both is refused rather than letting one win.
    if (specs.front().targets) throw UsageError("give the first robot's targets once: --targets or --robot-targets");
    specs.front().targets = args.value("targets");
  }
  return specs;
}

// One robot through the shared loader, with the options every robot shares.
std::unique_ptr<RobotInstance> load(const RobotSpec& spec, const Args& args) {
  // Rebuilds a command line for this robot alone, such as --builtin mx58_2 --assets DIR, because
  // loadRobot accepts a single choice of robot. Station options such as --name and --at are left
  // out, as loadedRobotOptions does not list them.
  std::vector<std::string> tokens = {"--" + spec.option, spec.value};
  for (const char* shared : {"root", "assets"})
    if (args.has(shared)) tokens.insert(tokens.end(), {std::string("--") + shared, args.value(shared)});
  if (args.has("arg"))
    for (const std::string& a : args.values("arg")) tokens.insert(tokens.end(), {"--arg", a});
  return loadRobot(Args::parse(tokens, loadedRobotOptions()));
}

void loadScene(Engine& e, const std::string& path) {
  std::vector<SceneObject> records;
  try {
    records = sceneFromJson(readJsonFile(path));
  } catch (const Error& err) {
    throw Error(path + ": " + err.what());
  } catch (const UsageError& err) {
    throw Error(err.what());
  }
  // Reached only once the whole array has converted, so a wrong record adds no objects.
  for (SceneObject& r : records) e.sceneObjs.add(std::move(r));
  e.sceneObjs.loaded();
}

// The pointer for an empty file name; a tool record as a station stores it for a .json file; else
// the mesh file with its guessed TCP.
void mountTool(Engine& e, RobotInstance& rb, const std::string& file) {
  if (file.empty()) return e.endEffector.set(rb, "pointer");
  // Read outside the try, so an unreadable file is reported as such and not as a bad tool.
  std::string bytes = readFileText(file);
  // The ending is compared in lower case, so grip.JSON is a record too; a name that is only
  // ".json" is not.
  const bool record = file.size() > 5 && asciiLower(file.substr(file.size() - 5)) == ".json";
  try {
    const Tool& t = record ? e.endEffector.add(toolFromJson(readJsonFile(file)))
                           : e.endEffector.importFile(file, std::move(bytes));
    e.endEffector.set(rb, "tool:" + std::to_string(t.id));
  } catch (const Error& err) {
    throw Error(std::string("Could not read the tool: ") + err.what());
  }
}

}  // namespace

std::vector<OptionSpec> stationOptions() {
  std::vector<OptionSpec> o = loadedRobotOptions();
  // A station may hold several robots, so the two options that start one must be allowed more than
  // once.
  for (OptionSpec& s : o)
    if (s.name == "builtin" || s.name == "robot") s.repeatable = true;
  o.push_back({"name", "NAME", "the station name of the robot before it (default: the model's)", true});
  o.push_back({"at", "X,Y,Z,YAW", "where the robot before it stands: metres and degrees about Z", true});
  o.push_back({"robot-targets", "FILE",
               "the taught targets of the robot before it: a JSON array, as a program record holds them", true});
  o.push_back({"targets", "FILE", "the first robot's targets, replacing the program file's (anywhere on the line)"});
  o.push_back({"scene", "FILE", "a JSON array of scene-object records (conveyors with cv, sensors with sv)"});
  o.push_back({"tool", "FILE", "mount this STL, DAE or OBJ tool with its guessed TCP (or a tool record in JSON) on the robot before it", true});
  o.push_back({"pointer", "", "fit the pointer on the robot before it", true});
  return o;
}

RobotInstance& setupStation(Engine& e, const Args& args, ProgramFile program) {
  const std::vector<RobotSpec> specs = robotSpecs(args);
  std::string first;
  std::vector<std::string> keys;
  for (const RobotSpec& spec : specs) {
    std::optional<Targets> targets;
    // Read before the robot is loaded, so a bad targets file fails without waiting for that load.
    if (spec.targets) targets = readTargetsFile(*spec.targets);
    std::unique_ptr<RobotInstance> rb = load(spec, args);
    if (spec.at) {
      rb->placement = *spec.at;
      rb->applyPlacement();
    }
    rb->q = rb->home;
    // The fixed seed makes the random draws start from the same point on each run.
    rb->kin->seedRandom(1);
    // first is still empty only for the first robot, which makes that one active.
    const bool active = first.empty();
    const std::string key = e.app.addRobot(std::move(rb), active);
    keys.push_back(key);
    LibraryEntry& entry = *e.library.entry(key);
    if (spec.name) entry.name = *spec.name;
    if (active) {
      first = key;
      // Goes into the program record, not the engine, because the record is copied into the engine
      // after the loop.
      if (targets) program.record.targets = std::move(targets);
    } else if (targets) {
      // The other robots get a stored program with no text, just to carry their targets.
      entry.prog = nlohmann::json{{"text", ""}, {"targets", targetsJson(*targets)}};
    }
  }
  e.program.text = program.record.text.value_or("");
  e.program.targets = program.record.targets.value_or(Targets{});
  e.program.loop = program.record.loop;
  e.frames.user = std::move(program.wobjs);
  if (args.has("scene")) loadScene(e, args.value("scene"));
  // specs and keys were filled in step, so index i names the same robot in both.
  for (size_t i = 0; i < specs.size(); ++i)
    if (specs[i].tool) mountTool(e, *e.library.entry(keys[i])->rb, *specs[i].tool);
  return *e.library.entry(first)->rb;
}

}  // namespace vantor::cli
