// The two render qualities read back as pixels: fast draws the station where high does, its
// shadow texture follows every change of what casts a shadow, both AA paths smooth edges on a
// single-sampled target, drawing over the scene meets its depth, and the grid thins out toward the
// horizon instead of crowding into a moiré.
#include <numbers>

#include "engine/app/engine.h"
#include "tests/render/gl_fixture.h"

namespace vantor::test {
namespace {

TEST(QualityChoice, NamesSoftwareRasterisersAndWhatAutomaticMeans) {
  for (RenderQuality q : {RenderQuality::automatic, RenderQuality::high, RenderQuality::fast})
    EXPECT_EQ(parseQuality(qualityName(q)), q) << qualityName(q);
  EXPECT_EQ(qualityName(RenderQuality::automatic), "auto");
  EXPECT_FALSE(parseQuality("medium"));
  EXPECT_FALSE(parseQuality("Fast"));
  const std::pair<const char*, bool> renderers[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer (swrast)", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {"", false},
  };
  for (const auto& [name, software] : renderers) EXPECT_EQ(softwareRenderer(name), software) << name;
  EXPECT_EQ(effectiveQuality(RenderQuality::automatic, true), RenderQuality::fast);
  EXPECT_EQ(effectiveQuality(RenderQuality::automatic, false), RenderQuality::high);
  EXPECT_EQ(effectiveQuality(RenderQuality::high, true), RenderQuality::high);
  EXPECT_EQ(effectiveQuality(RenderQuality::fast, false), RenderQuality::fast);
}

// Frames on a single-sampled target, as the studio's view is.
class Quality : public GlTest {
public:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped()) return;
    target->resize(W, H, 0);
  }

  std::unique_ptr<RobotInstance> mx58() {
    const BuiltinDef* def = BUILTIN().byId("mx58_2");
    EXPECT_NE(def, nullptr);
    return awaitRobot(executor, [&](RobotReady ready) { loader.buildBuiltin(*def, nullptr, std::move(ready)); });
  }

  // A frame of rb and the engine's objects in quality q, read back.
  std::vector<uint8_t> shot(Render& r, RenderQuality q, const RobotInstance& rb) {
    r.quality = q;
    r.draw({W, H, 1}, solo(&rb), &e);
    read();
    return pixels;
  }

  // A renderer of its own draws the same station afresh: its first frame (shadows at twice the
  // texel) and the one after (standing still). A renderer that keeps things must show the same
  // pictures, so nothing stale was kept.
  struct Afresh {
    std::vector<uint8_t> first, still;
  };
  Afresh drawnAfresh(const RobotInstance& rb) {
    Render fresh(*gl, *camera);
    fresh.show = render->show;
    fresh.theme = render->theme;
    Afresh a;
    a.first = shot(fresh, RenderQuality::fast, rb);
    a.still = shot(fresh, RenderQuality::fast, rb);
    return a;
  }

  void isoView() {
    camera->az = -0.8;
    camera->el = 0.45;
    camera->radius = 1.6;
    camera->target = {0.1, 0, 0.25};
  }

  Engine e;
};

// The frame in 4 × 4 pixel blocks, each the mean of its pixels: two ways of smoothing an edge give
// about the same coverage of each block, a shape drawn a pixel off does not.
std::vector<double> blocks(const std::vector<uint8_t>& rgb, int w, int h) {
  std::vector<double> out(static_cast<size_t>(w / 4) * (h / 4) * 3);
  for (int y = 0; y < h / 4 * 4; ++y)
    for (int x = 0; x < w / 4 * 4; ++x)
      for (int k = 0; k < 3; ++k) out[((y / 4) * (w / 4) + x / 4) * 3 + k] += rgb[(static_cast<size_t>(y) * w + x) * 3 + k] / 16.0;
  return out;
}

struct Difference {
  double mean = 0;  // mean absolute difference per channel, 0…255
  double worst = 0;
};

Difference compare(const std::vector<double>& a, const std::vector<double>& b) {
  Difference d;
  for (size_t i = 0; i < a.size(); ++i) {
    d.mean += std::abs(a[i] - b[i]);
    d.worst = std::max(d.worst, std::abs(a[i] - b[i]));
  }
  d.mean /= static_cast<double>(a.size());
  return d;
}

TEST_F(Quality, FastDrawsTheStationWhereHighDoes) {
  auto rb = mx58();
  ASSERT_TRUE(rb);
  AddOptions o;
  o.xyz = V3{0.45, 0.25, 0.05};
  e.sceneObjs.add("box", o);
  o.xyz = V3{-0.3, 0.35, 0.08};
  e.sceneObjs.add("sphere", o);
  isoView();
  // The grid's one-pixel lines are smoothed the least alike; its fading has a test of its own.
  render->show.grid = false;
  const std::vector<uint8_t> high = shot(*render, RenderQuality::high, *rb);
  EXPECT_EQ(render->sceneBuffer().samples(), std::min(SceneBuffer::HIGH_SAMPLES, maxTargetSamples()));
  // The first frame (shadows at twice the texel, as while things move) and the one standing still.
  const std::vector<uint8_t> moving = shot(*render, RenderQuality::fast, *rb);
  const std::vector<uint8_t> fast = shot(*render, RenderQuality::fast, *rb);
  EXPECT_TRUE(render->sceneBuffer().smoothed());
  EXPECT_EQ(render->sceneBuffer().samples(), 0);
  // Only edges differ (how each smooths them), and the shadow's outline by a texel. The same frame
  // drawn one pixel to the side differs by a mean of 2 and a worst block of 60.
  for (const auto* frame : {&moving, &fast}) {
    const Difference d = compare(blocks(high, W, H), blocks(*frame, W, H));
    const char* which = frame == &fast ? "standing still" : "first frame";
    EXPECT_LT(d.mean, 1) << which << ": mean difference of a block's channel";
    EXPECT_LT(d.worst, 45) << which << ": the block farthest apart";
  }
  // The robot covers the same pixels.
  const Rgb bg = background();
  size_t highCover = 0, fastCover = 0;
  for (size_t i = 0; i < high.size(); i += 3) {
    auto covered = [&](const std::vector<uint8_t>& p) { return std::abs(p[i] / 255.0 - bg[0]) > 0.3; };
    highCover += covered(high);
    fastCover += covered(fast);
  }
  EXPECT_GT(highCover, static_cast<size_t>(W * H / 20));
  EXPECT_NEAR(static_cast<double>(fastCover), static_cast<double>(highCover), highCover * 0.02);
}

// The fast quality leaves out the far sides of closed meshes: a mesh wound inside out, and one open
// at the top (whose inside shows), must still look as in high, shadows included.
TEST_F(Quality, MeshesWoundEitherWayOrOpenLookAsInHigh) {
  const std::vector<float> box = boxSoup({0.2, -0.15, 0}, {0.5, 0.15, 0.25});
  struct Case {
    const char* what;
    std::vector<float> soup;
  };
  const Case cases[] = {
      {"closed, wound outward", box},
      {"closed, inside out", turnedOver(box)},
      {"open at the top", boxSoup({0.2, -0.15, 0}, {0.5, 0.15, 0.25}, false)},
      {"open at the top, inside out", turnedOver(boxSoup({0.2, -0.15, 0}, {0.5, 0.15, 0.25}, false))},
  };
  render->show.grid = false;
  camera->az = -0.6;
  camera->el = 0.9;
  camera->radius = 1.3;
  camera->target = {0.35, 0, 0.1};
  for (const Case& c : cases) {
    // A mesh file of its own for each: the loader keeps meshes by name.
    const std::string mesh = std::string(c.what) + ".stl";
    auto files = std::make_shared<FileSet>();
    files->add("box/urdf/box.urdf", FileSet::Entry::text(R"(<robot name="box"><link name="base"><visual><geometry>
      <mesh filename="../meshes/)" + mesh + R"("/></geometry><material name="grey"><color rgba="0.6 0.62 0.65 1"/>
      </material></visual></link></robot>)"));
    files->add("box/meshes/" + mesh, FileSet::Entry::bytes(binaryStl(c.soup)));
    auto rb = awaitRobot(executor, [&](RobotReady ready) {
      loader.buildFromFiles(files, "box/urdf/box.urdf", {}, nullptr, std::move(ready));
    });
    ASSERT_TRUE(rb && rb->missing.empty()) << c.what;
    const std::vector<uint8_t> high = shot(*render, RenderQuality::high, *rb);
    const std::vector<uint8_t> fast = shot(*render, RenderQuality::fast, *rb);
    const Difference d = compare(blocks(high, W, H), blocks(fast, W, H));
    EXPECT_LT(d.mean, 1) << c.what;
    EXPECT_LT(d.worst, 45) << c.what;
  }
}

TEST_F(Quality, TheShadowTextureIsDrawnAgainExactlyWhenSomethingThatCastsChanges) {
  auto rb = robotFromUrdf(kRedCubeArmUrdf);
  ASSERT_TRUE(rb);
  AddOptions o;
  o.xyz = V3{-0.3, 0.2, 0.1};
  SceneObject& part = e.sceneObjs.add("box", o);
  isoView();
  render->show.grid = false;
  shot(*render, RenderQuality::fast, *rb);
  shot(*render, RenderQuality::fast, *rb);
  ASSERT_EQ(render->floorShadows().textureDraws(), 2) << "a first drawing, then one at the full texel";
  struct Case {
    const char* what;
    std::function<void()> change;
    bool redraws;  // twice: in the frame after the change, and at the full texel in the next one
  };
  const Case cases[] = {
      {"nothing moved", [] {}, false},
      {"the camera orbits", [&] { camera->az += 0.4; }, false},
      {"the joint turns", [&] { rb->q = {0.6}; }, true},
      {"the part moves", [&] { part.xyz.y -= 0.15; }, true},
      {"the part grows", [&] { part.size.z *= 2; }, true},
      {"the link is hidden", [&] { rb->hidden.insert("arm"); }, true},
      {"the theme darkens the shadow", [&] { render->theme = "dark"; }, true},
      {"the link shows again", [&] { rb->hidden.clear(); }, true},
  };
  for (const Case& c : cases) {
    c.change();
    const Afresh afresh = drawnAfresh(*rb);
    for (int frame = 0; frame < 3; ++frame) {
      const int before = render->floorShadows().textureDraws();
      const std::vector<uint8_t> reused = shot(*render, RenderQuality::fast, *rb);
      EXPECT_EQ(render->floorShadows().textureDraws() - before, c.redraws && frame < 2 ? 1 : 0) << c.what << ", frame " << frame;
      EXPECT_EQ(reused, c.redraws && frame == 0 ? afresh.first : afresh.still) << c.what << ", frame " << frame;
    }
  }
}

TEST_F(Quality, TheFloorIsCopiedWhileNothingOnItChangesAndDrawnAgainWhenSomethingDoes) {
  auto rb = robotFromUrdf(kRedCubeArmUrdf);
  ASSERT_TRUE(rb);
  AddOptions o;
  o.xyz = V3{-0.3, 0.2, 0.1};
  SceneObject& part = e.sceneObjs.add("box", o);
  isoView();
  struct Case {
    const char* what;
    std::function<void()> change;
    bool kept;     // the first frame after the change starts from a kept floor
    bool shadows;  // the change draws the shadow texture again
  };
  const Case cases[] = {
      {"nothing moved", [] {}, true, false},
      {"the camera orbits", [&] { camera->az += 0.4; }, false, false},
      {"the joint turns", [&] { rb->q = {0.6}; }, true, true},
      {"the part moves", [&] { part.xyz.y -= 0.15; }, true, true},
      {"the theme changes", [&] { render->theme = "dark"; }, false, true},
      {"the grid goes", [&] { render->show.grid = false; }, false, false},
      {"the shadows go", [&] { render->show.shadows = false; }, true, false},
      {"both come back", [&] { render->show.grid = render->show.shadows = true; }, false, false},
  };
  for (int i = 0; i < 3; ++i) shot(*render, RenderQuality::fast, *rb);
  for (const Case& c : cases) {
    c.change();
    const Afresh afresh = drawnAfresh(*rb);
    // The first frame after the change; a floor seen twice the same is kept, and the third copies it.
    for (int frame = 0; frame < 3; ++frame) {
      const int before = render->floorLayers().restores();
      const std::vector<uint8_t> drawn = shot(*render, RenderQuality::fast, *rb);
      const int copied = render->floorLayers().restores() - before;
      if (frame == 0) {
        EXPECT_EQ(copied, c.kept ? 1 : 0) << c.what;
      } else if (frame == 2) {
        EXPECT_EQ(copied, 1) << c.what << ", standing still";
      }
      EXPECT_EQ(drawn, c.shadows && frame == 0 ? afresh.first : afresh.still) << c.what << ", frame " << frame;
    }
  }
}

TEST_F(Quality, CastersTooFarApartForTheTextureCastShadowsDrawnAfresh) {
  auto near = robotFromUrdf(kRedCubeArmUrdf);
  auto far = robotFromUrdf(kRedCubeArmUrdf);
  ASSERT_TRUE(near && far);
  far->placement.xyz = {200, 0, 0};
  far->applyPlacement();
  const RobotInstance* others[] = {far.get()};
  RenderRobots robots = solo(near.get());
  robots.others = others;
  render->show.grid = false;
  camera->ortho = true;
  camera->az = -std::numbers::pi / 2;
  camera->el = 1.55;
  camera->radius = 1;
  camera->target = {0, 0, 0};
  render->quality = RenderQuality::fast;
  render->draw({W, H, 1}, robots);
  read();
  EXPECT_EQ(render->floorShadows().textureDraws(), 0);
  // The cube (0.3 … 0.5, -0.1 … 0.1, 0 … 0.2) throws its shadow 0.35 z and 0.5 z toward -X and -Y.
  Rgb shaded = background();
  for (double& v : shaded) v *= 1 - themeColors(render->theme).shadowAlpha;
  expectRgbNear(pixelAt({0.33, -0.12, 0}), shaded, 1.5 / 255, "below the cube");
}

TEST_F(Quality, BothQualitiesSmoothTheEdgesOfASingleSampledFrame) {
  auto rb = robotFromUrdf(kRedCubeArmUrdf);
  ASSERT_TRUE(rb);
  render->show.grid = render->show.shadows = false;
  camera->target = {0.4, 0, 0.1};
  camera->radius = 1.2;
  // Rows through the cube: drawn without smoothing, the pixel where the background ends is either
  // background or the face beyond it; smoothed, some row's edge pixel lies between the two.
  auto smoothedRows = [&] {
    const int centre = static_cast<int>(camera->project({0.4, 0, 0.1}).y);
    const Rgb bg = background();
    int rows = 0;
    for (int y = centre - 10; y <= centre + 10; ++y) {
      int x = 0;
      while (x < W - 4 && std::abs(pixel(x, y)[1] - bg[1]) < 0.02) ++x;
      const Rgb edge = pixel(x, y), face = pixel(x + 3, y);
      rows += std::abs(edge[1] - bg[1]) > 0.04 && std::abs(edge[1] - face[1]) > 0.04;
    }
    return rows;
  };
  for (RenderQuality q : {RenderQuality::high, RenderQuality::fast}) {
    shot(*render, q, *rb);
    EXPECT_GE(smoothedRows(), 5) << qualityName(q);
  }
}

TEST_F(Quality, DrawingOverTheSceneMeetsItsDepthInBothQualities) {
  auto rb = robotFromUrdf(kRedCubeArmUrdf);
  ASSERT_TRUE(rb);
  render->show.grid = render->show.shadows = false;
  camera->az = 0;
  camera->el = 0;
  camera->radius = 1.5;
  camera->target = {0.4, 0, 0.1};
  // Seen from +X: a blue ball inside the cube stays hidden, a green one in front of it shows.
  const V3 inside{0.4, 0.05, 0.1}, before{0.6, -0.05, 0.1};
  render->overScene = [&] {
    render->ball(inside, 0.02, {0.1f, 0.2f, 0.95f}, 1, 0);
    render->ball(before, 0.02, {0.1f, 0.9f, 0.2f}, 1, 0);
  };
  for (RenderQuality q : {RenderQuality::high, RenderQuality::fast}) {
    shot(*render, q, *rb);
    EXPECT_GT(pixelAt(inside)[0], pixelAt(inside)[2] + 0.3) << qualityName(q) << ": the cube's red covers the ball";
    EXPECT_GT(pixelAt(before)[1], pixelAt(before)[0] + 0.3) << qualityName(q) << ": the green ball in front";
  }
}

TEST_F(Quality, TheGridFadesWhereItsLinesCrowdTowardTheHorizon) {
  render->show.shadows = false;
  camera->az = -0.8;
  camera->el = 0.1;
  camera->radius = 3;
  camera->target = {0, 0, 0.3};
  camera->fov = 45;
  // The rows of the floor just below the horizon against rows near the eye: how far the darkest
  // pixel of a row falls below the background.
  auto rowDepth = [&](double distance) {
    const V3 eye = camera->eyeNow(), ahead = V3::normalize(V3{camera->target.x - eye.x, camera->target.y - eye.y, 0});
    const V3 p = V3{eye.x, eye.y, 0} + ahead * distance;
    const int y = static_cast<int>(camera->project(p).y);
    double darkest = 1;
    for (int x = 0; x < W; ++x) darkest = std::min(darkest, pixel(x, y)[1]);
    return background()[1] - darkest;
  };
  for (RenderQuality q : {RenderQuality::high, RenderQuality::fast}) {
    render->quality = q;
    render->draw({W, H, 1}, RenderRobots());
    read();
    EXPECT_GT(rowDepth(2), 0.04) << qualityName(q) << ": lines near the eye";
    EXPECT_LT(rowDepth(16), 0.01) << qualityName(q) << ": the floor 16 m out";
  }
}

}  // namespace
}  // namespace vantor::test
