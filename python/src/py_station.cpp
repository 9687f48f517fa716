/*
 * Keeps a station as a JSON document and answers simple questions and edits directly on it.
 * Whatever needs the engine (a robot, a run, a picture) copies the document, marks the wanted
 * robot as active in the copy and opens that in a temporary engine. A simulation therefore cannot
 * change the document, while edits made through the setters show in the next robot, run or
 * picture. The long calls finish with their Python arguments first, release the GIL for the engine
 * work, and build Python results after taking it back.
 */
#include "python/src/py_station.h"

#include <cmath>
#include <filesystem>

#include <pybind11/stl.h>

#include "engine/app/headless_run.h"
#include "engine/core/clock.h"
#include "engine/core/disk_file.h"
#include "engine/core/error.h"
#include "engine/render/framing.h"
#include "engine/render/offscreen.h"
#include "engine/render/png.h"
#include "engine/render/render.h"
#include "engine/station/station_doc.h"

namespace vantor::py {
namespace {

using nlohmann::ordered_json;

// Goes through JSON text, so Python's own parser builds the objects; the ordered type keeps the
// keys in file order.
pyb::object toPython(const ordered_json& j) { return pyb::module_::import("json").attr("loads")(j.dump()); }

// A station opened in an engine of its own, drained on this thread.
struct OpenStation {
  // Must stay declared before the engine, which holds a pointer to it: members are destroyed in
  // reverse order, so the executor outlives the engine.
  QueueExecutor executor;
  Engine e{EngineSeams{nullptr, nullptr, &executor}};
  RobotInstance* active = nullptr;
  explicit OpenStation(const nlohmann::json& data) { active = &openStationData(e, executor, data, "station"); }
};

V3 vec3(const pyb::sequence& s, const char* what) {
  if (pyb::len(s) != 3) throw pyb::value_error(std::string(what) + " must hold 3 numbers");
  V3 v{s[0].cast<double>(), s[1].cast<double>(), s[2].cast<double>()};
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
    throw pyb::value_error(std::string(what) + " must hold finite numbers");
  return v;
}

}  // namespace

PyStation::PyStation(const std::string& bytes) {
  try {
    file_ = ordered_json::parse(bytes);
  } catch (const nlohmann::json::exception&) {
    throw pyb::value_error("not a Vantor station: the file is not JSON");
  }
  // {"data": {…}} counts as wrapped; an object that has "format" beside "data" does not.
  wrapped_ = file_.is_object() && file_.contains("data") && !file_.contains("format");
  try {
    // The result is dropped: the call is made for the Error it throws on a document it cannot
    // read, so a bad station fails here and not in a later method.
    readStationDoc(nlohmann::json(data()));
  } catch (const Error& err) {
    throw pyb::value_error(err.what());
  }
}

PyStation PyStation::fromPath(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    PyErr_SetString(PyExc_FileNotFoundError, ("no such station file: " + path).c_str());
    throw pyb::error_already_set();
  }
  return PyStation(readWholeFile(path));
}

std::string PyStation::name() const {
  const auto& d = data();
  return d.contains("name") && d["name"].is_string() ? d["name"].get<std::string>() : std::string();
}

pyb::list PyStation::robots() const {
  pyb::list out;
  for (const auto& r : data()["robots"]) out.append(r.value("name", std::string()));
  return out;
}

// Accepts an index or a name. Negative indices are refused, not counted from the end as in Python,
// and a name shared by several robots finds the first. Anything that is not an integer is compared
// by its str().
size_t PyStation::robotIndex(const pyb::object& which) const {
  const auto& robots = data()["robots"];
  if (pyb::isinstance<pyb::int_>(which)) {
    const long i = which.cast<long>();
    if (i < 0 || static_cast<size_t>(i) >= robots.size())
      throw pyb::value_error("the station has no robot " + std::to_string(i) + " (it has " +
                             std::to_string(robots.size()) + ")");
    return static_cast<size_t>(i);
  }
  const std::string name = pyb::str(which);
  for (size_t i = 0; i < robots.size(); ++i)
    if (robots[i].value("name", std::string()) == name) return i;
  throw pyb::value_error("the station has no robot " + name);
}

nlohmann::json PyStation::dataWithActive(const pyb::object& robot) const {
  nlohmann::json d = nlohmann::json(data());
  // None leaves the station's own active robot in place. The change is made to the copy only.
  if (!robot.is_none()) d["active"] = robotIndex(robot);
  return d;
}

PyRobot PyStation::robot(const pyb::object& which) const {
  OpenStation s(dataWithActive(which));
  const RobotInstance& src = *s.active;
  // The temporary engine ends with this function, so a new instance is built from the model and
  // configuration, and group, tool, home and placement are carried over. applyPlacement has to
  // come after the placement is assigned.
  auto rb = std::make_unique<RobotInstance>(src.model, src.cfg);
  rb->setGroup(src.kin->group.base, src.kin->group.tip);
  rb->tool = src.tool;
  rb->home = src.home;
  rb->placement = src.placement;
  rb->applyPlacement();
  // The origin stores the document as it stands now, edits included, so an unpickled robot matches
  // this one even if the station is edited later.
  return PyRobot(std::move(rb), {RobotOrigin::Kind::station, file_.dump(), std::nullopt, {}, robotIndex(which)});
}

pyb::object PyStation::scene() const {
  const auto& d = data();
  return toPython(d.contains("scene") ? d["scene"] : ordered_json::array());
}

pyb::dict PyStation::programs() const {
  pyb::dict out;
  for (const auto& r : data()["robots"]) {
    const auto prog = r.find("prog");
    // A robot without program text maps to None, which keeps it apart from one whose text is
    // empty.
    const bool has = prog != r.end() && prog->is_object() && prog->contains("text") && (*prog)["text"].is_string();
    out[pyb::str(r.value("name", std::string()))] = has ? pyb::object(pyb::str((*prog)["text"].get<std::string>())) : pyb::none();
  }
  return out;
}

void PyStation::setPlacement(const pyb::object& which, const pyb::sequence& xyz, const pyb::sequence& rpy) {
  // Both vectors are checked before the document is touched, so a bad argument leaves the old
  // placement whole.
  const V3 p = vec3(xyz, "xyz"), r = vec3(rpy, "rpy");
  data()["robots"][robotIndex(which)]["placement"] = {{"xyz", {p.x, p.y, p.z}}, {"rpy", {r.x, r.y, r.z}}};
}

pyb::tuple PyStation::placement(const pyb::object& which) const {
  const auto& r = data()["robots"][robotIndex(which)];
  auto vec = [&](const char* key) {
    std::array<double, 3> v{0, 0, 0};
    // A missing placement, or a missing half of it, reads as zeros and is not added to the
    // document.
    if (r.contains("placement") && r["placement"].contains(key))
      for (int i = 0; i < 3; ++i) v[i] = r["placement"][key][i].get<double>();
    return pyb::make_tuple(v[0], v[1], v[2]);
  };
  return pyb::make_tuple(vec("xyz"), vec("rpy"));
}

void PyStation::setProgram(const pyb::object& which, const std::string& text) {
  auto& r = data()["robots"][robotIndex(which)];
  // Creates the program object only where there is none, so other keys beside "text" survive the
  // edit.
  if (!r.contains("prog") || !r["prog"].is_object()) r["prog"] = ordered_json::object();
  r["prog"]["text"] = text;
}

pyb::bytes PyStation::toBytes() const { return pyb::bytes(file_.dump(1)); }

pyb::dict PyStation::run(const pyb::object& robot, double maxTime, double dt, double override) const {
  // Written as a negated comparison so that NaN, for which every comparison is false, is refused;
  // infinity needs the extra test.
  if (!(maxTime >= 0) || !std::isfinite(maxTime)) throw pyb::value_error("max_time must be a number ≥ 0");
  if (!(dt >= 0.001 && dt <= 0.05)) throw pyb::value_error("dt must be 0.001 … 0.05 s");
  if (!(override >= 0.01 && override <= 1)) throw pyb::value_error("override must be 0.01 … 1");
  // Resolving the robot reads a Python object, so it must happen before the GIL is released.
  const nlohmann::json d = dataWithActive(robot);
  std::vector<double> t, q, tcp;
  HeadlessRun result;
  size_t dofs = 0;
  std::vector<std::string> errors;
  {
    pyb::gil_scoped_release release;
    // Declared after the release, so the engine is also torn down without the GIL. Whatever is
    // needed later must be copied out inside this block.
    OpenStation s(d);
    RobotInstance& rb = *s.active;
    dofs = rb.kin->n;
    // Every sample adds one time, one value per joint and three coordinates, which keeps the flat
    // vectors in step: with 6 joints, sample 10 starts at q[60] and tcp[30].
    result = runHeadless(s.e, {dt, maxTime, override, false}, [&](double now) {
      t.push_back(now);
      q.insert(q.end(), s.e.ctl.ref.q.begin(), s.e.ctl.ref.q.end());
      const V3 p = M4::getTranslation(rb.tcp(s.e.ctl.ref.q));
      tcp.insert(tcp.end(), {p.x, p.y, p.z});
    });
    for (const CompileError& err : s.e.exec.compiled.errors) errors.push_back(err.msg);
  }
  pyb::list log;
  for (const HeadlessLogLine& l : result.log) {
    pyb::dict line;
    line["t"] = l.t;
    line["level"] = l.level;
    line["msg"] = l.msg;
    log.append(line);
  }
  const auto frames = static_cast<pyb::ssize_t>(t.size());
  // The sizes come from the count of times, so the copies below fit only because each sample added
  // full rows.
  Array ta(frames), qa({frames, static_cast<pyb::ssize_t>(dofs)}), tcpa({frames, pyb::ssize_t{3}});
  std::copy(t.begin(), t.end(), ta.mutable_data());
  std::copy(q.begin(), q.end(), qa.mutable_data());
  std::copy(tcp.begin(), tcp.end(), tcpa.mutable_data());
  pyb::dict out;
  out["state"] = result.state;
  out["cycle_time"] = result.cycleTime;
  out["stops"] = result.stops;
  out["errors"] = errors;
  out["log"] = log;
  out["t"] = ta;
  out["q"] = qa;
  out["tcp"] = tcpa;
  return out;
}

pyb::object PyStation::render(int width, int height, bool png, const pyb::object& robot) const {
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
    throw pyb::value_error("width and height must be 1 … 16384 pixels");
  const nlohmann::json d = dataWithActive(robot);
  std::vector<uint8_t> pixels;
  {
    pyb::gil_scoped_release release;
    OpenStation s(d);
    // Created before the GL objects and so destroyed after them, since those need a context both
    // when made and when freed.
    Offscreen target(GlApi::gles);
    target.resize(width, height, 0);
    GlCore gl;
    if (!gl.ready()) throw Error("the shaders did not build on " + gl.glVersion());
    Clock clock;
    Camera camera(clock);
    BoundingSphere bounds = robotBounds(*s.active, s.active->fk());
    // With a radius of zero there is nothing to frame, and the camera keeps its initial view.
    if (bounds.radius > 0) frameSphere(camera, bounds);
    Render render(gl, camera);
    std::vector<const RobotInstance*> others;
    for (const LibraryEntry& en : s.e.library.entries)
      if (en.rb && en.rb.get() != s.active && !en.hidden) others.push_back(en.rb.get());
    // As vantor-cli render: the first frame draws the shadows as for things that move, the second
    // at full detail.
    for (int frame = 0; frame < 2; ++frame) render.draw({width, height}, {s.active, false, others}, &s.e);
    target.readPixels(pixels, 3);
  }
  if (png) return pyb::bytes(encodePng(width, height, 3, pixels));
  // Height comes first, as image arrays are indexed by row, then column, then channel.
  pyb::array_t<uint8_t> img({height, width, 3});
  std::copy(pixels.begin(), pixels.end(), img.mutable_data());
  return img;
}

void bindStation(pyb::module_& m) {
  using namespace pybind11::literals;
  pyb::class_<PyStation>(m, "Station", "A station file: its robots, scene and programs; runs and pictures of it.")
      .def(pyb::init([](const pyb::object& source) {
             // Bytes must be tested first: os.fspath accepts them too and would have the station's
             // content taken for a path.
             if (pyb::isinstance<pyb::bytes>(source)) return PyStation(source.cast<std::string>());
             return PyStation::fromPath(pyb::str(pyb::module_::import("os").attr("fspath")(source)));
           }),
           "path_or_bytes"_a)
      .def(pyb::pickle([](const PyStation& s) { return s.toBytes(); },
                       [](const pyb::bytes& b) { return PyStation(b.cast<std::string>()); }))
      .def_property_readonly("name", &PyStation::name)
      .def_property_readonly("robots", &PyStation::robots)
      .def("robot", &PyStation::robot, "which"_a = 0)
      .def_property_readonly("scene", &PyStation::scene)
      .def_property_readonly("programs", &PyStation::programs)
      .def("set_placement", &PyStation::setPlacement, "robot"_a, "xyz"_a, "rpy"_a)
      .def("placement", &PyStation::placement, "robot"_a)
      .def("set_program", &PyStation::setProgram, "robot"_a, "text"_a)
      .def("to_bytes", &PyStation::toBytes)
      .def("run", &PyStation::run, "robot"_a = pyb::none(), "max_time"_a = 600.0, "dt"_a = 0.0166,
           "override"_a = 0.5)
      .def("render", &PyStation::render, "width"_a = 800, "height"_a = 600, "png"_a = false,
           "robot"_a = pyb::none());
}

}  // namespace vantor::py
