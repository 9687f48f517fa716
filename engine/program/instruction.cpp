/*
 * Classifies single compiled instructions by op and reads the blending radius out of their
 * arguments.
 */
#include "engine/program/instruction.h"

#include "engine/program/zones.h"

namespace vantor {

std::string_view opName(Op op) {
  // Indexed by the enum value, so the order has to match Op exactly; an op inserted in one list
  // alone would shift every later name.
  static constexpr std::string_view kNames[] = {"movej",  "movel",  "movec",   "home",      "moveabsj",  "joint",
                                                "wait",   "set_do", "wait_di", "wait_wobj", "drop_wobj", "gripper",
                                                "assign", "jz",     "jmp",     "forchk",    "forinc",    "call",
                                                "ret",    "stop",   "robot",   "endrobot",  "end"};
  return kNames[static_cast<int>(op)];
}

bool isMove(const Ins& ins) {
  switch (ins.op) {
    case Op::movej:
    case Op::movel:
    case Op::movec:
    case Op::home:
    case Op::moveabsj:
    case Op::joint: return true;
    default: return false;
  }
}

bool isInstant(const Ins& ins) {
  switch (ins.op) {
    case Op::assign:
    case Op::jz:
    case Op::jmp:
    case Op::forchk:
    case Op::forinc:
    case Op::call:
    case Op::ret:
    case Op::set_do:
    case Op::drop_wobj: return true;
    default: return false;
  }
}

double zoneOf(const Ins& ins) {
  const std::optional<std::string>* zone = nullptr;
  // The variant holds one alternative, so at most one of these two lookups sets zone.
  if (const auto* m = std::get_if<ins::Move>(&ins.args)) zone = &m->zone;
  if (const auto* j = std::get_if<ins::JointMove>(&ins.args)) zone = &j->zone;
  if (!zone || !*zone) return 0;
  // A name for which zoneRadius has no value counts as a stop point. The division turns
  // millimetres into metres: 50 gives 0.05.
  return zoneRadius(**zone).value_or(0) / 1000.0;
}

}  // namespace vantor
