/*
 * Two YAML files are flattened into maps from dotted path to text, and the robot is then streamed
 * from those maps into one string. The links are written first, each with its inertial, then the
 * joints that chain them by name, so a link renamed in one half must be renamed in the other.
 * Masses, cylinder sizes and joint frames are looked up by path; joint limits and the fixed
 * joints' angles are constants here.
 */
#pragma once
// A UR5e URDF with its inertias, for the dynamics tests and benchmarks: made from the published
// parameters in ur_description/config/ur5e (joint frames from default_kinematics.yaml, masses and
// cylinder inertias from physical_parameters.yaml) and laid out as the package's ur_macro.xacro lays
// it out: base_link → base_link_inertia → shoulder … wrist_3 → flange → tool0. Kinematic and
// inertial data only, no meshes. Header-only so that the benchmarks can use it too.
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace vantor::test {

// Nested "key: value" lines of a plain YAML mapping as dotted paths ("kinematics.shoulder.x").
inline std::map<std::string, std::string> flatYaml(const std::filesystem::path& file) {
  std::map<std::string, std::string> out;
  std::ifstream in(file);
  std::string line;
  // Ordered by indentation, so walking it gives the enclosing keys from the outermost to the
  // innermost.
  std::map<size_t, std::string> keyAt;  // indentation → key
  while (std::getline(in, line)) {
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    size_t indent = line.find_first_not_of(' ');
    size_t colon = line.find(':');
    // Skips blank lines, lines that were just a comment, and lines without a colon.
    if (indent == std::string::npos || colon == std::string::npos) continue;
    std::string key = line.substr(indent, colon - indent);
    std::string value = line.substr(colon + 1);
    // A blank value ends up empty: npos as the count erases the whole string, and in the next line
    // npos + 1 wraps to 0.
    value.erase(0, value.find_first_not_of(' '));
    value.erase(value.find_last_not_of(" \r") + 1);
    // A line closes the mappings at its own indentation or deeper. With kinematics at 0, shoulder
    // at 2 and x at 4, a key at 2 drops shoulder and x, and its path starts again from kinematics.
    keyAt.erase(keyAt.lower_bound(indent), keyAt.end());
    keyAt[indent] = key;
    // A key without a value opens a nested mapping: it gets no entry of its own but stays in keyAt
    // as a prefix for the lines below it.
    if (value.empty()) continue;
    std::string path;
    for (const auto& [_, k] : keyAt) path += (path.empty() ? "" : ".") + k;
    out[path] = value;
  }
  return out;
}

// Gives nullopt when either file is absent. Once both exist, a missing key or a text that is not a
// number throws from at or stod instead.
inline std::optional<std::string> ur5eDynUrdf(const std::filesystem::path& urDescription) {
  auto kinFile = urDescription / "config/ur5e/default_kinematics.yaml";
  auto physFile = urDescription / "config/ur5e/physical_parameters.yaml";
  if (!std::filesystem::exists(kinFile) || !std::filesystem::exists(physFile)) return std::nullopt;
  auto k = flatYaml(kinFile), p = flatYaml(physFile);
  auto num = [&](const std::map<std::string, std::string>& m, const std::string& key) { return std::stod(m.at(key)); };
  const std::string ip = "inertia_parameters.";
  std::ostringstream u;
  // 17 significant digits bring a double back exactly when the text is parsed.
  u.precision(17);

  auto cylinder = [&](const std::string& link, const std::string& massKey, const std::string& origin) {
    double m = num(p, ip + massKey), r = num(p, ip + "links." + link + ".radius"),
           l = num(p, ip + "links." + link + ".length");
    // A solid cylinder about its centre with its axis along z: m(3r² + l²)/12 across the axis and
    // mr²/2 about it. With m = 12, r = 1 and l = 3 that is about 12 and exactly 6.
    double ixx = 0.0833333 * m * (3 * r * r + l * l), izz = 0.5 * m * r * r;
    u << "<inertial><mass value=\"" << m << "\"/>" << origin << "<inertia ixx=\"" << ixx
      << "\" ixy=\"0\" ixz=\"0\" iyy=\"" << ixx << "\" iyz=\"0\" izz=\"" << izz << "\"/></inertial>";
  };
  // The child's frame comes from kinematics.FRAME, and the joint turns about that frame's z axis.
  // The limits are the same for each joint made here.
  auto joint = [&](const std::string& name, const std::string& parent, const std::string& child,
                   const std::string& frame) {
    auto f = [&](const char* c) { return num(k, "kinematics." + frame + "." + c); };
    u << "<joint name=\"" << name << "\" type=\"revolute\"><parent link=\"" << parent << "\"/><child link=\"" << child
      << "\"/><origin xyz=\"" << f("x") << " " << f("y") << " " << f("z") << "\" rpy=\"" << f("roll") << " "
      << f("pitch") << " " << f("yaw") << "\"/><axis xyz=\"0 0 1\"/>"
      << "<limit lower=\"-6.283185307179586\" upper=\"6.283185307179586\" effort=\"150\" velocity=\"3.14\"/></joint>";
  };
  const double pi = 3.141592653589793;
  double upperLen = num(p, ip + "links.upperarm.length"), foreLen = num(p, ip + "links.forearm.length");
  double w3Len = num(p, ip + "links.wrist_3.length");
  auto at = [&](double x, double y, double z, const std::string& rpy = "0 0 0") {
    std::ostringstream o;
    o.precision(17);
    o << "<origin xyz=\"" << x << " " << y << " " << z << "\" rpy=\"" << rpy << "\"/>";
    return o.str();
  };
  auto str = [](double v) {
    std::ostringstream o;
    o.precision(17);
    o << v;
    return o.str();
  };
  // A pitch of a quarter turn lays the cylinder's z axis along the link's x axis.
  const std::string zero = at(0, 0, 0), alongX = "0 " + str(pi / 2) + " 0";

  u << "<?xml version=\"1.0\"?><robot name=\"ur5e\"><link name=\"base_link\"/>";
  u << "<link name=\"base_link_inertia\">";
  cylinder("base", "base_mass", zero);
  u << "</link><link name=\"shoulder_link\">";
  cylinder("shoulder", "shoulder_mass", zero);
  u << "</link><link name=\"upper_arm_link\">";
  // The centre lies half the length along negative x: a length of 0.4 puts it at x = -0.2.
  cylinder("upperarm", "upper_arm_mass", at(-0.5 * upperLen, 0, num(p, ip + "upper_arm_inertia_offset"), alongX));
  u << "</link><link name=\"forearm_link\">";
  cylinder("forearm", "forearm_mass", at(-0.5 * foreLen, 0, num(p, "offsets.elbow_offset"), alongX));
  u << "</link><link name=\"wrist_1_link\">";
  cylinder("wrist_1", "wrist_1_mass", zero);
  u << "</link><link name=\"wrist_2_link\">";
  cylinder("wrist_2", "wrist_2_mass", zero);
  u << "</link><link name=\"wrist_3_link\">";
  // Centred at minus half its length, the cylinder ends at the link's frame and reaches back along
  // negative z.
  cylinder("wrist_3", "wrist_3_mass", at(0, 0, -0.5 * w3Len));
  u << "</link><link name=\"base\"/><link name=\"flange\"/><link name=\"tool0\"/>";
  u << "<joint name=\"base_link-base_link_inertia\" type=\"fixed\"><parent link=\"base_link\"/>"
    << "<child link=\"base_link_inertia\"/>" << at(0, 0, 0, "0 0 " + str(pi)) << "</joint>";
  joint("shoulder_pan_joint", "base_link_inertia", "shoulder_link", "shoulder");
  joint("shoulder_lift_joint", "shoulder_link", "upper_arm_link", "upper_arm");
  joint("elbow_joint", "upper_arm_link", "forearm_link", "forearm");
  joint("wrist_1_joint", "forearm_link", "wrist_1_link", "wrist_1");
  joint("wrist_2_joint", "wrist_1_link", "wrist_2_link", "wrist_2");
  joint("wrist_3_joint", "wrist_2_link", "wrist_3_link", "wrist_3");
  // The same half turn about z as base_link_inertia has, so the two frames coincide.
  u << "<joint name=\"base_link-base_fixed_joint\" type=\"fixed\"><parent link=\"base_link\"/><child link=\"base\"/>"
    << at(0, 0, 0, "0 0 " + str(pi)) << "</joint>";
  u << "<joint name=\"wrist_3-flange\" type=\"fixed\"><parent link=\"wrist_3_link\"/><child link=\"flange\"/>"
    << at(0, 0, 0, "0 " + str(-pi / 2) + " " + str(-pi / 2)) << "</joint>";
  // This rotation undoes the one from wrist_3_link to flange, so tool0 has the same pose as
  // wrist_3_link.
  u << "<joint name=\"flange-tool0\" type=\"fixed\"><parent link=\"flange\"/><child link=\"tool0\"/>"
    << at(0, 0, 0, str(pi / 2) + " 0 " + str(pi / 2)) << "</joint>";
  u << "</robot>\n";
  return u.str();
}

}  // namespace vantor::test
