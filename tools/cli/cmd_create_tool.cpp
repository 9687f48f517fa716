// vantor-cli create-tool: a tool made of scene parts, as the studio's Create tool makes it. The
// parts are named from a scene file; the OBJ goes to --out and the tool record (as the station
// stores it, without the file's bytes, which are the OBJ) is printed.
#include <algorithm>
#include <sstream>

#include "engine/app/engine.h"
#include "engine/core/atomic_file.h"
#include "engine/core/error.h"
#include "engine/scene/create_tool.h"
#include "engine/scene/scene_objects.h"
#include "engine/scene/tool.h"
#include "tools/cli/command.h"
#include "tools/cli/kin_args.h"
#include "tools/cli/scene_input.h"

namespace vantor::cli {
namespace {

// Every named part in the order given; a name twice, unknown or not a part a tool can be made of
// is an error rather than a part silently left out of the tool.
std::vector<int> partIds(const Engine& e, const std::string& names) {
  std::vector<int> ids;
  std::stringstream in(names);
  for (std::string name; std::getline(in, name, ',');) {
    const SceneObject* found = nullptr;
    for (const auto& o : e.sceneObjs.list)
      if (o->name == name) found = o.get();
    if (!found) throw Error("--parts: no scene object named \"" + name + "\"");
    if (!usableToolPart(*found))
      throw Error("--parts: " + name + " cannot be used: boxes, cylinders, cones, spheres, pyramids and extrusions can");
    if (std::find(ids.begin(), ids.end(), found->id) != ids.end()) throw Error("--parts: " + name + " is named twice");
    ids.push_back(found->id);
  }
  if (ids.empty()) throw UsageError("--parts: expected NAME,NAME…");
  return ids;
}

int run(const Args& args, std::ostream& out) {
  args.expectPositional(0, "");
  const std::string outPath = args.value("out");
  Engine e;
  loadSceneFile(e, args.value("scene"));
  CreateToolForm form;
  form.parts = partIds(e, args.value("parts"));
  form.name = args.value("name", form.name);
  const std::string mount = args.value("mount", "bottom");
  if (mount != "bottom" && mount != "origin") throw UsageError("--mount: expected bottom or origin, got " + mount);
  form.mountAtBottom = mount == "bottom";
  form.mass = numberOption(args, "mass", form.mass, 0, 1e6);
  if (args.has("tcp")) form.tcp = pointArg(args.value("tcp"), "tcp");
  if (args.has("tcp-rpy")) form.tcpRpy = pointArg(args.value("tcp-rpy"), "tcp-rpy");
  form.attach = false;  // no robot here: the tool stands loose at its mount

  const Tool& t = createTool(e, form);
  writeFileAtomically(outPath, t.buf);
  nlohmann::ordered_json record = {{"id", t.id}};
  const nlohmann::json stored = toJson(t);
  for (const auto& [k, v] : stored.items())
    if (k != "buf") record[k] = v;
  record["out"] = outPath;
  printJson(out, record);
  return 0;
}

const CommandRegistration reg{
    {"create-tool",
     "--scene FILE --parts NAME,NAME… [--mount bottom|origin] [--name N] [--mass KG] [--tcp X,Y,Z] "
     "[--tcp-rpy R,P,Y] --out TOOL.obj",
     "a tool made of scene parts: its OBJ written to --out, its record printed",
     {{"scene", "FILE", "JSON array of scene-object records, as the scene command reads"},
      {"parts", "NAME,NAME…", "the parts of the tool, by name: boxes, cylinders, cones, spheres, pyramids, extrusions"},
      {"mount", "bottom|origin", "mount at the bottom centre of the parts' box (default) or the first part's origin"},
      {"name", "N", "tool name (default Tool)"},
      {"mass", "KG", "tool mass (default 1)"},
      {"tcp", "X,Y,Z", "TCP from the mount in metres (default the top centre of the parts' box)"},
      {"tcp-rpy", "R,P,Y", "TCP orientation in radians (default 0,0,0)"},
      {"out", "TOOL.obj", "where the tool's OBJ is written"}},
     run}};

}  // namespace
}  // namespace vantor::cli
