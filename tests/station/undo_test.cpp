// The station's edit history with the engine clock driven by the test: edits settle into one step
// each, a program's own motion is no step, a change of makeup starts again, and undoing and
// redoing a long random run of edits walks back and forth through exactly the states it passed.
#include <gtest/gtest.h>

#include <random>

#include "engine/core/bus_events.h"
#include "station_fixture.h"
#include "support/tool_meshes.h"

namespace vantor {
namespace {

// Checks the undo history through an engine built afresh for each test, holding a one-robot
// station and one box at x 0.4. Edits go straight into the engine's scene, program, library or
// frames, and become steps either when ticks of the simulated clock let them settle or at once
// through `check(true)`. The tests then compare the `past` and `future` stacks, the serialized
// state in `cur` and the last toast. Setup must end with `reset`, so that the box belongs to the
// starting state and is not an undoable step.
class UndoHistory : public test::StationTest {
protected:
  void SetUp() override {
    StationTest::SetUp();
    r_ = rig();
    e().clock.set(1000);
    ok(*r_, [&](StationDone d) { e().station.newStation("Cell", builtin(), d); });
    partId_ = e().sceneObjs.add("box", AddOptions{.name = "Part", .xyz = V3{0.4, 0, 0.025}}).id;
    // The history began with the new station, before the part came.
    ASSERT_EQ(e().undo.past.size(), 0u);
    // `check(true)` takes the pending addition as a step at once, with no wait for it to settle.
    // The reset below then drops that step and keeps the state with the part as the one later
    // edits are compared with.
    e().undo.check(true);
    ASSERT_EQ(e().undo.past.size(), 1u);
    e().undo.reset();
    ASSERT_TRUE(e().undo.cur);
  }

  Engine& e() { return r_->e; }
  Undo& undo() { return r_->e.undo; }

  // Lets ms of engine time pass, frame by frame.
  void wait(double ms) {
    // Time moves in whole frames of 20 ms, so a span that is not a multiple is rounded up:
    // `wait(250)` runs 13 frames, which is 260 ms. The clock advances before the tick, so the
    // history sees the new time.
    for (double t = 0; t < ms; t += 20) {
      e().clock.advance(20);
      undo().tick();
    }
  }

  void setRun(RunState s) {
    // The state is set before the event goes out, so a listener that reads it finds the new one.
    e().exec.state = s;
    e().bus.emit(ev::programState);
  }

  // A move of the part as the view's gizmo makes it.
  void nudge(SceneObject& o, double dx) { e().sceneObjs.place(o, o.xyz + V3{dx, 0, 0}, o.rpy); }

  std::string lastToast() { return e().toast.items().empty() ? "" : e().toast.items().back().text; }
  std::string lastKind() { return e().toast.items().empty() ? "" : e().toast.items().back().kind; }

  // The objects are made again by an undo: found by id each time.
  SceneObject& part() { return *e().sceneObjs.find(partId_); }

  // Empty until `SetUp` has run, and `e()` and `undo()` dereference it without a check.
  std::unique_ptr<Rig> r_;
  int partId_ = 0;
};

TEST_F(UndoHistory, DragOfTwoSecondsSettlesIntoOneStep) {
  const double x0 = part().xyz.x;
  undo().pointerDown();
  // Twenty moves of 0.01 spaced 100 ms apart make the two seconds. The pauses are long enough for
  // ticks to run between moves, so only the held button keeps the drag from being split.
  for (int i = 0; i < 20; ++i) {
    nudge(part(), 0.01);
    e().bus.emit(ev::scene);
    wait(100);
  }
  EXPECT_TRUE(undo().past.empty()) << "no step while the button is held, the standing check included";
  undo().pointerUp();
  // Releasing the button does not have to record the step itself; it may come from a tick within
  // the next 400 ms.
  wait(400);
  ASSERT_EQ(undo().past.size(), 1u);
  undo().undo();
  EXPECT_DOUBLE_EQ(part().xyz.x, x0);
  EXPECT_EQ(lastToast(), "Undone: objects");
  EXPECT_EQ(lastKind(), "ok");
}

TEST_F(UndoHistory, TypingMakesAStepOnlyOnceItPauses) {
  for (char c : std::string("wait 1")) {
    e().program.text += c;
    e().bus.emit(ev::programTyped);
    // Each key restarts the pause: the six keys take about 1.5 s together, yet no gap between them
    // is long enough to end the edit.
    wait(250);
    EXPECT_TRUE(undo().past.empty()) << "still typing at '" << c << "'";
  }
  // With the 260 ms already run after the last key this makes 660 ms, still too short. The 300 ms
  // that follow bring it to 960 ms, so the typing pause must end between those two, later than the
  // 400 ms that suffice for other edits here.
  wait(400);
  EXPECT_TRUE(undo().past.empty()) << "0.65 s after the last key typing may still go on";
  wait(300);
  ASSERT_EQ(undo().past.size(), 1u);
  EXPECT_EQ(undo().undoTip(), "Undo program (Ctrl+Z)");
  undo().undo();
  EXPECT_EQ(e().program.text, "");
}

TEST_F(UndoHistory, WhatAProgramMovesIsNoStepTheNextEditIs) {
  setRun(RunState::running);
  nudge(part(), 0.2);  // carried by the gripper and let go
  wait(1500);
  setRun(RunState::stopped);
  wait(1500);
  EXPECT_TRUE(undo().past.empty());
  // The part is now at 0.4 + 0.2 = 0.6. The undo below must return there and not to 0.4, which
  // shows that the run's motion was taken into the current state without a step.
  const double moved = part().xyz.x;

  e().sceneObjs.add("cylinder");
  wait(400);
  ASSERT_EQ(undo().past.size(), 1u);
  undo().undo();
  EXPECT_EQ(e().sceneObjs.list.size(), 1u);
  EXPECT_DOUBLE_EQ(e().sceneObjs.list[0]->xyz.x, moved) << "undo goes back to where the run left the part";
}

TEST_F(UndoHistory, EditsWhilePausedAreStepsTheRunsMotionIsNot) {
  setRun(RunState::running);
  nudge(part(), 0.2);
  wait(1200);
  setRun(RunState::paused);
  const double moved = part().xyz.x;
  e().library.entries[0].name = "Left arm";
  e().bus.emit(ev::station);
  wait(400);
  ASSERT_EQ(undo().past.size(), 1u) << "the rename while paused is a step of its own";
  EXPECT_EQ(undo().undoTip(), "Undo robot settings (Ctrl+Z)");

  // A paused program still counts as unfinished, so undo is refused although a step is waiting.
  // The step survives the refusal and is used once the state is stopped.
  undo().undo();
  EXPECT_EQ(lastToast(), "Stop the program first");
  EXPECT_EQ(e().library.entries[0].name, "Left arm");

  setRun(RunState::stopped);
  undo().undo();
  EXPECT_NE(e().library.entries[0].name, "Left arm");
  EXPECT_DOUBLE_EQ(part().xyz.x, moved) << "the run's motion is not undone";
}

TEST_F(UndoHistory, RefusesWhatItCannotDo) {
  undo().undo();
  EXPECT_EQ(lastToast(), "Nothing to undo");
  undo().redo();
  EXPECT_EQ(lastToast(), "Nothing to redo");

  nudge(part(), 0.1);
  undo().check(true);
  ASSERT_EQ(undo().past.size(), 1u);
  setRun(RunState::running);
  // Taken after the switch to running, so that a difference found below could come only from the
  // refused undo.
  const std::string before = undo().snapshot().s;
  undo().undo();
  EXPECT_EQ(lastToast(), "Stop the program first");
  EXPECT_EQ(lastKind(), "warn");
  EXPECT_EQ(undo().past.size(), 1u);
  EXPECT_EQ(undo().snapshot().s, before);
}

TEST_F(UndoHistory, ChangeOfMakeupOrStationStartsAgain) {
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  // The cases share one engine and run in order, so a later one starts from what the earlier ones
  // left, such as the second robot.
  const std::vector<Case> cases = {
      {"adding a robot", [this] { ok(*r_, [&](StationDone d) { e().station.addRobot(packageRobot(), d); }); }},
      {"mounting another tool", [this] { e().endEffector.set(*e().library.entries[0].rb, "pointer"); }},
      {"save as", [this] { ok(*r_, [&](StationDone d) { e().station.saveAsNamed("Copy", d); }); }},
      {"closing and opening it again", [this] {
         ok(*r_, [&](StationDone d) { e().station.save(d); });
         // The id and the list entry are copied while the station is open, because `load` needs
         // them after the close.
         const std::string id = *e().station.id;
         nlohmann::json meta;
         for (const nlohmann::json& m : store(*r_, [&](StoreDone d) { e().stations.list(d); }).value)
           if (m.value("id", "") == id) meta = m;
         e().station.close(nullptr, true);
         // Ticks go on with no station open, long enough for a pending or periodic check to run in
         // that gap.
         wait(1100);
         ok(*r_, [&](StationDone d) { e().station.load(id, meta, d); });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two steps and one undo leave one entry on each side, so the checks after the change show
    // that both stacks were emptied and were not empty already.
    nudge(part(), 0.1);
    undo().check(true);
    nudge(part(), 0.1);
    undo().check(true);
    undo().undo();
    ASSERT_FALSE(undo().past.empty());
    ASSERT_FALSE(undo().future.empty());
    c.change();
    undo().check(true);
    EXPECT_TRUE(undo().past.empty());
    EXPECT_TRUE(undo().future.empty());
    // The new starting point is the state after the change, so the next edit is compared with
    // that.
    EXPECT_EQ(undo().cur->s, undo().snapshot().s);
  }
}

TEST_F(UndoHistory, TheHundredAndFirstStepDropsTheOldest) {
  std::vector<std::string> states{undo().cur->s};
  for (int i = 0; i < 101; ++i) {
    nudge(part(), 0.001);
    undo().check(true);
    states.push_back(undo().cur->s);
  }
  // `past` holds the state before each edit. The 101 edits would put `states[0]` to `states[100]`
  // there, but with room for 100 the first is dropped, leaving `states[1]` to `states[100]`, while
  // `states[101]` is the current one.
  ASSERT_EQ(undo().past.size(), Undo::max);
  EXPECT_EQ(undo().past.front().s, states[1]);
  EXPECT_EQ(undo().past.back().s, states[100]);
}

TEST_F(UndoHistory, UndoKeepsTheHeldPartInTheGripperWhereItIs) {
  SceneObject& other = e().sceneObjs.add("sphere", AddOptions{.xyz = V3{0, 0.3, 0.1}});
  undo().check(true);
  const size_t base = undo().past.size();
  // A program picks the part up.
  setRun(RunState::running);
  // The address is kept to show later that undo left this very object in place, since other
  // objects may be made again.
  SceneObject* held = &part();
  e().sceneObjs.held = held;
  part().grasped = true;
  undo().check(true);
  setRun(RunState::stopped);
  undo().check(true);
  ASSERT_EQ(undo().past.size(), base);
  nudge(other, 0.1);
  undo().check(true);
  ASSERT_EQ(undo().past.size(), base + 1);
  // Written directly to the pose while the part is held. The check that follows must see no
  // difference, so a held part's pose does not count as an edit.
  part().xyz = part().xyz + V3{0.3, 0, 0.1};  // carried along by the robot: no edit
  undo().check(true);
  EXPECT_EQ(undo().past.size(), base + 1);
  const V3 carried = part().xyz;
  // Read before the undo, which may replace the sphere and leave `other` dangling.
  const int otherId = other.id;

  undo().undo();
  EXPECT_EQ(e().sceneObjs.held, held) << "the same object, still held";
  EXPECT_TRUE(part().grasped);
  EXPECT_EQ(&part(), held);
  EXPECT_DOUBLE_EQ(part().xyz.x, carried.x);
  EXPECT_DOUBLE_EQ(e().sceneObjs.find(otherId)->xyz.x, 0);
}

TEST_F(UndoHistory, DescriptionNamesWhatDiffers) {
  struct Case {
    const char* said;
    std::function<void(Engine&)> edit;
  };
  // Redo leaves each edit in place, so the next case builds on it. The first case changes two
  // sections and expects both names, targets first whatever the order of editing. The loop flag
  // belongs to no named section and falls back to "change".
  const std::vector<Case> cases = {
      {"targets, program", [](Engine& e) {
         e.program.text = "movej P9\n";
         e.program.teach(*e.ctl.rb, "P9");
       }},
      {"objects", [](Engine& e) { e.sceneObjs.add("cone"); }},
      {"work objects", [](Engine& e) { e.frames.user.push_back({.name = "table", .xyz = {0.5, 0, 0}}); }},
      {"robot settings", [](Engine& e) { e.library.entries[0].hidden = true; }},
      {"change", [](Engine& e) { e.program.loop = !e.program.loop; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    c.edit(e());
    undo().check(true);
    EXPECT_EQ(undo().undoTip(), std::string("Undo ") + c.said + " (Ctrl+Z)");
    undo().undo();
    EXPECT_EQ(lastToast(), std::string("Undone: ") + c.said);
    EXPECT_EQ(undo().redoTip(), std::string("Redo ") + c.said + " (Ctrl+Y)");
    undo().redo();
    EXPECT_EQ(lastToast(), std::string("Redone: ") + c.said);
  }
  EXPECT_EQ(Undo::what(nullptr, &*undo().cur), "change");
}

// Random edits of every kind the history covers, each taken as a step: undoing them all gives the
// oldest state kept exactly, redoing them all the last.
TEST_F(UndoHistory, RandomEditsUndoAndRedoExactly) {
  ok(*r_, [&](StationDone d) { e().station.addRobot(packageRobot(), d); });
  std::vector<float> tris;
  test::addBox(tris, {-0.02, -0.02, 0}, {0.02, 0.02, 0.1});
  e().endEffector.importFile("stub.stl", test::binaryStl(tris));
  // The second robot and the imported tool are in place before the run, and the history must be
  // empty here, so that `states[0]` is where the recorded steps begin.
  undo().check(true);
  ASSERT_TRUE(undo().past.empty());

  // A fixed seed repeats the same run with the same standard library; the distributions may give
  // other numbers on another one.
  std::mt19937 rng(20270103);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  std::vector<std::string> states{undo().cur->s};
  for (int i = 0; i < 200; ++i) {
    Engine& en = e();
    LibraryEntry& robot = en.library.entries[static_cast<size_t>(pick(2))];
    switch (pick(11)) {
      case 0: robot.name = "Arm " + std::to_string(i); break;
      case 1: robot.hidden = !robot.hidden; break;
      case 2:
        robot.rb->placement.xyz = {real(-1, 1), real(-1, 1), 0};
        robot.rb->applyPlacement();
        break;
      case 3:
        for (double& q : robot.rb->q) q = real(-1, 1);
        en.station.setHome(robot);
        break;
      case 4: en.sceneObjs.add(pick(2) ? "box" : "cylinder", AddOptions{.xyz = V3{real(-1, 1), real(-1, 1), 0.05}}); break;
      case 5:
        if (!en.sceneObjs.list.empty())
          nudge(*en.sceneObjs.list[static_cast<size_t>(pick(static_cast<int>(en.sceneObjs.list.size())))], real(0.01, 0.1));
        break;
      case 6:
        // The last object is never removed. The part from setup can be, so this test does not call
        // `part()`.
        if (en.sceneObjs.list.size() > 1)
          en.sceneObjs.remove(*en.sceneObjs.list[static_cast<size_t>(pick(static_cast<int>(en.sceneObjs.list.size())))]);
        break;
      case 7: en.program.text += "wait " + std::to_string(i) + "\n"; break;
      case 8:
        if (!en.program.targets.empty() && pick(2))
          en.program.targets.pop_back();
        else
          en.program.teach(*en.ctl.rb, "T" + std::to_string(i));
        break;
      case 9: en.frames.user.push_back({.name = "w" + std::to_string(i), .xyz = {real(-1, 1), 0, 0}}); break;
      // The tool imported above keeps this list from being empty.
      case 10: en.endEffector.tools.front().mass = real(0, 5); break;
    }
    undo().check(true);
    // An edit that changes nothing makes no step, so it must not add a state either, or the index
    // used after the undos would be off.
    if (undo().cur->s != states.back()) states.push_back(undo().cur->s);
  }
  ASSERT_GT(states.size(), Undo::max + 1) << "most edits change something";
  const size_t steps = undo().past.size();
  ASSERT_EQ(steps, Undo::max);

  // The count was taken beforehand because `past` shrinks with each undo. With 180 states and 100
  // steps, for example, the walk goes from `states[179]` back to `states[79]`, the oldest one
  // still reachable.
  for (size_t i = 0; i < steps; ++i) undo().undo();
  EXPECT_TRUE(undo().past.empty());
  EXPECT_EQ(undo().snapshot().s, states[states.size() - 1 - steps]);
  for (size_t i = 0; i < steps; ++i) undo().redo();
  EXPECT_TRUE(undo().future.empty());
  EXPECT_EQ(undo().snapshot().s, states.back());
}

}  // namespace
}  // namespace vantor
