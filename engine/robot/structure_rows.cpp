/*
 * Flattens the link tree into rows for display and words the texts that go with them. structRows
 * walks depth first from model.root, puts each parent ahead of its children, and filters the
 * finished list only when there is a search text. Rows hold copies of the names, so structRowTip
 * finds the joint in the model again by name.
 */
#include "engine/robot/structure_rows.h"

#include <algorithm>
#include <cctype>

namespace vantor {

namespace {

// Bytes pass as unsigned char because tolower is undefined for negative values, which UTF-8 names
// can hold.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::vector<const Joint*> childJoints(const RobotModel& model, const std::string& link) {
  std::vector<const Joint*> out;
  for (const auto& [name, j] : model.joints)
    if (j.parent == link) out.push_back(&j);
  return out;
}

std::string markerOf(const Joint& j) { return j.mimic ? "mimic" : std::string(jointTypeName(j.type)); }

// Depth first; seen guards against links reached twice in a damaged model.
void walk(const RobotModel& model, const std::set<std::string>& closed, const std::string& link, const Joint* joint,
          int depth, std::set<std::string>& seen, std::vector<StructRow>& out) {
  if (!seen.insert(link).second) return;
  const std::vector<const Joint*> kids = childJoints(model, link);
  StructRow row{link, joint ? joint->name : std::string(), joint ? markerOf(*joint) : "root", depth, kids.size() > 1};
  // The row is stored before the fold test, so a folded branch still shows while everything below
  // it is skipped.
  out.push_back(row);
  if (row.branch && closed.count(link)) return;
  // Depth grows only below a branch: a root at 0 with one child that has two children gives 0, 0,
  // 1, 1.
  for (const Joint* k : kids) walk(model, closed, k->child, k, row.branch ? depth + 1 : depth, seen, out);
}

}  // namespace

std::vector<StructRow> structRows(const RobotModel& model, const std::set<std::string>& closed, const std::string& search) {
  std::vector<StructRow> out;
  std::set<std::string> seen;
  walk(model, search.empty() ? closed : std::set<std::string>{}, model.root, nullptr, 0, seen, out);
  if (search.empty()) return out;
  const std::string needle = lower(search);
  std::vector<StructRow> kept;
  for (StructRow& r : out)
    if (lower(r.link).find(needle) != std::string::npos || (!r.joint.empty() && lower(r.joint).find(needle) != std::string::npos)) {
      r.depth = 0;
      kept.push_back(std::move(r));
    }
  return kept;
}

std::string structRowTip(const RobotModel& model, const StructRow& row) {
  // A joint name the model does not find is worded like the root.
  const Joint* j = row.joint.empty() ? nullptr : model.joints.get(row.joint);
  if (!j) return row.link + " (root)";
  const std::string kind = j->mimic ? "mimic, follows " + j->mimic->joint : std::string(jointTypeName(j->type));
  return row.link + "\n" + j->name + " (" + kind + ") from " + j->parent;
}

std::string structCounts(const RobotModel& model) {
  return std::to_string(model.links.size()) + " links \u00b7 " + std::to_string(model.joints.size()) + " joints";
}

}  // namespace vantor
