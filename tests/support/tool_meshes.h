#pragma once
// Tool meshes built by the tests themselves: tubes and boxes as raw triangle corners (9 floats a
// triangle), written as binary STL or minimal COLLADA, so no test needs a tool file from elsewhere.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/vec3.h"
#include "support/robot_load_support.h"

namespace vantor::test {

inline void corner(std::vector<float>& out, const V3& p) {
  out.push_back(static_cast<float>(p.x));
  out.push_back(static_cast<float>(p.y));
  out.push_back(static_cast<float>(p.z));
}

// A closed tube of radius r from a to b with the given number of sides, in rings along its length
// as modelled tubes are.
inline void addTube(std::vector<float>& out, const V3& a, const V3& b, double r, int sides = 24, int rings = 12) {
  const V3 z = V3::normalize(b - a);
  const V3 helper = std::abs(z.x) < 0.9 ? V3{1, 0, 0} : V3{0, 1, 0};
  const V3 x = V3::normalize(V3::cross(helper, z)), y = V3::cross(z, x);
  auto at = [&](const V3& c, int i) {
    const double t = 2 * std::numbers::pi * i / sides;
    return c + x * (r * std::cos(t)) + y * (r * std::sin(t));
  };
  for (int i = 0; i < sides; ++i) {
    for (int k = 0; k < rings; ++k) {
      const V3 p0 = V3::lerp(a, b, double(k) / rings), p1 = V3::lerp(a, b, double(k + 1) / rings);
      for (const V3& p : {at(p0, i), at(p0, i + 1), at(p1, i + 1), at(p0, i), at(p1, i + 1), at(p1, i)}) corner(out, p);
    }
    for (const V3& p : {b, at(b, i), at(b, i + 1), a, at(a, i + 1), at(a, i)}) corner(out, p);
  }
}

// An axis-aligned box from lo to hi.
inline void addBox(std::vector<float>& out, const V3& lo, const V3& hi) {
  auto P = [&](int i) { return V3{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}; };
  const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& f : faces)
    for (int k : {f[0], f[1], f[2], f[0], f[2], f[3]}) corner(out, P(k));
}

inline std::vector<float> scaled(std::vector<float> corners, double s) {
  for (float& v : corners) v = static_cast<float>(v * s);
  return corners;
}

// A COLLADA file with these triangles in a unit of `meter` metres, Z up.
inline std::string daeOf(const std::vector<float>& corners, double meter) {
  std::string pos, idx;
  for (size_t i = 0; i < corners.size(); ++i) pos += std::to_string(corners[i]) + " ";
  for (size_t i = 0; i < corners.size() / 3; ++i) idx += std::to_string(i) + " ";
  const std::string n = std::to_string(corners.size() / 9);
  return R"(<?xml version="1.0"?><COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">)"
         "<asset><unit meter=\"" + std::to_string(meter) + "\"/><up_axis>Z_UP</up_axis></asset>"
         "<library_geometries><geometry id=\"g\"><mesh><source id=\"g-pos\"><float_array id=\"g-arr\" count=\"" +
         std::to_string(corners.size()) + "\">" + pos +
         "</float_array><technique_common><accessor source=\"#g-arr\" stride=\"3\"/></technique_common></source>"
         "<vertices id=\"g-vtx\"><input semantic=\"POSITION\" source=\"#g-pos\"/></vertices><triangles count=\"" + n +
         "\"><input semantic=\"VERTEX\" source=\"#g-vtx\" offset=\"0\"/><p>" + idx +
         "</p></triangles></mesh></geometry></library_geometries>"
         "<library_visual_scenes><visual_scene id=\"vs\"><node id=\"n\"><instance_geometry url=\"#g\"/></node>"
         "</visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#vs\"/></scene></COLLADA>";
}

// A straight torch in metres: a flange block at the origin and a nozzle of the given length along
// dir, ending at dir × (0.04 + length).
inline std::vector<float> torch(const V3& dir, double length = 0.15, double r = 0.008) {
  std::vector<float> out;
  addBox(out, {-0.03, -0.03, 0}, {0.03, 0.03, 0.04});
  const V3 d = V3::normalize(dir);
  addTube(out, d * 0.04, d * (0.04 + length), r);
  return out;
}

}  // namespace vantor::test
