// Frames of the renderer read back: robots where the camera projects them in their material and
// group colours, shadows stencilled once per robot, the floor grid and its scale, and steady frames
// that allocate nothing and upload nothing again.
#include <numbers>

#include "support/alloc_counter.h"
#include "tests/render/gl_fixture.h"

namespace vantor::test {
namespace {

constexpr double kPi = std::numbers::pi;

// Two overlapping 0.2 m cubes floating at z = 0.5 on one fixed link.
const char* kCubesUrdf = R"(<?xml version="1.0"?>
<robot name="cubes">
  <link name="base"/>
  <joint name="j1" type="revolute"><parent link="base"/><child link="top"/><axis xyz="0 0 1"/>
    <limit lower="-3" upper="3" effort="1" velocity="1"/></joint>
  <link name="top">
    <visual><origin xyz="0 0 0.5"/><geometry><box size="0.2 0.2 0.2"/></geometry></visual>
    <visual><origin xyz="0.15 0 0.5"/><geometry><box size="0.2 0.2 0.2"/></geometry></visual>
  </link>
</robot>
)";

struct Hit {
  V3 point, normal;
};

// The first point where the ray enters the axis-aligned box [lo, hi], with the face's normal.
std::optional<Hit> hitBox(const CameraRay& r, const V3& lo, const V3& hi) {
  double tNear = -1e30, tFar = 1e30;
  int axis = -1;
  double sign = 0;
  for (int k = 0; k < 3; ++k) {
    if (std::abs(r.dir[k]) < 1e-12) {
      if (r.origin[k] < lo[k] || r.origin[k] > hi[k]) return std::nullopt;
      continue;
    }
    double t0 = (lo[k] - r.origin[k]) / r.dir[k], t1 = (hi[k] - r.origin[k]) / r.dir[k];
    double s = -1;
    if (t0 > t1) {
      std::swap(t0, t1);
      s = 1;
    }
    if (t0 > tNear) {
      tNear = t0;
      axis = k;
      sign = s;
    }
    tFar = std::min(tFar, t1);
  }
  if (tNear > tFar || tNear < 0) return std::nullopt;
  Hit h;
  h.point = r.origin + tNear * r.dir;
  h.normal[axis] = sign;
  return h;
}

class Scene3d : public GlTest {
public:
  // Checks the pixel under a box's centre against the shading of the face the pixel's ray enters.
  void expectBoxColour(const V3& centre, double half, const Rgb& colour, const std::string& what) {
    ScreenPoint s = camera->project(centre);
    int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
    std::optional<Hit> hit = hitBox(camera->ray(x + 0.5, y + 0.5), centre - V3{half, half, half},
                                    centre + V3{half, half, half});
    ASSERT_TRUE(hit) << what;
    expectRgbNear(pixel(x, y), litShade(hit->normal, hit->point, camera->eye, gl->scene, colour, 0.45, 0.12),
                  3.0 / 255, what);
  }

  void topView() {
    camera->ortho = true;
    camera->az = -kPi / 2;
    camera->el = 1.55;
    camera->radius = 1.5;
    camera->target = {0, 0, 0};
  }

  Rgb shaded(int layers) const {
    Rgb c = background();
    for (double& v : c) v *= std::pow(1 - themeColors(render->theme).shadowAlpha, layers);
    return c;
  }
};

TEST_F(Scene3d, TheRobotIsDrawnWhereTheCameraProjectsItInItsMaterialColour) {
  auto rb = robotFromUrdf(kRedCubeArmUrdf);
  ASSERT_TRUE(rb);
  rb->q = {kPi / 2};  // the cube swings from (0.4, 0, 0.1) to (0, 0.4, 0.1)
  render->show.grid = render->show.shadows = false;
  camera->target = {0.1, 0.2, 0.1};
  camera->radius = 1.6;
  frame(solo(rb.get()));
  read();
  expectBoxColour({0, 0.4, 0.1}, 0.1, {0.8, 0.2, 0.1}, "cube at q = 90°");
  expectRgbNear(pixelAt({0.4, 0, 0.1}), background(), 1.0 / 255, "where the cube is at q = 0");
}

TEST_F(Scene3d, EachColourGroupOfAMeshIsDrawnInItsOwnColour) {
  auto rb = robotFromUrdf(kRedCubeArmUrdf);
  ASSERT_TRUE(rb);
  // Two cubes in one soup: the first group red, the second without a colour of its own.
  TriangleSoup soup;
  PrimMesh box = genBox();
  for (double dx : {-0.15, 0.15})
    for (uint16_t i : box.idx) {
      soup.pos.insert(soup.pos.end(), {box.pos[3 * i] * 0.2f + static_cast<float>(dx), box.pos[3 * i + 1] * 0.2f,
                                       box.pos[3 * i + 2] * 0.2f});
      soup.nrm.insert(soup.nrm.end(), {box.nrm[3 * i], box.nrm[3 * i + 1], box.nrm[3 * i + 2]});
    }
  soup.groups = {{0, 36, MeshColor{0.9f, 0.1f, 0.1f}}, {36, 36, std::nullopt}};
  updateBounds(soup);
  VisualEntry v;
  v.mesh = std::make_shared<TriangleSoup>(soup);
  v.gl = std::make_shared<MeshGlSlot>();
  v.embedded = v.useEmbedded = true;
  v.color = {0.1, 0.3, 0.9};
  rb->visuals["arm"] = {v};
  rb->q = {0};
  render->show.grid = render->show.shadows = false;
  camera->target = {0, 0, 0};
  camera->radius = 1.2;
  frame(solo(rb.get()));
  read();
  expectBoxColour({-0.15, 0, 0}, 0.1, {0.9, 0.1, 0.1}, "group with its colour");
  expectBoxColour({0.15, 0, 0}, 0.1, {0.1, 0.3, 0.9}, "group in the visual's colour");
}

TEST_F(Scene3d, ShadowsDarkenTheFloorOncePerRobot) {
  auto rb = robotFromUrdf(kCubesUrdf);
  auto other = robotFromUrdf(kCubesUrdf);
  ASSERT_TRUE(rb && other);
  render->show.grid = false;
  topView();
  // Light (-0.35, -0.5, -1): a point at height z falls z · (-0.35, -0.5) away on the floor.
  const V3 onlyFirst{-0.09 - 0.175, -0.25, 0};  // below a point of the first cube alone
  const V3 both{0.075 - 0.175, -0.25, 0};       // below a point inside both cubes
  const V3 bare{0.4, 0.4, 0};
  const RobotInstance* others[] = {other.get()};
  struct Case {
    const char* what;
    RenderRobots robots;
    int onlyFirst, both;
  };
  RenderRobots pair = solo(rb.get());
  pair.others = others;
  // Drawn afresh through the stencil, and from the fast quality's floor texture.
  for (RenderQuality q : {RenderQuality::high, RenderQuality::fast})
    for (const Case& c : {Case{"one robot", solo(rb.get()), 1, 1}, Case{"two robots", pair, 2, 2},
                          Case{"hidden active robot", solo(rb.get(), true), 0, 0}}) {
      render->quality = q;
      frame(c.robots);
      read();
      const std::string what = std::string(qualityName(q)) + ", " + c.what;
      expectRgbNear(pixelAt(onlyFirst), shaded(c.onlyFirst), 1.5 / 255, what + ", one cube above");
      expectRgbNear(pixelAt(both), shaded(c.both), 1.5 / 255, what + ", both cubes above");
      expectRgbNear(pixelAt(bare), background(), 1.0 / 255, what + ", bare floor");
    }
  // The hidden robot itself is not drawn either.
  expectRgbNear(pixelAt({0, 0, 0.6}), background(), 1.0 / 255, "hidden robot");
}

TEST_F(Scene3d, TheGridGrowsWithTheStation) {
  topView();
  render->show.shadows = false;
  // The darkest pixel near a world point: a one-pixel line may fall on either neighbour.
  auto darkest = [&](const V3& p) {
    ScreenPoint s = camera->project(p);
    double d = 1;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) d = std::min(d, pixel(static_cast<int>(s.x) + dx, static_cast<int>(s.y) + dy)[1]);
    return d;
  };
  auto rb = robotFromUrdf(kRedCubeArmUrdf);
  ASSERT_TRUE(rb);
  frame(solo(rb.get()));
  read();
  const double bg = background()[1];
  EXPECT_LT(darkest({0.5, 0.25, 0}), bg - 0.05) << "coarse line at x = 0.5";
  EXPECT_LT(darkest({0.1, 0.25, 0}), bg - 0.01) << "fine line at x = 0.1";
  EXPECT_NEAR(darkest({0.55, 0.25, 0}), bg, 1.0 / 255) << "between lines";
  // A robot 200 m out: every grid line 16 times farther apart.
  rb->placement.xyz = {200, 0, 0};
  rb->applyPlacement();
  EXPECT_DOUBLE_EQ(Render::floorExtent(solo(rb.get())), 201);
  frame(solo(rb.get()));
  read();
  EXPECT_NEAR(darkest({0.5, 0.25, 0}), bg, 1.0 / 255);
  EXPECT_LT(darkest({0, 0.25, 0}), bg - 0.05) << "the line through the origin stays";
}

TEST_F(Scene3d, SteadyFramesOfTheBuiltinRobotAllocateAndUploadNothing) {
  const BuiltinDef* def = BUILTIN().byId("mx58_2");
  ASSERT_NE(def, nullptr);
  auto rb = awaitRobot(executor, [&](RobotReady ready) { loader.buildBuiltin(*def, nullptr, std::move(ready)); });
  ASSERT_TRUE(rb);
  ASSERT_TRUE(rb->missing.empty());
  frame(solo(rb.get()));
  std::vector<std::pair<const MeshGlSlot*, const void*>> slots;
  for (const auto& [link, list] : rb->visuals)
    for (const VisualEntry& v : list)
      if (v.gl) slots.emplace_back(v.gl.get(), v.gl->buffers.get());
  ASSERT_FALSE(slots.empty());
  for (auto [slot, buffers] : slots) ASSERT_NE(buffers, nullptr);
  const RobotInstance* active = rb.get();
  for (RenderQuality q : {RenderQuality::high, RenderQuality::fast}) {
    render->quality = q;
    frame(solo(active));
    rb->q[1] += 0.4;
    EXPECT_EQ(countAllocations([&] { frame(solo(active)); }), 0) << qualityName(q) << ", moved";
    EXPECT_EQ(countAllocations([&] { frame(solo(active)); }), 0) << qualityName(q) << ", still";
  }
  for (auto [slot, buffers] : slots) EXPECT_EQ(slot->buffers.get(), buffers);
  EXPECT_TRUE(glGetError() == GL_NO_ERROR);
}

TEST_F(Scene3d, BuffersOfAReleasedSlotAreDeletedAtTheNextFrame) {
  TriangleSoup soup;
  soup.pos = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  soup.nrm = {0, 0, 1, 0, 0, 1, 0, 0, 1};
  auto slot = std::make_shared<MeshGlSlot>();
  GLuint id = gl->slotMesh(*slot, soup).pos;
  EXPECT_EQ(gl->slotMesh(*slot, soup).pos, id);  // uploaded once
  ASSERT_TRUE(glIsBuffer(id));
  slot.reset();
  EXPECT_TRUE(glIsBuffer(id));  // not while another frame may still draw it
  gl->beginFrame();
  EXPECT_FALSE(glIsBuffer(id));
}

}  // namespace
}  // namespace vantor::test
