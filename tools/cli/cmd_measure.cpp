// vantor-cli measure: a distance, an angle or a diameter from typed points, or the minimum distance
// between two scene objects of a scene file, as the view's Measure tools compute them.
#include <sstream>

#include "engine/app/engine.h"
#include "engine/core/error.h"
#include "engine/scene/measure.h"
#include "tools/cli/command.h"
#include "tools/cli/kin_args.h"
#include "tools/cli/scene_input.h"

namespace vantor::cli {
namespace {

std::vector<std::string> splitNames(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  // Names are taken as typed, without trimming: "a, b" gives "a" and " b". An empty name in the
  // middle is kept, as in "a,,b", but a trailing comma adds nothing.
  for (std::string name; std::getline(in, name, ',');) out.push_back(name);
  return out;
}

const SceneObject& named(Engine& e, const std::string& name) {
  // The first object of that name wins, so a later one with the same name cannot be picked. The
  // reference points into the engine's scene list and holds only while that object stays there.
  for (const auto& o : e.sceneObjs.list)
    if (o->name == name) return *o;
  throw Error("No object named " + name);
}

int run(const Args& args, std::ostream& out) {
  args.expectPositional(0, "");
  const std::string mode = args.value("mode");
  Engine e;
  // Has to come before the objects are looked up. The point modes never consult the scene, so they
  // work without one.
  if (args.has("scene")) loadSceneFile(e, args.value("scene"));
  Measure m(e);
  MeasureResult r;
  if (mode == "min") {
    if (!args.has("objects")) throw UsageError("--mode min needs --objects NAME,NAME");
    const std::vector<std::string> names = splitNames(args.value("objects"));
    // Counted before names[0] and names[1] are read; "a,b,c" is refused rather than cut to two.
    if (names.size() != 2) throw UsageError("--objects takes two names");
    const SceneObject& a = named(e, names[0]);
    const SceneObject& b = named(e, names[1]);
    r = m.minimum({"obj", a.id, "", a.name, a.xyz}, {"obj", b.id, "", b.name, b.xyz});
  } else {
    // Translates the option's words into the names Measure uses. An unknown mode becomes empty and
    // is refused on the next line; min has been dealt with above.
    const std::string internal = mode == "distance" ? "p2p" : mode == "angle" ? "angle" : mode == "diameter" ? "diam" : "";
    if (internal.empty()) throw UsageError("--mode is distance, angle, diameter or min");
    std::vector<V3> pts;
    if (args.has("pt"))
      for (const std::string& p : args.values("pt")) pts.push_back(pointArg(p, "pt"));
    // This check lets the calls below index pts directly. Without any --pt the list is empty, and
    // the message tells how many points the mode takes.
    if (pts.size() != Measure::needed(internal))
      throw UsageError("--mode " + mode + " takes " + std::to_string(Measure::needed(internal)) + " --pt points");
    r = internal == "p2p" ? Measure::distance(pts[0], pts[1], e.units)
        : internal == "angle" ? Measure::angle(pts[0], pts[1], pts[2])
                              : Measure::diameter(pts[0], pts[1], pts[2], e.units);
  }
  // Taken from the result, not from --mode, and used for both value and unit, so the number and
  // its unit cannot disagree.
  const bool isAngle = r.kind == "angle";
  auto points = nlohmann::ordered_json::array();
  for (const V3& p : r.points) points.push_back({p.x, p.y, p.z});
  // The value is converted to the engine's display units, whereas the points below are written as
  // they are in the result.
  nlohmann::ordered_json j = {{"value", isAngle ? e.units.ang(r.value) : e.units.lin(r.value)},
                              {"unit", std::string(isAngle ? e.units.angU() : e.units.linU())},
                              {"text", r.text}};
  // second and center appear only when the result carries them, so readers must treat both keys as
  // optional.
  if (!r.second.empty()) j["second"] = r.second;
  j["points"] = points;
  if (r.circle) j["center"] = {r.circle->c.x, r.circle->c.y, r.circle->c.z};
  printJson(out, j);
  return 0;
}

const CommandRegistration reg{
    {"measure", "--mode distance|angle|diameter|min (--pt X,Y,Z ... | --objects NAME,NAME) [--scene FILE]",
     "a distance, angle or diameter from points, or the minimum distance between two objects; world metres in",
     {{"scene", "FILE", "scene objects (a JSON array of records), for --objects"},
      {"mode", "MODE", "distance, angle (the corner first), diameter or min"},
      {"pt", "X,Y,Z", "a point in metres, in the order the mode takes them", true},
      {"objects", "NAME,NAME", "the two objects of --mode min"}},
     run}};

}  // namespace
}  // namespace vantor::cli
