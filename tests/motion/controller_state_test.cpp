// The controller's operating states, refusals, stops and the state display, driven through
// Ctl::update with fixed dt.
#include "engine/motion/controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/motion/controller_display.h"
#include "support/ctl_robots.h"

namespace vantor {
namespace {

using test::PlanarArm;

// Drives the controller through its operating states with fixed time steps and checks what the
// operator sees: state, fault, toast, log line and display text. Rig bundles an engine, a planar
// arm and counters for the halt and recover callbacks, and records the messages of state events.
// The tests put the controller into a state, request motions or resets, then compare the reference
// with the measured joints. Cruise supplies a motion with known velocities, so that stopping can
// be computed by hand. The subscription is declared last and is therefore destroyed first, while
// the bus and the message list still exist.
struct Rig {
  Engine e;
  std::unique_ptr<RobotInstance> rb = test::planarArm();
  Ctl& ctl = e.ctl;
  int halts = 0, recovers = 0;
  std::vector<std::optional<std::string>> stateMsgs;
  Subscription sub;

  // The callbacks capture this, so a Rig has to stay where it was constructed.
  Rig() {
    ctl.programHalt = [this] { ++halts; };
    // No monitor (the planar arm swings below the floor plane); Reset is counted.
    ctl.safety = {};
    // Has to follow the assignment that empties safety, which would otherwise erase this callback.
    ctl.safety.recover = [this] { ++recovers; };
    ctl.attach(rb.get());
    // An event without an argument is stored as nullopt, which keeps it distinct from an empty
    // message.
    sub = e.bus.on(ev::ctlState, [this](const BusArgs& a) {
      stateMsgs.push_back(a.has(0) ? std::optional<std::string>(a.get<std::string>(0)) : std::nullopt);
    });
  }
  std::string lastLog() const { return e.log.items().empty() ? "" : e.log.items().back().msg; }
  std::string lastToast() const { return e.toast.items().empty() ? "" : e.toast.items().back().text; }
};

TEST(CtlState, EnableIsRefusedInAnEmergencyStopUntilReleased) {
  Rig r;
  r.ctl.estop();
  EXPECT_EQ(r.ctl.state, CtlState::estop);
  EXPECT_FALSE(r.ctl.enabled);
  EXPECT_EQ(r.halts, 1);
  EXPECT_EQ(r.ctl.fault->msg, "Emergency stop pressed");
  EXPECT_EQ(r.lastLog(), "EMERGENCY STOP");

  // Enabling while the stop is latched changes nothing but the toast.
  pressEnable(r.ctl);
  EXPECT_EQ(r.ctl.state, CtlState::estop);
  EXPECT_EQ(r.lastToast(), "Release the emergency stop first.");

  // The second press releases the stop, but leads to disabled and not to idle: servo power needs
  // its own press of Enable.
  pressEstop(r.ctl);
  EXPECT_EQ(r.ctl.state, CtlState::disabled);
  EXPECT_FALSE(r.ctl.fault);
  EXPECT_EQ(r.lastLog(), "Emergency stop released. Enable the robot to continue.");

  pressEnable(r.ctl);
  EXPECT_EQ(r.ctl.state, CtlState::idle);
  EXPECT_TRUE(r.ctl.enabled);
  EXPECT_EQ(r.lastLog(), "Robot enabled (servo on).");
  r.ctl.enable(false);
  EXPECT_EQ(r.ctl.state, CtlState::disabled);
  EXPECT_EQ(r.lastLog(), "Robot disabled (brakes engaged).");
}

TEST(CtlState, RefusedMotionsLeaveTheReferenceAlone) {
  struct Case {
    std::function<void(Ctl&)> into;
    const char* message;
  };
  const Case cases[] = {
      {[](Ctl& c) { c.estop(); }, "Emergency stop is active — release it and enable the robot."},
      {[](Ctl& c) { c.enable(false); }, "Robot is disabled — press Enable."},
      {[](Ctl& c) { c.protectiveStop("test"); }, "Protective stop — press Reset first."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // A new Rig for each case, since the stop or fault of one case would otherwise carry into the
    // next.
    Rig r;
    c.into(r.ctl);
    // Taken after the state change, so only the refused requests are held against it.
    const std::vector<double> before = r.ctl.ref.q;
    EXPECT_FALSE(r.ctl.jog({.joint = 0}));
    r.ctl.servoJoints(std::vector<double>{1, 1});
    // The target is the arm's present pose, which is reachable, so the refusal can only come from
    // the state.
    EXPECT_FALSE(r.ctl.dragPose(r.rb->tcp()));
    EXPECT_FALSE(r.ctl.motion);
    EXPECT_EQ(r.ctl.ref.q, before);
    EXPECT_EQ(r.lastToast(), c.message);
    EXPECT_EQ(r.e.log.items().back().level, LogLevel::warn);
  }
}

TEST(CtlState, ProtectiveStopKeepsTheFirstMessageAndResetOnlyClearsIt) {
  Rig r;
  r.ctl.reset();  // not stopped: nothing
  EXPECT_EQ(r.recovers, 0);
  ASSERT_TRUE(r.ctl.jog({.joint = 0}));
  // Gets the joint moving, so the stop has a real motion to freeze.
  test::runFor(r.ctl, 0.2, 0.01);
  r.ctl.protectiveStop("first", {"first", "second"});
  // A second stop while already stopped must neither replace the message nor halt the program
  // again, hence one halt below.
  r.ctl.protectiveStop("later");
  EXPECT_EQ(r.ctl.state, CtlState::stopped);
  EXPECT_EQ(r.ctl.fault->msg, "first");
  EXPECT_EQ(r.ctl.fault->hits, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(r.halts, 1);
  EXPECT_EQ(r.stateMsgs.back(), std::optional<std::string>("first"));
  EXPECT_EQ(r.lastToast(), "Protective stop — first");
  EXPECT_EQ(r.lastLog(), "Protective stop: first");
  EXPECT_EQ(stateDisplay(r.ctl).text, "Stopped: first");
  EXPECT_TRUE(stateDisplay(r.ctl).showReset);

  // Frozen where it was measured, with nothing moving.
  EXPECT_FALSE(r.ctl.motion);
  const std::vector<double> held = r.rb->q;
  // The reference is pulled to the measured position. A gap between them would make the arm creep
  // during the frames that follow.
  EXPECT_EQ(r.ctl.ref.q, held);
  test::runFor(r.ctl, 0.1, 0.01);
  EXPECT_EQ(r.rb->q, held);
  EXPECT_EQ(r.rb->qd, std::vector<double>(2, 0.0));

  r.ctl.reset();
  EXPECT_EQ(r.ctl.state, CtlState::idle);
  // One recover in total: the reset at the start of the test, with nothing to clear, did not call
  // it.
  EXPECT_EQ(r.recovers, 1);
  EXPECT_FALSE(r.ctl.fault);
  EXPECT_EQ(r.lastLog(), "Protective stop cleared.");
}

// Runs at constant joint velocities until replaced.
class Cruise : public Motion {
public:
  // The kind and label passed to Motion are what the display turns into "MoveJ → p1". The
  // controller is held by reference and has to outlive the motion.
  Cruise(Ctl& c, std::vector<double> v) : Motion("movej", "p1"), c_(c), v_(std::move(v)) {}
  // Advances position and velocity together so the reference stays consistent. Returning false
  // means the motion does not finish by itself; only a stop or another motion ends it.
  bool update(double dt) override {
    for (size_t d = 0; d < v_.size(); ++d) {
      c_.ref.qd[d] = v_[d];
      c_.ref.q[d] += v_[d] * dt;
    }
    return false;
  }

private:
  Ctl& c_;
  std::vector<double> v_;
};

TEST(CtlState, ControlledStopDeceleratesAtTheAccelerationLimitTimesOverride) {
  // j2 has no <limit>: a continuous joint, whose stop uses 10 rad/s².
  std::string body = test::linkXml("base") + test::linkXml("l1") + test::linkXml("l2") +
                     test::jointXml("j1", "revolute", "base", "l1",
                                    "<axis xyz=\"0 0 1\"/>"
                                    "<limit lower=\"-3\" upper=\"3\" effort=\"10\" velocity=\"1.5\"/>") +
                     test::jointXml("j2", "continuous", "l1", "l2", "<origin xyz=\"0.3 0 0\"/><axis xyz=\"0 0 1\"/>");
  Engine e;
  auto rb = test::makeRobot(body);
  const Joint& j2 = *rb->model->joints.get("j2");
  const double a2 = j2.limit && j2.limit->accel > 0 ? j2.limit->accel : 10.0;
  e.ctl.attach(rb.get());
  // The decelerations below use 0.5 as a literal, so a different default would invalidate them.
  ASSERT_EQ(e.ctl.override, 0.5);
  e.ctl.startMotion(std::make_shared<Cruise>(e.ctl, std::vector<double>{1.0, -0.8}));
  const double dt = 0.01;
  test::runFor(e.ctl, 0.05, dt);
  EXPECT_EQ(stateDisplay(e.ctl).text, "MoveJ → p1");

  std::vector<const Motion*> done;
  // Subscribed just before the stop, so the single event expected at the end covers the span from
  // the stop request to rest. The stored pointers are only counted and not dereferenced.
  auto sub = e.bus.on(ev::motionDone, [&](const BusArgs& a) { done.push_back(a.get<Motion*>(0)); });
  e.ctl.stop();
  ASSERT_EQ(e.ctl.motion->kind, "stop");
  EXPECT_FALSE(e.ctl.busy());
  EXPECT_EQ(stateDisplay(e.ctl).text, "Stopping");
  // Twice the acceleration limit times the override: j1 gets 1.5 × 4 × 0.5 × 2 = 6 rad/s², and j2
  // gets 10 rad/s² when a2 is 10.
  const double dec[2] = {1.5 * 4 * 0.5 * 2, a2 * 0.5 * 2};  // j1: the model's default 4 × velocity
  double v[2] = {1.0, -0.8};
  int frames = 0;
  // The frame cap keeps a stop that does not finish from hanging the test.
  while (e.ctl.motion && frames < 100) {
    std::vector<double> q0 = e.ctl.ref.q;
    e.ctl.update(dt);
    ++frames;
    for (int d = 0; d < 2; ++d) {
      // Each joint brakes on its own and keeps its sign until the remaining speed fits into one
      // frame, then goes to exactly zero. In the first frame j1 drops from 1.0 to 0.94 and j2 goes
      // from -0.8 to -0.7.
      double expect = std::abs(v[d]) <= dec[d] * dt ? 0 : v[d] - std::copysign(dec[d] * dt, v[d]);
      // In the frame that ends the motion, the speed is derived from the change in reference
      // position instead of being read from ref.qd.
      double got = e.ctl.motion ? e.ctl.ref.qd[d] : (e.ctl.ref.q[d] - q0[d]) / dt;
      EXPECT_NEAR(got, expect, 1e-9) << "joint " << d << " frame " << frames;
      v[d] = expect;
    }
  }
  // The slowest joint decides: j1 needs 1.0 / 6 ≈ 0.167 s, thus 17 frames, while j2 is done after
  // 8. The small subtraction keeps rounding noise from adding a frame when the quotient is a whole
  // number.
  EXPECT_EQ(frames, static_cast<int>(std::ceil(std::max(1.0 / dec[0], 0.8 / dec[1]) / dt - 1e-9)));
  EXPECT_EQ(e.ctl.state, CtlState::idle);
  EXPECT_EQ(done.size(), 1u);
}

TEST(CtlState, ServoStepsTowardItsTargetAtTheScaledLimit) {
  Rig r;
  r.ctl.override = 0.02;  // below 5 %: the servo still moves at 5 %
  r.ctl.servoHold = true;
  r.ctl.servoJoints(std::vector<double>{0.5, 9.0});
  EXPECT_EQ(r.ctl.servoTarget, (std::vector<double>{0.5, 2.5}));  // clamped to the limits
  ASSERT_EQ(r.ctl.motion->kind, "servo");
  EXPECT_EQ(stateDisplay(r.ctl).text, "Following target");
  r.ctl.update(0.02);
  EXPECT_NEAR(r.ctl.ref.q[0], PlanarArm::v1 * 0.05 * 0.02, 1e-12);
  EXPECT_NEAR(r.ctl.ref.qd[1], PlanarArm::v2 * 0.05, 1e-12);
  // At 5 % of its 2 rad/s limit j2 moves 0.1 rad/s and needs 25 s for 2.5 rad, so 30 s is enough
  // to arrive.
  test::runFor(r.ctl, 30, 0.05);
  EXPECT_TRUE(r.ctl.motion);  // held by the gizmo
  EXPECT_NEAR(r.rb->q[1], 2.5, 1e-12);
  // With the target reached, the hold was all that kept the motion alive, and the next update ends
  // it.
  r.ctl.servoHold = false;
  r.ctl.update(0.02);
  EXPECT_FALSE(r.ctl.motion);
  EXPECT_EQ(r.ctl.state, CtlState::idle);
}

TEST(CtlState, DragAppliesOnlyExactSolutionsWithoutConfigurationJumps) {
  Rig r;
  r.ctl.servoHold = true;
  r.ctl.attach(r.rb.get());
  r.ctl.ref.q = {0.3, 0.6};
  // Reference and measured joints are set together, so the drag starts from one consistent pose.
  r.rb->q = r.ctl.ref.q;
  // A small step of the pose: applied.
  M4 near = r.rb->tcp(std::vector<double>{0.35, 0.55});
  ASSERT_TRUE(r.ctl.dragPose(near));
  EXPECT_NEAR(r.ctl.ref.q[0], 0.35, 1e-4);
  EXPECT_NEAR(r.ctl.ref.q[1], 0.55, 1e-4);
  EXPECT_EQ(r.ctl.motion->kind, "drag");
  EXPECT_EQ(stateDisplay(r.ctl).text, "Dragging TCP");

  // The same arm with the elbow 0.9 rad further: a pose of its own, reachable only by a jump.
  const std::vector<double> good = r.ctl.ref.q;
  EXPECT_FALSE(r.ctl.dragPose(r.rb->tcp(std::vector<double>{0.35, 1.45})));
  EXPECT_EQ(r.ctl.dragWhy, "needs a different arm configuration");
  // A rejected pose leaves the last good reference in place.
  EXPECT_EQ(r.ctl.ref.q, good);

  EXPECT_FALSE(r.ctl.dragPose(M4::translate(2, 0, 0)));
  EXPECT_EQ(r.ctl.dragWhy, "out of reach");

  // Places j2 0.01 rad short of its 2.5 rad limit. The same unreachable pose now names that joint
  // instead of reporting "out of reach".
  r.ctl.ref.q = {0.3, 2.49};
  EXPECT_FALSE(r.ctl.dragPose(M4::translate(2, 0, 0)));
  EXPECT_EQ(r.ctl.dragWhy, "j2 at its limit");

  r.ctl.servoHold = false;
  r.ctl.update(0.02);
  EXPECT_FALSE(r.ctl.motion);
}

TEST(CtlState, DisplayTexts) {
  Rig r;
  StateDisplay d = stateDisplay(r.ctl);
  EXPECT_EQ(d.text, "Ready");
  EXPECT_EQ(d.enableLabel, "Disable");
  EXPECT_EQ(d.estopLabel, "E-STOP");
  // Zero velocities: only the motion's kind matters for the display. Clearing the label afterwards
  // removes the arrow and target name from the text.
  r.ctl.startMotion(std::make_shared<Cruise>(r.ctl, std::vector<double>{0, 0}));
  r.ctl.motion->label.clear();
  d = stateDisplay(r.ctl);
  EXPECT_EQ(d.text, "MoveJ");
  EXPECT_EQ(d.look, PillLook::running);
  r.ctl.enable(false);
  d = stateDisplay(r.ctl);
  EXPECT_EQ(d.text, "Disabled");
  EXPECT_EQ(d.look, PillLook::off);
  EXPECT_EQ(d.enableLabel, "Enable");
  EXPECT_TRUE(d.enableEmphasis);
  r.ctl.estop();
  d = stateDisplay(r.ctl);
  EXPECT_EQ(d.text, "Emergency stop");
  EXPECT_EQ(d.look, PillLook::fault);
  EXPECT_EQ(d.estopLabel, "RELEASE");
  // Enable is not highlighted here although the robot is off, since it would be refused until the
  // emergency stop is released.
  EXPECT_FALSE(d.enableEmphasis);
  for (auto [kind, text] : {std::pair{"movel", "MoveL"}, {"movec", "MoveC"}, {"jog", "Jogging"}})
    EXPECT_EQ(motionKindText(kind), text);
  // Names and modes have to convert both ways without loss, and an unknown name gives no mode
  // rather than a default.
  for (CtlMode m : {CtlMode::position, CtlMode::velocity, CtlMode::effort}) EXPECT_EQ(modeOf(modeName(m)), m);
  EXPECT_FALSE(modeOf("torque"));
}

}  // namespace
}  // namespace vantor
