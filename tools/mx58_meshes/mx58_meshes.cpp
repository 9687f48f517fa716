// Writes the COLLADA meshes of the MX58, the built-in arm: black printed servo modules, white arm
// beams, a white gripper base with a black pinion and two black rack fingers. Everything is built
// from rounded boxes, lathed discs and extruded profiles, at the robot's scale (metres), each mesh in
// its own link's frame. The positions below come from the robot's joint origins: the modules are
// cubes of pitch 2·P = 0.1075 m whose joints sit at face centres, so each housing lies between its
// joint and the next, and the arm beams span the 0.17775 m between two modules.
//
// Build and run from the repository root (tools/mx58_meshes/generate does both):
//   g++ -std=c++20 -O2 -Wall -Wextra -I. tools/mx58_meshes/mx58_meshes.cpp -o build/mx58_meshes
//   build/mx58_meshes assets/meshes/mx58
// The output is deterministic; the files are committed, so the build never runs this.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/vec3.h"

namespace {

using vantor::V3;
constexpr double PI = std::numbers::pi;

enum Mat { BLACK, WHITE };
struct Effect {
  const char* name;
  std::array<double, 3> rgb;
};
// The link materials of the robot's URDF: the colours of black and white PLA.
constexpr Effect EFFECTS[2] = {{"pla_black", {0.157, 0.157, 0.169}}, {"pla_white", {0.965, 0.965, 0.953}}};

// A right-handed frame in link coordinates; primitives are built in it.
struct Frame {
  V3 o, x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
  V3 point(const V3& l) const { return o + x * l.x + y * l.y + z * l.z; }
  V3 dir(const V3& l) const { return x * l.x + y * l.y + z * l.z; }
  Frame moved(const V3& l) const { return {point(l), x, y, z}; }
};

// Frames whose z axis is the given link axis.
Frame alongX(V3 o) { return {o, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}}; }
Frame alongMinusX(V3 o) { return {o, {0, 1, 0}, {0, 0, -1}, {-1, 0, 0}}; }
Frame alongY(V3 o) { return {o, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}}; }
Frame alongMinusY(V3 o) { return {o, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}}; }
Frame alongZ(V3 o) { return {o, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}; }
Frame alongMinusZ(V3 o) { return {o, {1, 0, 0}, {0, -1, 0}, {0, 0, -1}}; }

// Indexed triangles per material, vertices shared where position and normal agree.
class Mesh {
public:
  void tri(Mat m, V3 a, V3 b, V3 c, V3 na, V3 nb, V3 nc) {
    V3 face = V3::cross(b - a, c - a);
    if (V3::len(face) < 1e-12) return;
    // Wind counter-clockwise seen from outside, where the corner normals point.
    if (V3::dot(face, na + nb + nc) < 0) {
      std::swap(b, c);
      std::swap(nb, nc);
    }
    auto& p = parts_[m];
    p.idx.push_back(vertex(p, a, na));
    p.idx.push_back(vertex(p, b, nb));
    p.idx.push_back(vertex(p, c, nc));
  }
  size_t triangles() const { return (parts_[0].idx.size() + parts_[1].idx.size()) / 3; }
  std::array<V3, 2> bounds() const {
    V3 lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
    for (const auto& p : parts_)
      for (const auto& v : p.pos)
        for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], v[i]), hi[i] = std::max(hi[i], v[i]);
    return {lo, hi};
  }
  std::string collada(const std::string& name) const;

private:
  struct Part {
    std::vector<V3> pos, nrm;
    std::vector<uint32_t> idx;
    std::map<std::array<long long, 6>, uint32_t> index;
  };
  static uint32_t vertex(Part& p, const V3& v, const V3& n) {
    std::array<long long, 6> key{std::llround(v.x * 1e6), std::llround(v.y * 1e6), std::llround(v.z * 1e6),
                                 std::llround(n.x * 1e4), std::llround(n.y * 1e4), std::llround(n.z * 1e4)};
    auto [it, added] = p.index.emplace(key, uint32_t(p.pos.size()));
    if (added) {
      p.pos.push_back(v);
      p.nrm.push_back(n);
    }
    return it->second;
  }
  std::array<Part, 2> parts_;
};

std::string num(double v, int decimals) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
  }
  return s == "-0" ? "0" : s;
}

std::string Mesh::collada(const std::string& name) const {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
      "  <asset>\n    <contributor><authoring_tool>tools/mx58_meshes</authoring_tool></contributor>\n"
      "    <created>2026-01-01T00:00:00</created>\n    <modified>2026-01-01T00:00:00</modified>\n"
      "    <unit name=\"meter\" meter=\"1\"/>\n    <up_axis>Z_UP</up_axis>\n  </asset>\n";
  out += "  <library_effects>\n";
  for (const auto& e : EFFECTS) {
    out += std::string("    <effect id=\"") + e.name +
           "-effect\">\n      <profile_COMMON>\n        <technique sid=\"common\">\n"
           "          <phong>\n            <diffuse><color sid=\"diffuse\">" +
           num(e.rgb[0], 3) + " " + num(e.rgb[1], 3) + " " + num(e.rgb[2], 3) +
           " 1</color></diffuse>\n            <specular><color sid=\"specular\">0.1 0.1 0.1 1</color></specular>\n"
           "            <shininess><float sid=\"shininess\">12</float></shininess>\n          </phong>\n"
           "        </technique>\n      </profile_COMMON>\n    </effect>\n";
  }
  out += "  </library_effects>\n  <library_materials>\n";
  for (const auto& e : EFFECTS) {
    out += std::string("    <material id=\"") + e.name + "-material\" name=\"" + e.name +
           "\"><instance_effect url=\"#" + e.name + "-effect\"/></material>\n";
  }
  out += "  </library_materials>\n  <library_geometries>\n";
  out += "    <geometry id=\"" + name + "-mesh\" name=\"" + name + "\">\n      <mesh>\n";
  auto source = [&](const std::string& id, const std::vector<V3>& vs, int decimals) {
    std::string s = "        <source id=\"" + id + "\">\n          <float_array id=\"" + id + "-array\" count=\"" +
                    std::to_string(vs.size() * 3) + "\">";
    for (size_t i = 0; i < vs.size(); ++i)
      s += (i ? " " : "") + num(vs[i].x, decimals) + " " + num(vs[i].y, decimals) + " " + num(vs[i].z, decimals);
    s += "</float_array>\n          <technique_common><accessor source=\"#" + id + "-array\" count=\"" +
         std::to_string(vs.size()) +
         "\" stride=\"3\"><param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" "
         "type=\"float\"/></accessor></technique_common>\n        </source>\n";
    return s;
  };
  // One position and one normal source for both materials: the second part's indices are offset.
  std::vector<V3> pos, nrm;
  for (const auto& p : parts_) {
    pos.insert(pos.end(), p.pos.begin(), p.pos.end());
    nrm.insert(nrm.end(), p.nrm.begin(), p.nrm.end());
  }
  out += source(name + "-positions", pos, 6);
  out += source(name + "-normals", nrm, 4);
  out += "        <vertices id=\"" + name + "-vertices\">\n          <input semantic=\"POSITION\" source=\"#" + name +
         "-positions\"/>\n          <input semantic=\"NORMAL\" source=\"#" + name +
         "-normals\"/>\n        </vertices>\n";
  uint32_t base = 0;
  for (int m = 0; m < 2; ++m) {
    const auto& p = parts_[m];
    if (!p.idx.empty()) {
      out += std::string("        <triangles material=\"") + EFFECTS[m].name + "\" count=\"" +
             std::to_string(p.idx.size() / 3) + "\">\n          <input semantic=\"VERTEX\" source=\"#" + name +
             "-vertices\" offset=\"0\"/>\n          <p>";
      for (size_t i = 0; i < p.idx.size(); ++i) out += (i ? " " : "") + std::to_string(p.idx[i] + base);
      out += "</p>\n        </triangles>\n";
    }
    base += uint32_t(p.pos.size());
  }
  out += "      </mesh>\n    </geometry>\n  </library_geometries>\n";
  out += "  <library_visual_scenes>\n    <visual_scene id=\"scene\" name=\"" + name + "\">\n      <node id=\"" + name +
         "\" name=\"" + name + "\">\n        <instance_geometry url=\"#" + name +
         "-mesh\">\n          <bind_material><technique_common>\n";
  for (const auto& e : EFFECTS) {
    out +=
        std::string("            <instance_material symbol=\"") + e.name + "\" target=\"#" + e.name + "-material\"/>\n";
  }
  out +=
      "          </technique_common></bind_material>\n        </instance_geometry>\n      </node>\n"
      "    </visual_scene>\n  </library_visual_scenes>\n  <scene><instance_visual_scene url=\"#scene\"/></scene>\n"
      "</COLLADA>\n";
  return out;
}

// ---- primitives -------------------------------------------------------------------------------

// A box from lo to hi (frame coordinates) whose edges and corners are rounded with radius r, k
// segments per quarter round, with smooth normals. Each face is a grid whose outer rows wrap round the
// edges; a point p on the box surface goes to q + r·n, q being p clamped to the box shrunk by r.
void roundedBox(Mesh& mesh, Mat m, const Frame& f, V3 lo, V3 hi, double r, int k) {
  V3 c = (lo + hi) * 0.5, h = (hi - lo) * 0.5;
  r = std::min({r, h.x * 0.999, h.y * 0.999, h.z * 0.999});
  std::array<std::vector<double>, 3> grid;
  for (int a = 0; a < 3; ++a) {
    double in = h[a] - r;
    std::vector<double> side;  // from the flat face out to the edge, evenly in angle
    for (int i = 1; i <= k; ++i) side.push_back(in + r * std::tan(PI / 4 * i / k));
    for (auto it = side.rbegin(); it != side.rend(); ++it) grid[a].push_back(-*it);
    grid[a].push_back(-in);
    grid[a].push_back(in);
    for (double s : side) grid[a].push_back(s);
  }
  auto surface = [&](V3 p, V3& pos, V3& nrm, int a, double s) {
    V3 q = p;
    for (int i = 0; i < 3; ++i) q[i] = std::clamp(p[i], -(h[i] - r), h[i] - r);
    V3 d = p - q;
    nrm = V3::len(d) > 1e-12 ? V3::normalize(d) : V3{};
    if (V3::len(d) <= 1e-12) nrm[a] = s;
    pos = f.point(c + q + nrm * r);
    nrm = f.dir(nrm);
  };
  for (int a = 0; a < 3; ++a) {
    int b = (a + 1) % 3, d = (a + 2) % 3;
    for (double s : {-1.0, 1.0}) {
      for (size_t i = 0; i + 1 < grid[b].size(); ++i) {
        for (size_t j = 0; j + 1 < grid[d].size(); ++j) {
          V3 pos[4], nrm[4];
          const size_t ii[4] = {i, i + 1, i + 1, i}, jj[4] = {j, j, j + 1, j + 1};
          for (int n = 0; n < 4; ++n) {
            V3 p;
            p[a] = s * h[a];
            p[b] = grid[b][ii[n]];
            p[d] = grid[d][jj[n]];
            surface(p, pos[n], nrm[n], a, s);
          }
          mesh.tri(m, pos[0], pos[1], pos[2], nrm[0], nrm[1], nrm[2]);
          mesh.tri(m, pos[0], pos[2], pos[3], nrm[0], nrm[2], nrm[3]);
        }
      }
    }
  }
}

// A solid of revolution about the frame's z axis: the profile (radius, z) is swept round; normals
// are smooth round the axis and flat along each profile segment, so profile corners stay crisp. The
// profile runs so that the solid lies to its left (outward normal = (dz, −dr)).
void lathe(Mesh& mesh, Mat m, const Frame& f, const std::vector<std::array<double, 2>>& profile, int segments) {
  for (size_t s = 0; s + 1 < profile.size(); ++s) {
    auto [r0, z0] = profile[s];
    auto [r1, z1] = profile[s + 1];
    double dr = r1 - r0, dz = z1 - z0, l = std::hypot(dr, dz);
    if (l < 1e-12) continue;
    double nr = dz / l, nz = -dr / l;
    for (int i = 0; i < segments; ++i) {
      double a0 = 2 * PI * i / segments, a1 = 2 * PI * (i + 1) / segments;
      V3 u0{std::cos(a0), std::sin(a0), 0}, u1{std::cos(a1), std::sin(a1), 0};
      V3 p00 = f.point(u0 * r0 + V3{0, 0, z0}), p01 = f.point(u1 * r0 + V3{0, 0, z0});
      V3 p10 = f.point(u0 * r1 + V3{0, 0, z1}), p11 = f.point(u1 * r1 + V3{0, 0, z1});
      V3 n0 = f.dir(u0 * nr + V3{0, 0, nz}), n1 = f.dir(u1 * nr + V3{0, 0, nz});
      mesh.tri(m, p00, p01, p11, n0, n1, n1);
      mesh.tri(m, p00, p11, p10, n0, n1, n0);
    }
  }
}

// A solid cylinder from z0 to z1 about the frame's z axis, its rims chamfered by c.
void cylinder(Mesh& mesh, Mat m, const Frame& f, double r, double z0, double z1, double c, int segments) {
  lathe(mesh, m, f, {{0, z0}, {r - c, z0}, {r, z0 + c}, {r, z1 - c}, {r - c, z1}, {0, z1}}, segments);
}

// A tube from z0 to z1 with inner radius ri and outer radius ro.
void ring(Mesh& mesh, Mat m, const Frame& f, double ri, double ro, double z0, double z1, int segments) {
  lathe(mesh, m, f, {{ri, z0}, {ro, z0}, {ro, z1}, {ri, z1}, {ri, z0}}, segments);
}

// A convex polygon (frame x, y; either winding) extruded from z0 to z1, with flat normals.
void prism(Mesh& mesh, Mat m, const Frame& f, const std::vector<std::array<double, 2>>& poly, double z0, double z1) {
  size_t n = poly.size();
  V3 down = f.dir({0, 0, -1}), up = f.dir({0, 0, 1});
  auto at = [&](size_t i, double z) { return f.point({poly[i % n][0], poly[i % n][1], z}); };
  for (size_t i = 1; i + 1 < n; ++i) {
    mesh.tri(m, at(0, z0), at(i, z0), at(i + 1, z0), down, down, down);
    mesh.tri(m, at(0, z1), at(i, z1), at(i + 1, z1), up, up, up);
  }
  V3 centre;
  for (size_t i = 0; i < n; ++i) centre = centre + at(i, z0) * (1.0 / n);
  for (size_t i = 0; i < n; ++i) {
    V3 e = at(i + 1, z0) - at(i, z0);
    V3 out = V3::normalize(V3::cross(e, up));
    if (V3::dot(out, (at(i, z0) + at(i + 1, z0)) * 0.5 - centre) < 0) out = -out;
    mesh.tri(m, at(i, z0), at(i + 1, z0), at(i + 1, z1), out, out, out);
    mesh.tri(m, at(i, z0), at(i + 1, z1), at(i, z1), out, out, out);
  }
}

// A pan-head screw standing on the plane z = 0 of the frame.
void screw(Mesh& mesh, Mat m, const Frame& f, double r = 0.0028) {
  cylinder(mesh, m, f, r, -0.0004, 0.0012, 0.0005, 14);
}

// ---- robot parts --------------------------------------------------------------------------------

constexpr double P = 0.05375;     // half the module pitch: joint to module centre
constexpr double G = 0.003;       // clearance on each side of a joint plane
constexpr double HY = 0.044;      // half depth of a module across its joint axes
constexpr double HORN_R = 0.029;  // output horn of a servo
constexpr double BOSS_RI = 0.0305, BOSS_RO = 0.036;

// The driven side of a joint: a horn disc from the child's housing face (z = −G) up into the boss of
// the parent (frame z points from the child toward the parent), with its screws.
void horn(Mesh& mesh, const Frame& f, double r = HORN_R) {
  cylinder(mesh, BLACK, f, r, -G, 0.0012, 0.0007, 48);
  screw(mesh, BLACK, f.moved({0, 0, 0.0012}), 0.004);
  for (int i = 0; i < 4; ++i) {
    double a = PI / 4 + PI / 2 * i;
    screw(mesh, BLACK, f.moved({0.62 * r * std::cos(a), 0.62 * r * std::sin(a), 0.0012}), 0.0022);
  }
}

// The driving side of a joint: a bearing ring from the joint plane to the parent's housing face
// (frame z points from the parent toward the child).
void boss(Mesh& mesh, const Frame& f, double ri = BOSS_RI, double ro = BOSS_RO) {
  ring(mesh, BLACK, f, ri, ro, -G, 0, 48);
}

// A servo housing from lo to hi: black rounded shell, a white label and four screws on each side
// face (±Y, the faces without joints).
void module(Mesh& mesh, V3 lo, V3 hi) {
  Frame link;
  roundedBox(mesh, BLACK, link, lo, hi, 0.0095, 4);
  V3 c = (lo + hi) * 0.5;
  for (double s : {-1.0, 1.0}) {
    Frame face = s > 0 ? alongY({c.x, hi.y, c.z}) : alongMinusY({c.x, lo.y, c.z});
    // In the face frame x and y span the face, z points out of it.
    roundedBox(mesh, WHITE, face, {-0.018, -0.03, -0.0004}, {0.018, 0.03, 0.0008}, 0.002, 2);
    for (double u : {-0.038, 0.038})
      for (double v : {-0.038, 0.038}) screw(mesh, BLACK, face.moved({u, v, 0}));
  }
}

// The module bounds: a cube of pitch 2P round centre c, clear of the joint planes on the given faces.
struct Faces {
  bool minusX = false, plusX = false, minusZ = false, plusZ = false;
};
std::array<V3, 2> cube(V3 c, Faces joints) {
  V3 lo{c.x - P + (joints.minusX ? G : 0), -HY, c.z - P + (joints.minusZ ? G : 0)};
  V3 hi{c.x + P - (joints.plusX ? G : 0), HY, c.z + P - (joints.plusZ ? G : 0)};
  return {lo, hi};
}

void moduleCube(Mesh& mesh, V3 c, Faces joints) {
  auto [lo, hi] = cube(c, joints);
  module(mesh, lo, hi);
}

// A white arm beam from z = 0 to z = length between two modules: square flanges screwed to the
// housings, a rounded box beam with side ribs, and gussets where beam and flanges meet.
void armBeam(Mesh& mesh, double length, double bx, double by) {
  Frame link;
  const double ft = 0.008;  // flange thickness
  roundedBox(mesh, WHITE, link, {-0.05, -0.042, 0}, {0.05, 0.042, ft}, 0.004, 2);
  roundedBox(mesh, WHITE, link, {-0.05, -0.042, length - ft}, {0.05, 0.042, length}, 0.004, 2);
  roundedBox(mesh, WHITE, link, {-bx, -by, ft / 2}, {bx, by, length - ft / 2}, 0.01, 4);
  for (double s : {-1.0, 1.0}) {
    double y0 = s > 0 ? by - 0.001 : -by - 0.004, y1 = s > 0 ? by + 0.004 : -by + 0.001;
    roundedBox(mesh, WHITE, link, {-0.008, y0, 0.02}, {0.008, y1, length - 0.02}, 0.003, 2);
  }
  // Gussets: triangles in the x–z plane, extruded across y.
  const Frame xz{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
  for (double sx : {-1.0, 1.0}) {
    for (bool top : {false, true}) {
      double z = top ? length - ft : ft, dz = top ? -0.02 : 0.02;
      prism(mesh, WHITE, xz, {{sx * bx, z}, {sx * (bx + 0.016), z}, {sx * bx, z + dz}}, -0.02, 0.02);
    }
  }
  for (double x : {-0.041, 0.041}) {
    for (double y : {-0.032, 0.032}) {
      screw(mesh, BLACK, alongZ({x, y, ft}));
      screw(mesh, BLACK, alongMinusZ({x, y, length - ft}));
    }
  }
}

// ---- links --------------------------------------------------------------------------------------

// Joint positions in their parent link's frame, from the robot's joint table.
const V3 J1{0, 0, 0.0375};                         // base_link → motor_1 (axis Z)
const V3 J2{-0.05375, -0.00019675, 0.054307875};   // motor_1 → motor_2 (axis X)
const V3 ARM1{-0.0537625, 0, 0.05375};             // motor_2 → arm_1
const double ARM_LENGTH = 0.17775;                 // arm → next module
const V3 J3{0.0537625, 0, 0.05375};                // motor_3 → motor_4 (axis X)
const V3 ARM2{0.0506275, 0, 0.060125};             // motor_4 → arm_2
const V3 J4{-0.0537625, 0, 0.05375};               // motor_5 → motor_6 (axis −X)
const V3 J5{-0.05375, 0, 0.0537625};               // motor_6 → motor_7 (axis −Z)
const V3 J6{-0.0537625, 0.00019675, 0.052554625};  // motor_7 → endeffector_base (axis −X)
const V3 GEAR{-0.0885, 0, 0};                      // endeffector_base → gear
const V3 FINGER_R{-0.0894, -0.058458, -0.03165};   // endeffector_base → right finger (slides +Y)
const double STROKE = 0.0375;                      // finger travel from open to closed
const double BODY_FRONT = -0.078;                  // front face of the gripper housing

constexpr int GEAR_TEETH = 25;
constexpr double PITCH_R = 0.03165;  // the pinion meshes with both racks at the fingers' origins
const double TOOTH_PITCH = 2 * PI * PITCH_R / GEAR_TEETH;
constexpr double TOOTH_H = 0.0025;  // addendum = dedendum

Mesh baseLink() {
  Mesh mesh;
  Frame link;
  const double top = J1.z - G;
  roundedBox(mesh, BLACK, link, {-0.085, -0.085, 0}, {0.085, 0.085, 0.02}, 0.008, 4);
  cylinder(mesh, BLACK, link, 0.05, 0.019, top, 0.001, 64);
  ring(mesh, WHITE, link, 0.0499, 0.0508, 0.024, 0.028, 64);
  boss(mesh, alongZ(J1), 0.0415, 0.048);
  for (double x : {-0.068, 0.068})
    for (double y : {-0.068, 0.068}) cylinder(mesh, BLACK, alongZ({x, y, 0.02}), 0.0055, -0.001, 0.003, 0.0008, 20);
  // Cable socket at the back and a white badge at the front.
  roundedBox(mesh, BLACK, link, {-0.016, 0.06, 0.019}, {0.016, 0.078, 0.034}, 0.003, 2);
  roundedBox(mesh, WHITE, link, {-0.03, -0.079, 0.0195}, {0.03, -0.066, 0.0208}, 0.0015, 1);
  return mesh;
}

Mesh motor1Link() {
  Mesh mesh;
  // The turntable of joint 1 under the housing, which carries the bearing of joint 2 on its −X face.
  horn(mesh, alongMinusZ({0, 0, 0}), 0.04);
  moduleCube(mesh, {0, 0, P}, {.minusX = true, .minusZ = true});
  boss(mesh, alongMinusX(J2));
  return mesh;
}

Mesh motor2Link() {
  Mesh mesh;
  horn(mesh, alongX({0, 0, 0}));
  // The upper arm's flange sits on the top face.
  moduleCube(mesh, {ARM1.x, 0, ARM1.z - P}, {.plusX = true});
  return mesh;
}

Mesh armLink1() {
  Mesh mesh;
  armBeam(mesh, ARM_LENGTH, 0.03, 0.034);
  return mesh;
}

Mesh motor3Link() {
  Mesh mesh;
  moduleCube(mesh, {0, 0, P}, {.plusX = true});
  boss(mesh, alongX(J3));
  return mesh;
}

Mesh motor4Link() {
  Mesh mesh;
  horn(mesh, alongMinusX({0, 0, 0}));
  moduleCube(mesh, {P, 0, 0}, {.minusX = true});
  // Spacer plate between the housing and the forearm's flange.
  roundedBox(mesh, BLACK, Frame{}, {ARM2.x - 0.046, -0.04, P - 0.0005}, {ARM2.x + 0.046, 0.04, ARM2.z}, 0.003, 2);
  return mesh;
}

Mesh armLink2() {
  Mesh mesh;
  armBeam(mesh, ARM_LENGTH, 0.026, 0.03);
  return mesh;
}

Mesh motor5Link() {
  Mesh mesh;
  moduleCube(mesh, {0, 0, P}, {.minusX = true});
  boss(mesh, alongMinusX(J4));
  return mesh;
}

Mesh motor6Link() {
  Mesh mesh;
  horn(mesh, alongX({0, 0, 0}));
  moduleCube(mesh, {-P, 0, 0}, {.plusX = true, .plusZ = true});
  boss(mesh, alongZ(J5));
  return mesh;
}

Mesh motor7Link() {
  Mesh mesh;
  horn(mesh, alongMinusZ({0, 0, 0}));
  moduleCube(mesh, {0, 0, P}, {.minusX = true, .minusZ = true});
  boss(mesh, alongMinusX(J6));
  return mesh;
}

// The gripper base: wrist flange, a white housing for the gripper servo, and rails above and below
// that guide the two racks in front of it.
Mesh endeffectorBase() {
  Mesh mesh;
  Frame link;
  horn(mesh, alongX({0, 0, 0}));
  roundedBox(mesh, WHITE, link, {-0.012, -0.04, -0.04}, {-G, 0.04, 0.04}, 0.004, 2);
  roundedBox(mesh, WHITE, link, {BODY_FRONT, -0.066, -0.048}, {-0.0115, 0.066, 0.048}, 0.008, 4);
  for (double s : {-1.0, 1.0}) {
    double z0 = s > 0 ? 0.0422 : -0.0482;
    roundedBox(mesh, WHITE, link, {-0.0955, -0.066, z0}, {BODY_FRONT + 0.0005, 0.066, z0 + 0.006}, 0.0015, 1);
    Frame side = s > 0 ? alongY({-0.045, 0.066, 0}) : alongMinusY({-0.045, -0.066, 0});
    for (double u : {-0.03, 0.03})
      for (double v : {-0.02, 0.02}) screw(mesh, BLACK, side.moved({u, v, 0}));
  }
  return mesh;
}

// The pinion between the racks, on a hub from the housing's front face.
Mesh endEffGear() {
  Mesh mesh;
  const Frame axis = alongX({0, 0, 0});  // frame z = link X; frame x, y span the gear plane
  const double half = 0.006;
  cylinder(mesh, BLACK, axis, PITCH_R - TOOTH_H + 0.0002, -half, half, 0.0006, 75);
  cylinder(mesh, BLACK, axis, 0.01, half - 0.001, BODY_FRONT - GEAR.x + 0.0005, 0.0006, 32);
  ring(mesh, BLACK, axis, 0.014, 0.02, -half - 0.0008, -half + 0.0002, 48);
  screw(mesh, BLACK, alongMinusX({-half - 0.0008, 0, 0}), 0.0045);
  const double root = PITCH_R - TOOTH_H, tip = PITCH_R + TOOTH_H;
  for (int t = 0; t < GEAR_TEETH; ++t) {
    double a = 2 * PI * t / GEAR_TEETH;
    V3 radial{std::cos(a), std::sin(a), 0}, tangent{-std::sin(a), std::cos(a), 0};
    auto corner = [&](double r, double w) {
      V3 p = radial * r + tangent * w;
      return std::array<double, 2>{p.x, p.y};
    };
    prism(mesh, BLACK, axis,
          {corner(root, -0.55 * TOOTH_PITCH / 2), corner(root, 0.55 * TOOTH_PITCH / 2), corner(tip, 0.15 * TOOTH_PITCH),
           corner(tip, -0.15 * TOOTH_PITCH)},
          -half, half);
  }
  return mesh;
}

// A finger in the right finger's frame (origin on the rack's pitch line under the pinion at the
// open position, closing toward +Y, the pinion above at +Z). The rack runs along Y with its teeth up;
// a web rises in front of the pinion to the jaw, whose inner face meets the other jaw on the gripper's
// centre plane when closed.
void finger(Mesh& mesh, const Frame& f) {
  const double x0 = -0.0051, x1 = 0.0069;       // as thick as the pinion
  const double jawFace = -FINGER_R.y - STROKE;  // y of the inner face: on the centre plane when closed
  const double centre = -FINGER_R.z;            // z of the gripper's centre plane
  roundedBox(mesh, BLACK, f, {x0, 0.005, -0.010}, {x1, 0.075, -TOOTH_H}, 0.0012, 1);
  // Teeth up to the pitch line + addendum, trapezoids in the y–z plane extruded along x.
  const Frame yz{f.o, f.y, f.z, f.x};
  for (double y = 0.009; y < 0.072; y += TOOTH_PITCH) {
    prism(mesh, BLACK, yz,
          {{y - 0.55 * TOOTH_PITCH / 2, -TOOTH_H - 0.0002},
           {y + 0.55 * TOOTH_PITCH / 2, -TOOTH_H - 0.0002},
           {y + 0.15 * TOOTH_PITCH, TOOTH_H},
           {y - 0.15 * TOOTH_PITCH, TOOTH_H}},
          x0, x1);
  }
  // Clear of the pinion's front face and screw (x > −0.0071 here).
  roundedBox(mesh, BLACK, f, {-0.02, jawFace - 0.0125, -0.010}, {-0.008, jawFace - 0.0012, centre + 0.015}, 0.002, 3);
  roundedBox(mesh, BLACK, f, {-0.092, jawFace - 0.0125, centre - 0.015}, {-0.008, jawFace - 0.0012, centre + 0.015},
             0.0025, 3);
  // Grip ridges on the inner face.
  const Frame ridge{f.o, f.x, f.z, f.y};  // prism profile in x–z, extruded along y
  for (int i = 0; i < 6; ++i) {
    double x = -0.088 + 0.0065 * i;
    prism(mesh, BLACK, ridge,
          {{x, centre - 0.013}, {x + 0.0035, centre - 0.013}, {x + 0.0035, centre + 0.013}, {x, centre + 0.013}},
          jawFace - 0.0014, jawFace);
  }
}

Mesh gripperRight() {
  Mesh mesh;
  finger(mesh, Frame{});
  return mesh;
}

// The left finger is the right one turned half a turn about X: its frame slides along −Y and sits
// above the pinion.
Mesh gripperLeft() {
  Mesh mesh;
  finger(mesh, Frame{{0, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, -1}});
  return mesh;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  const std::pair<const char*, std::function<Mesh()>> links[] = {
      {"base_link", baseLink},         {"motor_1_link", motor1Link},          {"motor_2_link", motor2Link},
      {"arm_link_1", armLink1},        {"motor_3_link", motor3Link},          {"motor_4_link", motor4Link},
      {"arm_link_2", armLink2},        {"motor_5_link", motor5Link},          {"motor_6_link", motor6Link},
      {"motor_7_link", motor7Link},    {"endeffector_base", endeffectorBase}, {"end_eff_gear", endEffGear},
      {"gripper_right", gripperRight}, {"gripper_left", gripperLeft},
  };
  for (const auto& [name, build] : links) {
    Mesh mesh = build();
    std::ofstream(dir / (std::string(name) + ".dae"), std::ios::binary) << mesh.collada(name);
    auto [lo, hi] = mesh.bounds();
    std::printf("%-17s %5zu triangles  x %+.4f..%+.4f  y %+.4f..%+.4f  z %+.4f..%+.4f\n", name, mesh.triangles(), lo.x,
                hi.x, lo.y, hi.y, lo.z, hi.z);
  }
  return 0;
}
