#pragma once
// A station for compiling: an active robot with targets P1…P3 and a seven-joint second robot.
#include "engine/program/compiler.h"

namespace vantor::test {

inline Target namedTarget(std::string name) {
  Target t;
  t.name = std::move(name);
  t.pose = Pose{{0.4, 0, 0.3}, {3.14159, 0, 0}};
  return t;
}

struct ProgramStation {
  Targets left{namedTarget("P1"), namedTarget("P2"), namedTarget("P3")};
  Targets right{namedTarget("R1")};
  Targets seven{namedTarget("S1")};
  CompileEnv env;

  ProgramStation() {
    env.targets = &left;
    env.armJoints = 6;
    env.wobjs = {"wobj1", "Cnv1"};
    env.robots = {{"builtin:mx58_2", "MX58 left", &left, 6},
                  {"builtin:mx58_2#2", "MX58 right", &right, 6},
                  {"urdf:seven", "Seven", &seven, 7}};
  }
  Compiled compile(std::string_view text) const { return vantor::compile(text, env); }
};

}  // namespace vantor::test
