/*
 * Pins down how targets and program records are named, stored and looked up. Targets and records
 * are written to JSON text, parsed back and compared. Malformed input is read leniently: bad parts
 * are dropped and reported as problem texts, which refuseProblems turns into an exception. Ordered
 * JSON is used on the way because the order of joints and file keys is part of what is checked.
 * The remaining tests cover file names, teach defaults, finding a robot by a typed name and
 * choosing between live and stored targets.
 */
#include "engine/program/target.h"

#include <gtest/gtest.h>

#include "engine/core/error.h"
#include "engine/program/program_record.h"
#include "engine/program/robot_lookup.h"

namespace vantor {
namespace {

TEST(Targets, NameProblems) {
  // Starts with the closing quote because the expected message is the opening quote, the rejected
  // name and then this text.
  const std::string badChars = "” can’t be used: use letters, digits and _, starting with a letter (no spaces)";
  const std::string word = "” is a word of the program language: choose another name";
  // A problem of nullopt means the name is accepted. Reserved words count as whole names in any
  // case: z10 and Z999 are refused, while z10a passes.
  struct Case {
    const char* name;
    std::optional<std::string> problem;
  } cases[] = {
      {"P1", std::nullopt},       {"_pick2", std::nullopt},         {"z", std::nullopt},
      {"zone1", std::nullopt},    {"wobj1", std::nullopt},          {"z10a", std::nullopt},
      {"", "“" + badChars},       {"1P", "“1P" + badChars},         {"my target", "“my target" + badChars},
      {"a-b", "“a-b" + badChars}, {"MoveL", "“MoveL" + word},       {"FINE", "“FINE" + word},
      {"z10", "“z10" + word},     {"Z999", "“Z999" + word},         {"wobj0", "“wobj0" + word},
      {"Tool0", "“Tool0" + word}, {"moveabsj", "“moveabsj" + word}, {"speed", "“speed" + word},
  };
  for (const Case& c : cases) EXPECT_EQ(nameProblem(c.name), c.problem) << c.name;
  // The second argument says what already holds the name. It matters once the name itself is well
  // formed: "P 1" below reports its characters, not the clash.
  EXPECT_EQ(nameProblem("P1", "a target"), "There is already a target called P1");
  EXPECT_EQ(nameProblem("P 1", "a path"), "“P 1" + badChars);
}

// The joints are set with j1 before a_joint, against alphabetical order, so that a container or
// parser that sorts its keys would show up in the round trip.
Target poseTarget(std::string name, std::string wobj = "wobj0") {
  Target t;
  t.name = std::move(name);
  t.wobj = std::move(wobj);
  t.pose = Pose{{0.1, -0.2, 0.3}, {0.5, -0.25, 1.5}};
  t.q.set("j1", 0.25);
  t.q.set("a_joint", -1.5);
  return t;
}

TEST(Targets, LookupAndNextNameIgnoreCase) {
  // The lower-case p3 has to count as P3. The first free number is then 2, and once P2 is added
  // the next is 4, not 3.
  Targets ts{poseTarget("P1"), poseTarget("p3")};
  EXPECT_EQ(nextName(ts), "P2");
  ts.push_back(poseTarget("P2"));
  EXPECT_EQ(nextName(ts), "P4");
  EXPECT_EQ(nextName({}), "P1");
  // ASSERT rather than EXPECT, since the next line dereferences the pointer.
  ASSERT_NE(tgt(ts, "P3"), nullptr);
  EXPECT_EQ(tgt(ts, "P3")->name, "p3");
  EXPECT_EQ(tgt(ts, "P9"), nullptr);
}

TEST(Targets, JsonRoundTripKeepsEveryField) {
  Target t = poseTarget("Pick_1", "wobj1");
  t.wref = V3{0, 0, 1.25};
  t.taught = TaughtOrientation{{3.1, 0, 0}, {0, 0, 0.5}};
  // A joint target: it has no pose and leaves wobj at its default, so the round trip also covers
  // absent optional fields.
  Target j;
  j.name = "J1";
  j.q.set("j1", 1);
  Targets ts{t, j};
  auto text = targetsJson(ts).dump();
  Targets back = targetsFromJson(nlohmann::ordered_json::parse(text));
  ASSERT_EQ(back.size(), 2u);
  // Comparing the second dump with the first covers all written fields and their order at once.
  // The checks below catch a field that both dumps would miss.
  EXPECT_EQ(targetsJson(back).dump(), text);
  EXPECT_EQ(back[0].pose, t.pose);
  EXPECT_EQ(back[0].taught->wref.z, 0.5);
  EXPECT_FALSE(back[1].pose);
  EXPECT_EQ(back[1].wobj, "wobj0");
  // Joint order survives.
  EXPECT_EQ(back[0].q.begin()->first, "j1");
}

TEST(Targets, StoredTargetsAreReadLeniently) {
  auto j = nlohmann::ordered_json::parse(R"([
    {"name": "A", "q": {"j1": 1, "j2": "x"}, "pose": {"xyz": [1, 2], "rpy": [0, 0, 0]}},
    {"q": {}},
    {"name": "a", "wobj": 5},
    {"name": "B", "wobj": "", "pose": {"xyz": [1, 2, 3], "rpy": [0, 0, 0]}, "wref": "up", "taught": {"rpy": [1, 2, 3]}},
    7
  ])");
  // Problems number nameless entries from 1, so the bare 7 in fifth place is "target 5".
  RecordProblems problems;
  Targets ts = targetsFromJson(j, &problems);
  // Each field dropped is told, naming its target.
  EXPECT_EQ(problems,
            (RecordProblems{"target \"A\": \"q\".\"j2\" must be a finite number",
                            "target \"A\": \"pose\" must hold \"xyz\" and \"rpy\", three finite numbers each",
                            "target 2 has no \"name\" string", "target \"a\": \"wobj\" must be a string, not a number",
                            "target \"B\": \"wref\" must be three finite numbers",
                            "target \"B\": \"taught\" must hold \"rpy\" and \"wref\", three finite numbers each",
                            "target 5 must be an object, not a number"}));
  // Of five entries, A and B remain. The nameless one and the number cannot be targets, and "a"
  // repeats A when case is ignored, which is not itself reported.
  ASSERT_EQ(ts.size(), 2u);
  EXPECT_EQ(ts[0].name, "A");
  EXPECT_FALSE(ts[0].pose);  // a pose without three coordinates makes a joint target
  // Joints are dropped one by one: j2 goes for its string value while j1 stays.
  EXPECT_EQ(ts[0].q.size(), 1u);
  EXPECT_EQ(ts[1].name, "B");
  EXPECT_EQ(ts[1].wobj, "wobj0");
  ASSERT_TRUE(ts[1].pose);
  EXPECT_FALSE(ts[1].wref);
  EXPECT_FALSE(ts[1].taught);
  EXPECT_TRUE(targetsFromJson(nlohmann::ordered_json::parse("{}")).empty());
}

TEST(ProgramRecord, RoundTripAndLoopTruthiness) {
  ProgramRecord r{"movel P1\nwait 1", {poseTarget("P1")}, nlohmann::ordered_json::parse(R"([{"name":"wobj1"}])"), true};
  // Goes through text, as a saved record would, instead of reading the JSON value directly.
  auto j = nlohmann::ordered_json::parse(recordJson(r).dump());
  RecordLoad back = readRecord(j);
  EXPECT_EQ(back.text, r.text);
  ASSERT_TRUE(back.targets);
  EXPECT_EQ(targetsJson(*back.targets), targetsJson(r.targets));
  EXPECT_TRUE(back.loop);
  EXPECT_EQ(j["frames"][0]["name"], "wobj1");
  // Any array or object counts as true whatever it holds, so [0] and {} turn the loop on while a
  // plain 0 does not.
  for (const char* loop : {"1", "2.5", "\"yes\"", "true", "[0]", "{}"})
    EXPECT_TRUE(readRecord(nlohmann::ordered_json::parse(std::string("{\"loop\":") + loop + "}")).loop) << loop;
  for (const char* loop : {"0", "\"\"", "false", "null"})
    EXPECT_FALSE(readRecord(nlohmann::ordered_json::parse(std::string("{\"loop\":") + loop + "}")).loop) << loop;
  EXPECT_TRUE(back.problems.empty());
  RecordLoad empty = readRecord(nlohmann::ordered_json::parse(R"({"text": 3, "targets": {}, "frames": "none"})"));
  EXPECT_FALSE(empty.text);
  EXPECT_FALSE(empty.targets);
  EXPECT_EQ(empty.problems,
            (RecordProblems{"\"text\" must be a string, not a number", "\"targets\" must be an array, not an object",
                            "\"frames\" must be an array, not a string"}));
  // Null stands for a field left out.
  EXPECT_TRUE(readRecord(nlohmann::ordered_json::parse(R"({"text": null, "targets": [{"name": "P1", "pose": null}]})"))
                  .problems.empty());
  // The exception quotes the first problem and counts the others: three problems give "(and 2
  // more)".
  try {
    refuseProblems("cell.program.json", empty.problems);
    ADD_FAILURE() << "refused nothing";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "cell.program.json: \"text\" must be a string, not a number (and 2 more)");
  }
  EXPECT_NO_THROW(refuseProblems("cell.program.json", back.problems));
}

TEST(ProgramFile, NamesTextAndTypes) {
  EXPECT_EQ(programFileName("MX58 left", "mx58"), "MX58_left.program.json");
  // Each run of spaces and punctuation becomes one underscore, including the one at the end, and
  // letter case is kept.
  EXPECT_EQ(programFileName("a -- b..c!", ""), "a_b_c_.program.json");
  EXPECT_EQ(programFileName("", "ur5e"), "ur5e.program.json");
  EXPECT_EQ(programFileName("", ""), "program.program.json");

  ProgramRecord r{"home", {poseTarget("P1")}, nlohmann::json::array(), false};
  std::string text = programFileText(r, "mx58");
  // These 25 characters fix the two-space indent and put the robot key ahead of app.
  EXPECT_EQ(text.substr(0, 25), "{\n  \"robot\": \"mx58\",\n  \"a");
  auto opened = openProgramFile("cell.program.json", text);
  ASSERT_TRUE(std::holds_alternative<nlohmann::ordered_json>(opened));
  const auto& o = std::get<nlohmann::ordered_json>(opened);
  EXPECT_EQ(o["app"], "Vantor");
  std::vector<std::string> keys;
  // Held in a named variable because items() refers to the JSON value, and a temporary in the loop
  // header could be gone before the loop runs.
  const auto file = nlohmann::ordered_json::parse(text);
  for (const auto& [k, v] : file.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"robot", "app", "text", "targets", "frames", "loop"}));
  EXPECT_EQ(readRecord(o).text, "home");

  // The extension decides, in any case: these names return the text untouched, even when it begins
  // like JSON.
  for (const char* name : {"a.txt", "b.MOD", "c.Txt"}) {
    auto plain = openProgramFile(name, "{not json\nmovel P1");
    ASSERT_TRUE(std::holds_alternative<std::string>(plain)) << name;
    EXPECT_EQ(std::get<std::string>(plain), "{not json\nmovel P1");
  }
  // "[1, 2]" is valid JSON but not an object, so parsing alone is not enough to accept a file.
  for (const char* bad : {"{not json", "", "[1, 2]"}) {
    try {
      openProgramFile("x.program.json", bad);
      ADD_FAILURE() << bad;
    } catch (const Error& e) {
      // rfind from position 0 tests for a prefix. The prefix is 20 characters long, so the size
      // check below requires a reason after it.
      EXPECT_EQ(std::string(e.what()).rfind("Not a program file: ", 0), 0u) << e.what();
      EXPECT_GT(std::string(e.what()).size(), 20u);
    }
  }
}

TEST(TeachTemplate, RepairFallsBackToDefaults) {
  TeachTemplate t;
  EXPECT_EQ(t.op, "movel");
  EXPECT_EQ(t.speed, 200);
  EXPECT_EQ(t.zone, "fine");
  EXPECT_EQ(t.wobj, "wobj0");
  // The order is op, speed, wobj, zone. The speed 0.5 is raised to 1 and does not return to the
  // default 200, unlike the other three.
  t = {"jump", 0.5, "gone", "z7"};
  t.repair({"wobj1"});
  EXPECT_EQ(t.op, "movel");
  EXPECT_EQ(t.speed, 1);
  EXPECT_EQ(t.zone, "fine");
  EXPECT_EQ(t.wobj, "wobj0");
  // WOBJ1 matches the known wobj1 regardless of case and keeps the spelling it was given.
  t = {"movej", 50, "WOBJ1", "z50"};
  t.repair({"wobj1"});
  EXPECT_EQ(t.op, "movej");
  EXPECT_EQ(t.speed, 50);
  EXPECT_EQ(t.zone, "z50");
  EXPECT_EQ(t.wobj, "WOBJ1");
}

TEST(RobotByName, NormalisedExactThenPrefix) {
  std::vector<ProgramRobot> robots{
      {"builtin:mx58_2", "MX58 left"}, {"builtin:mx58_2#2", "MX58 right"}, {"urdf:ur5e", "UR5e"}, {"ur", "Cell UR"}};
  EXPECT_EQ(normaliseRobotName("MX58 left!"), "mx58left");
  // Yields the index into robots, or nothing when there is no single match.
  auto one = [&](const char* n) { return robotByName(n, robots).robot; };
  EXPECT_EQ(one("MX58 left"), 0u);
  EXPECT_EQ(one("mx58-LEFT"), 0u);
  // Normalised to mx58r, which begins "mx58right" but not "mx58left", so the prefix is unique.
  EXPECT_EQ(one("mx58 r"), 1u);
  EXPECT_EQ(one("builtin:mx58_2#2"), 1u);
  EXPECT_EQ(one("ur"), 3u);  // the key matches exactly before the prefix of UR5e is tried
  EXPECT_EQ(one("ur5"), 2u);
  // Both MX58 names begin with mx, so the candidates are listed and no robot is chosen.
  EXPECT_EQ(robotByName("mx", robots).ambiguous, (std::vector<size_t>{0, 1}));
  EXPECT_FALSE(one("mx"));
  // Nothing is left after normalising, and an empty prefix would otherwise fit every robot.
  EXPECT_FALSE(one("--"));
  EXPECT_TRUE(robotByName("", robots).ambiguous.empty());
  EXPECT_FALSE(one("kuka"));
}

TEST(TargetsOf, LiveForTheActiveRobotStoredForOthers) {
  Targets live{poseTarget("L1")};
  ProgramRecord stored{"", {poseTarget("S1"), poseTarget("S2")}};
  // Compares addresses: the active robot gets the live list itself, not a copy, even though a
  // stored record is present.
  EXPECT_EQ(&targetsOf(true, live, &stored), &live);
  EXPECT_EQ(targetsOf(false, live, &stored).size(), 2u);
  EXPECT_TRUE(targetsOf(false, live, nullptr).empty());
}

}  // namespace
}  // namespace vantor
