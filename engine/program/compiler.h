#pragma once
// The compiler of the program language: program text → a flat instruction list with the main
// program first (ending with end), then each routine (ending with ret).
//
// Compilation never throws: every faulty line adds one error and is skipped, so all of them are
// reported at once. A program runs only when there are none.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/program/instruction.h"
#include "engine/program/robot_lookup.h"
#include "engine/program/target.h"

namespace vantor {

// What the text is checked against.
struct CompileEnv {
  const Targets* targets = nullptr;  // the active robot's; null: none
  int armJoints = 6;                 // the active robot's arm joints (6 when no robot is loaded)
  std::vector<std::string> wobjs;    // names of the station's work objects
  std::vector<ProgramRobot> robots;  // the station's loaded robots, the active one included
};

struct CompileError {
  int line = 0;     // 0-based, like Ins::ln
  std::string msg;  // "line {line + 1}: …"
};

struct Compiled {
  std::vector<Ins> code;
  std::vector<CompileError> errors;  // sorted by line
  std::map<std::string, int> procs;  // routine name → index of its first instruction
  std::vector<std::string> vars;     // variable names (lower case) by slot
};

Compiled compile(std::string_view text, const CompileEnv& env = {});

}  // namespace vantor
