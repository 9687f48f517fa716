// Work objects and reference frames: lookup by name, attachment to scene objects, the tool
// orientation rules, renaming and deleting; the pose interpolation helpers against closed forms.
#include "engine/motion/frames.h"

#include <gtest/gtest.h>

#include <map>
#include <numbers>

#include "engine/app/engine.h"
#include "engine/core/scripted_dialogs.h"

namespace vantor {
namespace {

constexpr double PI = std::numbers::pi;

void expectMatNear(const M4& a, const M4& b, double tol = 1e-5) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], tol) << "element " << i;
}

// Scene objects as the frames see them: id → world matrix.
struct FakeScene {
  std::map<int, M4> objects;
  void install(Frames& f) {
    f.objectMat = [this](int id) -> std::optional<M4> {
      auto it = objects.find(id);
      if (it == objects.end()) return std::nullopt;
      return it->second;
    };
  }
};

TEST(PoseHelpers, SlerpMatAndRotAngleAgainstClosedForms) {
  M4 A = poseMat({0.1, 0.2, 0.3}, {0, 0, 0.2});
  M4 B = poseMat({0.5, -0.2, 0.7}, {0, 0, 1.2});
  expectMatNear(slerpMat(A, B, 0), A);
  expectMatNear(slerpMat(A, B, 1), B);
  // About one axis the slerp is the linear blend of the angle.
  expectMatNear(slerpMat(A, B, 0.25), poseMat({0.2, 0.1, 0.4}, {0, 0, 0.45}));
  EXPECT_NEAR(rotAngle(A, A), 0, 1e-6);
  EXPECT_NEAR(rotAngle(A, B), 1.0, 1e-5);
  // A tilt and a turn compose to the angle of their product's rotation: cos θ = (trace − 1) / 2.
  M4 C = poseMat({}, {0.4, -0.3, 0.9});
  M4 R = C * matT(rpyToMat({0.1, 0.2, -0.3}));
  double trace = R.at(0, 0) + R.at(1, 1) + R.at(2, 2);
  EXPECT_NEAR(rotAngle(rpyToMat({0.1, 0.2, -0.3}), C), std::acos((trace - 1) / 2), 1e-5);
}

TEST(Frames, WobjResolvesByNameWithoutRegardToCase) {
  Engine e;
  Frames& f = e.frames;
  f.user.push_back({.name = "Table", .xyz = {0.4, 0, 0.1}});
  for (const char* n : {"", "wobj0", "WOBJ0", "Wobj0"}) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(f.wobj(n));
    expectMatNear(*f.wobj(n), M4::identity());
  }
  ASSERT_TRUE(f.wobj("TABLE"));
  expectMatNear(*f.wobj("TABLE"), M4::translate(0.4, 0, 0.1));
  EXPECT_FALSE(f.wobj("wobj1"));
  EXPECT_EQ(f.byName("table"), &f.user[0]);
}

TEST(Frames, AttachedWorkObjectRidesOnItsObject) {
  Engine e;
  Frames& f = e.frames;
  FakeScene scene;
  scene.install(f);
  scene.objects[7] = poseMat({0.5, 0.1, 0.2}, {0, 0, 0.3});
  f.user.push_back({.name = "wobj1", .xyz = {0.6, 0.2, 0.25}, .rpy = {0.1, 0, 0.5}});
  WorkObject& u = f.user[0];
  const M4 world = f.wobjMat(u);

  f.attach(u, 7);
  EXPECT_EQ(f.objOf(u), 7);
  expectMatNear(f.wobjMat(u), world);

  // Moving the object carries the frame rigidly; the stored world pose stays that of the last setPose.
  M4 move = poseMat({-0.2, 0.3, 0}, {0, 0, 0.8});
  scene.objects[7] = move * scene.objects[7];
  expectMatNear(f.wobjMat(u), move * world);
  expectMatNear(poseMat(u.xyz, u.rpy), world);

  // Detaching keeps where it is now.
  M4 now = f.wobjMat(u);
  f.attach(u, std::nullopt);
  EXPECT_FALSE(u.attach);
  expectMatNear(f.wobjMat(u), now);

  // An object that has gone leaves the frame at its stored pose.
  f.attach(u, 7);
  scene.objects.erase(7);
  EXPECT_FALSE(f.objOf(u));
  expectMatNear(f.wobjMat(u), now);
}

TEST(Frames, ConveyorWorkObjectTakesTheTrackingFrame) {
  Engine e;
  Frames& f = e.frames;
  f.user.push_back({.name = "cnv1", .xyz = {1, 0, 0}, .conv = 3});
  expectMatNear(f.wobjMat(f.user[0]), M4::translate(1, 0, 0));
  f.conveyorFrame = [](const WorkObject& u) -> std::optional<M4> {
    if (u.conv == 3) return M4::translate(0, 2, 0);
    return std::nullopt;
  };
  expectMatNear(f.wobjMat(f.user[0]), M4::translate(0, 2, 0));
}

TEST(Frames, WorldToolOrientationStaysAsTaught) {
  Engine e;
  Frames& f = e.frames;
  // Taught while the work object was turned 90° about Z; now it is turned back.
  WorkObject u{.name = "w", .tool = WobjTool::world};
  const V3 wref{0, 0, PI / 2};
  const V3 targetRpy{PI, 0, 0.2};
  const M4 W = M4::identity();
  const M4 taught = rpyToMat(wref) * rpyToMat(targetRpy);

  EXPECT_FALSE(f.toolRot(nullptr, W, targetRpy, wref));
  u.tool = WobjTool::turns;
  EXPECT_FALSE(f.toolRot(&u, W, targetRpy, wref));

  u.tool = WobjTool::world;
  ASSERT_TRUE(f.toolRot(&u, W, targetRpy, wref));
  expectMatNear(*f.toolRot(&u, W, targetRpy, wref), taught);

  u.toolYaw = true;
  expectMatNear(*f.toolRot(&u, W, targetRpy, wref), M4::rotateZ(-PI / 2) * taught);

  // Without wref the work object's own stored rotation stands in.
  u.toolYaw = false;
  u.rpy = {0, 0, 0.4};
  expectMatNear(*f.toolRot(&u, W, targetRpy, std::nullopt), rpyToMat(u.rpy) * rpyToMat(targetRpy));

  // Custom: one orientation, straight down by default; with toolYaw it follows the frame's heading.
  u.tool = WobjTool::custom;
  expectMatNear(*f.toolRot(&u, M4::rotateZ(0.7), targetRpy, wref), rpyToMat({PI, 0, 0}));
  u.toolYaw = true;
  expectMatNear(*f.toolRot(&u, M4::rotateZ(0.7), targetRpy, wref), M4::rotateZ(0.7) * rpyToMat({PI, 0, 0}));
}

TEST(Frames, HeadingFallsBackToTheYAxisWhenXPointsUp) {
  EXPECT_NEAR(heading(M4::rotateZ(0.7)), 0.7, 1e-6);
  // X straight up: Y gives the heading, less 90°.
  M4 up = M4::rotateZ(0.7) * M4::rotateY(-PI / 2);
  ASSERT_NEAR(up.at(2, 0), 1, 1e-6);
  EXPECT_NEAR(heading(up), 0.7, 1e-6);
}

TEST(Frames, ReferenceFrameNamesLabelsAndMatrices) {
  Engine e;
  Frames& f = e.frames;
  f.user.push_back({.name = "wobj1", .xyz = {0, 0.3, 0}});
  f.user.push_back({.name = "wobj3"});
  EXPECT_EQ(f.list(), (std::vector<std::string>{"world", "base", "tool", "user:0", "user:1"}));
  EXPECT_EQ(f.nextName(), "wobj2");
  struct Case {
    const char* name;
    const char* label;
  };
  for (Case c : {Case{"world", "World"}, {"base", "Base"}, {"tool", "Tool"}, {"user:1", "wobj3"}, {"user:9", "user"},
                 {"other", "other"}}) {
    EXPECT_EQ(f.label(c.name), c.label) << c.name;
  }
  expectMatNear(f.mat("user:0", nullptr), M4::translate(0, 0.3, 0));
  for (const char* n : {"world", "base", "tool", "user:9", "user:x", "nonsense"})
    expectMatNear(f.mat(n, nullptr), M4::identity());
}

TEST(Frames, RenameRefusesBadNamesAndTellsThePrograms) {
  Engine e;
  Frames& f = e.frames;
  f.user.push_back({.name = "wobj1"});
  f.user.push_back({.name = "wobj2"});
  std::vector<std::pair<std::string, std::string>> told;
  f.renamed = [&](const std::string& a, const std::string& b) { told.emplace_back(a, b); };
  for (const char* bad : {"", "has space", "WOBJ2", "wobj0", "Wobj0"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(f.rename(0, bad));
    EXPECT_EQ(f.user[0].name, "wobj1");
    ASSERT_FALSE(e.toast.items().empty());
    EXPECT_EQ(e.toast.items().back().text, "Use a unique name without spaces");
  }
  EXPECT_TRUE(told.empty());
  EXPECT_TRUE(f.rename(0, "Fixture"));
  EXPECT_TRUE(f.rename(0, "FIXTURE"));  // its own name in another case is no clash
  EXPECT_EQ(told, (std::vector<std::pair<std::string, std::string>>{{"wobj1", "Fixture"}, {"Fixture", "FIXTURE"}}));
}

TEST(Frames, RenameInProgramTextIsWholeWordAnyCase) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (Case c : {Case{"movel p1, v=100, wobj=Table", "movel p1, v=100, wobj=Fix"},
                 {"movel p1, WOBJ = table\nmovej p2, wobj=table", "movel p1, WOBJ = Fix\nmovej p2, wobj=Fix"},
                 {"movel p1, wobj=table2", "movel p1, wobj=table2"},
                 {"movel p1, mywobj=table", "movel p1, mywobj=table"},
                 {"# table wobj=table", "# table wobj=Fix"}}) {
    EXPECT_EQ(renameWobjInText(c.in, "table", "Fix"), c.out) << c.in;
  }
}

TEST(Frames, DeleteAsksWhenTargetsAreTaughtAndKeepsTheActiveFrame) {
  ScriptedDialogs dialogs;
  Engine e({.dialogs = &dialogs});
  Frames& f = e.frames;
  for (const char* n : {"a", "b", "c"}) f.user.push_back({.name = n});
  f.targetsIn = [](const std::string& n) { return n == "b" ? 2 : 0; };

  f.active = "user:2";
  f.remove(0);  // nothing taught in it: no question
  EXPECT_TRUE(dialogs.questions().empty());
  ASSERT_EQ(f.user.size(), 2u);
  EXPECT_EQ(f.active, "user:1");
  EXPECT_EQ(f.label(f.active), "c");

  dialogs.scriptConfirm(false);
  bool deleted = true;
  f.remove(0, [&](bool ok) { deleted = ok; });
  ASSERT_EQ(dialogs.questions().size(), 1u);
  EXPECT_EQ(dialogs.questions()[0].title, "Delete work object");
  EXPECT_NE(dialogs.questions()[0].text.find('2'), std::string::npos);
  EXPECT_NE(dialogs.questions()[0].text.find("Delete it anyway?"), std::string::npos);
  EXPECT_FALSE(deleted);
  EXPECT_EQ(f.user.size(), 2u);

  dialogs.scriptConfirm(true);
  f.active = "user:0";
  f.remove(0, [&](bool ok) { deleted = ok; });
  EXPECT_TRUE(deleted);
  ASSERT_EQ(f.user.size(), 1u);
  EXPECT_EQ(f.user[0].name, "c");
  EXPECT_EQ(f.active, "world");
  // Targets taught in "b" are out of reach until a work object of that name exists again.
  EXPECT_FALSE(f.wobj("b"));
}

}  // namespace
}  // namespace vantor
