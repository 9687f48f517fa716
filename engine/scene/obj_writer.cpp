/*
 * Turns a triangle soup into OBJ text in one pass. Each corner's position and normal go through a
 * table that writes a line the first time a rounded text appears and returns its number, while the
 * faces gather in a string of their own that is appended last.
 */
#include "engine/scene/obj_writer.h"

#include <map>
#include <tuple>

#include "engine/core/units.h"

namespace vantor {
namespace {

// Indices from 1 of distinct rounded texts, in order of first use.
class Table {
public:
  explicit Table(std::string prefix) : prefix_(std::move(prefix)) {}
  int index(const float* v, int dp, std::string& lines) {
    std::string key = fmt(v[0], dp) + " " + fmt(v[1], dp) + " " + fmt(v[2], dp);
    // The size is read before the insertion, so the first key gets 1; a repeated key keeps its
    // number.
    auto [it, fresh] = ids_.try_emplace(key, static_cast<int>(ids_.size()) + 1);
    if (fresh) lines += prefix_ + key + "\n";
    return it->second;
  }

private:
  std::string prefix_;
  std::map<std::string, int> ids_;
};

}  // namespace

std::string writeObj(std::string_view name, const TriangleSoup& soup) {
  std::string objName(name);
  for (char& c : objName)
    if (c == ' ') c = '_';
  std::string vs, vns, fs;
  Table pos("v "), nrm("vn ");
  for (size_t t = 0; t < soup.triangles(); ++t) {
    fs += "f";
    for (int k = 0; k < 3; ++k) {
      // Nine floats per triangle, three per corner: corner 2 of triangle 1 starts at float 15.
      const size_t at = t * 9 + k * 3;
      const int p = pos.index(&soup.pos[at], 5, vs);
      const int n = nrm.index(&soup.nrm[at], 4, vns);
      fs += " " + std::to_string(p) + "//" + std::to_string(n);
    }
    fs += "\n";
  }
  return "# " + std::string(name) + ", made by Vantor\no " + objName + "\n" + vs + vns + fs;
}

}  // namespace vantor
