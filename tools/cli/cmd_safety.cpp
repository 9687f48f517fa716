// vantor-cli safety (FILE | --builtin ID | --robot FILE) [--q '[…]'] [--floor Z] [--objects FILE] [--check LIST]: the
// safety monitor of a robot made active as the application does it: the monitored links with their
// segments and spheres, the allowed link pairs, which checks are on, and the hits of one check at the given joints
// (default home) with the protective stop they cause.
#include <sstream>

#include "engine/app/engine.h"
#include "engine/core/error.h"
#include "engine/motion/safety_checks.h"
#include "engine/scene/scene_object_json.h"
#include "tools/cli/check_arg.h"
#include "tools/cli/command.h"
#include "tools/cli/kin_args.h"
#include "tools/cli/robot_args.h"

namespace vantor::cli {

namespace {

using nlohmann::ordered_json;

int run(const Args& args, std::ostream& out) {
  std::unique_ptr<RobotInstance> loaded = loadRobot(args, RobotFile::optionOrPositional);
  std::ostringstream quiet;
  StreamConsole console(quiet);
  Engine e({&console, nullptr, nullptr, nullptr});
  e.app.addRobot(std::move(loaded), true);
  RobotInstance* rb = e.library.active();

  if (args.has("floor"))
    e.safety.planes[0].p.z = numbers(parseJsonArg("[" + args.value("floor") + "]", "--floor"), 1, "--floor")[0];
  if (args.has("objects")) {
    for (SceneObject& o : sceneFromJson(readJsonFile(args.value("objects")))) e.sceneObjs.add(std::move(o));
  }
  applyCheckOption(args, e);
  if (args.has("q")) {
    rb->q = numbers(parseJsonArg(args.value("q"), "--q"), rb->q.size(), "--q");
    e.ctl.attach(rb);  // the reference starts there
  }
  e.ctl.update(0.001);

  ordered_json links = ordered_json::array();
  for (const LinkSpheres& l : e.safety.worldSpheres.links)
    links.push_back({{"name", l.link}, {"seg", l.seg}, {"spheres", l.set.spheres().size()}});
  ordered_json j;
  j["links"] = links;
  j["allowed"] = e.safety.acm;
  ordered_json checks;
  for (const SafetyCheck& c : SAFETY_CHECKS) checks[std::string(c.key)] = checkOn(e, c.key);
  j["checks"] = checks;
  j["hits"] = e.safety.hits;
  j["hitLinks"] = e.safety.hitLinks;
  j["state"] = std::string(stateName(e.ctl.state));
  j["fault"] = e.ctl.fault ? ordered_json(e.ctl.fault->msg) : nullptr;
  printJson(out, j);
  return 0;
}

std::vector<OptionSpec> options() {
  std::vector<OptionSpec> o = loadedRobotOptions();
  o.push_back({"q", "JSON", "joint values, one per degree of freedom (default: home)"});
  o.push_back({"floor", "Z", "height of the floor plane, m (default 0)"});
  o.push_back({"objects", "FILE", "a JSON array of scene objects in the station file's form"});
  o.push_back(checkOption());
  return o;
}

const CommandRegistration registration(
    {"safety", std::string(kLoadedRobotUsage) + " [--q '[…]'] [--floor Z] [--objects FILE] [--check LIST]",
     "one safety check of a robot as JSON: monitored links, allowed pairs, hits and the resulting stop", options(),
     run});

}  // namespace

}  // namespace vantor::cli
