#pragma once
// Drawing tests: an offscreen GL target with the graphics core, a camera and a renderer; robots
// made from URDF text; the LIT shading written out on the CPU as the closed form to compare with.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/error.h"
#include "engine/core/queue_executor.h"
#include "engine/render/camera.h"
#include "engine/render/gl_core.h"
#include "engine/render/offscreen.h"
#include "engine/render/render.h"
#include "engine/robot/robot_load.h"
#include "support/machine_inputs.h"
#include "support/robot_load_support.h"

namespace vantor::test {

// One revolute joint about Z carrying a 0.2 m red cube centred 0.4 m out and 0.1 m up.
inline constexpr const char* kRedCubeArmUrdf = R"(<?xml version="1.0"?>
<robot name="arm">
  <material name="red"><color rgba="0.8 0.2 0.1 1"/></material>
  <link name="base"/>
  <joint name="j1" type="revolute"><parent link="base"/><child link="arm"/><axis xyz="0 0 1"/>
    <limit lower="-3" upper="3" effort="1" velocity="1"/></joint>
  <link name="arm"><visual><origin xyz="0.4 0 0.1"/><geometry><box size="0.2 0.2 0.2"/></geometry>
    <material name="red"/></visual></link>
</robot>
)";

using Rgb = std::array<double, 3>;  // 0…1

// The box lo … hi as a plain triangle list, counter-clockwise seen from outside, each face's
// corners its own (as mesh loaders give them); without the top face (+Z) when lid is false.
inline std::vector<float> boxSoup(const V3& lo, const V3& hi, bool lid = true) {
  auto corner = [&](int k) { return V3{k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z}; };
  const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {3, 2, 6, 7}, {1, 3, 7, 5}, {0, 4, 6, 2}};
  std::vector<float> out;
  for (int f = 0; f < 6; ++f) {
    if (!lid && f == 1) continue;
    for (int k : {faces[f][0], faces[f][1], faces[f][2], faces[f][0], faces[f][2], faces[f][3]}) {
      const V3 p = corner(k);
      out.insert(out.end(), {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
    }
  }
  return out;
}

// The triangles of a list wound the other way.
inline std::vector<float> turnedOver(std::vector<float> soup) {
  for (size_t t = 0; t + 8 < soup.size(); t += 9)
    for (int k = 0; k < 3; ++k) std::swap(soup[t + 3 + k], soup[t + 6 + k]);
  return soup;
}

// The colour LIT gives a surface point W with unit normal N facing the eye E.
inline Rgb litShade(V3 N, const V3& W, const V3& E, const Scene& s, const Rgb& C, double rough, double metal) {
  V3 V = V3::normalize(E - W);
  if (V3::dot(N, V) < 0) N = -N;
  V3 L = V3::normalize(-s.light), H = V3::normalize(L + V);
  double w = std::pow(0.5 * V3::dot(N, L) + 0.5, 2);
  double specular = std::pow(std::max(V3::dot(N, H), 0.0), 12 + 108 * (1 - rough)) * (0.18 + 0.52 * metal);
  double h = 0.5 * N.z + 0.5;
  double rim = std::pow(1 - std::max(V3::dot(N, V), 0.0), 3) * 0.12;
  Rgb out;
  for (int k = 0; k < 3; ++k) {
    double S = (1 - metal) + metal * C[k];
    double c = s.amb[k] * (0.6 + 0.4 * h) * C[k] + 0.85 * w * C[k] + S * specular + rim;
    out[k] = std::clamp(c, 0.0, 1.0);
  }
  return out;
}

class GlTest : public ::testing::Test {
public:
  static constexpr int W = 320, H = 240;

  void SetUp() override {
    if (!openTarget(GlApi::gles)) VANTOR_SKIP_ABSENT(noContext);
    startDrawing();
  }

  // The offscreen target on a context of api; false where this machine cannot make one, with the
  // reason in noContext.
  bool openTarget(GlApi api) {
    try {
      target = std::make_unique<Offscreen>(api);
      target->resize(W, H);
      return true;
    } catch (const Error& e) {
      noContext = std::string("no offscreen GL context on this machine: ") + e.what();
      return false;
    }
  }

  // The graphics core, camera and renderer on the open target.
  void startDrawing() {
    gl = std::make_unique<GlCore>([this](const std::string& line) { glLog += line + "\n"; });
    ASSERT_TRUE(gl->ready()) << glLog;
    camera = std::make_unique<Camera>(clock);
    render = std::make_unique<Render>(*gl, *camera);
    // What is drawn is checked on the multisampled frame drawn straight into the target, which also
    // keeps the scene's depth for the drawing the tests add after it; the fast quality (the default
    // on a software rasteriser) has tests of its own.
    render->quality = RenderQuality::high;
  }

  void TearDown() override {
    render.reset();
    gl.reset();
    target.reset();
  }

  static RenderRobots solo(const RobotInstance* active, bool hidden = false) {
    RenderRobots r;
    r.active = active;
    r.activeHidden = hidden;
    return r;
  }

  // A frame of the renderer; read() fetches its pixels.
  void frame(const RenderRobots& robots = RenderRobots()) { render->draw({W, H, 1}, robots); }
  void read() { target->readPixels(pixels, 3); }

  Rgb pixel(int x, int y) const {
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * W + x) * 3];
    return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0};
  }
  // The pixel under a world point.
  Rgb pixelAt(const V3& p) const {
    ScreenPoint s = camera->project(p);
    return pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }

  Rgb background() const {
    const Theme& t = themeColors(render->theme);
    return {t.background[0], t.background[1], t.background[2]};
  }

  // A robot built from URDF text through the load pipeline (primitive visuals need no files).
  std::unique_ptr<RobotInstance> robotFromUrdf(const std::string& urdf) {
    auto files = std::make_shared<FileSet>();
    files->add("r.urdf", FileSet::Entry::text(urdf));
    return awaitRobot(executor, [&](RobotReady ready) {
      loader.buildFromFiles(files, "r.urdf", {}, nullptr, std::move(ready));
    });
  }

  Clock clock;
  QueueExecutor executor;
  RobotLoader loader{executor, nullptr, AssetsFolder::find(), 1};
  std::unique_ptr<Offscreen> target;
  std::unique_ptr<GlCore> gl;
  std::unique_ptr<Camera> camera;
  std::unique_ptr<Render> render;
  std::string glLog, noContext;
  std::vector<uint8_t> pixels;
};

inline void expectRgbNear(const Rgb& got, const Rgb& want, double tol, const std::string& what) {
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(got[k], want[k], tol) << what << " channel " << k << ": got (" << got[0] << ", " << got[1] << ", "
                                      << got[2] << "), want (" << want[0] << ", " << want[1] << ", " << want[2] << ")";
}

}  // namespace vantor::test
