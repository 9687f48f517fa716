#pragma once
// Small URDF texts for the kinematics tests, written joint by joint.
#include <string>
#include <utility>
#include <vector>

namespace vantor::test {

struct UJoint {
  UJoint(std::string name, std::string type, std::string parent, std::string child, std::string xyz = "0 0 0",
         std::string rpy = "0 0 0", std::string axis = "0 0 1", std::string extra = "")
      : name(std::move(name)), type(std::move(type)), parent(std::move(parent)), child(std::move(child)),
        xyz(std::move(xyz)), rpy(std::move(rpy)), axis(std::move(axis)), extra(std::move(extra)) {}
  std::string name, type, parent, child;
  std::string xyz, rpy, axis;
  std::string extra;  // further child elements: limit, mimic, safety_controller …
};

inline std::string urdfText(const std::vector<UJoint>& joints, const std::string& more = "") {
  std::string out = "<robot name=\"t\">\n";
  std::vector<std::string> links;
  auto addLink = [&](const std::string& l) {
    for (const auto& x : links)
      if (x == l) return;
    links.push_back(l);
    out += "  <link name=\"" + l + "\"/>\n";
  };
  for (const auto& j : joints) {
    addLink(j.parent);
    addLink(j.child);
  }
  for (const auto& j : joints) {
    out += "  <joint name=\"" + j.name + "\" type=\"" + j.type + "\"><parent link=\"" + j.parent +
           "\"/><child link=\"" + j.child + "\"/><origin xyz=\"" + j.xyz + "\" rpy=\"" + j.rpy + "\"/>";
    if (j.type != "fixed") out += "<axis xyz=\"" + j.axis + "\"/>";
    if (j.extra.find("<limit") == std::string::npos && (j.type == "revolute" || j.type == "prismatic"))
      out += "<limit lower=\"-3\" upper=\"3\" effort=\"1\" velocity=\"1\"/>";
    out += j.extra + "</joint>\n";
  }
  return out + more + "</robot>\n";
}

// A serial chain of revolute joints j1 … jn between links l0 … ln, 0.3 m apart along z, axes
// alternating z and y so that the arm reaches around.
inline std::vector<UJoint> serialArm(int n) {
  std::vector<UJoint> out;
  for (int i = 1; i <= n; ++i)
    out.push_back({"j" + std::to_string(i), "revolute", "l" + std::to_string(i - 1), "l" + std::to_string(i),
                   i == 1 ? "0 0 0.1" : "0 0 0.3", "0 0 0", i % 2 ? "0 0 1" : "0 1 0"});
  return out;
}

}  // namespace vantor::test
