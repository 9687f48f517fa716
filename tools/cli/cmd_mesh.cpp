// vantor-cli mesh FILE: loads a mesh file the way robot links do and reports what came out.
#include <charconv>
#include <chrono>
#include <cstdio>

#include "engine/core/error.h"
#include "engine/description/mesh.h"
#include "tools/cli/command.h"
#include "tools/cli/robot_input.h"

namespace vantor::cli {
namespace {

// A float as the shortest decimal that reads back as it, not the long tail of its double widening.
double shortest(float f) {
  // As an example, 0.1f widened to double prints as 0.10000000149011612; written as text it is
  // "0.1", which reads back as the double 0.1. The buffer is ample for the shortest form of a
  // float.
  char buf[32];
  // f must go in as a float: to_chars picks its digits by the argument's type, and a double would
  // bring the long tail back.
  auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
  double d = 0;
  std::from_chars(buf, end, d);
  return d;
}

nlohmann::ordered_json vec(float x, float y, float z) { return {shortest(x), shortest(y), shortest(z)}; }

int run(const Args& args, std::ostream& out) {
  args.expectPositional(1, "FILE");
  const std::string& path = args.positional[0];
  std::string bytes = readFileText(path);
  // Started after the file has been read, so the time covers parsing and not the disk.
  auto start = std::chrono::steady_clock::now();
  TriangleSoup soup = parseMeshFile(path, bytes);
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

  if (args.text()) {
    char line[256];
    // The path is streamed separately below, so a long one cannot use up the fixed buffer;
    // snprintf cuts off whatever would exceed it.
    std::snprintf(line, sizeof line,
                  "%zu triangles, %zu groups, bounds [%g %g %g] .. [%g %g %g] m, parsed in %.2f ms\n", soup.triangles(),
                  soup.groups.size(), soup.min[0], soup.min[1], soup.min[2], soup.max[0], soup.max[1], soup.max[2], ms);
    out << path << ": " << line;
    return 0;
  }
  nlohmann::ordered_json groups = nlohmann::ordered_json::array();
  for (const MeshGroup& g : soup.groups) {
    // Stays null for a group without a colour of its own, so every group has the same keys.
    nlohmann::ordered_json color = nullptr;
    if (g.color) color = vec(g.color->r, g.color->g, g.color->b);
    groups.push_back({{"first", g.first}, {"count", g.count}, {"color", color}});
  }
  // Bounds go through vec to get short decimals, while parseMs is a double already and is written
  // directly.
  nlohmann::ordered_json result = {
      {"file", path},
      {"triangles", soup.triangles()},
      {"groups", groups},
      {"bounds",
       {{"min", vec(soup.min[0], soup.min[1], soup.min[2])}, {"max", vec(soup.max[0], soup.max[1], soup.max[2])}}},
      {"parseMs", ms}};
  printJson(out, result);
  return 0;
}

const CommandRegistration registration(Command{
    "mesh", "FILE", "Load an STL, OBJ or COLLADA mesh: triangles, colour groups, bounds (m) and parse time", {}, run});

}  // namespace
}  // namespace vantor::cli
