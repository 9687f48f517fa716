// The gizmo drawn offscreen: each arrow in its axis colour where it projects, the hovered handle
// lighter, and the rings of the rotate mode.
#include <gtest/gtest.h>

#include "engine/app/engine.h"
#include "engine/render/gizmo.h"
#include "engine/render/gizmo_draw.h"
#include "engine/scene/scene_objects.h"
#include "gl_fixture.h"

namespace vantor {
namespace {

class GizmoDrawTest : public test::GlTest {
public:
  void SetUp() override {
    test::GlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    camera->width = W;
    camera->height = H;
    camera->az = -0.8;
    camera->el = 0.45;
    camera->radius = 1.5;
    camera->target = c;
    render->show.grid = false;
    SceneObject& box = e.sceneObjs.add("box", {});
    box.xyz = c;
    e.sceneObjs.select(&box);
    gizmo = std::make_unique<Gizmo>(e, *camera);
    drawer = std::make_unique<GizmoDraw>(*gl);
    gizmo->setFreehand("move");
  }
  void TearDown() override {
    drawer.reset();
    test::GlTest::TearDown();
  }
  void drawFrame() {
    frame();
    drawer->draw(*gizmo, M4::identity());
    read();
  }
  // Which of the three axis colours the pixel is, or -1.
  static int axisColour(const test::Rgb& c) {
    if (c[0] > c[1] + 0.2 && c[0] > c[2] + 0.2) return 0;
    if (c[1] > c[0] + 0.2 && c[1] > c[2] + 0.1) return 1;
    if (c[2] > c[0] + 0.2 && c[2] > c[1] + 0.1) return 2;
    return -1;
  }

  const V3 c{0, 0, 0.3};  // the gizmo's centre
  Engine e;
  std::unique_ptr<Gizmo> gizmo;
  std::unique_ptr<GizmoDraw> drawer;
};

TEST_F(GizmoDrawTest, ArrowsInTheirColoursAndTheHoveredOneLighter) {
  drawFrame();
  const double L = gizmo->size;
  for (int k = 0; k < 3; ++k) {
    V3 at;
    at[k] = 0.9 * L;
    EXPECT_EQ(axisColour(pixelAt(c + at)), k) << "axis " << k;
  }
  const test::Rgb plain = pixelAt(c + V3{0.9 * L, 0, 0});
  gizmo->hover = "x";
  drawFrame();
  const test::Rgb lit = pixelAt(c + V3{0.9 * L, 0, 0});
  EXPECT_GT(lit[1], plain[1] + 0.05);  // lightened toward white
  EXPECT_EQ(axisColour(lit), 0);
}

TEST_F(GizmoDrawTest, RotateModeDrawsRingsAndNoArrows) {
  gizmo->setMode("rotate");
  drawFrame();
  const double L = gizmo->size;
  // The z ring (radius 1.0 len) in blue on the x axis; nothing of the x arrow at 0.5 len.
  EXPECT_EQ(axisColour(pixelAt(c + V3{1.0 * L, 0, 0})), 2);
  test::expectRgbNear(pixelAt(c + V3{0.5 * L, 0, 0}), background(), 0.02, "inside the rings");
  // Off: nothing at all.
  gizmo->setFreehand("move");
  EXPECT_FALSE(gizmo->on);
  drawFrame();
  test::expectRgbNear(pixelAt(c + V3{1.0 * L, 0, 0}), background(), 0.02, "gizmo off");
}

}  // namespace
}  // namespace vantor
