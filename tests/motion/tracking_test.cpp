// Conveyor tracking: the conveyor's work object waits at its start window, wait_wobj connects it to
// the part furthest along in the window, the frame then follows the belt until drop_wobj or a
// program stop returns it to the window.
#include <gtest/gtest.h>

#include "engine/app/engine.h"
#include "support/ctl_robots.h"
#include "support/error_text.h"
#include "support/math_expect.h"

namespace vantor::test {
namespace {

constexpr double DT = 0.01, TOP = 0.75;

// A 2 m belt from x = 1 to x = 3 at y = 1, running at 200 mm/s, its start window 300 … 500 mm.
struct TrackRig {
  Engine e;
  SceneObject* belt = nullptr;
  TrackRig() {
    belt = &e.sceneObjs.add("conveyor", {.name = "Belt", .xyz = V3{2, 1, 0.375},
                                         .props = {{"cv", {{"run", "always"}, {"acc", 0}}}}});
  }
  SceneObject& partAt(const std::string& name, double u) {
    return e.sceneObjs.add("box", {.name = name, .xyz = V3{1 + u, 1, TOP + 0.025}});
  }
  void run(double seconds) {
    for (int i = 0; i < std::lround(seconds / DT); ++i) e.cell.update(DT);
  }
  V3 frameAt() const { return M4::getTranslation(*e.frames.wobj("cnv1")); }
};

TEST(Tracking, WaitsThenConnectsToThePartFurthestAlongAndFollowsTheBelt) {
  TrackRig r;
  EXPECT_EQ(r.e.tracking.enable(*r.belt), "cnv1");
  EXPECT_EQ(r.e.toast.items().back().text,
            "cnv1 made: wait_wobj cnv1, then moves with wobj=cnv1 follow the belt");
  SceneObject& a = r.partAt("A", 0.1);
  SceneObject& b = r.partAt("B", 0.03);
  EXPECT_FALSE(r.e.tracking.wait("cnv1"));
  EXPECT_TRUE(v3Near(r.frameAt(), {1.3, 1, TOP}, 1e-6));  // waiting at the window's beginning

  r.run(1.5);  // A at 400 mm, B at 330 mm: both in the window
  ASSERT_TRUE(r.e.tracking.wait("cnv1"));
  EXPECT_EQ(r.e.log.items().back().msg, "cnv1 connected to A on Belt");
  EXPECT_TRUE(a.trk);
  EXPECT_FALSE(b.trk);
  EXPECT_TRUE(v3Near(r.frameAt(), {1.4, 1, TOP}, 1e-4));
  EXPECT_TRUE(r.e.tracking.wait("cnv1"));  // at once once connected

  // The frame follows the belt, not the part: taking the part away changes nothing.
  a.grasped = true;
  a.xyz.z += 0.3;
  r.run(1);
  EXPECT_TRUE(v3Near(r.frameAt(), {1.6, 1, TOP}, 1e-4));

  r.e.tracking.drop("CNV1");
  EXPECT_EQ(r.e.log.items().back().msg, "cnv1 dropped");
  EXPECT_TRUE(v3Near(r.frameAt(), {1.3, 1, TOP}, 1e-6));
  // A is used; B has left the window by now, so the next wait keeps waiting.
  EXPECT_FALSE(r.e.tracking.wait("cnv1"));
}

TEST(Tracking, StoppingTheProgramReturnsEveryWorkObjectToItsWindow) {
  TrackRig r;
  r.e.app.addRobot(loadMx58(), true);
  SceneObject& second = r.e.sceneObjs.add(
      "conveyor", {.name = "Second", .xyz = V3{2, -1, 0.375}, .props = {{"cv", {{"run", "always"}, {"acc", 0}}}}});
  r.e.tracking.enable(*r.belt);
  EXPECT_EQ(r.e.tracking.enable(second), "cnv2");
  SceneObject& a = r.partAt("A", 0.35);
  r.e.sceneObjs.add("box", {.name = "C", .xyz = V3{1.35, -1, TOP + 0.025}});
  r.e.program.text = "wait_wobj cnv1\nwait_wobj cnv2\nwait 30";
  r.e.exec.run();
  for (int i = 0; i < 100; ++i) {
    r.e.exec.update(DT);
    r.e.ctl.update(DT);
    r.e.sceneObjs.update(DT);
  }
  ASSERT_EQ(r.e.exec.state, RunState::running);
  ASSERT_TRUE(r.e.tracking.connected("cnv1"));
  ASSERT_TRUE(r.e.tracking.connected("cnv2"));
  EXPECT_GT(r.frameAt().x, 1.5);

  r.e.exec.stopProg();
  EXPECT_TRUE(r.e.tracking.conn.empty());
  EXPECT_FALSE(a.trk);
  EXPECT_TRUE(v3Near(r.frameAt(), {1.3, 1, TOP}, 1e-6));
  EXPECT_TRUE(v3Near(M4::getTranslation(*r.e.frames.wobj("cnv2")), {1.3, -1, TOP}, 1e-6));
}

TEST(Tracking, AWorkObjectWhoseConveyorIsGoneSaysSo) {
  TrackRig r;
  r.e.tracking.enable(*r.belt);
  r.e.sceneObjs.remove(*r.belt);
  EXPECT_EQ(errorText([&] { r.e.tracking.wait("cnv1"); }), "cnv1: its conveyor is gone");

  TrackRig again;
  again.e.tracking.enable(*again.belt);
  again.e.tracking.disable(*again.belt);
  EXPECT_FALSE(again.e.frames.byName("cnv1"));
}

}  // namespace
}  // namespace vantor::test
