// The safety monitor on the built-in MX58, driven through the controller's frames with a fixed dt:
// planes against the spheres and the exact tool point, allowed pairs, scene objects and the hand,
// recovery after Reset, speed and torque limits, and the sphere model against an independent account
// (poses from the joint origins, contact by testing every pair).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/app/engine.h"
#include "engine/core/number_format.h"
#include "engine/core/pose.h"
#include "engine/core/units.h"
#include "engine/motion/safety.h"
#include "engine/motion/safety_panel.h"
#include "support/alloc_counter.h"
#include "support/ctl_robots.h"
#include "support/safety_reference.h"

namespace vantor {
namespace {

constexpr double dt = 0.01;

// The lowest height a plane of normal +Z may have before one of the link's spheres counts as
// crossing it: min over its spheres of c.z − 0.6 r.
double crossingHeight(const std::vector<Sphere>& S) {
  double h = 1e9;
  for (const Sphere& s : S) h = std::min(h, s.c.z - 0.6 * s.r);
  return h;
}

int segOf(const RobotInstance& rb, const std::string& link) { return rb.dyn->linkSeg[rb.kin->linkIndex(link)]; }

AddOptions at(const V3& xyz, double size = 0.04, std::string name = {}) {
  AddOptions o;
  o.xyz = xyz;
  o.size = V3{size, size, size};
  if (!name.empty()) o.name = std::move(name);
  return o;
}

void attachAt(Engine& e, RobotInstance& rb, const std::vector<double>& q) {
  rb.q = q;
  e.ctl.attach(&rb);
}

struct Mx58Safety : ::testing::Test {
  void SetUp() override {
    rb = test::loadMx58();
    ASSERT_TRUE(rb);
    e.ctl.attach(rb.get());
    e.ctl.override = 1;
  }
  void servo(std::vector<double> q, double seconds) {
    e.ctl.servoJoints(q);
    test::runFor(e.ctl, seconds, dt);
  }
  std::vector<double> homeWith(int d, double v) const {
    std::vector<double> q = rb->home;
    q[d] = v;
    return q;
  }
  std::string fault() const { return e.ctl.fault ? e.ctl.fault->msg : ""; }

  Engine e;
  std::unique_ptr<RobotInstance> rb;
};

// ---- the sphere model

TEST(SphereSets, BoundOfAListAndOfNone) {
  Sphere none = boundOf({});
  EXPECT_EQ(none.r, -1);
  EXPECT_EQ(none.c, (V3{0, 0, 0}));
  std::vector<Sphere> two{{{0, 0, 0}, 0.1}, {{1, 0, 0}, 0.2}};
  Sphere b = boundOf(two);
  EXPECT_NEAR(b.c.x, 0.5, 1e-12);
  EXPECT_NEAR(b.r, 0.7, 1e-12);  // the far side of the larger sphere
}

TEST(SphereSets, TouchAgreesWithTestingEveryPair) {
  // Two unit spheres: contact below 2 − margin − 0.3.
  struct Row {
    double d, margin;
    bool touch;
  };
  for (Row r : {Row{1.69, 0, true}, Row{1.71, 0, false}, Row{1.69, 0.002, true}, Row{1.699, 0.002, false}}) {
    SphereSet A({{{0, 0, 0}, 1}}), B({{{r.d, 0, 0}, 1}});
    EXPECT_EQ(touch(A, B, r.margin), r.touch) << r.d << " " << r.margin;
  }
  // Random clusters: the bound rejections never change the answer of the full pairwise test.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1, 1), ur(0.01, 0.15);
  int touching = 0;
  for (int trial = 0; trial < 400; ++trial) {
    auto cluster = [&](V3 at) {
      // Now and then more spheres than the contact test gathers at once.
      std::vector<Sphere> S(trial % 50 == 0 ? 600 : 1 + rng() % 12);
      double scale = S.size() > 100 ? 0.1 : 1;
      for (Sphere& s : S) s = {V3::add(at, V3{0.2 * u(rng), 0.2 * u(rng), 0.2 * u(rng)}), scale * ur(rng)};
      return S;
    };
    std::vector<Sphere> a = cluster({0, 0, 0}), b = cluster({0.5 * u(rng), 0.5 * u(rng), 0.2 * u(rng)});
    bool truth = test::refTouch(a, b, 0.002);
    touching += truth;
    EXPECT_EQ(touch(SphereSet(a), SphereSet(b), 0.002), truth) << trial;
  }
  EXPECT_GT(touching, 40);
  EXPECT_LT(touching, 360);
  EXPECT_FALSE(touch(SphereSet(), SphereSet({{{0, 0, 0}, 1}})));
}

TEST_F(Mx58Safety, SpheresSitOnTheLinksAtAnyJoints) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-1.2, 1.2);
  std::vector<double> q = rb->home;
  for (double& v : q) v += u(rng);
  auto truth = test::refSpheres(*rb, q);
  WorldSpheres w = e.safety.spheresAt(*rb, q);
  ASSERT_EQ(w.links.size(), truth.size());
  EXPECT_EQ(e.safety.links.size(), truth.size());
  for (const LinkSpheres& l : w.links) {
    const auto& ref = truth.at(l.link);
    ASSERT_EQ(l.set.spheres().size(), ref.size()) << l.link;
    for (size_t i = 0; i < ref.size(); ++i) EXPECT_LT(V3::dist(l.set.spheres()[i].c, ref[i].c), 1e-5) << l.link;
    EXPECT_EQ(l.set.bound().r, boundOf(l.set.spheres()).r);
    EXPECT_EQ(l.seg, segOf(*rb, l.link));
  }

  // Another robot of the station: its hidden links are left out, and links a fitted tool removed.
  auto other = test::loadMx58();
  ASSERT_TRUE(other);
  other->hidden.insert("motor_3_link_1");
  e.safety.tool.removed = [](const RobotInstance&, std::string_view link) { return link == "gripper_left_v0_1"; };
  WorldSpheres w2 = e.safety.spheresAt(*other, q);
  EXPECT_EQ(w2.links.size(), truth.size() - 2);
  EXPECT_FALSE(w2.find("motor_3_link_1"));
  EXPECT_FALSE(w2.find("gripper_left_v0_1"));
  ASSERT_TRUE(w2.find("motor_4_link_1"));
  // The fleet places every robot each frame: refilling the same sets allocates nothing.
  EXPECT_EQ(test::countAllocations([&] { e.safety.spheresAt(*other, rb->home, w2); }), 0);
  EXPECT_EQ(w2.links.size(), truth.size() - 2);
  // The active robot's monitored links keep hidden links; a rebuilt monitor drops removed ones.
  e.safety.build(*rb);
  EXPECT_EQ(e.safety.links.size(), truth.size() - 1);
}

// ---- planes and the tool point

TEST_F(Mx58Safety, TheFloorStopsTheArmAboveTheFirstLinkButNeverTheBase) {
  auto truth = test::refSpheres(*rb, rb->home);
  double base = crossingHeight(truth.at("base_link")), first = crossingHeight(truth.at("motor_1_link_1"));
  // The lowest link the planes watch, and the height at which it starts to cross.
  std::string lowest;
  double watched = 1e9;
  for (const auto& [link, S] : truth)
    if (segOf(*rb, link) >= 1 && crossingHeight(S) < watched) watched = crossingHeight(S), lowest = link;
  ASSERT_LT(base, watched);
  ASSERT_LT(first, watched);
  struct Row {
    double z;
    std::string msg;
  };
  for (Row r : {Row{0, ""}, Row{base + 0.001, ""}, Row{std::max(base, first) + 0.0005, ""}, Row{watched - 0.0005, ""},
                Row{watched + 0.0005, lowest + " crosses Floor"}}) {
    e.ctl.attach(rb.get());
    e.safety.planes[0].p = {0, 0, r.z};
    test::runFor(e.ctl, 0.05, dt);
    EXPECT_EQ(fault(), r.msg) << r.z;
    EXPECT_EQ(e.ctl.state, r.msg.empty() ? CtlState::idle : CtlState::stopped) << r.z;
    if (!r.msg.empty()) {
      EXPECT_TRUE(e.safety.hitLinks.contains(lowest));
    }
  }
}

TEST_F(Mx58Safety, AWristDippingIntoTheFloorStopsOnTheFrameItCrosses) {
  std::vector<double> before;
  e.ctl.servoJoints(homeWith(1, -0.6));  // the shoulder tips forward and the hand goes down
  for (int i = 0; i < 100 && e.ctl.state != CtlState::stopped; ++i) {
    before = rb->q;
    e.ctl.update(dt);
  }
  ASSERT_EQ(e.ctl.state, CtlState::stopped);
  auto lowAt = [&](const std::vector<double>& q) {
    std::string first;
    const auto spheres = test::refSpheres(*rb, q);
    for (const std::string& link : e.safety.links)
      if (segOf(*rb, link) >= 1 && crossingHeight(spheres.at(link)) < 0 && first.empty()) first = link;
    return first;
  };
  const std::string link = lowAt(rb->q);
  ASSERT_FALSE(link.empty());
  EXPECT_EQ(fault(), link + " crosses Floor");
  EXPECT_GE(segOf(*rb, link), 3);  // a wrist or hand link
  EXPECT_EQ(lowAt(before), "");
  EXPECT_EQ(e.ctl.fault->hits, e.safety.hits);
}

TEST_F(Mx58Safety, TheToolPointIsCheckedExactlyAgainstPlanesAndTheBox) {
  // A stylus 0.12 m past the gripper's tool point: the spheres stop far short of its tip.
  M4 stylus = rb->toolMat() * M4::translate(0, 0, 0.12);
  rb->tool.xyz = M4::getTranslation(stylus);
  rb->tool.rpy = matToRpy(stylus);
  std::map<std::string, M4> poses = test::linkPoses(*rb->model, test::jointMap(*rb, rb->home), rb->kin->placement);
  const V3 tip = M4::getTranslation(poses.at(rb->kin->group.tip) * stylus);
  auto truth = test::refSpheres(*rb, rb->home);
  for (const auto& [link, S] : truth)
    if (segOf(*rb, link) >= 1) {
      ASSERT_GT(crossingHeight(S), tip.z + 0.001) << link;
    }
  struct Row {
    double above;  // the plane's height over the tip
    bool box;
    std::string msg;
  };
  for (Row r : {Row{0.0004, false, ""}, Row{0.001, false, "TCP crosses Floor"},
                Row{-0.01, true, "TCP left the workspace box"}}) {
    e.ctl.attach(rb.get());
    e.safety.planes[0].p = {0, 0, tip.z + r.above};
    e.safety.box = {r.box, {-0.6, -0.6, tip.z + 0.001}, {0.6, 0.6, 0.9}};
    test::runFor(e.ctl, 0.05, dt);
    EXPECT_EQ(fault(), r.msg) << r.above;
    EXPECT_EQ(e.safety.hitLinks.contains(rb->kin->group.tip), r.msg == "TCP crosses Floor") << r.above;
  }
}

TEST_F(Mx58Safety, AFittedPointerStopsInsideAnObstacleButAHandMayReachIntoAPart) {
  const V3 t = M4::getTranslation(rb->tcp());
  SceneObject& box = e.sceneObjs.add("box", at({t.x, t.y, t.z - 0.0245}, 0.05, "block"));
  e.safety.planes.clear();
  e.safety.tool.fitted = [](const RobotInstance&) { return true; };
  struct Row {
    bool fixed, hand;
    std::string msg;
  };
  for (Row r : {Row{true, false, "tool tip inside block"}, Row{false, false, "tool tip inside block"},
                Row{true, true, "tool tip inside block"}, Row{false, true, ""}}) {
    box.fixed = r.fixed;
    e.ctl.toolGrip.isHand = [hand = r.hand](RobotInstance&) { return hand; };
    e.safety.check();
    EXPECT_EQ(e.safety.hits.empty() ? "" : e.safety.hits.front(), r.msg) << r.fixed << r.hand;
  }
  // 0.4 mm deep is within the tolerance.
  box.fixed = true;
  box.xyz.z = t.z - 0.0254;
  e.safety.check();
  EXPECT_TRUE(e.safety.hits.empty());
}

// ---- links against links

TEST_F(Mx58Safety, LinksTouchingAtHomeAreAllowedAndNeverStop) {
  // Elbow folded and wrist turned in: the wrist touches the first link.
  std::vector<double> folded = rb->home;
  folded[2] = -2.77;
  folded[4] = -1.43;
  auto truth = test::refSpheres(*rb, folded);
  ASSERT_TRUE(test::refTouch(truth.at("motor_1_link_1"), truth.at("motor_5_link_1"), 0.002));
  ASSERT_GE(std::abs(segOf(*rb, "motor_1_link_1") - segOf(*rb, "motor_5_link_1")), 2);
  e.safety.planes.clear();
  // Attached with the ordinary home, the fold is a collision.
  attachAt(e, *rb, folded);
  test::runFor(e.ctl, 0.05, dt);
  EXPECT_EQ(fault(), "self-collision motor_1_link_1 ↔ motor_5_link_1");
  EXPECT_TRUE(e.safety.hitLinks.contains("motor_5_link_1"));
  // With the fold as home, the touching pair is allowed, and so is every pair that touches there.
  rb->home = folded;
  attachAt(e, *rb, folded);
  EXPECT_TRUE(e.safety.acm.contains("motor_1_link_1|motor_5_link_1"));
  for (const auto& [a, A] : truth)
    for (const auto& [b, B] : truth)
      if (a < b && test::refTouch(A, B, 0)) {
        EXPECT_TRUE(e.safety.acm.contains(a + "|" + b)) << a << " " << b;
      }
  test::runFor(e.ctl, 0.5, dt);
  EXPECT_EQ(e.ctl.state, CtlState::idle);
  EXPECT_TRUE(e.safety.hits.empty());
}

TEST_F(Mx58Safety, AfterResetInContactTheArmMovesOutAndAFreshContactStopsAgain) {
  e.safety.planes.clear();
  std::vector<double> folded = rb->home;
  folded[2] = -3.0;
  folded[4] = -1.43;
  servo(folded, 2);
  ASSERT_EQ(e.ctl.state, CtlState::stopped);
  const std::string first = fault();
  EXPECT_EQ(first.rfind("self-collision ", 0), 0u) << first;

  e.ctl.reset();
  test::runFor(e.ctl, 0.2, dt);
  EXPECT_EQ(e.ctl.state, CtlState::idle);
  EXPECT_FALSE(e.safety.hits.empty());  // still touching, tolerated

  servo(rb->home, 2);  // out of the contact
  EXPECT_EQ(e.ctl.state, CtlState::idle);
  EXPECT_TRUE(e.safety.hits.empty());
  EXPECT_FALSE(e.safety.recoverSet);

  servo(folded, 2);  // and into it again
  EXPECT_EQ(e.ctl.state, CtlState::stopped);
  EXPECT_EQ(fault(), first);
}

TEST_F(Mx58Safety, ANewHitWhileTheOldOneIsToleratedStops) {
  e.safety.planes.clear();
  std::vector<double> folded = rb->home;
  folded[2] = -3.0;
  folded[4] = -1.43;
  servo(folded, 2);
  ASSERT_EQ(e.ctl.state, CtlState::stopped);
  e.ctl.reset();
  test::runFor(e.ctl, 0.05, dt);
  ASSERT_EQ(e.ctl.state, CtlState::idle);
  e.safety.planes.push_back({"Ceiling", {0, 0, 0.1}, {0, 0, -1}, true});
  test::runFor(e.ctl, 0.05, dt);
  EXPECT_EQ(e.ctl.state, CtlState::stopped);
  EXPECT_NE(fault().find(" crosses Ceiling"), std::string::npos) << fault();
}

// ---- scene objects and the hand

TEST_F(Mx58Safety, AClosedEmptyHandHitsALoosePartAndAnOpenOneDoesNot) {
  e.safety.planes.clear();
  e.ctl.gripper(GripCmd::close);
  test::runFor(e.ctl, 1.5, dt);
  ASSERT_FALSE(e.ctl.grip);
  // The sphere of the hand's tip link (it does not move with the fingers) farthest from the rest of
  // the arm, outside the grasp zone, for a part that only the hand can reach.
  auto truth = test::refSpheres(*rb, rb->q);
  const V3 tcp = M4::getTranslation(rb->tcp());
  const int hand = static_cast<int>(rb->dyn->size()) - 1;
  const std::string& tipLink = rb->kin->group.tip;
  ASSERT_EQ(segOf(*rb, tipLink), hand);
  Sphere spot{};
  double clearance = -1;
  for (const Sphere& s : truth.at(tipLink)) {
    V3 off = V3::sub(s.c, tcp);
    if (std::max({std::abs(off.x), std::abs(off.y), std::abs(off.z)}) < 0.02) continue;  // a part there is grasped
    double c = 1e9;
    for (const auto& [other, O] : truth)
      if (segOf(*rb, other) != hand)
        for (const Sphere& o : O) c = std::min(c, V3::dist(s.c, o.c) - o.r);
    if (c > clearance) clearance = c, spot = s;
  }
  ASSERT_GT(clearance, 0.02);
  SceneObject& part = e.sceneObjs.add("box", at(spot.c, 0.01));
  // The first link whose sphere centre lies within 0.7 r of the part, base excluded.
  auto firstHit = [&] {
    const auto spheres = test::refSpheres(*rb, rb->q);
    for (const std::string& link : e.safety.links) {
      if (segOf(*rb, link) < 0) continue;
      for (const Sphere& s : spheres.at(link))
        if (test::refBoxDist(V3::sub(s.c, part.xyz), part.size) < 0.7 * s.r) return link + " hits " + part.name;
    }
    return std::string();
  };

  struct Row {
    bool open, fixed, fixture, hits;
  };
  for (Row r : {Row{false, false, false, true}, Row{true, false, false, false}, Row{true, true, false, true},
                Row{false, false, true, false}}) {
    part.fixed = r.fixed;
    part.fixture = r.fixture;
    if (r.open != (e.ctl.rb->q[6] == rb->cfg.gripper->open)) {
      e.ctl.reset();
      e.ctl.gripper(r.open ? GripCmd::open : GripCmd::close);
      test::runFor(e.ctl, 1.5, dt);
    }
    e.ctl.reset();
    test::runFor(e.ctl, 0.05, dt);
    const std::string expected = firstHit();
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(segOf(*rb, expected.substr(0, expected.find(' '))), hand);
    EXPECT_EQ(fault(), r.hits ? expected : "") << r.open << r.fixed << r.fixture;
  }
}

// ---- speed and torque

struct SpinJoint : Motion {
  SpinJoint(RobotDrive& d, double speed) : Motion("servo"), d(d), speed(speed) {}
  bool update(double step) override {
    d.ref.qd[0] = speed;
    d.ref.q[0] += speed * step;
    return false;
  }
  RobotDrive& d;
  double speed;
};

TEST_F(Mx58Safety, OverSpeedStopsOnlyInEffortMode) {
  e.safety.planes.clear();
  const double lim = e.ctl.limitsOf(0).v;
  for (CtlMode mode : {CtlMode::position, CtlMode::velocity, CtlMode::effort}) {
    rb->q = rb->home;
    e.ctl.controller = mode;
    e.ctl.attach(rb.get());
    e.ctl.startMotion(std::make_shared<SpinJoint>(e.ctl, -1.5 * lim));
    test::runFor(e.ctl, 0.6, dt);
    if (mode != CtlMode::effort) {
      EXPECT_EQ(e.ctl.state, CtlState::running) << modeName(mode) << " " << fault();
      continue;
    }
    ASSERT_EQ(e.ctl.state, CtlState::stopped);
    // The speed measured when the check ran (the stop has held the joint since).
    EXPECT_GT(std::stod(fault().substr(fault().find('(') + 1)), 1.1 * lim);
    EXPECT_THAT(fault(), testing::MatchesRegex("joint_1 over speed \\([0-9]+\\.[0-9][0-9] > 3\\.14 rad/s\\)"));
  }
}

TEST_F(Mx58Safety, TorqueJustOverTheLimitPassesAndFurtherOverStops) {
  e.safety.planes.clear();
  e.ctl.update(dt);
  int d = 0;
  for (int k = 0; k < rb->kin->n; ++k)
    if (std::abs(rb->tau[k]) > std::abs(rb->tau[d])) d = k;
  const double tau = rb->tau[d];
  ASSERT_GT(std::abs(tau), 1);
  const std::string joint = rb->kin->dofs[d].name;
  struct Row {
    double over;
    bool stops;
  };
  for (Row r : {Row{1.0005, false}, Row{1.002, true}}) {
    rb->model->joints.get(joint)->limit->effort = std::abs(tau) / r.over;
    rb->rebuild();
    e.ctl.attach(rb.get());
    e.ctl.stopOnTorque = false;
    test::runFor(e.ctl, 0.05, dt);
    EXPECT_EQ(e.ctl.state, CtlState::idle);
    e.ctl.stopOnTorque = true;
    test::runFor(e.ctl, 0.05, dt);
    EXPECT_EQ(e.ctl.state, r.stops ? CtlState::stopped : CtlState::idle) << r.over;
    if (r.stops) {
      EXPECT_EQ(fault(), joint + " torque " + fmt(tau, 1) + " N·m over limit " + nf(std::abs(tau) / r.over));
    }
  }
}

// ---- the order of the checks

TEST_F(Mx58Safety, SimultaneousHitsComeInCheckOrderAndTheFirstStops) {
  // Every kind of violation at once: the arm folded onto itself, a raised floor and a ceiling that
  // both the links and the TCP cross, the TCP outside the box and inside an obstacle the hand
  // touches, a joint over speed in effort mode and one over its torque limit.
  std::vector<double> folded = rb->home;
  folded[2] = -2.77;
  folded[4] = -1.43;
  rb->q = folded;
  const V3 t = M4::getTranslation(rb->tcp());
  ASSERT_GT(t.z, 0.01);
  e.safety.planes = {{"Floor", {0, 0, t.z + 0.01}, {0, 0, 1}, true}, {"Ceiling", {0, 0, 0}, {0, 0, -1}, true}};
  e.safety.box = {true, {-0.6, -0.6, -0.05}, {0.6, 0.6, t.z - 0.01}};
  e.safety.tool.fitted = [](const RobotInstance&) { return true; };
  e.sceneObjs.add("box", at(t, 0.15, "block")).fixed = true;
  e.ctl.controller = CtlMode::effort;
  rb->qd[0] = 3 * e.ctl.limitsOf(0).v;
  e.ctl.stopOnTorque = true;
  rb->tau[1] = 1000;
  e.safety.check();

  // The rank of each message's check, in the order the monitor runs them ("TCP crosses " looked for
  // before the links' " crosses ").
  auto rank = [](const std::string& h) {
    const std::pair<const char*, int> kinds[] = {
        {"TCP crosses ", 2}, {"tool tip inside ", 3}, {"TCP left the workspace box", 4}, {"self-collision ", 5},
        {" hits ", 6},       {" over speed (", 7},    {" N·m over limit ", 8},           {" crosses ", 1}};
    for (auto [text, r] : kinds)
      if (h.find(text) != std::string::npos) return r;
    return 0;
  };
  std::vector<int> ranks;
  for (const std::string& h : e.safety.hits) ranks.push_back(rank(h));
  EXPECT_TRUE(std::is_sorted(ranks.begin(), ranks.end())) << testing::PrintToString(e.safety.hits);
  for (int r = 1; r <= 8; ++r)
    EXPECT_NE(std::find(ranks.begin(), ranks.end(), r), ranks.end()) << "no hit of check " << r;
  // Within a check, planes in their order: every link crossing the floor before any crossing the
  // ceiling, and the TCP's floor before its ceiling.
  std::vector<std::string> order;
  for (const std::string& h : e.safety.hits)
    if (rank(h) <= 2) order.push_back((rank(h) == 2 ? "TCP " : "link ") + h.substr(h.rfind(' ') + 1));
  order.erase(std::unique(order.begin(), order.end()), order.end());
  EXPECT_EQ(order, (std::vector<std::string>{"link Floor", "link Ceiling", "TCP Floor", "TCP Ceiling"}));

  ASSERT_EQ(e.ctl.state, CtlState::stopped);
  EXPECT_EQ(fault(), e.safety.hits.front());
  EXPECT_EQ(e.ctl.fault->hits, e.safety.hits);
}

// ---- the hot path

TEST_F(Mx58Safety, CheckingAllocatesNothingWhetherClearOrStopped) {
  e.ctl.stopOnTorque = true;
  e.ctl.controller = CtlMode::effort;
  e.ctl.attach(rb.get());
  for (int i = 0; i < 50; ++i) e.sceneObjs.add("box", at({0.6 + 0.05 * (i % 7), -0.3 + 0.1 * (i / 7), 0.1}));
  test::runFor(e.ctl, 0.1, dt);
  ASSERT_EQ(e.ctl.state, CtlState::idle);
  EXPECT_EQ(test::countAllocations([&] { test::runFor(e.ctl, 0.1, dt); }), 0);

  e.safety.planes[0].p = {0, 0, 0.2};
  test::runFor(e.ctl, 0.05, dt);
  ASSERT_EQ(e.ctl.state, CtlState::stopped);
  EXPECT_EQ(test::countAllocations([&] { test::runFor(e.ctl, 0.1, dt); }), 0);
}

// ---- the Safety panel

TEST_F(Mx58Safety, PanelTextsAndEdits) {
  using namespace SafetyPanel;
  EXPECT_EQ(status(e.ctl, e.safety).title, "All clear");
  EXPECT_EQ(status(e.ctl, e.safety).text, "No collisions, planes or limits hit");
  EXPECT_EQ(planesSummary(e.safety), "1 of 1 on");
  EXPECT_EQ(boxSummary(e.safety), "off");
  EXPECT_EQ(selfPairsSummary(e.safety), std::to_string(e.safety.acm.size()) + " ignored");

  SafetyPlane& wall = addPlane(e.safety);
  EXPECT_EQ(wall.name, "Wall 2");
  EXPECT_EQ(wall.p, (V3{0, -0.4, 0}));
  EXPECT_EQ(wall.n, (V3{0, 1, 0}));
  renamePlane(wall, "");
  EXPECT_EQ(wall.name, "Wall 2");
  setSafeSide(wall, {0, 0, 0});
  EXPECT_EQ(wall.n, (V3{0, 1, 0}));
  setSafeSide(wall, {0, 3, 4});
  EXPECT_NEAR(wall.n.z, 0.8, 1e-12);
  e.safety.planes[0].on = false;
  EXPECT_EQ(planesSummary(e.safety), "1 of 2 on");

  // Three hits shown, joined; in a protective stop the fault and the Reset button.
  e.safety.planes[0] = {"Floor", {0, 0, 0.5}, {0, 0, 1}, true};
  e.safety.box.on = true;
  e.safety.box.max.z = 0.1;
  e.safety.check();
  ASSERT_GE(e.safety.hits.size(), 3u);
  Status st = status(e.ctl, e.safety);
  EXPECT_EQ(st.title, "Protective stop");
  EXPECT_EQ(st.text, e.safety.hits[0]);
  EXPECT_TRUE(st.reset);
  e.ctl.enable(false);
  e.ctl.enable(true);
  st = status(e.ctl, e.safety);
  EXPECT_EQ(st.title, "Limit reached");
  EXPECT_EQ(st.text, e.safety.hits[0] + "; " + e.safety.hits[1] + "; " + e.safety.hits[2]);
  removePlane(e.safety, 7);
  removePlane(e.safety, 0);
  EXPECT_EQ(planesSummary(e.safety), "1 of 1 on");
  e.safety.planes.clear();
  EXPECT_EQ(planesSummary(e.safety), "none");

  // Re-learn at a folded pose allows the pair that touches there.
  std::vector<double> folded = rb->home;
  folded[2] = -2.77;
  folded[4] = -1.43;
  rb->q = folded;
  relearn(e);
  EXPECT_TRUE(e.safety.acm.contains("motor_1_link_1|motor_5_link_1"));
  EXPECT_EQ(e.toast.items().back().text, std::to_string(e.safety.acm.size()) + " link pairs allowed");
  EXPECT_EQ(rb->home[2], -M_PI / 2);
}

}  // namespace
}  // namespace vantor
