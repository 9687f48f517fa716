#pragma once
// The open station's edit history. It keeps text snapshots of what the user edits (programs and
// targets, the robots' names, visibility, placement and home, the scene objects, the work objects and
// the tools' settings), taken a moment after a change settles, so one drag or one burst of typing is
// one step. Jogging, the camera, the display and whatever a running program moves are no edits.
// A change of makeup (a robot or tool added or removed, another thing fitted) starts the history again.
//
// The waits run on the engine clock: tick() (once per display frame) runs the checks that are due.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/bus.h"
#include "engine/program/execution.h"

namespace vantor {

struct StationContext;

struct UndoSnapshot {
  std::string s;  // JSON text: progs, robots, scene, frames, tools
  std::string k;  // makeup: robot keys, tool ids and what each robot carries
};

class Undo {
public:
  static constexpr std::size_t max = 100;
  static constexpr double settleMs = 300;     // after an edit event, a pointer or key going up
  static constexpr double typedMs = 900;      // after a keystroke in the program editor
  static constexpr double typingQuietMs = 700;  // a check this soon after a keystroke waits
  static constexpr double everyMs = 1000;     // the standing check

  // Wires the triggers on the bus.
  explicit Undo(StationContext& e);
  Undo(const Undo&) = delete;
  Undo& operator=(const Undo&) = delete;

  std::vector<UndoSnapshot> past, future;  // newest last
  std::optional<UndoSnapshot> cur;
  std::string sid;  // the station the history belongs to: id + "|" + creation time
  bool busy = false;  // a snapshot is being applied
  bool sim = false;   // a program ran since the last snapshot
  bool down = false;  // a pointer button is held
  std::optional<double> lastType;  // engine ms of the last keystroke in the program editor

  // Refreshes the two arrow buttons; filled by the studio.
  std::function<void()> ui;

  // Takes a step when the state changed; force: also while a pointer is held or typing goes on.
  void check(bool force = false);
  void undo();
  void redo();
  // An empty history with the present state as cur.
  void reset();
  // A few words naming what differs between two snapshots; "change" when nothing is named or one is missing.
  static std::string what(const UndoSnapshot* a, const UndoSnapshot* b);
  UndoSnapshot snapshot() const;

  // "Undo {what} (Ctrl+Z)" or "Nothing to undo", and the same for redo.
  std::string undoTip() const;
  std::string redoTip() const;

  // What the studio tells of its input: a pointer button pressed or released anywhere in the window,
  // a key released.
  void pointerDown() { down = true; }
  void pointerUp();
  void keyUp() { schedule(settleMs); }
  // Runs the checks whose wait is over; the studio's frame calls it.
  void tick();

private:
  void schedule(double ms);
  // check() without its guards for a running program: a step may be made while the program is paused.
  void settle(bool force);
  void programState();
  void step(bool back);
  void apply(const UndoSnapshot& snap);
  void applyScene(const nlohmann::ordered_json& scene);
  void changed();

  StationContext& e_;
  std::optional<double> dueAt_;
  std::optional<double> lastEvery_;
  RunState seen_ = RunState::stopped;
  std::vector<ScopedSubscription> subs_;
};

}  // namespace vantor
