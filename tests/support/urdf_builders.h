#pragma once
// Small URDF texts for tests of the robot model.
#include <string>
#include <string_view>

#include "engine/description/urdf.h"

namespace vantor::test {

// body inside <robot name="r">…</robot>.
inline std::string robotXml(std::string_view body) {
  return "<?xml version=\"1.0\"?>\n<robot name=\"r\">\n" + std::string(body) + "\n</robot>\n";
}

inline std::string linkXml(std::string_view name, std::string_view inner = "") {
  return "<link name=\"" + std::string(name) + "\">" + std::string(inner) + "</link>\n";
}

// A joint with its parent and child and any extra children (limit, axis, mimic …).
inline std::string jointXml(std::string_view name, std::string_view type, std::string_view parent,
                            std::string_view child, std::string_view inner = "") {
  return "<joint name=\"" + std::string(name) + "\" type=\"" + std::string(type) + "\"><parent link=\"" +
         std::string(parent) + "\"/><child link=\"" + std::string(child) + "\"/>" + std::string(inner) + "</joint>\n";
}

inline RobotModel parseBody(std::string_view body) { return URDF::parse(robotXml(body)); }

}  // namespace vantor::test
