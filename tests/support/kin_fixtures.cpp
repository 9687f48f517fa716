/*
 * Supplies robot arms as URDF text: some read whole from the fixtures folder, the UR types
 * assembled from their YAML kinematics and limits, and others generated from a seed. A fixture
 * file that cannot be opened yields nullopt, and the lists leave that arm out, so callers may get
 * fewer arms than are named here. The generated chains need no files and are present in every
 * solverArms list.
 */
#include "kin_fixtures.h"

#include <fstream>
#include <map>
#include <numbers>
#include <random>
#include <sstream>

namespace vantor::test {

namespace {

// A function, not a global: benchmarks list the arms while static objects are still being built.
std::string robots() { return std::string(VANTOR_FIXTURES_DIR) + "/robots"; }

// Two-level "section: / key: value" YAML as the UR config files write it; "!degrees v" reads as radians.
std::map<std::string, std::map<std::string, double>> readSections(const std::string& text) {
  std::map<std::string, std::map<std::string, double>> out;
  std::istringstream in(text);
  std::string line, section;
  while (std::getline(in, line)) {
    auto hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    size_t indent = line.find_first_not_of(' ');
    std::string key = line.substr(indent, colon - indent), value = line.substr(colon + 1);
    // A key without a value opens a section only at an indent of two. The top-level heading is
    // passed over, and a deeper one leaves its values in the section already open.
    if (value.find_first_not_of(" \t") == std::string::npos) {
      if (indent == 2) section = key;
      continue;
    }
    bool degrees = value.find("!degrees") != std::string::npos;
    // The 8 is the length of the tag: "!degrees 180" leaves " 180", whose blank stod skips, and is
    // stored as pi.
    if (degrees) value = value.substr(value.find("!degrees") + 8);
    // stod throws on values that are not numbers, such as words; those keys are left out of the
    // map.
    try {
      double v = std::stod(value);
      out[section][key] = degrees ? v * std::numbers::pi / 180 : v;
    } catch (...) {
    }
  }
  return out;
}

std::optional<ArmFile> fromFile(const std::string& name, const std::string& path) {
  auto text = readText(robots() + path);
  if (!text) return std::nullopt;
  return ArmFile{name, *text};
}

}  // namespace

// An empty file gives an empty string, so nullopt means that the file could not be opened.
std::optional<std::string> readText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return std::nullopt;
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::optional<ArmFile> pandaUrdf() { return fromFile("panda", "/panda_description/urdf/panda.urdf"); }
std::optional<ArmFile> irb2400Urdf() { return fromFile("irb2400", "/abb/abb_irb2400_support/urdf/irb2400.urdf"); }

std::optional<ArmFile> urUrdf(const std::string& type) {
  auto kin = readText(robots() + "/ur_description/config/" + type + "/default_kinematics.yaml");
  auto lim = readText(robots() + "/ur_description/config/" + type + "/joint_limits.yaml");
  if (!kin || !lim) return std::nullopt;
  auto k = readSections(*kin), l = readSections(*lim);
  // name is the joint's key in the limits file and the stem of its URDF name; frame is its section
  // in the kinematics file.
  struct J {
    const char *name, *frame, *parent, *child;
  };
  const J joints[] = {{"shoulder_pan", "shoulder", "base_link_inertia", "shoulder_link"},
                      {"shoulder_lift", "upper_arm", "shoulder_link", "upper_arm_link"},
                      {"elbow_joint", "forearm", "upper_arm_link", "forearm_link"},
                      {"wrist_1", "wrist_1", "forearm_link", "wrist_1_link"},
                      {"wrist_2", "wrist_2", "wrist_1_link", "wrist_2_link"},
                      {"wrist_3", "wrist_3", "wrist_2_link", "wrist_3_link"}};
  std::ostringstream u;
  // Seventeen significant digits let each double survive the trip through text unchanged.
  u.precision(17);
  u << "<?xml version=\"1.0\"?>\n<robot name=\"" << type << "\">\n";
  for (const char* link : {"base_link", "base_link_inertia", "shoulder_link", "upper_arm_link", "forearm_link",
                           "wrist_1_link", "wrist_2_link", "wrist_3_link", "base", "flange", "tool0"})
    u << "  <link name=\"" << link << "\"/>\n";
  auto fixed = [&](const char* name, const char* parent, const char* child, const char* rpy) {
    u << "  <joint name=\"" << name << "\" type=\"fixed\"><parent link=\"" << parent << "\"/><child link=\"" << child
      << "\"/><origin xyz=\"0 0 0\" rpy=\"" << rpy << "\"/></joint>\n";
  };
  // This half turn about z is repeated for "base" below, so base and base_link_inertia coincide,
  // both turned against base_link.
  fixed("base_link-base_link_inertia", "base_link", "base_link_inertia", "0 0 3.141592653589793");
  for (const J& j : joints) {
    // Only elbow_joint already ends in the suffix; shoulder_pan becomes shoulder_pan_joint.
    std::string name = std::string(j.name).find("_joint") == std::string::npos ? std::string(j.name) + "_joint" : j.name;
    // operator[] inserts what it does not find, so a section or key absent from the YAML is
    // written to the URDF as 0.
    auto& f = k[j.frame];
    auto& lm = l[j.name];
    u << "  <joint name=\"" << name << "\" type=\"revolute\"><parent link=\"" << j.parent << "\"/><child link=\""
      << j.child << "\"/><origin xyz=\"" << f["x"] << " " << f["y"] << " " << f["z"] << "\" rpy=\"" << f["roll"]
      << " " << f["pitch"] << " " << f["yaw"] << "\"/><axis xyz=\"0 0 1\"/><limit lower=\"" << lm["min_position"]
      << "\" upper=\"" << lm["max_position"] << "\" effort=\"" << lm["max_effort"] << "\" velocity=\""
      << lm["max_velocity"] << "\"/></joint>\n";
  }
  fixed("base_link-base_fixed_joint", "base_link", "base", "0 0 3.141592653589793");
  // The rotations of this joint and the next cancel out, so tool0 has the same pose as
  // wrist_3_link while flange is turned between them.
  fixed("wrist_3-flange", "wrist_3_link", "flange", "0 -1.5707963267948966 -1.5707963267948966");
  fixed("flange-tool0", "flange", "tool0", "1.5707963267948966 0 1.5707963267948966");
  u << "</robot>\n";
  return ArmFile{type, u.str()};
}

std::vector<ArmFile> fixtureArms() {
  std::vector<ArmFile> out;
  for (const char* type : {"ur3", "ur3e", "ur5", "ur5e", "ur10", "ur10e", "ur16e", "ur20", "ur30"})
    if (auto a = urUrdf(type)) out.push_back(*a);
  for (auto f : {pandaUrdf, irb2400Urdf})
    if (auto a = f()) out.push_back(*a);
  return out;
}

// The same joint count and seed reproduce the same arm with a given standard library. Links run
// from l0 to l<joints>, one more than the joints, and each joint turns about its local z within
// ±pi.
ArmFile generatedChain(int joints, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> offset(-0.3, 0.3), angle(-std::numbers::pi, std::numbers::pi);
  std::ostringstream u;
  u.precision(17);
  u << "<?xml version=\"1.0\"?>\n<robot name=\"chain" << joints << "\">\n";
  for (int i = 0; i <= joints; ++i) u << "  <link name=\"l" << i << "\"/>\n";
  for (int i = 1; i <= joints; ++i) {
    // The declarators are evaluated left to right, so the order of these draws is part of what a
    // seed means; changing it changes every generated arm.
    double x = offset(rng), y = offset(rng), z = offset(rng), r = angle(rng), p = angle(rng), w = angle(rng);
    u << "  <joint name=\"j" << i << "\" type=\"revolute\"><parent link=\"l" << i - 1 << "\"/><child link=\"l" << i
      << "\"/><origin xyz=\"" << x << " " << y << " " << z << "\" rpy=\"" << r << " " << p << " " << w
      << "\"/><axis xyz=\"0 0 1\"/><limit lower=\"" << -std::numbers::pi << "\" upper=\"" << std::numbers::pi
      << "\" effort=\"10\" velocity=\"1\"/></joint>\n";
  }
  u << "</robot>\n";
  return ArmFile{"chain" + std::to_string(joints), u.str()};
}

std::vector<ArmFile> solverArms() {
  std::vector<ArmFile> out = fixtureArms();
  // Each pair is joint count, then seed. The first spells out std::pair so that the type of the
  // list can be deduced.
  for (auto [joints, seed] : {std::pair{6, 1}, {7, 2}, {12, 3}}) out.push_back(generatedChain(joints, seed));
  return out;
}

}  // namespace vantor::test
