// The structure tree's rows: chains on one level, branches indented and foldable, search flat.
#include <gtest/gtest.h>

#include "engine/robot/structure_rows.h"
#include "support/kin_urdf.h"

namespace vantor {
namespace {

using test::UJoint;

// l1 is the only link with several children, so it is the only row that can be folded.
RobotModel branched() {
  return URDF::parse(test::urdfText({UJoint("j1", "revolute", "base", "l1"), UJoint("j2", "revolute", "l1", "l2"),
                                     UJoint("flange", "fixed", "l2", "tool0"),
                                     UJoint("finger_a", "prismatic", "l1", "fa"),
                                     UJoint("finger_b", "prismatic", "l1", "fb", "0 0 0", "0 0 0", "0 0 1", "<mimic joint=\"finger_a\"/>")}));
}

// Writes each row as two spaces per depth, the link, its marker and a plus for a branch, so a
// whole tree compares as one string.
std::string rowsText(const std::vector<StructRow>& rows) {
  std::string out;
  for (const StructRow& r : rows) out += std::string(r.depth * 2, ' ') + r.link + ":" + r.marker + (r.branch ? "+" : "") + "\n";
  return out;
}

TEST(StructureRows, BranchesIndentFoldAndSearchFlattens) {
  const RobotModel m = branched();
  // tool0 stays level with l2 because a single child does not indent; only the children of l1 do.
  EXPECT_EQ(rowsText(structRows(m)), "base:root\nl1:revolute+\n  l2:revolute\n  tool0:fixed\n  fa:prismatic\n  fb:mimic\n");
  EXPECT_EQ(rowsText(structRows(m, {"l1"})), "base:root\nl1:revolute+\n");
  // The search ignores case and folding, and matches joint names: neither fa nor fb contains the
  // word.
  EXPECT_EQ(rowsText(structRows(m, {"l1"}, "FINGER")), "fa:prismatic\nfb:mimic\n");
  EXPECT_TRUE(structRows(m, {}, "nothing").empty());
  EXPECT_EQ(structCounts(m), "6 links \u00b7 5 joints");
  const std::vector<StructRow> rows = structRows(m);
  EXPECT_EQ(structRowTip(m, rows[0]), "base (root)");
  // Row 5 is fb, the last row.
  EXPECT_EQ(structRowTip(m, rows[5]), "fb\nfinger_b (mimic, follows finger_a) from l1");
}

}  // namespace
}  // namespace vantor
