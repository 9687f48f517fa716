// The station's clipboard without widgets: free names for targets, paths and work objects (never
// the world's), components set down beside the copied ones with their spacing kept, tools pasted
// from their bytes, instructions landing where the tree row says, robots rebuilt from their source
// that work on their own, and the refusals and menu entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/bus_events.h"
#include "engine/program/path_text.h"
#include "station_fixture.h"
#include "support/ctl_robots.h"
#include "support/tool_meshes.h"

namespace vantor {
namespace {

using nlohmann::json;

// These tests drive a real Engine through its clipboard: keys of tree rows go into clip.copy,
// clip.paste acts on what was copied, and the outcome is read back from the station's own lists,
// the program text and the newest toast. Most start from ClipRig, whose arm and two targets supply
// something to copy and somewhere to paste. Pastes of targets, paths and components are checked as
// soon as the call returns, while a pasted robot is finished when its callback fires, so that test
// runs an executor first. The toast helper gives an empty string when nothing has been said yet.
std::string lastToast(const Engine& e) { return e.toast.items().empty() ? "" : e.toast.items().back().text; }

// The robot has to be added first, because teach works on the active library entry. P1 and P2 then
// sit at indices 0 and 1 of the program's targets, which tests rely on when they address pasted
// ones from index 2 up. The arm's key is kept for building row keys such as the link row.
struct ClipRig {
  Engine e;
  std::string arm;
  ClipRig() {
    arm = e.app.addRobot(test::planarArm(), true);
    e.program.teach(*e.library.active(), "P1");
    e.program.teach(*e.library.active(), "P2");
  }
  std::vector<std::string> targetNames() const {
    std::vector<std::string> out;
    for (const Target& t : e.program.targets) out.push_back(t.name);
    return out;
  }
};

TEST(Clip, TargetsPasteUnderTheNextFreeNameIntoTheCurrentRobot) {
  ClipRig r;
  r.e.clip.copy({"tgt:P1"});
  EXPECT_EQ(lastToast(r.e), "Copied 1 target");
  int told = 0;
  // Counts the change notices: a paste must announce itself once, so two pastes make two.
  ScopedSubscription sub{r.e.bus.on(ev::programTargets, [&] { ++told; })};
  r.e.clip.paste();
  r.e.clip.paste();
  // P1 is taken, so the first paste becomes P1_2 and the second P1_3. Both are appended behind P2,
  // not placed beside their source.
  EXPECT_EQ(r.targetNames(), (std::vector<std::string>{"P1", "P2", "P1_2", "P1_3"}));
  EXPECT_EQ(told, 2);
  const std::string name = r.e.library.current()->name;
  EXPECT_EQ(lastToast(r.e), "Pasted P1_3 into " + name);
  // The pasted target is a copy: moving it leaves the original where it was taught.
  r.e.program.targets[2].pose->xyz.x += 0.1;
  // Index 2 is P1_2. Had the paste shared its pose with P1, both x values would have moved
  // together and still be equal.
  EXPECT_NE(r.e.program.targets[0].pose->xyz.x, r.e.program.targets[2].pose->xyz.x);

  r.e.clip.copy({"tgt:P1", "tgt:P2"});
  r.e.clip.paste();
  EXPECT_EQ(lastToast(r.e), "Pasted 2 targets into " + name);
  // Each name counts on its own: P2 has no copies yet and gets P2_2, while P1 already has _2 and
  // _3 and gets P1_4. The copied order is kept, so P1_4 comes just before P2_2.
  EXPECT_EQ(r.targetNames().back(), "P2_2");
  EXPECT_EQ(r.targetNames()[r.targetNames().size() - 2], "P1_4");
}

TEST(Clip, RefusalsNameWhatIsMissing) {
  {
    // An engine without a robot: an empty clip is refused first, and a work object can be copied
    // but not pasted, so the list must still hold one entry.
    Engine e;
    e.clip.paste();
    EXPECT_EQ(lastToast(e), "Nothing copied yet");
    e.frames.user.push_back({.name = "Table"});
    e.clip.copy({"lwobj:Table"});
    e.clip.paste();
    EXPECT_EQ(lastToast(e), "Add a robot first");
    EXPECT_EQ(e.frames.user.size(), 1u);
  }
  ClipRig r;
  r.e.frames.user.push_back({.name = "Table"});
  const std::string pick = "Pick something to copy: components, robots, targets, paths, instructions or work objects";
  // In order: keys of two different kinds, a path key with no name, the station row and a link of
  // the robot. The clip starts out empty, and each of these must leave it so.
  for (const std::vector<std::string>& keys : std::vector<std::vector<std::string>>{
           {"tgt:P1", "wobj:Table"}, {"proc:"}, {"station"}, {"link:" + r.arm + "|l1"}}) {
    r.e.clip.copy(keys);
    EXPECT_EQ(lastToast(r.e), pick) << keys.front();
    EXPECT_FALSE(r.e.clip.data) << keys.front();
  }
  // Nothing of the kind resolves (the world frame has no record): nothing is copied, nothing said.
  r.e.clip.copy({"lwobj:wobj0"});
  EXPECT_FALSE(r.e.clip.data);
}

TEST(Clip, WorkObjectsNeverTakeTheWorldsName) {
  ClipRig r;
  r.e.frames.user.push_back({.name = "Table", .xyz = {0.4, 0, 0}});
  int told = 0;
  // The third paste below holds two records and still counts as one notice, hence three in all.
  ScopedSubscription sub{r.e.bus.on(ev::wobj3, [&] { ++told; })};
  r.e.clip.copy({"lwobj:Table"});
  r.e.clip.paste();
  r.e.clip.paste();
  // A record that would keep the world's name, in any spelling, as an older clip could hold.
  r.e.clip.data = ClipData{.kind = "wobj", .wobjs = {{.name = "wobj0"}, {.name = "WOBJ0"}}, .n = 2};
  r.e.clip.paste();
  std::vector<std::string> names;
  for (const WorkObject& u : r.e.frames.user) names.push_back(u.name);
  // The world's name counts as taken although no user record holds it, so the first record becomes
  // wobj0_2. The second compares without case, finds both wobj0 and wobj0_2 taken, and becomes
  // WOBJ0_3 with its own spelling kept.
  EXPECT_EQ(names, (std::vector<std::string>{"Table", "Table_2", "Table_3", "wobj0_2", "WOBJ0_3"}));
  EXPECT_EQ(r.e.frames.user[1].xyz.x, 0.4);
  EXPECT_EQ(told, 3);
  EXPECT_EQ(lastToast(r.e), "Pasted wobj0_2, WOBJ0_3");
}

TEST(Clip, PathsAndInstructionsLandWhereTheRowSays) {
  ClipRig r;
  r.e.paths.create("Path_10");
  // P1 is used in the path and P2 in main, so a search for P2 further down finds the move of main
  // and not one in a path copy.
  r.e.paths.addMoves({"P1"}, PathDest::inPath("Path_10"));
  r.e.paths.addMoves({"P2"}, PathDest::toMain());
  r.e.clip.copy({"proc:Path_10"});
  r.e.clip.paste();
  r.e.clip.paste();
  EXPECT_EQ(lastToast(r.e), "Pasted Path_10_3");
  EXPECT_EQ(r.e.paths.list(), (std::vector<std::string>{"Path_10", "Path_10_2", "Path_10_3"}));
  const Lines lines = splitLines(r.e.program.text);
  // The span is looked up in the text after pasting. Its proc is the header's line index, and end
  // - 1 is the last line of the body.
  const ProcSpan copy = *procSpan(lines, "Path_10_2");
  EXPECT_EQ(lines[copy.proc], "proc Path_10_2");
  EXPECT_NE(findWord(lines[copy.end - 1], "P1"), std::string::npos) << "the body comes along";

  // The instruction of main, pasted after a picked line, at the end of a path and at the end of main.
  const Lines before = splitLines(r.e.program.text);
  int mainMove = -1;
  for (int i = 0; i < int(before.size()); ++i)
    if (findWord(before[i], "P2") != std::string::npos) mainMove = i;
  ASSERT_GE(mainMove, 0);
  r.e.clip.copy({"ins:" + std::to_string(mainMove)});
  const std::string moveLine = trimmed(before[mainMove]);
  struct Case {
    std::string context, toast;
    // Takes the text after the paste, because the inserted line itself pushes the end of a path or
    // of main down by one.
    std::function<int(const Lines&)> expectedAt;  // where the pasted line must be
  };
  // An instruction row puts the line directly after itself, a path row at the end of that path. A
  // target row names no place in the program, so the line goes to the end of main.
  const Case cases[] = {
      {"ins:" + std::to_string(mainMove), "Pasted 1 instruction after line " + std::to_string(mainMove + 1),
       [&](const Lines&) { return mainMove + 1; }},
      {"proc:Path_10", "Pasted 1 instruction to Path_10", [](const Lines& l) { return procSpan(l, "Path_10")->end - 1; }},
      {"tgt:P1", "Pasted 1 instruction to main", [](const Lines& l) { return mainEnd(l) - 1; }},
  };
  for (const Case& c : cases) {
    // Each round starts from the same text, so exactly one line may be added. The clip is left
    // alone: one copy serves all three pastes.
    r.e.program.text = joinLines(before);
    r.e.clip.paste(c.context);
    const Lines after = splitLines(r.e.program.text);
    EXPECT_EQ(lastToast(r.e), c.toast);
    ASSERT_EQ(after.size(), before.size() + 1) << c.context;
    const int at = c.expectedAt(after);
    EXPECT_EQ(trimmed(after[at]), moveLine) << c.context;
    // What is left after subtracting the trimmed line is its indentation: two spaces inside a
    // path, none in main, though the line was copied from main.
    EXPECT_EQ(after[at].size() - moveLine.size(), c.context == "proc:Path_10" ? 2u : 0u) << "indentation, " << c.context;
  }
}

TEST(Clip, ComponentsAreSetDownBesideTheCopiedOnesWithTheirSpacingKept) {
  struct Case {
    const char* what;
    bool obstacle;  // a wide box right where the first shift would put them
    double dx;
  };
  // The two 5 cm boxes span 0.25 m along X; each try moves them that and 5 cm further.
  for (const Case& c : {Case{"free floor", false, 0.3}, Case{"first spot taken", true, 0.6}}) {
    ClipRig r;
    SceneObject& a = r.e.sceneObjs.add("box", {.xyz = V3{0, 0, 0.025}});
    SceneObject& b = r.e.sceneObjs.add("box", {.xyz = V3{0.2, 0, 0.025}});
    a.spawned = 9;  // a feeder's copy: the paste is an ordinary part
    // The boxes at 0 and 0.2 would first land at 0.3 and 0.5. The obstacle at 0.4 covers 0.3 to
    // 0.5 and blocks both, so a second step takes them to 0.6 and 0.8. In the other case it stands
    // far off at -2. Its name is there in both cases, to occupy "box_1 2" in another case.
    r.e.sceneObjs.add("box", {.name = "BOX_1 2", .size = V3{0.2, 0.2, 0.2}, .xyz = V3{c.obstacle ? 0.4 : -2.0, 0, 0.1}});
    // Pasted components are appended in copied order, so this is the index of the first one.
    const size_t before = r.e.sceneObjs.list.size();
    r.e.clip.copy({SceneObjs::key(a), SceneObjs::key(b)});
    EXPECT_EQ(lastToast(r.e), "Copied 2 components") << c.what;
    r.e.clip.paste();
    ASSERT_EQ(r.e.sceneObjs.list.size(), before + 2) << c.what;
    const SceneObject& pa = *r.e.sceneObjs.list[before];
    const SceneObject& pb = *r.e.sceneObjs.list[before + 1];
    EXPECT_NEAR(pa.xyz.x - a.xyz.x, c.dx, 1e-9) << c.what;
    EXPECT_NEAR(pb.xyz.x - b.xyz.x, c.dx, 1e-9) << c.what;
    EXPECT_EQ(pa.name, "box_1 3") << "free among names in any case: " << c.what;
    EXPECT_EQ(pb.name, "box_2 2") << c.what;
    EXPECT_FALSE(pa.spawned) << c.what;
    EXPECT_NE(pa.id, a.id);
    EXPECT_EQ(lastToast(r.e), "Pasted 2 components") << c.what;
    // The tree picks exactly the pasted ones; the last is the view's selection.
    EXPECT_EQ(r.e.browser.multi, (std::set<std::string>{SceneObjs::key(pa), SceneObjs::key(pb)})) << c.what;
    EXPECT_EQ(r.e.browser.sel, SceneObjs::key(pb)) << c.what;
    EXPECT_EQ(r.e.sceneObjs.sel, &pb) << c.what;
  }
}

TEST(Clip, AStandingToolPastesAsANewToolReadFromItsBytes) {
  ClipRig r;
  std::vector<float> block;
  test::addBox(block, {-20, -20, 0}, {20, 20, 60});
  Tool& t = r.e.endEffector.importFile("block.stl", test::binaryStl(block));
  r.e.looseTools.spawn(t);
  // Set after the import, so the file's bytes cannot supply them: the paste has to carry them over
  // from the tool itself.
  t.mass = 2.5;
  t.grip = "vacuum";
  // Id and position are taken as values before pasting, so the checks need no reference into a
  // tool list that has grown.
  const int firstId = t.id;
  const V3 stood = t.loose->xyz;
  r.e.clip.copy({"comp:t" + std::to_string(firstId)});
  r.e.clip.paste();
  ASSERT_EQ(r.e.endEffector.tools.size(), 2u);
  const Tool& p = r.e.endEffector.tools.back();
  EXPECT_NE(p.id, firstId);
  EXPECT_EQ(p.name, "block 2");
  EXPECT_EQ(p.mass, 2.5);
  EXPECT_EQ(p.grip, std::optional<std::string>("vacuum"));
  ASSERT_TRUE(p.mesh);
  ASSERT_TRUE(p.loose);
  EXPECT_NEAR(p.loose->xyz.x - stood.x, 0.15 + 0.05, 1e-9);
  EXPECT_EQ(p.loose->xyz.y, stood.y);
  EXPECT_EQ(lastToast(r.e), "Pasted block 2");
  EXPECT_EQ(r.e.browser.sel, "comp:t" + std::to_string(p.id));
}

TEST(Clip, MenuEntriesFollowTheKeysAndTheClip) {
  ClipRig r;
  // Flattens a menu into strings: a separator becomes a bar and a hint goes into brackets. The
  // first key doubles as the row the menu was opened on.
  auto labels = [&](const std::vector<std::string>& keys) {
    std::vector<std::string> out;
    for (const MenuEntry& m : r.e.clip.menuItems(keys, keys.empty() ? "" : keys.front()))
      out.push_back(m.separator ? "|" : m.label + (m.hint.empty() ? "" : " [" + m.hint + "]"));
    return out;
  };
  // With an empty clip, a row that cannot be copied gets nothing, not even a separator.
  EXPECT_EQ(labels({"proc:"}), std::vector<std::string>{});
  EXPECT_EQ(labels({"tgt:P1"}), (std::vector<std::string>{"|", "Copy [Ctrl+C]"}));
  r.e.clip.copy({"tgt:P1", "tgt:P2"});
  EXPECT_EQ(labels({"tgt:P1", "tgt:P2"}), (std::vector<std::string>{"|", "Copy 2 targets [Ctrl+C]", "Paste 2 targets [Ctrl+V]"}));
  EXPECT_EQ(labels({"proc:"}), (std::vector<std::string>{"|", "Paste 2 targets [Ctrl+V]"}));
  r.e.clip.copy({"tgt:P1"});
  // The station row cannot be copied but still offers the paste. A single item is named without a
  // count.
  EXPECT_EQ(labels({"station"}), (std::vector<std::string>{"|", "Paste target [Ctrl+V]"}));
}

class ClipRobots : public test::StationTest {};

TEST_F(ClipRobots, APastedRobotIsAWorkingRobotAndTheStationToolStaysOnTheFirst) {
  // The this-> is needed: within its own declaration the local variable already hides the
  // fixture's method of the same name.
  auto rig = this->rig();
  Engine& e = rig->e;
  ok(*rig, [&](StationDone d) { e.station.newStation("Cell", builtin(), d); });
  LibraryEntry& first = e.library.entries[0];
  RobotInstance& rb = *first.rb;
  std::vector<float> block;
  test::addBox(block, {-20, -20, 0}, {20, 20, 60});
  Tool& cup = e.endEffector.importFile("cup.stl", test::binaryStl(block));
  e.looseTools.attach(cup, first);
  // With the cup attached, the robot's own tool is read from rb.ee if that is set, otherwise from
  // rb.tool. The copy must come out with this tool, not with the cup.
  const RobotTool ownTool = rb.ee ? rb.ee->tool : rb.tool;
  rb.q[0] = 0.3;
  rb.home[1] = -0.2;
  e.program.teach(rb, "P1");
  e.program.text = "movej P1\n";
  const std::string firstKey = first.key, firstName = first.name;  // the list grows: no references into it

  e.clip.copy({"robot:" + firstKey});
  EXPECT_EQ(lastToast(e), "Copied 1 robot");
  bool over = false;
  e.clip.paste({}, [&] { over = true; });
  // The new entry may be examined only once the callback has fired.
  ASSERT_TRUE(rig->executor.runUntil([&] { return over; }, std::chrono::seconds(60)));
  ASSERT_EQ(e.library.entries.size(), 2u);

  LibraryEntry& pasted = e.library.entries[1];
  ASSERT_TRUE(pasted.rb);
  RobotInstance& copy = *pasted.rb;
  EXPECT_EQ(EndEffector::mode(copy), "gripper");
  EXPECT_EQ(EndEffector::mode(*e.library.entry(firstKey)->rb), "tool:" + std::to_string(cup.id));
  EXPECT_NE(pasted.key, firstKey);
  EXPECT_EQ(pasted.name, firstName + " (2)");
  EXPECT_EQ(lastToast(e), "Pasted " + pasted.name);
  EXPECT_EQ(copy.q[0], 0.3);
  EXPECT_EQ(copy.home[1], -0.2);
  EXPECT_EQ(copy.tool.xyz.z, ownTool.xyz.z);
  EXPECT_GT(std::abs(copy.placement.xyz.y - rb.placement.xyz.y), 0.5) << "set down beside the first";
  ASSERT_TRUE(pasted.prog);
  // Until the copy is activated, its program waits as JSON in its library entry. Activation below
  // brings it into e.program.
  EXPECT_EQ((*pasted.prog)["text"], "movej P1\n");
  EXPECT_TRUE(e.station.dirty);

  // It works on its own: made active, its program comes along and its TCP follows its joints.
  e.station.activate(pasted.key);
  EXPECT_EQ(e.ctl.rb, &copy);
  EXPECT_EQ(e.program.text, "movej P1\n");
  ASSERT_NE(e.program.target("P1"), nullptr);
  // Sending the zero point through the TCP matrix gives the TCP's position. Turning the first
  // joint by 0.5 must then shift it by more than 0.001.
  const V3 at = M4::transformPoint(copy.tcp(copy.q), {});
  copy.q[0] += 0.5;
  const V3 moved = M4::transformPoint(copy.tcp(copy.q), {});
  EXPECT_GT(V3::dist(moved, at), 1e-3);
}

}  // namespace
}  // namespace vantor
