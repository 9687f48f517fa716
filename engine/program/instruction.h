#pragma once
// The compiled program: a flat list of instructions, each an op, its 0-based source line and the
// fields of that op. Jump targets are instruction indices.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/program/expr.h"

namespace vantor {

enum class Op {
  movej,
  movel,
  movec,
  home,
  moveabsj,
  joint,
  wait,
  set_do,
  wait_di,
  wait_wobj,
  drop_wobj,
  gripper,
  assign,
  jz,
  jmp,
  forchk,
  forinc,
  call,
  ret,
  stop,
  robot,
  endrobot,
  end
};

std::string_view opName(Op op);

// A target of a move: its name and, for offs(T, x, y, z), the three offsets in mm.
struct MoveTarget {
  std::string name;
  std::optional<std::array<Expr, 3>> off;
};

namespace ins {
// movej, movel, movec, home. wobj overrides the targets' own work object; a null speed or zone
// means the default speed and a stop point.
struct Move {
  std::vector<MoveTarget> tg;
  std::optional<Expr> speed;
  std::optional<std::string> zone;  // a name of ZONES
  std::optional<std::string> wobj;  // as written
};
// moveabsj (one value per arm joint, axis 0) and joint N (one value, axis N from 1).
struct JointMove {
  std::vector<Expr> vals;
  int axis = 0;
  std::optional<Expr> speed;
  std::optional<std::string> zone;
};
struct Wait {
  Expr s;
};
struct SetDo {
  Expr i, v;
};
struct WaitDi {
  Expr i, v;
  std::optional<Expr> timeout;
};
struct WobjOp {
  std::string w;
};  // wait_wobj, drop_wobj
struct Gripper {
  std::string a;
};  // "open" or "close"
struct Assign {
  std::string name;
  int slot = -1;
  Expr e;
};
struct Jz {
  Expr c;
  int to = -1;
};
struct Jmp {
  int to = -1;
};
// Leaves to end when the loop variable has passed the limit `to` (both re-evaluated every round).
struct ForChk {
  std::string name;
  int slot = -1;
  Expr to, step;
  int end = -1;
};
struct ForInc {
  std::string name;
  int slot = -1;
  Expr step;
};
struct Call {
  std::string name;
  int to = -1;
};
// A robot block head: the robot as written, true for robot*, the index after its endrobot.
struct Robot {
  std::string robot;
  bool par = false;
  int end = -1;
};
}  // namespace ins

struct Ins {
  Op op = Op::end;
  int ln = 0;
  std::variant<std::monostate, ins::Move, ins::JointMove, ins::Wait, ins::SetDo, ins::WaitDi, ins::WobjOp, ins::Gripper,
               ins::Assign, ins::Jz, ins::Jmp, ins::ForChk, ins::ForInc, ins::Call, ins::Robot>
      args;

  template <class T>
  const T& as() const {
    return std::get<T>(args);
  }
  template <class T>
  T& as() {
    return std::get<T>(args);
  }
};

// Moves: movej, movel, movec, home, moveabsj, joint.
bool isMove(const Ins& ins);
// Run at once, without waiting for the robot: assign, jz, jmp, forchk, forinc, call, ret, set_do,
// drop_wobj.
bool isInstant(const Ins& ins);
// The fly-by radius of a move in metres; 0 for a stop point and for other instructions.
double zoneOf(const Ins& ins);

}  // namespace vantor
