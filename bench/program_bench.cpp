// Compiling programs as the editor does on every keystroke: 5000 lines of moves with options and
// offsets, loops, conditions, routines and robot blocks, checked against 200 targets; and 40 000
// lines that each read a variable of their own, whose cost shows whether compiling stays linear.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/program/compiler.h"

namespace {

struct Station {
  vantor::Targets targets;
  vantor::CompileEnv env;
  Station() {
    for (int i = 1; i <= 200; ++i) {
      vantor::Target t;
      t.name = "P" + std::to_string(i);
      t.pose = vantor::Pose{{0.4, 0, 0.3}, {3.14, 0, 0}};
      targets.push_back(t);
    }
    env.targets = &targets;
    env.wobjs = {"wobj1", "cnv1"};
    env.robots = {{"builtin:mx58_2", "MX58 left", &targets, 6}, {"builtin:mx58_2#2", "MX58 right", &targets, 6}};
  }
};

// 50 lines per round, 100 rounds.
std::string program() {
  std::string s;
  for (int r = 0; r < 100; ++r) {
    std::string n = std::to_string(r);
    std::string p = "P" + std::to_string(r % 200 + 1);
    s += "proc pick" + n + "  # a routine\n";
    s += "  movel offs(" + p + ", 0, 0, 50) speed=500 z10 wobj=wobj1\n";
    s += "  movel " + p + " speed=100 fine\n  gripper close\n  wait 0.2\n";
    s += "  movel offs(" + p + ", 0, 0, 50) speed=300 zone=z5\n";
    s += "endproc\n";
    s += "var count" + n + " = 0\n";
    s += "for i = 1 to 10 step 2\n";
    s += "  count" + n + " := count" + n + " + i * 2 - (i % 3)\n";
    s += "  if count" + n + " > 10 and not di1 then\n";
    s += "    call pick" + n + "\n";
    s += "  elseif count" + n + " <> 5 or do2\n";
    s += "    movej " + p + " speed=max(100, count" + n + " * 10) z50\n";
    s += "  else\n";
    s += "    set_do 2, 1\n";
    s += "  endif\n";
    s += "endfor\n";
    s += "while count" + n + " > 0\n";
    s += "  count" + n + " = count" + n + " - 1\n";
    s += "  if count" + n + " == 3\n    break\n  endif\n";
    s += "endwhile\n";
    s += "moveabsj [0, -30, 60, 0, 45, round(count" + n + ")] speed=400 z20\n";
    s += "joint 2 = 15 speed=200\n";
    s += "robot = \"MX58 right\" {\n";
    s += "  movec P1, P2 speed=250 z1\n  home\n";
    s += "}\n";
    s += "robot* = mx58left {\n  movel P3 z100\n}\n";
    s += "wait_di 1, 1 timeout=5\n";
    s += "# a comment line\n\n";
    s += "set_do 0 0\nwait abs(-0.1) + sqrt(4) / 20\n";
    s += "movel P4 speed=800 z15\nmovel P5 speed=800 z15\nmovel P6 speed=800 fine\n";
    s += "x" + n + " = floor(count" + n + " / 2) + ceil(1.5) + min(1, 2, 3)\n";
    s += "if x" + n + " >= 2\n  set_do 3 x" + n + "\nendif\n";
    s += "movej P7 wobj=cnv1\nmovej P8\nhome speed=200\nmovel P10 z10\nmovel P11 z10\n";
  }
  return s;
}

void BM_Compile5000Lines(benchmark::State& state) {
  Station st;
  const std::string text = program();
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  vantor::Compiled c = vantor::compile(text, st.env);
  if (!c.errors.empty()) {
    state.SkipWithError(c.errors.front().msg.c_str());
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(vantor::compile(text, st.env));
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["instructions"] = static_cast<double>(c.code.size());
}
BENCHMARK(BM_Compile5000Lines)->Unit(benchmark::kMillisecond);

// 40 000 lines, each reading a variable of its own that no line gives a value: the compiler looks up
// the first line of every such name, so its cost must stay linear in the text.
void BM_Compile40000NewVariables(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 40000; ++i) text += "x" + std::to_string(i) + " = v" + std::to_string(i) + " + 1\n";
  vantor::Compiled c = vantor::compile(text);
  if (c.errors.size() != 1) {
    state.SkipWithError("expected one unknown-variable error");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(vantor::compile(text));
  state.counters["lines"] = 40000;
}
BENCHMARK(BM_Compile40000NewVariables)->Unit(benchmark::kMillisecond);

}  // namespace
