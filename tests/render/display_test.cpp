// The display flags as the view menu switches them: kept in the session setting "display" and
// restored from it, the trace emptied when it is turned off, the note about safety zones that show
// only the floor, and "Reset to defaults".
#include "engine/render/display.h"

#include <gtest/gtest.h>

#include "engine/app/engine.h"
#include "engine/render/camera.h"
#include "engine/render/view.h"

namespace vantor {
namespace {

struct Rig {
  Engine e;
  Camera camera{e.clock};
  View view{e, camera};
  Display display{e, camera, view};
  int traceCleared = 0;
  Rig() { display.clearTrace = [this] { ++traceCleared; }; }
};

TEST(Display, FlagsAreKeptInTheSessionAndRestored) {
  Rig a;
  a.display.set(*showFlag("path"), true);
  a.display.set(*showFlag("grid"), false);
  a.display.setTargetSize(40);
  const nlohmann::json kept = *a.e.store.get("display");
  EXPECT_EQ(kept["path"], true);
  EXPECT_EQ(kept["grid"], false);
  EXPECT_EQ(kept["targetSize"], 40);

  Display again(a.e, a.camera, a.view);
  EXPECT_TRUE(again.show().path);
  EXPECT_FALSE(again.show().grid);
  EXPECT_TRUE(again.show().shadows);
  EXPECT_EQ(again.show().targetSize, 40);
}

// The target size is part of the station's display flags: choosing another marks an open station
// changed; choosing the same one, or a size out of range, does not.
TEST(Display, ANewTargetSizeMarksTheStationChanged) {
  Rig a;
  a.e.station.open = true;
  a.display.setTargetSize(2000);
  EXPECT_FALSE(a.e.station.dirty);
  a.display.setTargetSize(0);
  EXPECT_FALSE(a.e.station.dirty);
  a.display.setTargetSize(25);
  EXPECT_TRUE(a.e.station.dirty);
}

TEST(Display, KeptFlagsOfTheWrongKindAreIgnored) {
  const RenderShow s = showFromJson(
      nlohmann::json::parse(R"({"grid": "no", "tcp": true, "nonsense": true, "targetSize": 5000})"));
  EXPECT_TRUE(s.grid);
  EXPECT_TRUE(s.tcp);
  EXPECT_EQ(s.targetSize, 0);
  EXPECT_TRUE(showFromJson(nlohmann::json::array()).grid);
  const RenderShow round = showFromJson(showJson(s));
  EXPECT_TRUE(round.tcp);
}

TEST(Display, TurningTheTraceOffEmptiesIt) {
  Rig r;
  r.display.set(*showFlag("trace"), true);
  EXPECT_EQ(r.traceCleared, 0);
  r.display.set(*showFlag("trace"), false);
  EXPECT_EQ(r.traceCleared, 1);
}

TEST(Display, SafetyZonesShowingOnlyTheFloorSaySo) {
  struct Case {
    const char* what;
    bool box, wall;
    bool note;
  } cases[] = {{"floor only", false, false, true}, {"a wall too", false, true, false}, {"the box", true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig r;
    r.e.safety.box.on = c.box;
    if (c.wall) r.e.safety.planes.push_back({"Wall 2", {0, -0.4, 0}, {0, 1, 0}, true});
    r.display.set(*showFlag("safety"), false);
    EXPECT_TRUE(r.e.toast.items().empty());
    r.display.set(*showFlag("safety"), true);
    EXPECT_EQ(!r.e.toast.items().empty() && r.e.toast.items().back().text == Display::SAFETY_FLOOR_ONLY, c.note);
  }
}

TEST(Display, ResetRestoresTheFlagsClearsTheTraceAndTurnsToIsometric) {
  Rig r;
  r.e.clock.set(0);
  r.display.set(*showFlag("trace"), true);
  r.display.set(*showFlag("grid"), false);
  r.display.setTargetSize(25);
  r.camera.ortho = true;
  r.camera.az = 1.2;
  r.display.reset();
  EXPECT_TRUE(r.display.show().grid);
  EXPECT_FALSE(r.display.show().trace);
  EXPECT_EQ(r.display.show().targetSize, 0);
  EXPECT_EQ(r.traceCleared, 1);
  EXPECT_FALSE(r.camera.ortho);
  r.e.clock.set(10000);
  r.camera.update(1);
  EXPECT_NEAR(r.camera.az, View::presetAngles("iso")->az, 1e-9);
  EXPECT_NEAR(r.camera.el, View::presetAngles("iso")->el, 1e-9);
  EXPECT_EQ((*r.e.store.get("display"))["grid"], true);
}

TEST(Display, TargetSizeTexts) {
  EXPECT_EQ(targetSizeLabel(0), "Target size: Auto");
  EXPECT_EQ(targetSizeLabel(20), "Target size: 20 mm");
  EXPECT_EQ(targetSizeChoice(0, 16.2), "Auto (16 mm, from the robot\u2019s size)");
  EXPECT_EQ(targetSizeChoice(0, std::nullopt), "Auto");
  EXPECT_EQ(targetSizeChoice(75, 16), "75 mm");
}

}  // namespace
}  // namespace vantor
