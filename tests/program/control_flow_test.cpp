// The generated jumps checked by running them: a small runner of the instant instructions that
// follows the runner's rules (for continues while v ≤ limit + 1e-9 with a positive step, or
// v ≥ limit − 1e-9 with a negative one) and records what the program asks the robot to do.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/program/compiler.h"
#include "program/program_env.h"

namespace vantor {
namespace {

// Variables are the only values that can differ here: inputs, outputs and joints read as 0, so
// each branch taken follows from the program text alone.
class Vars : public ExprEnv {
public:
  std::vector<double> v;
  // A negative slot turns into a huge unsigned number in the cast and reads as 0, like any slot
  // past the end.
  double var(int slot) const override { return static_cast<size_t>(slot) < v.size() ? v[slot] : 0; }
  double di(int) const override { return 0; }
  double dout(int) const override { return 0; }
  double joint(int) const override { return 0; }
};

// The trace: "do i=v" for set_do, the op name for other robot instructions, "robot NAME" / "}" for
// blocks, "stop".
std::vector<std::string> run(const Compiled& c) {
  // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
  EXPECT_TRUE(c.errors.empty()) << (c.errors.empty() ? "" : c.errors[0].msg);
  Vars env;
  env.v.assign(c.vars.size(), 0);
  std::vector<int> stack;
  std::vector<std::string> trace;
  size_t pc = 0;
  // The bound turns an endless loop into a failure. Running past the last instruction ends there
  // too, so a program has to finish through end, stop or a return with no caller.
  for (int steps = 0; steps < 10000 && pc < c.code.size(); ++steps) {
    const Ins& in = c.code[pc];
    // Advanced before the instruction runs: jumps simply overwrite pc, and a call can store it as
    // the place to return to.
    ++pc;
    switch (in.op) {
      case Op::assign: env.v[in.as<ins::Assign>().slot] = in.as<ins::Assign>().e.eval(env); break;
      case Op::jz:
        if (in.as<ins::Jz>().c.eval(env) == 0) pc = in.as<ins::Jz>().to;
        break;
      case Op::jmp: pc = in.as<ins::Jmp>().to; break;
      case Op::forchk: {
        const auto& f = in.as<ins::ForChk>();
        // Limit and step are evaluated at each check, not once at the start. For 0 to 1 step 0.5
        // the values 0, 0.5 and 1 pass and 1.5 jumps to the end.
        double v = env.v[f.slot], lim = f.to.eval(env), step = f.step.eval(env);
        if (step > 0 ? v > lim + 1e-9 : v < lim - 1e-9) pc = f.end;
        break;
      }
      case Op::forinc: env.v[in.as<ins::ForInc>().slot] += in.as<ins::ForInc>().step.eval(env); break;
      case Op::call:
        stack.push_back(static_cast<int>(pc));
        pc = in.as<ins::Call>().to;
        break;
      case Op::ret:
        if (stack.empty()) return trace;
        pc = stack.back();
        stack.pop_back();
        break;
      case Op::set_do:
        trace.push_back("do " + std::to_string(int(in.as<ins::SetDo>().i.eval(env))) + "=" +
                        std::to_string(int(in.as<ins::SetDo>().v.eval(env))));
        break;
      case Op::robot: trace.push_back("robot " + in.as<ins::Robot>().robot); break;
      case Op::endrobot: trace.push_back("}"); break;
      case Op::stop: trace.push_back("stop"); return trace;
      case Op::end: return trace;
      // Moves and waits are only recorded by name; nothing moves and no time passes.
      default: trace.push_back(std::string(opName(in.op))); break;
    }
  }
  ADD_FAILURE() << "did not end";
  return trace;
}

using Trace = std::vector<std::string>;

TEST(ControlFlow, ForLoopsCountTheirRounds) {
  test::ProgramStation st;
  EXPECT_EQ(run(st.compile("for i = 1 to 3\n  set_do 0, i\nendfor")), (Trace{"do 0=1", "do 0=2", "do 0=3"}));
  // Counting up from 3 to 1 gives no round at all. The wait shows that the program goes on behind
  // the loop.
  EXPECT_EQ(run(st.compile("for i = 3 to 1\n  set_do 0, i\nendfor\nwait 1")), (Trace{"wait"}));
  EXPECT_EQ(run(st.compile("for i = 3 to 1 step -1\n  set_do 0, i\nendfor")), (Trace{"do 0=3", "do 0=2", "do 0=1"}));
  EXPECT_EQ(run(st.compile("for i = 0 to 1 step 0.5\n  set_do 1, i * 2\nendfor")),
            (Trace{"do 1=0", "do 1=1", "do 1=2"}));
  // The limit is read again every round.
  EXPECT_EQ(run(st.compile("var n = 3\nfor i = 1 to n\n  n = n - 1\n  set_do 0, i\nendfor")),
            (Trace{"do 0=1", "do 0=2"}));
}

TEST(ControlFlow, IfChainsTakeExactlyOneBranch) {
  test::ProgramStation st;
  // The forms are mixed on purpose of coverage: with and without then, and both = and == as
  // comparison.
  const char* chain =
      "for i = 1 to 4\n  if i == 1 then\n    set_do 1 1\n  elseif i = 2\n    set_do 2 1\n  elseif i == 3\n"
      "    set_do 3 1\n  else\n    set_do 4 1\n  endif\nendfor";
  EXPECT_EQ(run(st.compile(chain)), (Trace{"do 1=1", "do 2=1", "do 3=1", "do 4=1"}));
  EXPECT_EQ(run(st.compile("for i = 1 to 3\n  if i <> 2\n    set_do i 0\n  endif\nendfor")),
            (Trace{"do 1=0", "do 3=0"}));
  // The empty elseif branch is still a branch: i = 1 takes it and does nothing, i = 2 takes the
  // first.
  EXPECT_EQ(run(st.compile("for i = 1 to 2\n  if i == 2\n    set_do 1 1\n  elseif i == 1\n  endif\nendfor")),
            (Trace{"do 1=1"}));
}

TEST(ControlFlow, BreakLeavesTheInnermostLoop) {
  test::ProgramStation st;
  // With n = 1 the inner loop breaks at j = 2, with n = 2 at j = 3. Only then does the outer break
  // apply, so one wait follows three outputs.
  const char* text =
      "var n = 0\nwhile n < 10\n  n = n + 1\n  for j = 1 to 5\n    if j > n\n      break\n    endif\n"
      "    set_do n j\n  endfor\n  if n == 2\n    break\n  endif\nendwhile\nwait 0";
  EXPECT_EQ(run(st.compile(text)), (Trace{"do 1=1", "do 2=1", "do 2=2", "wait"}));
}

TEST(ControlFlow, RoutinesReturnToTheirCaller) {
  test::ProgramStation st;
  // The return skips set_do 7, and once is called before the text defines it. Each call must come
  // back to the line after it for the two outputs and the stop to appear.
  const char* text =
      "proc twice\n  call once\n  call once\n  return\n  set_do 7 7\nendproc\ncall twice\nstop\n"
      "proc once\n  set_do 0 1\nendproc";
  EXPECT_EQ(run(st.compile(text)), (Trace{"do 0=1", "do 0=1", "stop"}));
}

TEST(ControlFlow, RobotBlocksWrapTheirLinesAndLoopsInsideThem) {
  test::ProgramStation st;
  Compiled c = st.compile("robot = mx58r {\n  for i = 1 to 2\n    movel R1\n  endfor\n}\nhome");
  EXPECT_EQ(run(c), (Trace{"robot mx58r", "movel", "movel", "}", "home"}));
  // Counted from the back, the last instruction ends the program and the one before it is home, so
  // the block's end is the first instruction after its closing brace.
  EXPECT_EQ(c.code[0].as<ins::Robot>().end, static_cast<int>(c.code.size()) - 2);
}

}  // namespace
}  // namespace vantor
