// Where the overlay layer puts the renderer's labels and which triad button a click is on: a label
// 8 px right of and 6 px below its point, none behind the eye or outside the view, shown with the
// labels flag or when always shown.
#include "engine/render/overlay_layout.h"

#include <gtest/gtest.h>

#include "engine/core/clock.h"

namespace vantor {
namespace {

struct Front {
  Clock clock;
  Camera camera{clock};
  Front() {
    camera.width = 800;
    camera.height = 600;
    camera.az = 0;
    camera.el = 0;
    camera.radius = 2;
    camera.target = {0, 0, 0};
    camera.update(800.0 / 600);
  }
};

RenderLabel label(const V3& at, bool always) {
  RenderLabel l;
  l.text = "wobj1";
  l.at = at;
  l.always = always;
  return l;
}

TEST(OverlayLayout, LabelsSitBesideTheirPointInFrontOfTheEyeAndInsideTheView) {
  Front f;
  // The target is at the centre of the view.
  const std::optional<ScreenSpot> centre = labelSpot(f.camera, label({0, 0, 0}, true), false);
  ASSERT_TRUE(centre);
  EXPECT_NEAR(centre->x, 400 + LABEL_DX, 1e-6);
  EXPECT_NEAR(centre->y, 300 + LABEL_DY, 1e-6);
  EXPECT_FALSE(labelSpot(f.camera, label({5, 0, 0}, true), true)) << "behind the eye";
  EXPECT_FALSE(labelSpot(f.camera, label({0, 40, 0}, true), true)) << "far beside the view";
}

TEST(OverlayLayout, ALabelShowsWithTheFlagOrWhenAlwaysShown) {
  Front f;
  struct Case {
    bool always, flag, shown;
  } cases[] = {{false, false, false}, {false, true, true}, {true, false, true}, {true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "always " << c.always << ", flag " << c.flag);
    EXPECT_EQ(labelSpot(f.camera, label({0, 0, 0}, c.always), c.flag).has_value(), c.shown);
  }
}

TEST(OverlayLayout, TheNearestTriadButtonWithinReachAnswers) {
  const TriadButton buttons[3] = {{'X', 100, 500, false}, {'Y', 112, 500, true}, {'Z', 60, 440, false}};
  EXPECT_EQ(triadButtonAt(buttons, 103, 500), 0u);
  EXPECT_EQ(triadButtonAt(buttons, 109, 501), 1u);
  EXPECT_EQ(triadButtonAt(buttons, 60, 451), 2u);
  EXPECT_FALSE(triadButtonAt(buttons, 60, 452));
  EXPECT_FALSE(triadButtonAt({}, 100, 500));
}

}  // namespace
}  // namespace vantor
