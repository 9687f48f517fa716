// vantor-cli render [ROBOT | --builtin ID | --robot FILE]: one frame of the 3D view (floor grid,
// shadows, the robot at home or at --q, the scene objects of --scene, the overlays --show turns on,
// the collision spheres among them) drawn without a window and written as a PNG, with the labels and
// triad buttons the overlay layer would place.
#include <sstream>

#include "engine/app/engine.h"
#include "engine/core/clock.h"
#include "engine/core/error.h"
#include "engine/render/framing.h"
#include "engine/render/offscreen.h"
#include "engine/render/render.h"
#include "engine/scene/scene_object_json.h"
#include "engine/scene/scene_objects.h"
#include "tools/cli/command.h"
#include "tools/cli/kin_args.h"
#include "tools/cli/robot_args.h"
#include "tools/cli/size_arg.h"

namespace vantor::cli {
namespace {

// "az,el,radius,tx,ty,tz": angles in radians, lengths in metres.
void parseCamera(const std::string& text, Camera& camera) {
  double v[6];
  char comma = 0;
  std::istringstream in(text);
  for (int i = 0; i < 6; ++i)
    if (!(in >> v[i]) || (i < 5 && (!(in >> comma) || comma != ',')))
      throw UsageError("--camera must be az,el,radius,tx,ty,tz (radians and metres)");
  if (!in.eof() && !(in >> std::ws).eof()) throw UsageError("--camera must be az,el,radius,tx,ty,tz (radians and metres)");
  camera.az = v[0];
  camera.el = v[1];
  camera.radius = v[2];
  camera.target = {v[3], v[4], v[5]};
}

// "flag=on,flag=off,…"; targetSize takes a number of mm.
void parseShow(const std::string& text, RenderShow& show) {
  std::istringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    const size_t eq = item.find('=');
    const std::string key = item.substr(0, eq), value = eq == std::string::npos ? "" : item.substr(eq + 1);
    if (key == "targetSize") {
      char* end = nullptr;
      const double mm = std::strtod(value.c_str(), &end);
      if (value.empty() || *end || !(mm >= 0 && mm <= 1000)) throw UsageError("--show: targetSize must be 0 to 1000 mm");
      show.targetSize = mm;
      continue;
    }
    const ShowFlag* f = showFlag(key);
    if (!f) throw UsageError("--show: unknown flag " + key);
    if (value != "on" && value != "off") throw UsageError("--show: " + key + " must be on or off");
    show.*(f->field) = value == "on";
  }
}

int run(const Args& args, std::ostream& out) {
  const ViewSize size = parseSize(args.value("size", "1440x900"));
  const std::string path = args.value("out");
  std::unique_ptr<RobotInstance> rb = loadRobot(args, RobotFile::optionOrPositional, "mx58_2");
  if (args.has("q")) rb->q = numbers(parseJsonArg(args.value("q"), "--q"), static_cast<size_t>(rb->kin->n), "--q");

  const std::optional<RenderQuality> quality = parseQuality(args.value("quality", "auto"));
  if (!quality) throw UsageError("--quality must be auto, high or fast");

  // One sample a pixel: the renderer multisamples or smooths by its quality, as in the studio.
  Offscreen target(GlApi::gles);
  target.resize(size.width, size.height, 0);
  GlCore gl;
  if (!gl.ready()) throw Error("the shaders did not build on " + gl.glVersion());
  Clock clock;
  Camera camera(clock);
  if (args.has("camera")) {
    parseCamera(args.value("camera"), camera);
  } else {
    // A robot with nothing to draw (every mesh missing) keeps the default view.
    BoundingSphere bounds = robotBounds(*rb, rb->fk());
    if (bounds.radius > 0) frameSphere(camera, bounds);
  }
  camera.ortho = args.has("ortho");
  Render render(gl, camera);
  render.quality = *quality;
  render.theme = args.value("theme", "light");
  if (render.theme != "light" && render.theme != "dark") throw UsageError("--theme must be light or dark");
  if (args.has("show")) parseShow(args.value("show"), render.show);
  Engine e;
  if (args.has("scene")) {
    const std::string file = args.value("scene");
    std::vector<SceneObject> records;
    try {
      records = sceneFromJson(readJsonFile(file));
    } catch (const Error& err) {
      throw Error(file + ": " + err.what());
    }
    for (SceneObject& r : records) e.sceneObjs.add(std::move(r));
    e.sceneObjs.loaded();
  }
  // The safety monitor places the collision spheres at the robot's joints, marking those that hit.
  e.ctl.attach(rb.get());
  e.safety.check();
  const RobotInstance* active = rb.get();
  // The picture of a view standing still: a renderer's first frame draws the shadow texture as for
  // things that move, the second at its full detail.
  for (int frame = 0; frame < 2; ++frame) render.draw(size, {active, false, {}}, &e);
  target.writePng(path);

  nlohmann::ordered_json j;
  j["out"] = path;
  j["size"] = {size.width, size.height};
  j["quality"] = qualityName(render.effectiveQuality());
  j["samples"] = render.sceneBuffer().samples();
  j["gl"] = gl.glVersion();
  j["missing"] = rb->missing;
  j["objects"] = e.sceneObjs.list.size();
  j["targetMM"] = render.targetLen(active) * 1000;
  auto labels = nlohmann::ordered_json::array();
  for (const RenderLabel& l : render.labels()) {
    if (!render.show.labels && !l.always) continue;
    ScreenPoint p = camera.project(l.at);
    if (p.w <= 0) continue;
    labels.push_back({{"text", l.text}, {"x", p.x + 8}, {"y", p.y + 6}});
  }
  j["labels"] = labels;
  j["camera"] = {{"az", camera.az}, {"el", camera.el}, {"radius", camera.radius},
                 {"target", {camera.target.x, camera.target.y, camera.target.z}}};
  printJson(out, j);
  return 0;
}

const CommandRegistration registration(
    {"render", "[ROBOT | --builtin ID | --robot FILE] [--q JSON] [--scene FILE] [--show flag=on,…] [--camera az,el,radius,tx,ty,tz] [--ortho] "
     "[--size WxH] [--quality auto|high|fast] --out PNG",
     "draw the robot at home or at --q with the scene objects on the floor grid, without a window, into a PNG",
     {{"builtin", "ID", "a built-in robot (default: mx58_2)"},
      {"robot", "FILE", "a robot description file: URDF or xacro"},
      {"root", "DIR", "read files from DIR (default: ROBOT's package and the sibling packages it refers to)"},
      {"arg", "name:=value", "xacro: an argument value", true},
      {"assets", "DIR", "the system's assets folder (default: found from the executable's location)"},
      {"q", "JSON", "joint vector in radians (metres for prismatic joints), one value per degree of freedom"},
      {"camera", "az,el,radius,tx,ty,tz", "orbit camera: azimuth and elevation in radians, distance and target in metres "
                                          "(default: framing the robot)"},
      {"ortho", "", "orthographic instead of perspective projection"},
      {"size", "WxH", "image size in pixels (default: 1440x900)"},
      {"scene", "FILE", "scene objects: a JSON array of scene-object records"},
      {"show", "flag=on,…", "display flags (grid, shadows, triad, tcp, base, userFrames, targets, path, labels, "
                            "linkFrames, jointAxes, com, collision, safety, trace) and targetSize=MM"},
      {"theme", "light|dark", "colours of the view (default: light)"},
      {"quality", "auto|high|fast", "high: 4× multisampling; fast: FXAA and cached shadows, for software "
                                    "rendering (default: auto, fast on a software renderer)"},
      {"out", "PNG", "the image file to write"}},
     run});

}  // namespace
}  // namespace vantor::cli
