#pragma once
// Connects the cell logic to program execution: belts that run with the program, conveyor
// tracking behind wait_wobj, drop_wobj and tracked moves, every connection dropped when the program
// stops, and a fresh set of fed parts when it starts from the stopped state.
#include "engine/core/bus.h"
#include "engine/program/execution.h"

namespace vantor {

struct ProgramContext;

class CellLink {
public:
  explicit CellLink(ProgramContext& e);
  CellLink(const CellLink&) = delete;
  CellLink& operator=(const CellLink&) = delete;

private:
  ProgramContext& e_;
  RunState last_ = RunState::stopped;
  Subscription onState_;
};

}  // namespace vantor
