// vantor-cli curve KIND: a curve of the modelling kinds sampled as the studio samples it, and
// optionally extruded, with what AutoPath would trace. Lengths in metres, angles in radians.
#include <cstdlib>

#include "engine/core/error.h"
#include "engine/scene/modeling.h"
#include "tools/cli/command.h"

namespace vantor::cli {
namespace {

// Ties an option name to the Curve member it sets, so that one table serves both the parsing in
// run and the list in options.
struct NumberField {
  const char* option;
  double Curve::*member;
};
constexpr NumberField FIELDS[] = {{"r", &Curve::r},   {"rx", &Curve::rx}, {"ry", &Curve::ry},
                                  {"a0", &Curve::a0}, {"a1", &Curve::a1}, {"w", &Curve::w},
                                  {"l", &Curve::l},   {"sides", &Curve::sides}};

// The whole text must be a number: strtod stops at the x of "1.5x", so end is not at the
// terminator and the text is refused. Empty text needs its own test, as there end is already at
// the terminator.
double number(const std::string& option, const std::string& text) {
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0') throw UsageError("--" + option + ": not a number: " + text);
  return v;
}

// Splits at the first comma, so "1,2,3" leaves "2,3" as the second number, which number refuses.
V2 point(const std::string& text) {
  auto comma = text.find(',');
  if (comma == std::string::npos) throw UsageError("--pt: expected X,Y, got " + text);
  return {number("pt", text.substr(0, comma)), number("pt", text.substr(comma + 1))};
}

nlohmann::ordered_json points2(const std::vector<V2>& pts) {
  auto a = nlohmann::ordered_json::array();
  for (V2 p : pts) a.push_back({p.x, p.y});
  return a;
}

// A shape without a path source is printed as null.
nlohmann::ordered_json source(const std::optional<Model::PathSource>& s) {
  if (!s) return nullptr;
  auto pts = nlohmann::ordered_json::array();
  for (const V3& p : s->pts) pts.push_back({p.x, p.y, p.z});
  return {{"name", s->name}, {"closed", s->closed}, {"points", pts}};
}

int run(const Args& args, std::ostream& out) {
  args.expectPositional(1, "KIND");
  const std::string& kind = args.positional[0];
  // The curve starts with the values addCurve gives its kind, and the options overwrite just those
  // that are named. c refers into o, so the label, path source and extrusion below see the
  // changes.
  SceneObject o = Model::addCurve(kind, 1, nullptr, nullptr);
  Curve& c = *o.curve;
  for (const NumberField& f : FIELDS)
    if (args.has(f.option)) c.*f.member = number(f.option, args.value(f.option));
  if (args.has("pt")) {
    // Cleared once before the loop, so the given points replace the defaults and keep their order
    // on the command line.
    c.pts.clear();
    for (const std::string& p : args.values("pt")) c.pts.push_back(point(p));
  }
  // The option can close a curve but not open one that is closed already.
  if (args.has("closed")) c.closed = true;
  // Parsed as a double and then cut to a whole number: 96.9 samples as 96.
  int dense = int(number("dense", args.value("dense", "96")));
  int n = int(number("path", args.value("path", "64")));
  auto pts = Model::pts2(c, dense);
  // The same samples serve the printed points and the area, so a higher --dense changes both; an
  // open curve has null for its area.
  nlohmann::ordered_json result = {{"kind", c.kind},
                                   {"label", Model::label(o)},
                                   {"closed", isClosed(c)},
                                   {"points", points2(pts)},
                                   {"area", isClosed(c) ? nlohmann::ordered_json(Model::area(pts)) : nullptr},
                                   {"pathSource", source(Model::pathSource(o, n))}};
  if (args.has("extrude")) {
    double h = number("extrude", args.value("extrude"));
    auto solid = Model::extrude(o, h, args.has("sheet"), 2);
    // No solid comes back for a curve that cannot be extruded; the error leaves before printJson,
    // so not even the curve is printed.
    if (!solid) throw Error("Only a closed curve can be extruded");
    result["extrusion"] = {{"name", solid->name},
                           {"size", {solid->size.x, solid->size.y, solid->size.z}},
                           {"profile", points2(solid->prof)},
                           {"triangles", Model::extrusionMesh(*solid)->triangles()},
                           {"pathSource", source(Model::pathSource(*solid, n))}};
  }
  printJson(out, result);
  return 0;
}

std::vector<OptionSpec> options() {
  std::vector<OptionSpec> specs;
  // FIELDS is constexpr and therefore ready when reg, below, calls this during static
  // initialisation.
  for (const NumberField& f : FIELDS) specs.push_back({f.option, "V", std::string("the curve's ") + f.option});
  specs.push_back({"pt", "X,Y", "a point (replaces the kind's default points)", true});
  specs.push_back({"closed", "", "close a polyline or spline"});
  specs.push_back({"dense", "N", "sampling of smooth kinds (default 96)"});
  specs.push_back({"path", "N", "points of the AutoPath source (default 64)"});
  specs.push_back({"extrude", "H", "extrude the closed curve by H metres"});
  specs.push_back({"sheet", "", "make the extrusion a flat surface"});
  return specs;
}

const CommandRegistration reg{{"curve", "KIND [--r V ...] [--pt X,Y ...] [--closed] [--extrude H [--sheet]]",
                               "a modelling curve as points, its AutoPath source and its extrusion", options(), run}};

}  // namespace
}  // namespace vantor::cli
