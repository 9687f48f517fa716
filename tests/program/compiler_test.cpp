/*
 * Feeds short program texts to the compiler and checks what comes back: error texts in line order,
 * or instructions with their jump targets. All but one test compile through a ProgramStation,
 * whose robots are MX58 left, MX58 right and Seven, each with targets of its own. One helper
 * reduces a result to its messages, the other turns a single instruction into JSON without its
 * line fields, so that different spellings can be compared. Messages count lines from 1, while the
 * ln and line fields and the code addresses count from 0.
 */
#include "engine/program/compiler.h"

#include <gtest/gtest.h>

#include "engine/program/compiled_json.h"
#include "program/program_env.h"

namespace vantor {
namespace {

using test::ProgramStation;

// Keeps the order of c.errors, so comparing the result with a list also checks the order and that
// there are no extra errors. A program without errors gives an empty list.
std::vector<std::string> messages(const Compiled& c) {
  std::vector<std::string> out;
  for (const CompileError& e : c.errors) out.push_back(e.msg);
  return out;
}

// Each row lists every error its text gives, which also pins down what follows from a first error.
// A faulty for header opens no loop, so its endfor is reported too. A block for an unknown robot
// does open: its } is accepted and the unknown target inside adds no second message.
TEST(Compiler, EveryStatementErrorText) {
  // Only a bare zone word such as Z7 gets this list; zone=z7 gets the short message without it.
  const std::string zones = " (use fine, z0, z1, z5, z10, z15, z20, z30, z40, z50, z60, z80, z100, z150 or z200)";
  struct Case {
    const char* text;
    std::vector<std::string> errors;
  } cases[] = {
      // routines
      {"proc a\nproc b\nendproc", {"line 2: proc inside proc a (close it with endproc first)"}},
      {"endproc", {"line 1: endproc without proc"}},
      {"wait 1\nproc a\nwait 1", {"line 2: proc a has no endproc"}},
      {"proc\nendproc", {"line 1: proc needs a name"}},
      {"proc a\nendproc\nPROC A\nendproc", {"line 3: routine a is defined twice"}},
      {"call nowhere", {"line 1: no routine called \"nowhere\""}},
      {"call", {"line 1: call <routine>"}},
      // moves
      {"movel offs P1", {"line 1: offs needs ( target, x, y, z )"}},
      {"movel offs(P1, 1, 2)", {"line 1: offs needs ( target, x, y, z )"}},
      {"movel offs(P1, 1, 2, 3", {"line 1: missing ) after offs"}},
      {"movel", {"line 1: movel needs a target"}},
      {"movej speed=5", {"line 1: movej needs a target"}},
      {"movec P1", {"line 1: movec needs two targets"}},
      {"movel P9", {"line 1: unknown target \"P9\": teach it first"}},
      {"robot = mx58r {\nmovel P1\n}", {"line 2: unknown target \"P1\" for MX58 right: teach it first"}},
      {"movel P1 speed", {"line 1: speed=<value>"}},
      {"movel P1 speed=", {"line 1: speed=<value>"}},
      {"movel P1 zone", {"line 1: zone=<fine|z10…>"}},
      {"movel P1 zone=5", {"line 1: zone=<fine|z10…>"}},
      {"movel P1 zone=z7", {"line 1: unknown zone \"z7\""}},
      {"movel P1 Z7", {"line 1: unknown zone \"Z7\"" + zones}},
      {"movel P1 wobj", {"line 1: wobj=<name>"}},
      {"movel P1 wobj=nowhere", {"line 1: unknown work object \"nowhere\""}},
      {"movel P1 fast", {"line 1: unexpected \"fast\""}},
      // joint-value moves
      {"joint 7 = 1", {"line 1: joint <1…6> = <value>"}},
      {"joint 1.5 = 1", {"line 1: joint <1…6> = <value>"}},
      {"robot = seven {\njoint 8 = 1\n}", {"line 2: joint <1…7> = <value>"}},
      {"joint 2 90", {"line 1: joint 2 = <value>"}},
      {"moveabsj 1, 2", {"line 1: moveabsj [j1, j2, …] needs the joint values in [ ]"}},
      {"moveabsj [1, 2", {"line 1: missing ] after the joint values"}},
      {"moveabsj [1, 2]", {"line 1: this robot has 6 arm joints: give 6 values (got 2)"}},
      {"robot = seven {\nmoveabsj [1, 2, 3, 4, 5, 6]\n}",
       {"line 2: this robot has 7 arm joints: give 7 values (got 6)"}},
      {"moveabsj [1, 2, 3, 4, 5, 6] wobj=wobj1", {"line 1: joint moves don’t use a work object"}},
      {"joint 1 = 5 wobj=wobj0", {"line 1: joint moves don’t use a work object"}},
      {"home wobj=wobj1", {"line 1: joint moves don’t use a work object"}},
      // waits, I/O, gripper, variables
      {"wait", {"line 1: expression ends too early"}},
      {"wait 1 2", {"line 1: unexpected \"2\""}},
      {"wait_di 1 1 timeout", {"line 1: timeout=<seconds>"}},
      {"wait_wobj", {"line 1: wait_wobj <conveyor work object>"}},
      {"drop_wobj 5", {"line 1: drop_wobj <conveyor work object>"}},
      {"gripper half", {"line 1: gripper open|close"}},
      {"var", {"line 1: var <name> = <value>"}},
      {"var if = 1", {"line 1: var <name> = <value>"}},
      {"var n 5", {"line 1: var <name> = <value>"}},
      {"x = y + 1", {"line 1: unknown variable \"y\" (give it a value first, e.g. var y = 0)"}},
      {"stop now", {"line 1: unexpected \"now\""}},
      {"wait 1 ; 2", {"line 1: unexpected \";\""}},
      // blocks
      {"elseif 1", {"line 1: elseif without if"}},
      {"if 1\nelse\nelseif 1\nendif", {"line 3: elseif without if"}},
      {"else", {"line 1: else without if"}},
      {"if 1\nelse\nelse\nendif", {"line 3: else without if"}},
      {"endif", {"line 1: endif without if"}},
      {"for 1 = 1 to 2\nendfor", {"line 1: for <name> = <from> to <to> [step <n>]", "line 2: endfor without for"}},
      {"for i 1 to 2\nendfor", {"line 1: for <name> = <from> to <to>", "line 2: endfor without for"}},
      {"for i = 1, 2\nendfor", {"line 1: for … needs \"to\"", "line 2: endfor without for"}},
      {"endwhile", {"line 1: endwhile without while"}},
      {"robot = mx58r {\nbreak\n}", {"line 2: break can't leave a robot block"}},
      {"while 1\nrobot = mx58r {\nbreak\n}\nendwhile", {"line 3: break can't leave a robot block"}},
      {"if 1\nbreak\nendif", {"line 2: break outside a loop"}},
      {"if 1\n\nwhile 0\nfor i = 1 to 2\nrobot = mx58l {",
       {"line 1: if has no endif", "line 3: while has no endwhile", "line 4: for has no endfor",
        "line 5: robot block has no closing }"}},
      {"proc a\nif 1\nendproc", {"line 2: if has no endif"}},
      {"robot = mx58r {\nrobot = mx58l {\n}\n}",
       {"line 2: a robot block can't be inside another one: close it with } first", "line 4: } without robot = … {"}},
      {"robot = nobody {\nmovel P9\n}",
       {"line 1: no robot called \"nobody\" in this station (MX58 left, MX58 right, Seven)"}},
      {"robot* = mx {\n}", {"line 1: \"mx\" could be MX58 left or MX58 right: use more of the name"}},
      {"robot = right", {"line 1: robot = <name> {   or   robot* = <name> {   (the { goes on the same line)"}},
      {"robot {", {"line 1: robot = <name> {   or   robot* = <name> {   (the { goes on the same line)"}},
      {"robot = \"MX58 #left\" {\n}",
       {"line 1: robot = <name> {   or   robot* = <name> {   (the { goes on the same line)",
        "line 2: } without robot = … {"}},
      {"}", {"line 1: } without robot = … {"}},
      {"jump 3", {"line 1: unknown command \"jump\""}},
      {"5 + 1", {"line 1: unknown command \"5\""}},
      {"speed = 5", {"line 1: unknown command \"speed\""}},
      {"robots = 2\nwait robots", {}},
  };
  ProgramStation st;
  // One station serves all rows, so a row's result must not depend on the texts compiled before
  // it. The last row expects no errors: robots is an ordinary variable, although it begins with
  // the keyword robot.
  for (const Case& c : cases) EXPECT_EQ(messages(st.compile(c.text)), c.errors) << c.text;
}

// With no robots in the environment the message says none where the names would stand, and the
// block still closes without a second error.
TEST(Compiler, NoStationRobotsAreListedAsNone) {
  CompileEnv env;
  EXPECT_EQ(messages(compile("robot = x {\n}", env)),
            std::vector<std::string>{"line 1: no robot called \"x\" in this station (none)"});
}

TEST(Compiler, EveryFaultyLineIsReportedInLineOrder) {
  ProgramStation st;
  Compiled c = st.compile("x = q\nwait\nmovel P1\nfoo\nproc r\nbar\nendproc\nwait 1 1");
  EXPECT_EQ(messages(c),
            (std::vector<std::string>{"line 1: unknown variable \"q\" (give it a value first, e.g. var q = 0)",
                                      "line 2: expression ends too early", "line 4: unknown command \"foo\"",
                                      "line 6: unknown command \"bar\"", "line 8: unexpected \"1\""}));
  for (const CompileError& e : c.errors)
    EXPECT_EQ(e.msg.substr(0, 5 + std::to_string(e.line + 1).size()), "line " + std::to_string(e.line + 1));
}

TEST(Compiler, OnlyTheFirstUnknownVariableIsReportedAtItsFirstLine) {
  ProgramStation st;
  // b first appears on line 2 (in a comment-free part of the code), a on line 3.
  Compiled c = st.compile("wait 1 # a b\nvar x = B\nvar y = a");
  EXPECT_EQ(messages(c),
            std::vector<std::string>{"line 2: unknown variable \"b\" (give it a value first, e.g. var b = 0)"});
}

// Gives instruction i as JSON without ln and line, so that only its content is compared. The
// expectations do not end the test, but at() throws if the index is past the end.
nlohmann::ordered_json only(const Compiled& c, size_t i) {
  EXPECT_TRUE(c.errors.empty()) << (c.errors.empty() ? "" : c.errors[0].msg);
  EXPECT_GT(c.code.size(), i);
  auto j = insJson(c.code.at(i), c.vars);
  j.erase("ln");
  j.erase("line");
  return j;
}

// Commas between options, spaces round = and the word zone are all optional, and p2 finds P2.
TEST(Compiler, MoveOptionsInAnyOrderAndSpelling) {
  ProgramStation st;
  auto a = only(st.compile("movel P2 speed=200 z10 wobj=wobj0"), 0);
  auto b = only(st.compile("MOVEL p2, SPEED = 200, zone = z10"), 0);
  // A written wobj0 is kept as such, while leaving the option out gives null. The two differ here
  // by intent, so wobj is erased before the rest is compared.
  EXPECT_EQ(a["wobj"], "wobj0");
  EXPECT_TRUE(b["wobj"].is_null());
  a.erase("wobj");
  b.erase("wobj");
  EXPECT_EQ(a, b);
  EXPECT_EQ(
      a, nlohmann::ordered_json::parse(R"({"op":"movel","tg":[{"name":"P2","off":null}],"speed":"200","zone":"z10"})"));
  // A later option overrides an earlier one; the targets' names are those they were taught with.
  auto c = only(st.compile("movej p1 z5 speed=10 zone=fine, speed=20 wobj=CNV1"), 0);
  // speed=20 replaces 10 and fine replaces z5. The target p1 becomes P1, but the work object stays
  // as typed.
  EXPECT_EQ(c, nlohmann::ordered_json::parse(
                   R"({"op":"movej","tg":[{"name":"P1","off":null}],"speed":"20","zone":"fine","wobj":"CNV1"})"));
  // Offsets are kept as expression text: 3 * 4 is not worked out to 12 here.
  auto d = only(st.compile("movec p1, offs(P3, 1, -2, 3 * 4) z200"), 0);
  EXPECT_EQ(d["tg"],
            nlohmann::ordered_json::parse(R"([{"name":"P1","off":null},{"name":"P3","off":["1","-2","3 * 4"]}])"));
  // home takes no target, and its list is empty, not null.
  auto h = only(st.compile("home speed=100"), 0);
  EXPECT_EQ(h["tg"], nlohmann::ordered_json::array());
}

// Whole programs are compared here, not single instructions. In a condition a single = compares,
// then is optional, from may stand for = in a for, and a missing step means 1.
TEST(Compiler, AssignmentsAndComparisonsReadTheSameInEitherSpelling) {
  ProgramStation st;
  auto json = [&](const char* text) { return compiledJson(st.compile(text)); };
  EXPECT_EQ(json("var n = 0\nn := n + 1"), json("var n = 0\nn = n + 1"));
  EXPECT_EQ(json("var a = 1\nvar b = 2\nif a <> b\nendif"), json("var a = 1\nvar b = 2\nif a != b then\nendif"));
  EXPECT_EQ(json("var a = 1\nvar b = 2\nwhile a = b\nendwhile"), json("var a = 1\nvar b = 2\nwhile a == b\nendwhile"));
  EXPECT_EQ(json("for i from 1 to 3\nendfor"), json("for i = 1 to 3 step 1\nendfor"));
  // Index 2, because the two var lines come first. The expression is kept in one piece.
  EXPECT_EQ(only(st.compile("var a = 1\nvar b = 1\nx = not a == b"), 2)["e"], "not a == b");
}

TEST(Compiler, JointIsAVariableUnlessANumberFollows) {
  ProgramStation st;
  Compiled c = st.compile("joint = 5\njoint 1 = 90 speed=joint z1\nx = joint(2)");
  ASSERT_TRUE(c.errors.empty());
  EXPECT_EQ(c.code[0].op, Op::assign);
  EXPECT_EQ(c.code[0].as<ins::Assign>().name, "joint");
  // Must hold before the instruction is read as a JointMove, hence an assertion that ends the
  // test.
  ASSERT_EQ(c.code[1].op, Op::joint);
  EXPECT_EQ(c.code[1].as<ins::JointMove>().axis, 1);
  EXPECT_EQ(only(c, 1)["speed"], "joint");
  EXPECT_EQ(only(c, 2)["e"], "joint(2)");
}

// The compiler asks only that a name is given a value somewhere in the text, not that this comes
// first: in the first program r is called above the line that sets k. Values set inside a routine
// and loop variables count as well.
TEST(Compiler, RoutineVariablesAreGlobal) {
  ProgramStation st;
  EXPECT_TRUE(st.compile("call r\nvar k = 1\nproc r\n  x = k\nendproc").errors.empty());
  EXPECT_TRUE(st.compile("proc r\n  k = 2\nendproc\ncall r\nx = k").errors.empty());
  EXPECT_TRUE(st.compile("for i = 1 to 2\nendfor\nproc r\n  x = i\nendproc").errors.empty());
}

// The closing end instruction is there even without statements, so the code is never empty. Line
// ends with a carriage return count as blank lines too.
TEST(Compiler, EmptyOrCommentOnlyTextIsOneEnd) {
  ProgramStation st;
  for (const char* text : {"", "# nothing\n\n   # here", "\r\n\r\n"}) {
    Compiled c = st.compile(text);
    ASSERT_EQ(c.code.size(), 1u) << text;
    EXPECT_EQ(c.code[0].op, Op::end);
    EXPECT_TRUE(c.errors.empty());
    EXPECT_TRUE(c.procs.empty());
  }
}

// Main code comes first and closes with end; the routines follow in text order. Here b takes
// addresses 4 and 5 and a takes 6 to 8. Every endproc adds a ret, even straight after a return,
// which is why a ends in two.
TEST(Compiler, RoutinesFollowTheMainProgramWhereverTheyStand) {
  ProgramStation st;
  Compiled c = st.compile("proc b\n  wait 2\nendproc\r\nwait 1\ncall a\nproc a\n  call b\n  return\nendproc\nstop");
  ASSERT_TRUE(c.errors.empty());
  std::vector<std::string> ops;
  // ln counts from 0, so wait 1 on the text's fourth line reads wait@3.
  for (const Ins& i : c.code) ops.push_back(std::string(opName(i.op)) + "@" + std::to_string(i.ln));
  EXPECT_EQ(ops, (std::vector<std::string>{"wait@3", "call@4", "stop@9", "end@9", "wait@1", "ret@2", "call@6", "ret@7",
                                           "ret@8"}));
  EXPECT_EQ(c.procs, (std::map<std::string, int>{{"a", 6}, {"b", 4}}));
  EXPECT_EQ(c.code[1].as<ins::Call>().to, 6);
  EXPECT_EQ(c.code[6].as<ins::Call>().to, 4);
}

// R1 is taught for MX58 right and not for the active robot.
TEST(Compiler, TargetsAreCheckedForTheRobotTheLineIsFor) {
  ProgramStation st;
  // Main program: the active robot; blocks: their robot; routines: every robot together.
  EXPECT_EQ(messages(st.compile("movel R1")),
            std::vector<std::string>{"line 1: unknown target \"R1\": teach it first"});
  // P1 is unknown to MX58 right, so the last line passes only if the check returns to the active
  // robot after the closing }.
  EXPECT_TRUE(st.compile("robot = MX58 right {\n  movel r1\n}\nmovel P1").errors.empty());
  // A routine may use a target that any robot has, so R1, S1 and P2 can stand side by side; X1
  // below belongs to none and is refused.
  EXPECT_TRUE(st.compile("proc r\n  movel R1\n  movel S1\n  movel P2\nendproc").errors.empty());
  EXPECT_EQ(messages(st.compile("proc r\n  movel X1\nendproc")),
            std::vector<std::string>{"line 2: unknown target \"X1\": teach it first"});
  // A robot block inside a routine narrows the check again to that one robot, and the message then
  // names it.
  EXPECT_EQ(messages(st.compile("proc r\n  robot = seven {\n  movel R1\n  }\nendproc")),
            std::vector<std::string>{"line 3: unknown target \"R1\" for Seven: teach it first"});
}

// Case, quotes, spaces and dashes make no difference, and a beginning is enough if it fits one
// robot only. MX58 right has no P1, so the movel in each block also shows that the left arm was
// found.
TEST(Compiler, RobotNamesAreNormalisedAndMayBeAbbreviated) {
  ProgramStation st;
  for (const char* head : {"robot = \"MX58 left\" {", "robot = mx58left {", "ROBOT = 'mx58-LEFT' {",
                           "robot = builtin_mx58_2 {", "robot = mx58 l {", "robot=MX58 left{"}) {
    Compiled c = st.compile(std::string(head) + "\n  movel P1\n}");
    EXPECT_TRUE(c.errors.empty()) << head << ": " << (c.errors.empty() ? "" : c.errors[0].msg);
  }
  Compiled c = st.compile("robot* = \"MX58 left\" {\n  movel P1\n}\nrobot* = 'Seven' {\n  moveabsj [1,2,3,4,5,6,7]\n}");
  ASSERT_TRUE(c.errors.empty());
  const auto& first = c.code[0].as<ins::Robot>();
  // The full station name is stored, however the program spelled it.
  EXPECT_EQ(first.robot, "MX58 left");
  EXPECT_TRUE(first.par);
  // end is the address just after the block's endrobot: robot at 0, the move at 1, endrobot at 2,
  // so 3. The second block likewise runs from 3 to 5 and ends at 6.
  EXPECT_EQ(first.end, 3);
  EXPECT_EQ(c.code[2].op, Op::endrobot);
  EXPECT_EQ(c.code[3].as<ins::Robot>().robot, "Seven");
  EXPECT_EQ(c.code[3].as<ins::Robot>().end, 6);
  // mx58 fits both arms, so it is refused instead of going to the first match.
  EXPECT_FALSE(st.compile("robot = mx58 {\n}").errors.empty());
}

TEST(Compiler, BraceInsideAForInsideARobotBlockAsksForEndforAndKeepsTheBlockOpen) {
  ProgramStation st;
  Compiled c = st.compile("robot = mx58r {\n  for i = 1 to 2\n  }\n  endfor\n}");
  EXPECT_EQ(messages(c), std::vector<std::string>{"line 3: close the for with endfor before }"});
  Compiled open = st.compile("robot = mx58r {\n  for i = 1 to 2\n  }\n");
  EXPECT_EQ(messages(open),
            (std::vector<std::string>{"line 1: robot block has no closing }", "line 2: for has no endfor",
                                      "line 3: close the for with endfor before }"}));
}

// The indices follow the statements: 0 to 2 are the moves, 3 to 5 the assignment, set_do and
// drop_wobj, 6 and 7 the wait and the gripper, and 8 the end that the compiler adds.
TEST(Compiler, IsMoveIsInstantAndZoneOf) {
  ProgramStation st;
  Compiled c =
      st.compile("movel P1 z10\njoint 1 = 2 z0\nmovej P1\nvar a = 1\nset_do 1 1\ndrop_wobj cnv1\nwait 1\ngripper open");
  ASSERT_TRUE(c.errors.empty());
  EXPECT_TRUE(isMove(c.code[0]));
  EXPECT_TRUE(isMove(c.code[1]));
  // Zones come out in metres: z10 is 0.010. z0 is small but not zero, 0.0003, whereas a move
  // without a zone and an instruction that is no move both give 0.
  EXPECT_DOUBLE_EQ(zoneOf(c.code[0]), 0.010);
  EXPECT_DOUBLE_EQ(zoneOf(c.code[1]), 0.0003);
  EXPECT_DOUBLE_EQ(zoneOf(c.code[2]), 0);
  EXPECT_DOUBLE_EQ(zoneOf(c.code[3]), 0);
  for (int i : {3, 4, 5}) EXPECT_TRUE(isInstant(c.code[i])) << i;
  for (int i : {0, 6, 7, 8}) EXPECT_FALSE(isInstant(c.code[i])) << i;
  EXPECT_FALSE(isMove(c.code[6]));
}

}  // namespace
}  // namespace vantor
