#include "engine/station/ui/row_icons.h"

#include <map>

#include "engine/program/target.h"
#include "engine/station/browser.h"

namespace vantor {

namespace {

// Row icons the set has no file for, by the name the tree gives them.
const std::map<std::string, std::string, std::less<>>& byName() {
  static const std::map<std::string, std::string, std::less<>> m{
      {"station", "layers"}, {"tool", "grip"},     {"conveyor", "layers"}, {"sensor", "eye"},
      {"curve", "path"},     {"extrusion", "cube"}, {"fixture", "pin"},     {"mesh", "cube"}};
  return m;
}

// The move instructions' icons, by the first word of the row's label.
std::string moveIcon(const std::string& label) {
  const std::string word = lowerName(label.substr(0, label.find(' ')));
  static const std::map<std::string, std::string, std::less<>> m{
      {"movej", "moveJ"}, {"movel", "moveL"}, {"movec", "moveC"}, {"moveabsj", "moveAbsJ"}, {"home", "home"}};
  auto it = m.find(word);
  return it == m.end() ? "moveJ" : it->second;
}

}  // namespace

std::string rowIcon(const BrowserRow& r) {
  if (r.kind == "ins") return r.icon == "call" ? "call" : moveIcon(r.label);
  if (auto it = byName().find(r.icon); it != byName().end()) return it->second;
  static const char* own[] = {"folder", "robot", "link", "settings", "frame", "target", "path", "call"};
  for (const char* name : own)
    if (r.icon == name) return r.icon;
  // Solids and library parts of every other type.
  return r.kind == "comp" ? "cube" : r.icon;
}

}  // namespace vantor
