#include "engine/program/execution.h"

#include <cmath>

#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "engine/core/number_format.h"
#include "engine/motion/planner.h"
#include "engine/program/program_context.h"
#include "engine/program/run_env.h"
#include "engine/program/tokenizer.h"

namespace vantor {

std::string_view runStateName(RunState s) {
  switch (s) {
    case RunState::running: return "running";
    case RunState::paused: return "paused";
    default: return "stopped";
  }
}

namespace {

// A program record worth keeping: anything but the empty program.
bool hasProgram(const Program& p) { return !p.text.empty() || !p.targets.empty() || p.loop; }

template <class F>
void forEachThread(ExecThread* t, F&& f) {
  if (!t) return;
  f(*t);
  for (auto& k : t->kids) forEachThread(k.get(), f);
}

}  // namespace

Execution::Execution(ProgramContext& e) : e(e) {
  e.ctl.programHalt = [this] { halt(); };
  e.steps.program = [this](double dt) { update(dt); };
  e.programSlot.save = [this]() -> std::optional<nlohmann::json> {
    if (!hasProgram(this->e.program)) return std::nullopt;
    return nlohmann::json(recordJson(this->e.program.serialize()));
  };
  e.programSlot.stop = [this] { stopProg(); };
  e.programSlot.load = [this](const std::optional<nlohmann::json>& o) {
    stopProg();
    line = -1;
    this->e.program.load(o ? *o : nlohmann::json{{"text", ""}, {"targets", nlohmann::json::array()}});
  };
  onText_ = ScopedSubscription(e.bus.on(ev::programText, [this](const BusArgs&) { stopProg(); }));
  onNext_ = ScopedSubscription(
      e.bus.on(ev::motionNext, [this](const BusArgs& a) { entered(a.get<const Segment*>(0)); }));
  preStack_.reserve(maxDepth + 1);
}

Execution::~Execution() {
  e.ctl.programHalt = nullptr;
  e.steps.program = nullptr;
  e.programSlot = {};
}

CompileEnv Execution::compileEnv() const {
  CompileEnv env;
  env.targets = &e.program.targets;
  if (e.ctl.rb) env.armJoints = static_cast<int>(e.ctl.rb->groupDofs().size());
  for (const WorkObject& u : e.frames.user) env.wobjs.push_back(u.name);
  if (fleet.robots)
    env.robots = fleet.robots();
  else if (e.ctl.rb)
    env.robots.push_back({e.ctl.rb->id, e.ctl.rb->name, &e.program.targets, env.armJoints});
  return env;
}

void Execution::setState(RunState s) {
  state = s;
  e.bus.emit(ev::programState);
}

void Execution::setLine(int ln) {
  if (ln == line) return;
  line = ln;
  e.bus.emit(ev::programLine, ln);
}

void Execution::entered(const Segment* seg) {
  if (state != RunState::running) return;
  forEachThread(main.get(), [&](ExecThread& t) {
    if (t.pre && t.pre->seg.get() == seg) setLine(compiled.code[t.pre->pc].ln);
  });
}

void Execution::stopDrives() {
  e.ctl.stop();
  if (fleet.stop) fleet.stop();
}

void Execution::run(bool step, std::optional<std::string> src) {
  if (closeUndoStep) closeUndoStep();
  if (state == RunState::paused) return resume(step);
  compiled = compile(src ? *src : e.program.text, compileEnv());
  if (!compiled.errors.empty()) {
    for (const CompileError& err : compiled.errors) e.log.error(err.msg);
    e.toast.show(compiled.errors.front().msg, "error");
    e.bus.emit(ev::programState);
    return;
  }
  if (compiled.code.size() <= 1) {
    e.toast.show("The program is empty", "warn");
    return;
  }
  if (!e.ctl.rb || !e.ctl.canMove()) return;
  if (fleet.clear) fleet.clear();
  vars.assign(compiled.vars.size(), 0);
  preVars_.reserve(vars.size());
  stepMode = step;
  // Robot blocks are looked up by library key: two robots of one model share the instance id.
  // Messages name the robot as the station does: its entry's name, not its model's.
  const LibraryEntry* entry = e.library.current();
  active_ = {entry ? entry->key : e.ctl.rb->id, entry ? entry->name : e.ctl.rb->name, e.ctl.rb, &e.ctl,
             &e.program.targets, true, {}};
  main = std::make_unique<ExecThread>();
  main->cx = &active_;
  main->stack.reserve(maxDepth + 1);
  line = -1;
  state = RunState::running;
  e.log.info("Program started");
  e.bus.emit(ev::programState);
}

void Execution::pause() {
  if (state != RunState::running) return;
  state = RunState::paused;
  stopDrives();
  rearm();
  e.bus.emit(ev::programState);
}

void Execution::resume(bool step) {
  if (state != RunState::paused) return;
  if (!e.ctl.canMove()) return;
  stepMode = step;
  state = RunState::running;
  rearm();
  e.bus.emit(ev::programState);
}

void Execution::stopProg() {
  if (state == RunState::stopped) return;
  state = RunState::stopped;
  line = -1;
  stopDrives();
  main.reset();
  e.bus.emit(ev::programState);
  e.log.info("Program stopped");
}

void Execution::halt() {
  if (state != RunState::running) return;
  state = RunState::paused;
  rearm();
  e.bus.emit(ev::programState);
}

void Execution::finish(const std::string& msg) {
  state = RunState::stopped;
  line = -1;
  main.reset();
  e.log.info(msg);
  e.bus.emit(ev::programState);
}

void Execution::fail(const std::string& msg, std::optional<int> ln) {
  std::string text = ln ? "line " + std::to_string(*ln + 1) + ": " : "";
  if (cx && !cx->main) text += cx->name + ": ";
  text += msg;
  e.log.error(text);
  e.toast.show(text, "error");
  halt();
}

void Execution::rearm() {
  forEachThread(main.get(), [](ExecThread& t) {
    t.issued = false;
    t.pre.reset();
  });
}

void Execution::update(double dt) {
  if (state != RunState::running || !main) return;
  if (e.ctl.state == CtlState::stopped || e.ctl.state == CtlState::estop || e.ctl.state == CtlState::disabled) {
    halt();
    return;
  }
  ExecThread& m = *main;
  if (!m.kids.empty()) {
    bool open = false;
    for (auto& k : m.kids) {
      if (k->fin) continue;
      if (runThread(*k, dt) == Flow::end) k->fin = true;
      if (state != RunState::running) return;
      open = open || !k->fin;
    }
    if (open) return;
    m.kids.clear();
    m.pc = m.after;
    if (stepMode) return pause();
  }
  runThread(m, dt);
}

ExecContext* Execution::lookup(const std::string& name) {
  std::vector<ProgramRobot> robots = compileEnv().robots;
  RobotMatch match = robotByName(name, robots);
  if (!match.robot) throw Error("no single robot called " + inQuotes(name));
  const ProgramRobot& r = robots[*match.robot];
  if (r.key == active_.key) return &active_;
  ExecContext* other = fleet.context ? fleet.context(r.key) : nullptr;
  if (!other) throw Error(r.name + " has no executor to run robot blocks on");
  return other;
}

Execution::Flow Execution::startGroup(ExecThread& t) {
  if (t.par || !t.cxStack.empty())
    throw Error("robot* blocks start from the main program, not from inside another block");
  const auto& code = compiled.code;
  std::vector<std::unique_ptr<ExecThread>> kids;
  int i = t.pc;
  while (i < static_cast<int>(code.size()) && code[i].op == Op::robot && code[i].as<ins::Robot>().par) {
    const ins::Robot& head = code[i].as<ins::Robot>();
    ExecContext* c = lookup(head.robot);
    for (const auto& k : kids)
      if (k->cx == c) throw Error(c->name + " is in two robot* blocks that run together");
    auto kid = std::make_unique<ExecThread>();
    kid->pc = i + 1;
    kid->end = head.end - 1;
    kid->par = true;
    kid->cx = c;
    kid->stack.reserve(maxDepth + 1);
    kids.push_back(std::move(kid));
    i = head.end;
  }
  t.kids = std::move(kids);
  t.after = i;
  t.pre.reset();
  return Flow::wait;
}

Execution::Flow Execution::runThread(ExecThread& t, double dt) {
  const auto& code = compiled.code;
  cx = t.cx;
  struct Reset {
    ExecContext*& cx;
    ~Reset() { cx = nullptr; }
  } reset{cx};
  for (int steps = 0;; ++steps) {
    const int n = static_cast<int>(code.size());
    const Ins* ins = t.pc < n ? &code[t.pc] : nullptr;
    if (steps >= maxSteps) {
      fail("the program ran 20000 steps without moving or waiting: check its loops",
           ins ? std::optional<int>(ins->ln) : std::nullopt);
      return Flow::halted;
    }
    if (!ins || ins->op == Op::end || ins->op == Op::stop) {
      if (ins && ins->op == Op::stop) {
        finish("Program stopped by stop");
        return Flow::halted;
      }
      if (t.par) return Flow::end;
      if (e.program.loop && !stepMode) {
        t.pc = 0;
        t.stack.clear();
        t.cxStack.clear();
        t.cx = cx = &active_;
        continue;
      }
      finish();
      return Flow::halted;
    }
    setLine(ins->ln);
    try {
      switch (ins->op) {
        case Op::robot: {
          const ins::Robot& head = ins->as<ins::Robot>();
          if (head.par) return startGroup(t);
          ExecContext* c = lookup(head.robot);
          t.cxStack.push_back(t.cx);
          t.cx = cx = c;
          t.pre.reset();
          ++t.pc;
          continue;
        }
        case Op::endrobot:
          if (t.par && t.pc == t.end && t.stack.empty()) return Flow::end;
          if (!t.cxStack.empty()) {
            t.cx = cx = t.cxStack.back();
            t.cxStack.pop_back();
          }
          t.pre.reset();
          ++t.pc;
          continue;
        default: break;
      }
      if (isInstant(*ins)) {
        if (!stepInstant(*ins, t.pc, t.stack, vars, true)) {
          if (t.par) return Flow::end;
          finish();
          return Flow::halted;
        }
        if (stepMode && !t.par && ins->op != Op::jmp && ins->op != Op::forinc) {
          pause();
          return Flow::halted;
        }
        continue;
      }
      Flow f = runBlocking(t, *ins, dt);
      if (f != Flow::end) return f;
    } catch (const Error& err) {
      fail(err.what(), ins->ln);
      return Flow::halted;
    }
    if (state != RunState::running) return Flow::halted;
  }
}

// Flow::end here means: done, go on with the next instruction.
Execution::Flow Execution::runBlocking(ExecThread& t, const Ins& ins, double dt) {
  if (!t.issued) {
    t.issued = true;
    t.waitT = 0;
    if (t.pre && t.pre->pc == t.pc) {
      t.pre.reset();
    } else {
      if (t.pre) {
        t.cx->ctl->stop();
        t.pre.reset();
      }
      if (!exec(ins, t)) {
        pause();
        return Flow::halted;
      }
    }
    if (state != RunState::running) return Flow::halted;
    if (isMove(ins) && zoneOf(ins) > 0 && !stepMode) prefetch(t);
  }
  if (!done(ins, dt, t)) return Flow::wait;
  if (state != RunState::running) return Flow::halted;
  t.issued = false;
  ++t.pc;
  if (stepMode) {
    pause();
    return Flow::halted;
  }
  return Flow::end;
}

bool Execution::exec(const Ins& ins, ExecThread& t) {
  RobotDrive& d = *t.cx->ctl;
  if (isMove(ins)) {
    RunEnv env(vars, e.io, t.cx);
    std::string err;
    SegPtr seg = segFor(ins, here(d), env, *t.cx, err);
    if (!seg) {
      if (!err.empty()) {
        d.segErr = err;
        d.protectiveStop(err);
      } else {
        const std::string name = ins.op == Op::movej || ins.op == Op::movel || ins.op == Op::movec
                                     ? ins.as<ins::Move>().tg.front().name
                                     : std::string(opName(ins.op));
        d.protectiveStop((t.cx->main ? "" : t.cx->name + ": ") + "target " + name +
                         " is out of reach where its work object is now");
      }
      return false;
    }
    return runSeg(d, std::move(seg));
  }
  if (ins.op == Op::gripper) {
    const GripCmd cmd = ins.as<ins::Gripper>().a == "open" ? GripCmd::open : GripCmd::close;
    if (t.cx->gripper) {
      t.cx->gripper(cmd);
    } else if (auto* ctl = dynamic_cast<Ctl*>(&d)) {
      ctl->gripper(cmd);
    } else {
      throw Error(t.cx->name + " has no gripper command");
    }
  }
  return true;
}

bool Execution::done(const Ins& ins, double dt, ExecThread& t) {
  t.waitT += dt;
  RobotDrive& d = *t.cx->ctl;
  RunEnv env(vars, e.io, t.cx);
  if (isMove(ins)) return t.pre ? t.pre->seg->started : !d.motion;
  switch (ins.op) {
    case Op::wait: return t.waitT >= ins.as<ins::Wait>().s.eval(env);
    case Op::wait_wobj: {
      const std::string& w = ins.as<ins::WobjOp>().w;
      const WorkObject* u = e.frames.byName(w);
      if (!u || !u->conv)
        throw Error(w + " is not a conveyor work object (Conveyor settings \xE2\x80\xBA Conveyor tracking)");
      if (tracking.wait) return tracking.wait(u->name);
      return tracking.connected && tracking.connected(u->name);
    }
    case Op::gripper: return !d.grip || t.waitT >= 3;
    case Op::wait_di: {
      const ins::WaitDi& w = ins.as<ins::WaitDi>();
      const double i = std::round(w.i.eval(env));
      if (!(i >= 0 && i <= 7)) throw Error("wait_di input must be 0 \xE2\x80\xA6 7");
      const int want = w.v.eval(env) != 0 ? 1 : 0;
      if (e.io.di[static_cast<int>(i)] == want) return true;
      if (w.timeout) {
        const double limit = w.timeout->eval(env);
        if (limit > 0 && t.waitT > limit) {
          d.protectiveStop("wait_di " + nf(i) + " timed out after " + nf(limit) + " s");
          return false;
        }
      }
      return false;
    }
    default: return true;
  }
}

bool Execution::stepInstant(const Ins& ins, int& pc, std::vector<int>& stack, std::vector<double>& vs, bool live) {
  RunEnv env(vs, e.io, cx);
  switch (ins.op) {
    case Op::assign: {
      const ins::Assign& a = ins.as<ins::Assign>();
      vs[a.slot] = a.e.eval(env);
      break;
    }
    case Op::jz: {
      const ins::Jz& j = ins.as<ins::Jz>();
      if (j.c.eval(env) == 0) return pc = j.to, true;
      break;
    }
    case Op::jmp: return pc = ins.as<ins::Jmp>().to, true;
    case Op::forchk: {
      const ins::ForChk& f = ins.as<ins::ForChk>();
      const double v = vs[f.slot], limit = f.to.eval(env), step = f.step.eval(env);
      if (step == 0) throw Error("for loop with step 0");
      const bool goOn = step > 0 ? v <= limit + 1e-9 : v >= limit - 1e-9;
      if (!goOn) return pc = f.end, true;
      break;
    }
    case Op::forinc: {
      const ins::ForInc& f = ins.as<ins::ForInc>();
      vs[f.slot] += f.step.eval(env);
      break;
    }
    case Op::call: {
      const ins::Call& c = ins.as<ins::Call>();
      if (static_cast<int>(stack.size()) >= maxDepth) throw Error("routines call each other too deeply");
      stack.push_back(pc + 1);
      return pc = c.to, true;
    }
    case Op::ret:
      if (stack.empty()) return false;
      pc = stack.back();
      stack.pop_back();
      return true;
    case Op::set_do: {
      if (!live) break;
      const ins::SetDo& s = ins.as<ins::SetDo>();
      const double i = std::round(s.i.eval(env));
      if (!(i >= 0 && i <= 7)) throw Error("set_do output must be 0 \xE2\x80\xA6 7");
      e.io.setDO(static_cast<int>(i), s.v.eval(env) != 0 ? 1 : 0);
      break;
    }
    case Op::drop_wobj:
      if (live && tracking.drop) tracking.drop(ins.as<ins::WobjOp>().w);
      break;
    default: break;
  }
  ++pc;
  return true;
}

void Execution::prefetch(ExecThread& t) {
  RobotDrive& d = *t.cx->ctl;
  if (!chainOf(d)) return;
  const auto& code = compiled.code;
  const int n = static_cast<int>(code.size());
  preVars_.assign(vars.begin(), vars.end());
  preStack_.assign(t.stack.begin(), t.stack.end());
  int pc = t.pc + 1;
  try {
    for (int steps = 0; steps < maxSteps; ++steps) {
      if (pc >= n || code[pc].op == Op::end) {
        if (t.par || !t.cxStack.empty() || !e.program.loop) return;
        pc = 0;
        preStack_.clear();
        continue;
      }
      const Ins& ins = code[pc];
      if (ins.op == Op::stop || ins.op == Op::robot || ins.op == Op::endrobot) return;
      if (isInstant(ins)) {
        if (!stepInstant(ins, pc, preStack_, preVars_, false)) return;
        continue;
      }
      if (!isMove(ins)) return;
      RunEnv env(preVars_, e.io, t.cx);
      std::string err;
      SegPtr seg = segFor(ins, planEnd(d), env, *t.cx, err);
      if (seg && queueSeg(d, seg)) t.pre = ExecThread::ReadAhead{pc, std::move(seg)};
      return;
    }
  } catch (const Error&) {
    // Reported when the program really gets there.
  }
}

}  // namespace vantor
