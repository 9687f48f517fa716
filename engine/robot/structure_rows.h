#pragma once
// The rows of the structure tree, computed from the model without widgets: one row per link, walked
// from the root, carrying the joint above it. A serial chain stays on one level; the children of a
// link with several child joints are indented one level, and such a branch can be folded.
#include <set>
#include <string>
#include <vector>

#include "engine/description/urdf.h"

namespace vantor {

struct StructRow {
  std::string link;
  std::string joint;   // the carrying joint; empty for the root
  std::string marker;  // the joint's type, "mimic" or "root"
  int depth = 0;
  bool branch = false;  // more than one child joint: the row has a fold toggle
};

// closed: the folded branch links. A search text keeps the rows whose link or joint name contains
// it (any case), all at depth 0, folds ignored.
std::vector<StructRow> structRows(const RobotModel& model, const std::set<std::string>& closed = {},
                                  const std::string& search = {});
// "{link} (root)", else the link name, then the joint with its type (or "mimic, follows {joint}")
// and "from {parent}".
std::string structRowTip(const RobotModel& model, const StructRow& row);
// "{n} links · {m} joints".
std::string structCounts(const RobotModel& model);

}  // namespace vantor
