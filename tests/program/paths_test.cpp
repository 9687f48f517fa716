// Paths on the built-in MX58: text edits that change only their own lines, running one path on its
// own (also in a program without main lines), AutoPath along a box and tool orientation alignment.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/error.h"
#include "engine/program/paths.h"
#include "support/exec_support.h"

namespace vantor::test {
namespace {

using ::testing::HasSubstr;

using PathsTest = ExecFixture;

std::string lastToast(const Engine& e) { return e.toast.items().empty() ? "" : e.toast.items().back().text; }
// Comparing ids tells whether a new toast was raised, even when its text equals the previous one.
// An empty list gives 0.
uint64_t lastToastId(const Engine& e) { return e.toast.items().empty() ? 0 : e.toast.items().back().id; }

TEST_F(PathsTest, EditsChangeOnlyTheLinesTheyMust) {
  const std::string text =
      "# cell\n"
      "movel A speed=100 wobj=wobj0 # note\n"
      "stop\n"
      "\n"
      "proc Path_10\n"
      "  movel B\n"
      "  call Path_20\n"
      "endproc\n"
      "\n"
      "proc Path_20\n"
      "\tmovel C   # keep\n"
      "endproc\n";
  // An empty report means that the edit must raise no toast at all.
  struct Case {
    const char* what;
    std::function<void(Paths&)> edit;
    std::string want;
    std::string report;
  };
  const std::vector<Case> cases = {
      {"zone", [](Paths& p) { p.setArgs({1}, MoveArg::zone, "z10"); },
       "# cell\nmovel A speed=100 z10 wobj=wobj0 # note\nstop\n\nproc Path_10\n  movel B\n  call Path_20\nendproc\n\n"
       "proc Path_20\n\tmovel C   # keep\nendproc\n",
       "Zone set to z10 on 1 move"},
      {"insert call", [](Paths& p) { p.insertCall("Path_20"); },
       "# cell\nmovel A speed=100 wobj=wobj0 # note\ncall Path_20\nstop\n\nproc Path_10\n  movel B\n  call Path_20\n"
       "endproc\n\nproc Path_20\n\tmovel C   # keep\nendproc\n",
       "call Path_20 added to main"},
      {"rename", [](Paths& p) { p.renameTo("path_20", "Edge"); },
       "# cell\nmovel A speed=100 wobj=wobj0 # note\nstop\n\nproc Path_10\n  movel B\n  call Edge\nendproc\n\n"
       "proc Edge\n\tmovel C   # keep\nendproc\n",
       "Renamed to Edge"},
      {"remove", [](Paths& p) { p.remove("Path_20", true); },
       "# cell\nmovel A speed=100 wobj=wobj0 # note\nstop\n\nproc Path_10\n  movel B\nendproc\n",
       "Path Path_20 deleted"},
      {"move path", [](Paths& p) { p.moveProc("Path_20", "Path_10", false); },
       "# cell\nmovel A speed=100 wobj=wobj0 # note\nstop\n\nproc Path_20\n\tmovel C   # keep\nendproc\n\n"
       "proc Path_10\n  movel B\n  call Path_20\nendproc\n",
       "Path_20 moved before Path_10"},
      {"move line", [](Paths& p) { p.moveLines({10}, PathDest::inPath("Path_10"), false); },
       "# cell\nmovel A speed=100 wobj=wobj0 # note\nstop\n\nproc Path_10\n  movel B\n  call Path_20\n"
       "  movel C   # keep\nendproc\n\nproc Path_20\nendproc\n",
       "1 instruction moved to Path_10"},
      {"copy onto itself", [](Paths& p) { p.moveLines({5}, PathDest::after(5), true); }, text, ""},
      {"add moves", [](Paths& p) { p.addMoves({"a", "B"}, PathDest::after(1)); },
       "# cell\nmovel A speed=100 wobj=wobj0 # note\nmovel A speed=200 fine wobj=wobj0\nmovel B speed=200 fine "
       "wobj=wobj0\nstop\n\nproc Path_10\n  movel B\n  call Path_20\nendproc\n\nproc Path_20\n\tmovel C   # keep\n"
       "endproc\n",
       "2 moves added after line 2"},
      {"create", [](Paths& p) { p.create(p.nextName()); },
       text + "\nproc Path_30\n  # add moves here (Teach move adds them at the cursor)\nendproc\n", "Path Path_30 created"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one engine, so the text is set afresh for each, while toasts from earlier
    // cases remain and have to be told apart by id.
    e.program.text = text;
    const uint64_t before = lastToastId(e);
    c.edit(e.paths);
    EXPECT_EQ(e.program.text, c.want);
    if (c.report.empty())
      EXPECT_EQ(lastToastId(e), before);
    else
      EXPECT_EQ(lastToast(e), c.report);
  }
}

// With no main line to follow, the call becomes the first line, ahead of the proc.
TEST_F(PathsTest, InsertCallWithoutMainLinesGoesFirst) {
  e.program.text = "proc P\n  movel A\nendproc\n";
  e.paths.insertCall("P");
  EXPECT_EQ(e.program.text, "call P\nproc P\n  movel A\nendproc\n");
  // "p" is refused because P exists; path names clash regardless of case.
  EXPECT_THROW(e.paths.create("p"), Error);
  // Automatic names start at Path_10 and go up in tens: with Path_10 and Path_20 present, the
  // create case above gets Path_30.
  EXPECT_EQ(e.paths.nextName(), "Path_10");
}

TEST_F(PathsTest, RunPathRunsThePathAloneAndNeverMainsStop) {
  const std::string text = "movel A\nstop\n\nproc P\n  movel B\nendproc\n";
  e.program.text = text;
  ASSERT_TRUE(e.paths.runPath("P"));
  EXPECT_EQ(lastToast(e), "Running P");
  runToEnd();
  EXPECT_EQ(e.exec.state, RunState::stopped);
  EXPECT_LT(V3::dist(tcp(), at("B")), 1e-4);
  // The recorded path stays more than 1 cm from A, which shows that main's move was not run on the
  // way to B.
  EXPECT_TRUE(passes(path, at("A"), 0.01).empty());
  // Main's stop would leave this message in the log, so its absence shows that the run ended by
  // itself.
  for (const LogRecord& r : e.log.items()) EXPECT_NE(r.msg, "Program stopped by stop");
  // Running one path must not leave a changed program behind.
  EXPECT_EQ(e.program.text, text);
}

TEST_F(PathsTest, RunPathWithoutMainLinesRunsThePathsOwnLines) {
  // The last line has no newline on purpose; endproc must still close the path.
  e.program.text = "proc P\n  movel B\n  movel C\nendproc";
  ASSERT_TRUE(e.paths.runPath("P"));
  runToEnd();
  EXPECT_EQ(e.exec.state, RunState::stopped);
  EXPECT_LT(V3::dist(tcp(), at("C")), 1e-4);
  // Ending at C alone would not prove that the first line ran, so the recorded path must also come
  // within 2 mm of B.
  EXPECT_FALSE(passes(path, at("B"), 0.002).empty());

  // An empty path says why nothing runs, and never that it is running.
  e.program.text = "proc Q\n  # later\nendproc\n";
  const uint64_t before = lastToastId(e);
  EXPECT_THAT([&] { e.paths.runPath("Q"); }, ::testing::ThrowsMessage<Error>(HasSubstr("Q has no instructions to run")));
  EXPECT_EQ(e.exec.state, RunState::stopped);
  EXPECT_EQ(lastToastId(e), before);
  e.program.text = "movel A\n\nproc R\n  wait 1\n  movel B\nendproc\n";
  // With a program already running, runPath must throw and not replace it.
  start(e.program.text);
  EXPECT_THROW(e.paths.runPath("R"), Error);  // "Stop the program first"
}

class AutoPathTest : public ExecFixture {
protected:
  // The reference points at the object held by the scene, so its id and size can be read after
  // placing. The turn of 0.3 about z keeps the object's axes from lining up with the world's.
  SceneObject& cylinder() {
    SceneObject& c = e.sceneObjs.add("cylinder");
    e.sceneObjs.place(c, {0.35, 0.05, 0.04}, {0, 0, 0.3});
    return c;
  }
};

TEST_F(AutoPathTest, TwiceOnOneObjectReusesItsWorkObjectAndReplacesItsTargets) {
  SceneObject& b = cylinder();
  AutoPathOptions opt;
  opt.n = 12;
  e.paths.generate(b, opt, "Edge");
  ASSERT_EQ(e.frames.user.size(), 1u);
  const std::string w = e.frames.user[0].name;
  EXPECT_TRUE(e.frames.user[0].isAuto);
  // Generated targets carry the object's id in their names, which is how a second run on the same
  // object can find the ones it must replace.
  const std::string prefix = "F" + std::to_string(b.id) + "_";
  // Counts anew at each call, since generating again changes the target list.
  auto made = [&] {
    return std::count_if(e.program.targets.begin(), e.program.targets.end(),
                         [&](const Target& t) { return t.name.rfind(prefix, 0) == 0; });
  };
  const auto first = made();
  EXPECT_EQ(first, 13);  // the approach target and the rim's points
  // Every target sits its hover above the top, the tool pointing down into it.
  for (const Target& t : e.program.targets) {
    if (t.name.rfind(prefix, 0) != 0 || t.name == prefix + "A" || t.name == prefix + "B") continue;
    const M4 M = *posePose(t, std::nullopt, e.frames);
    // The expected height is the object's centre at 0.04, plus half its height, plus the hover
    // distance from the options.
    EXPECT_NEAR(M4::getTranslation(M).z, 0.04 + b.size.z / 2 + opt.offset, 1e-6) << t.name;
    EXPECT_NEAR(M.m[10], -1, 1e-9);
  }
  EXPECT_THAT(e.program.text, HasSubstr("proc Edge\n  # AutoPath: "));
  EXPECT_THAT(e.program.text, HasSubstr("  movej " + prefix + "A speed=500 fine wobj=" + w));

  opt.n = 6;
  e.paths.generate(b, opt, "Edge2");
  EXPECT_EQ(e.frames.user.size(), 1u);
  // Six rim points and the approach target make 7. Had the old targets stayed, there would be up
  // to 20.
  EXPECT_EQ(made(), 7);
  EXPECT_TRUE(tgt(e.program.targets, "A"));  // others stay
  EXPECT_THAT(lastToast(e), HasSubstr("Path Edge2 generated along "));
  // The new path runs; the first one named targets that are gone now.
  e.paths.remove("Edge", true);
  e.paths.insertCall("Edge2");
  e.exec.run();
  runToEnd(60);
  EXPECT_EQ(lastError(), "");
}

// Keep holds a target's world orientation when its work object has turned; follow lets it turn
// with the work object again.
TEST_F(AutoPathTest, KeepAsProgrammedThenFollowRestoresTheTaughtOrientation) {
  e.frames.user.push_back({"wobj1", {0.05, 0, 0}, {0, 0, 0}});
  Target& t = addTarget("W", {0, 0, 0}, "wobj1");
  // Keep compares this reference with the work object's present orientation. Once the object is
  // turned to 0.4 about z, that difference is what has to be taken out of the target's pose.
  t.wref = V3{0, 0, 0};  // taught while the work object stood square
  const V3 taught = t.pose->rpy;
  // Taken before the work object turns, as the orientation that keep has to bring back.
  const M4 world = *posePose(t, std::nullopt, e.frames);
  e.frames.user[0].rpy = {0, 0, 0.4};
  const AlignReport keep = e.align.apply({"W"}, AlignMode::keep);
  EXPECT_EQ(keep.changed, 1);
  EXPECT_EQ(keep.message, "1 target now keep the orientation they were programmed with");
  const M4 kept = *posePose(*tgt(e.program.targets, "W"), std::nullopt, e.frames);
  EXPECT_LT(rotAngle(kept, world), 1e-9);
  // A second keep finds nothing to change and says so, which shows that the correction isn't
  // applied twice.
  EXPECT_EQ(e.align.apply({"W"}, AlignMode::keep).message, "These targets already keep the orientation they were programmed with");
  EXPECT_EQ(e.align.apply({"W"}, AlignMode::follow).changed, 1);
  const Target& back = *tgt(e.program.targets, "W");
  // Compared exactly: follow must put back the stored angles, as turning the pose back by
  // calculation could leave rounding errors. The stored orientation is then dropped.
  EXPECT_EQ(back.pose->rpy, taught);
  EXPECT_FALSE(back.taught);
}

}  // namespace
}  // namespace vantor::test
