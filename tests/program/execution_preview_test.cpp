// The program-path preview: the walk, the pieces with their lines and sampling, corners and stop
// points; and the per-frame step of a running program allocating nothing.
#include <gtest/gtest.h>

#include "support/alloc_counter.h"
#include "support/exec_support.h"

namespace vantor::test {
namespace {

using PreviewTest = ExecFixture;

std::vector<std::vector<int>> linesOf(const PathPreview& p) {
  std::vector<std::vector<int>> out;
  for (const PreviewPiece& k : p.pieces) out.push_back(k.lines);
  return out;
}

TEST_F(PreviewTest, PiecesCarryTheirLinesAndSampleCounts) {
  using L = std::vector<std::vector<int>>;
  struct Case {
    const char* text;
    L lines;
    size_t points;
  } cases[] = {
      // From the first move's target: a line, a 16-interval corner, a line.
      {"movel A z10\nmovel B z10\nmovel C", L{{1}, {1, 2}, {2}}, 1 + 1 + 16 + 1},
      // A wait between two moves: no corner.
      {"movel B z10\nmovel A z10\nwait 0.5\nmovel C", L{{1}, {3}}, 1 + 1 + 1},
      // A joint move in 24 intervals, a joint-space corner, then a line.
      {"movel A\nmovej B z10\nmovel C", L{{1}, {1, 2}, {2}}, 1 + 24 + 16 + 1},
      // An arc in 32.
      {"movel A\nmovec B, C", L{{1}}, 1 + 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    e.program.text = c.text;
    std::optional<PathPreview> p = e.exec.previewPath();
    ASSERT_TRUE(p);
    EXPECT_EQ(linesOf(*p), c.lines);
    EXPECT_EQ(p->points.size(), c.points);
    EXPECT_LT(V3::dist(p->points.front(), at(std::string(c.text).substr(6, 1))), 1e-4);
    EXPECT_LT(V3::dist(p->points.back(), at("C")), 1e-4);
    // The pieces share their end points and cover the polyline.
    EXPECT_EQ(p->pieces.front().from, 0);
    EXPECT_EQ(p->pieces.back().to, static_cast<int>(p->points.size()) - 1);
    for (size_t k = 1; k < p->pieces.size(); ++k) EXPECT_EQ(p->pieces[k].from, p->pieces[k - 1].to);
    // Corner points stay inside the zone sphere of the point they round.
    for (const PreviewPiece& k : p->pieces) {
      if (k.lines.size() != 2) continue;
      for (int i = k.from; i <= k.to; ++i) EXPECT_LT(V3::dist(p->points[i], at("B")), 0.0101);
    }
  }
}

// Moves of 20 mm with 50 mm zones: each zone shrinks to half a move, so the corners meet exactly and
// nothing of the middle move is left between them.
TEST_F(PreviewTest, CornersThatMeetExactlyFollowEachOther) {
  addTarget("D", {0.1, 0.08, 0});
  addTarget("E", {0.1, 0.06, 0});
  addTarget("F", {0.1, 0.04, 0});
  e.program.text = "movel A z50\nmovel D z50\nmovel E z50\nmovel F";
  std::optional<PathPreview> p = e.exec.previewPath();
  ASSERT_TRUE(p);
  EXPECT_EQ(linesOf(*p), (std::vector<std::vector<int>>{{1}, {1, 2}, {2, 3}, {3}}));
}

TEST_F(PreviewTest, FollowsLoopsAndEndsWhereTheProgramCannotBePlanned) {
  e.program.text = "for i = 1 to 3\nmovel A z10\nmovel B z10\nendfor";
  std::optional<PathPreview> p = e.exec.previewPath();
  ASSERT_TRUE(p);
  int a = 0, b = 0;
  for (const PreviewPiece& k : p->pieces) a += k.lines == std::vector<int>{1}, b += k.lines == std::vector<int>{2};
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 3);
  EXPECT_LT(V3::dist(p->points.back(), at("B")), 1e-4);

  addTarget("F", {3, 0, 0});
  e.program.text = "movel A\nmovel B\nmovel F\nmovel C";
  p = e.exec.previewPath();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->pieces.size(), 1u);
  EXPECT_LT(V3::dist(p->points.back(), at("B")), 1e-4);
}

TEST_F(PreviewTest, NoPreviewWithoutTwoMovesOrWithErrors) {
  for (const char* text : {"movel A", "movel A\nmovel Nowhere", "wait 1\nset_do 1 1", "movel A\nstop\nmovel B"}) {
    SCOPED_TRACE(text);
    e.program.text = text;
    EXPECT_FALSE(e.exec.previewPath());
  }
  // The walk changes no output and leaves the robot alone.
  e.program.text = "movel A\nset_do 3 1\nmovel B";
  EXPECT_TRUE(e.exec.previewPath());
  EXPECT_EQ(e.io.dout[3], 0);
  EXPECT_FALSE(e.ctl.motion);
}

TEST_F(PreviewTest, AFrameOfARunningProgramAllocatesNothing) {
  e.program.loop = true;
  start("movel A z10\nn = n + 1\nmovel B z10\nwait 0.01");
  for (int k = 0; k < 30; ++k) frame();
  ASSERT_EQ(e.exec.state, RunState::running);
  EXPECT_EQ(countAllocations([&] {
              for (int k = 0; k < 5; ++k) e.exec.update(dt);
            }),
            0);
}

}  // namespace
}  // namespace vantor::test
