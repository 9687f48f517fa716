#pragma once
// Program execution: runs the compiled program like a robot controller, one step per display frame
// before the controller. The program runs as cooperative threads: the main thread, and one thread
// per robot* block of a group that runs at the same time. Each thread has its own program pointer,
// call stack and read-ahead; the variables and the I/O are shared.
//
// The runner reads ahead past calculations to the thread's next move and queues it behind the
// running one, so that fly-by zones work through loops and routines. wait, wait_di, gripper,
// wait_wobj, stop and the start or end of a robot block are stop points.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/bus.h"
#include "engine/core/vec3.h"
#include "engine/motion/controller.h"
#include "engine/motion/segment.h"
#include "engine/program/compiler.h"

namespace vantor {

struct ProgramContext;
class ExprEnv;

enum class RunState { stopped, running, paused };
// "stopped", "running", "paused".
std::string_view runStateName(RunState s);

// Which robot, drive and targets the lines of a thread use.
struct ExecContext {
  std::string key, name;
  RobotInstance* rb = nullptr;
  RobotDrive* ctl = nullptr;  // the controller for the active robot, else that robot's executor
  const Targets* targets = nullptr;
  bool main = false;  // the active robot's context
  // The gripper of a robot other than the active one, set by its executor; the active robot's
  // goes through the controller.
  std::function<void(GripCmd)> gripper;
};

struct ExecThread {
  struct ReadAhead {
    int pc = -1;
    SegPtr seg;
  };
  int pc = 0;
  std::vector<int> stack;  // return addresses
  bool issued = false;     // the blocking instruction at pc has been started
  std::optional<ReadAhead> pre;
  double waitT = 0;  // s spent in the current blocking instruction
  ExecContext* cx = nullptr;
  std::vector<ExecContext*> cxStack;  // saved by robot = blocks
  bool par = false;                   // a robot* thread
  int end = -1;                       // robot* thread: the index of its closing instruction
  std::vector<std::unique_ptr<ExecThread>> kids;  // the robot* threads the main thread waits for
  int after = -1;                                  // where the main thread goes on after them
  bool fin = false;
};

// The station's other robots, filled by the fleet. Unset: the program knows only the active robot,
// so a robot block naming another one cannot run.
struct FleetSeam {
  // Every loaded station robot, the active one among them.
  std::function<std::vector<ProgramRobot>()> robots;
  // The executor context of another robot, by key; null when it has none.
  std::function<ExecContext*(const std::string& key)> context;
  std::function<void()> clear;  // at every start: the executors forget their motions
  std::function<void()> stop;   // controlled stop of every executor
};

// Conveyor tracking, filled by the cell logic. Unset: no work object is ever connected.
struct TrackingSeam {
  // Whether tracking has connected the conveyor work object to a part.
  std::function<bool(const std::string& wobj)> connected;
  // wait_wobj: connects the work object to a part in its start window when it can; true once connected.
  std::function<bool(const std::string& wobj)> wait;
  std::function<void(const std::string& wobj)> drop;
};

// The path the program will follow, for the 3D view: one polyline and the pieces it is made of.
struct PreviewPiece {
  std::vector<int> lines;  // the 0-based program lines it belongs to (a corner: both moves)
  int from = 0, to = 0;    // its points: indices from … to into points
};
struct PathPreview {
  std::vector<V3> points;
  std::vector<PreviewPiece> pieces;
};

class Execution {
public:
  static constexpr int maxSteps = 20000;  // instructions per frame and per walk
  static constexpr int maxDepth = 60;     // nested calls
  static constexpr int maxPreviewMoves = 400;
  static constexpr double jointSpeed = 500, pathSpeed = 250;  // default TCP speeds, mm/s

  // Fills the controller's program halt and the application's frame step and program slot.
  explicit Execution(ProgramContext& e);
  ~Execution();
  Execution(const Execution&) = delete;
  Execution& operator=(const Execution&) = delete;

  RunState state = RunState::stopped;
  int line = -1;  // the 0-based source line being run
  bool stepMode = false;
  Compiled compiled;  // the last compilation: code, errors, procs
  std::vector<double> vars;  // by slot; emptied (all 0) at every start
  std::unique_ptr<ExecThread> main;
  ExecContext* cx = nullptr;  // the context of the thread being stepped

  FleetSeam fleet;
  TrackingSeam tracking;
  // Called first by every Run, so that an edit just before it is an undo step of its own; filled by
  // the undo history.
  std::function<void()> closeUndoStep;

  // Run (step false) or Step. Resumes when paused; otherwise compiles src (else the program text)
  // and starts from the first line: not with compile errors (logged, the first as a toast), not for
  // an empty program, not when the controller refuses to move. Run while running starts again.
  void run(bool step = false, std::optional<std::string> src = std::nullopt);
  void pause();
  void resume(bool step = false);
  void stopProg();
  // Pauses a running program without stopping the robot: every stop of the controller, and errors.
  void halt();
  void finish(const std::string& msg = "Program finished");
  // "line {ln + 1}: " (when known), the robot's name for another robot's thread, then msg; as an
  // error line and toast; then halt().
  void fail(const std::string& msg, std::optional<int> ln);
  // Every thread issues its blocking instruction again from wherever the robot is, without read-ahead.
  void rearm();
  void update(double dt);

  // The compile environment of the active robot and the station.
  CompileEnv compileEnv() const;

  // The motion segment of a move instruction from start for the robot of cx, or null with the
  // reason in err (empty: the target cannot be placed). Throws Error for run-time errors.
  SegPtr segFor(const Ins& ins, const SegStart& start, const ExprEnv& env, const ExecContext& cx,
                std::string& err) const;
  // The world pose of a move target for cx, with its offs; none when its work object is unknown.
  std::optional<M4> refPose(const MoveTarget& t, const ins::Move& m, const ExprEnv& env,
                            const ExecContext& cx) const;
  // Conveyor tracking for a move of the active robot in a connected conveyor work object.
  void trackOpt(const ins::Move& m, const M4& target, const ExecContext& cx, SegOptions& opt) const;

  // Issues a blocking instruction on the thread's drive; false when it could not start.
  bool exec(const Ins& ins, ExecThread& t);
  // Whether the blocking instruction the thread has issued is complete.
  bool done(const Ins& ins, double dt, ExecThread& t);
  // Queues the thread's next move behind the running one; errors are left for the real arrival.
  void prefetch(ExecThread& t);
  // Runs an instant instruction on a state; live false (read-ahead, preview): nothing outside the
  // program changes. False when a ret with an empty stack ends the thread.
  bool stepInstant(const Ins& ins, int& pc, std::vector<int>& stack, std::vector<double>& vars, bool live);

  std::optional<PathPreview> previewPath();

private:
  enum class Flow { wait, end, halted };
  Flow runThread(ExecThread& t, double dt);
  Flow runBlocking(ExecThread& t, const Ins& ins, double dt);
  Flow startGroup(ExecThread& t);
  ExecContext* lookup(const std::string& name);
  void setLine(int ln);
  // The chain has entered seg: when it is a thread's read-ahead move, its line is the one being run
  // from now on, though the thread takes the move up only in its next step.
  void entered(const Segment* seg);
  void setState(RunState s);
  void stopDrives();

  ProgramContext& e;
  // A program never runs on across a new text.
  ScopedSubscription onText_;
  ScopedSubscription onNext_;
  ExecContext active_;
  std::vector<double> preVars_;  // read-ahead scratch
  std::vector<int> preStack_;
};

}  // namespace vantor
