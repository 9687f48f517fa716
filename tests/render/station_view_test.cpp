// The station in the view, read back as pixels: parts and their shadows, overlays faded through
// parts, a hidden robot's overlays, the automatic target size, the trace's bound, and a full frame
// of the MX58 with scene objects and every overlay allocating nothing, and targets lit when hovered or
// found out of reach.
#include <numbers>

#include "engine/app/engine.h"
#include "support/alloc_counter.h"
#include "tests/render/gl_fixture.h"

namespace vantor::test {
namespace {

// One joint and no visuals: a robot that draws nothing and casts no shadow.
const char* kBareUrdf = R"(<?xml version="1.0"?>
<robot name="bare">
  <link name="base"/>
  <joint name="j1" type="revolute"><parent link="base"/><child link="l1"/><axis xyz="0 0 1"/>
    <limit lower="-3" upper="3" effort="1" velocity="1"/></joint>
  <link name="l1"/>
</robot>
)";

// Joint origins 0.5 m and 0.4 m apart and the tool 0.17 m beyond the last: a 1.07 m arm.
const char* kArm107Urdf = R"(<?xml version="1.0"?>
<robot name="arm107">
  <link name="base"/><link name="l1"/><link name="l2"/><link name="l3"/><link name="tool0"/>
  <joint name="j1" type="revolute"><parent link="base"/><child link="l1"/><axis xyz="0 0 1"/>
    <limit lower="-3" upper="3" effort="1" velocity="1"/></joint>
  <joint name="j2" type="revolute"><parent link="l1"/><child link="l2"/><origin xyz="0 0 0.5"/><axis xyz="0 1 0"/>
    <limit lower="-3" upper="3" effort="1" velocity="1"/></joint>
  <joint name="j3" type="revolute"><parent link="l2"/><child link="l3"/><origin xyz="0.4 0 0"/><axis xyz="0 1 0"/>
    <limit lower="-3" upper="3" effort="1" velocity="1"/></joint>
  <joint name="flange" type="fixed"><parent link="l3"/><child link="tool0"/><origin xyz="0.17 0 0"/></joint>
</robot>
)";

class StationView : public GlTest {
public:
  void topView(double radius) {
    camera->ortho = true;
    camera->az = -std::numbers::pi / 2;
    camera->el = 1.55;
    camera->radius = radius;
    camera->target = {0, 0, 0};
  }
  void frameWith(const RenderRobots& robots) {
    render->draw({W, H, 1}, robots, &e);
    read();
  }
  SceneObject& box(const V3& at, const V3& size) {
    AddOptions o;
    o.xyz = at;
    o.size = size;
    o.color = std::array<double, 3>{0.3, 0.5, 0.8};
    return e.sceneObjs.add("box", o);
  }
  static double lum(const Rgb& c) { return c[0] + c[1] + c[2]; }

  Engine e;
};

TEST_F(StationView, PartsShadeTheFloorOnceWhereTheirShadowsOverlap) {
  auto rb = robotFromUrdf(kBareUrdf);
  ASSERT_TRUE(rb);
  render->show.grid = false;
  topView(1);
  // Two 0.2 × 0.2 × 0.1 m parts side by side, overlapping by half; the light (-0.35, -0.5, -1) throws
  // their shadows up to 0.05 m towards -Y beyond their footprints.
  box({0, 0, 0.05}, {0.2, 0.2, 0.1});
  box({0.1, 0, 0.05}, {0.2, 0.2, 0.1});
  const Theme& t = themeColors(render->theme);
  Rgb once = background();
  for (double& v : once) v *= 1 - t.shadowAlpha;
  EXPECT_LT(lum(once), lum(background()) - 0.05);
  // Drawn afresh through the stencil, and from the fast quality's floor texture.
  for (RenderQuality q : {RenderQuality::high, RenderQuality::fast}) {
    render->quality = q;
    frameWith(solo(rb.get()));
    const std::string what(qualityName(q));
    expectRgbNear(pixelAt({-0.05, -0.12, 0}), once, 1.5 / 255, what + ", below the first part alone");
    expectRgbNear(pixelAt({0.05, -0.12, 0}), once, 1.5 / 255, what + ", below both parts");
    expectRgbNear(pixelAt({0.3, 0.3, 0}), background(), 1.0 / 255, what + ", bare floor");
  }
}

// A Qt widget's framebuffer has alpha, and the compositor shows the window through what is less
// than opaque: the blended grid and shadows, and the FXAA pass, must leave alpha at 1. The widget's
// framebuffer has one sample a pixel, as this target.
TEST_F(StationView, TheFrameStaysOpaqueWhereTheGridAndShadowsBlend) {
  auto rb = robotFromUrdf(kRedCubeArmUrdf);
  ASSERT_TRUE(rb);
  e.sceneObjs.add("box");
  target->resize(W, H, 0);
  for (RenderQuality q : {RenderQuality::high, RenderQuality::fast}) {
    render->quality = q;
    render->draw({W, H, 1}, solo(rb.get()), &e);
    target->readPixels(pixels, 4);
    size_t translucent = 0;
    for (size_t i = 3; i < pixels.size(); i += 4) translucent += pixels[i] != 255;
    EXPECT_EQ(translucent, 0u) << qualityName(q);
  }
}

TEST_F(StationView, AFrameInsideAPartShowsFadedThroughIt) {
  auto rb = robotFromUrdf(kBareUrdf);
  ASSERT_TRUE(rb);
  render->show.grid = false;
  render->show.shadows = false;
  render->show.safety = false;
  topView(0.3);
  // The base frame's X arrow (0.104 m for a robot without a reach) runs from the origin; the part
  // covers its first 0.05 m.
  box({0, 0, 0.05}, {0.1, 0.1, 0.1});
  const V3 covered{0.03, 0, 0}, free{0.08, 0, 0};
  frameWith(solo(rb.get()));
  const Rgb part = pixelAt(covered);
  render->show.base = true;
  frameWith(solo(rb.get()));
  const Rgb arrow = pixelAt(free), faded = pixelAt(covered);
  EXPECT_GT(arrow[0], arrow[2] + 0.2) << "the X arrow is red where nothing covers it";
  // Both faces of the shaft behind the part blend in at 0.22 each: between one and two layers.
  for (int k = 0; k < 3; ++k) {
    const double f = (faded[k] - part[k]) / (arrow[k] - part[k]);
    EXPECT_GT(f, 0.22 - 0.03) << "channel " << k;
    EXPECT_LT(f, 1 - 0.78 * 0.78 + 0.03) << "channel " << k;
  }
}

TEST_F(StationView, AHiddenActiveRobotDrawsNothingButItsOverlays) {
  auto rb = robotFromUrdf(kRedCubeArmUrdf);
  ASSERT_TRUE(rb);
  render->show.grid = false;
  render->show.safety = false;
  render->show.base = true;
  topView(1);
  frameWith(solo(rb.get(), true));
  expectRgbNear(pixelAt({0.4, 0, 0.2}), background(), 1.0 / 255, "the robot's cube");
  expectRgbNear(pixelAt({0.3, -0.12, 0}), background(), 1.0 / 255, "its shadow");
  const Rgb arrow = pixelAt({0.088, 0, 0});
  EXPECT_GT(arrow[0], arrow[2] + 0.2) << "the base frame still draws";
  ASSERT_EQ(render->labels().size(), 1u);
  EXPECT_EQ(render->labels()[0].text, "base");
}

TEST_F(StationView, TargetFramesAreSizedFromTheArm) {
  auto rb = robotFromUrdf(kArm107Urdf);
  ASSERT_TRUE(rb);
  EXPECT_DOUBLE_EQ(render->autoTargetMM(rb.get()), 16);
  EXPECT_DOUBLE_EQ(render->targetLen(rb.get()), 0.016);
  EXPECT_DOUBLE_EQ(render->autoTargetMM(nullptr), 20);
  render->show.targetSize = 40;
  EXPECT_DOUBLE_EQ(render->targetLen(rb.get()), 0.04);
  render->targetPreview = 75;
  EXPECT_DOUBLE_EQ(render->targetLen(rb.get()), 0.075);
  // A changed tool is a different arm.
  rb->tool.xyz = {0.1, 0, 0};
  EXPECT_DOUBLE_EQ(render->autoTargetMM(rb.get()), 18);
}

TEST_F(StationView, TargetsFoundOutOfReachAreLitInTheWarningColour) {
  auto rb = robotFromUrdf(kBareUrdf);
  ASSERT_TRUE(rb);
  render->show.grid = false;
  render->show.shadows = false;
  render->show.safety = false;
  render->show.targetSize = 100;
  topView(0.3);
  Target t;
  t.name = "Far";
  t.pose = Pose{{0.1, 0.05, 0}, {std::numbers::pi, 0, 0}};  // Z down, below the ball
  e.program.targets = {t};
  // Inside the lit ball, away from the frame's arrows; the plain ball is smaller than that.
  const V3 inBall{0.088, 0.062, 0};
  frameWith(solo(rb.get()));
  expectRgbNear(pixelAt(inBall), background(), 1.0 / 255, "a target that is not lit");
  render->hl.tg = {"far"};
  frameWith(solo(rb.get()));
  const Rgb hovered = pixelAt(inBall);
  EXPECT_GT(hovered[2], hovered[0] + 0.2) << "a hovered target is lit in the accent";
  render->hl.tg.clear();
  render->hl.far = {"far"};
  frameWith(solo(rb.get()));
  const Rgb far = pixelAt(inBall);
  EXPECT_GT(far[0], far[2] + 0.2) << "an unreachable target is lit in the warning colour";
}

TEST_F(StationView, TheTraceKeepsTheLatest2000PointsAndEmptiesWhenTurnedOff) {
  auto rb = robotFromUrdf(kBareUrdf);
  ASSERT_TRUE(rb);
  render->setTrace(true);
  render->trace.assign(Render::TRACE_MAX, V3{1, 2, 3});
  render->trace.front() = {9, 9, 9};
  frameWith(solo(rb.get()));
  ASSERT_EQ(render->trace.size(), Render::TRACE_MAX);
  EXPECT_NE(render->trace.front(), (V3{9, 9, 9})) << "the oldest point went";
  EXPECT_EQ(render->trace.back(), M4::getTranslation(rb->tcp()));
  render->setTrace(false);
  EXPECT_TRUE(render->trace.empty());
}

TEST_F(StationView, AFullFrameOfTheBuiltinRobotWithPartsAndOverlaysAllocatesNothing) {
  const BuiltinDef* def = BUILTIN().byId("mx58_2");
  ASSERT_NE(def, nullptr);
  auto rb = awaitRobot(executor, [&](RobotReady ready) { loader.buildBuiltin(*def, nullptr, std::move(ready)); });
  ASSERT_TRUE(rb);
  const char* types[] = {"box", "cylinder", "sphere", "cone", "pyramid", "wave"};
  for (int i = 0; i < 20; ++i) {
    AddOptions o;
    o.xyz = V3{0.5 * std::cos(i * 0.3), 0.5 * std::sin(i * 0.3), 0.03};
    e.sceneObjs.add(types[i % 6], o);
  }
  e.frames.user.push_back({.name = "wobj1", .xyz = {0.4, 0, 0.1}});
  SceneObject spline = newSceneObject("curve", 0);
  spline.curve = Curve{.kind = "spline", .pts = {{0, 0}, {0.1, 0.05}, {0.2, 0}}};
  e.sceneObjs.add(std::move(spline));
  // A joint target and a pose target, each drawn as a frame.
  Target joints, pose;
  joints.name = "J";
  for (const KinDof& d : rb->kin->dofs) joints.q.set(d.name, 0.1);
  pose.name = "P";
  pose.pose = Pose{{0.4, 0.1, 0.2}, {std::numbers::pi, 0, 0}};
  e.program.targets = {joints, pose};
  for (const ShowFlag& f : SHOW_FLAGS) render->show.*(f.field) = true;
  render->ghost = rb->q;
  render->hoverJoint = rb->kin->dofs[1].name;
  for (RenderQuality q : {RenderQuality::high, RenderQuality::fast}) {
    render->quality = q;
    // The GL driver compiles its own variants of the programs for new state on the first frames (a
    // software renderer does so in C++); those frames are not the renderer's.
    for (int i = 0; i < 3; ++i) frameWith(solo(rb.get()));
    // A moved joint: the fast quality draws its shadow texture again.
    rb->q[1] += 0.4;
    EXPECT_EQ(countAllocations([&] { render->draw({W, H, 1}, solo(rb.get()), &e); }), 0) << qualityName(q);
    EXPECT_TRUE(glGetError() == GL_NO_ERROR);
  }
  EXPECT_EQ(render->triadButtons().size(), 3u);
  // A removed fixture's mesh goes with it; the frame after draws without it.
  e.sceneObjs.remove(*e.sceneObjs.list.back());
  frameWith(solo(rb.get()));
  EXPECT_TRUE(glGetError() == GL_NO_ERROR);
}

TEST_F(StationView, ThePathPreviewIsAskedForOnlyWhenWhatItDependsOnChanges) {
  auto rb = robotFromUrdf(kBareUrdf);
  ASSERT_TRUE(rb);
  int asked = 0;
  render->pathPreview = [&]() -> std::optional<PathPreview> {
    ++asked;
    return PathPreview{{{0, 0, 0.1}, {0.2, 0, 0.1}, {0.2, 0.2, 0.1}}, {{{0}, 0, 1}, {{1}, 1, 2}}};
  };
  render->show.path = true;
  render->hl.lns = {1};
  e.program.text = "movel p1";
  frameWith(solo(rb.get()));
  frameWith(solo(rb.get()));
  EXPECT_EQ(asked, 1);
  e.program.text = "movel p2";
  frameWith(solo(rb.get()));
  EXPECT_EQ(asked, 2);
  e.frames.user.push_back({.name = "wobj1", .xyz = {0.1, 0, 0}});
  frameWith(solo(rb.get()));
  EXPECT_EQ(asked, 3);
  // A failing preview draws nothing and is not asked again for the same key.
  render->pathPreview = [&]() -> std::optional<PathPreview> {
    ++asked;
    throw Error("no path");
  };
  e.program.text = "movel p3";
  frameWith(solo(rb.get()));
  frameWith(solo(rb.get()));
  EXPECT_EQ(asked, 4);
}

}  // namespace
}  // namespace vantor::test
