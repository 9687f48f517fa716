/*
 * Turns compiled instructions, errors and routine addresses into ordered JSON. compiledJson goes
 * through the program and calls insJson for each instruction, which writes the common keys and
 * then lets the Fields visitor add those of its argument type. The variable names are handed down
 * all the way, because expressions need them to be written as text.
 */
#include "engine/program/compiled_json.h"

namespace vantor {
namespace {

using J = nlohmann::ordered_json;

// Visitor with one overload for each argument type. std::visit must accept every alternative, so a
// new instruction type does not compile until it has an overload here.
struct Fields {
  J& j;
  std::span<const std::string> vars;

  J e(const Expr& x) const { return x.text(vars); }
  // An option that was not given becomes null, so its key is present either way.
  J opt(const std::optional<Expr>& x) const { return x ? e(*x) : J(nullptr); }
  static J opt(const std::optional<std::string>& s) { return s ? J(*s) : J(nullptr); }

  void operator()(std::monostate) const {}
  void operator()(const ins::Move& m) const {
    J tg = J::array();
    for (const MoveTarget& t : m.tg) {
      J off = nullptr;
      if (t.off) off = J{e((*t.off)[0]), e((*t.off)[1]), e((*t.off)[2])};
      tg.push_back({{"name", t.name}, {"off", off}});
    }
    j["tg"] = tg;
    j["speed"] = opt(m.speed);
    j["zone"] = opt(m.zone);
    j["wobj"] = opt(m.wobj);
  }
  void operator()(const ins::JointMove& m) const {
    J vals = J::array();
    for (const Expr& v : m.vals) vals.push_back(e(v));
    j["vals"] = vals;
    // Only a single-joint move has an axis, counted from 1; 0 means that vals holds all the arm
    // joints.
    if (m.axis) j["axis"] = m.axis;
    j["speed"] = opt(m.speed);
    j["zone"] = opt(m.zone);
  }
  void operator()(const ins::Wait& w) const { j["s"] = e(w.s); }
  void operator()(const ins::SetDo& d) const { j["i"] = e(d.i), j["v"] = e(d.v); }
  void operator()(const ins::WaitDi& w) const { j["i"] = e(w.i), j["v"] = e(w.v), j["timeout"] = opt(w.timeout); }
  void operator()(const ins::WobjOp& w) const { j["w"] = w.w; }
  void operator()(const ins::Gripper& g) const { j["a"] = g.a; }
  void operator()(const ins::Assign& a) const { j["name"] = a.name, j["e"] = e(a.e); }
  void operator()(const ins::Jz& z) const { j["c"] = e(z.c), j["to"] = z.to; }
  void operator()(const ins::Jmp& m) const { j["to"] = m.to; }
  void operator()(const ins::ForChk& f) const {
    j["name"] = f.name, j["to"] = e(f.to), j["step"] = e(f.step), j["end"] = f.end;
  }
  void operator()(const ins::ForInc& f) const { j["name"] = f.name, j["step"] = e(f.step); }
  void operator()(const ins::Call& c) const { j["name"] = c.name, j["to"] = c.to; }
  void operator()(const ins::Robot& r) const { j["robot"] = r.robot, j["par"] = r.par, j["end"] = r.end; }
};

}  // namespace

// Keys come out in the order they are set, so op, ln and line lead in each instruction.
nlohmann::ordered_json insJson(const Ins& ins, std::span<const std::string> vars) {
  J j;
  j["op"] = std::string(opName(ins.op));
  j["ln"] = ins.ln;
  j["line"] = ins.ln + 1;
  std::visit(Fields{j, vars}, ins.args);
  return j;
}

nlohmann::ordered_json compiledJson(const Compiled& c) {
  // The order must stay that of the code: the to and end values and the addresses in procs are
  // indexes into this array.
  J code = J::array();
  for (const Ins& ins : c.code) code.push_back(insJson(ins, c.vars));
  J errors = J::array();
  for (const CompileError& e : c.errors) errors.push_back({{"line", e.line + 1}, {"msg", e.msg}});
  // Starts as an explicit object, so a program without routines gives {} and not null.
  J procs = J::object();
  for (const auto& [name, at] : c.procs) procs[name] = at;
  return {{"code", code}, {"errors", errors}, {"procs", procs}};
}

}  // namespace vantor
