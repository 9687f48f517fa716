#pragma once
// Paths: every routine of the program is a path and the lines outside them are main. Paths edits
// the program text for the paths tree and the ribbon: empty and generated paths, calls, moves and
// instructions moved, copied or deleted, speeds and zones, paths reordered, renamed, deleted and
// run on their own. Each edit works on the text, keeps every line it does not touch as written and
// ends with commit.
//
//   path_text.h    lines, words and routines of a text
//   path_moves.h   the outline, move lines cut and their speed and zone set
//   auto_path.cpp  AutoPath along an object's edge or curve, and generate
//   align_targets.h  AlignTargets: tool orientation when a work object turns
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/program/path_moves.h"
#include "engine/program/path_text.h"

namespace vantor {

struct ProgramContext;
struct SceneObject;

// Where inserted lines go: after or before a line, at the end of a path, or at the end of main.
struct PathDest {
  enum class Kind { main, afterLn, beforeLn, proc };
  Kind kind = Kind::main;
  int ln = -1;
  std::string proc;

  static PathDest toMain() { return {}; }
  static PathDest after(int line) { return {Kind::afterLn, line, {}}; }
  static PathDest before(int line) { return {Kind::beforeLn, line, {}}; }
  static PathDest inPath(std::string name) { return {Kind::proc, -1, std::move(name)}; }
};

// The line index new lines are inserted at, and their indentation.
struct PathSpot {
  int at = 0;
  std::string indent;
};

struct AutoPathOptions {
  int n = 32;               // points along the source
  double speed = 100;       // mm/s
  double offset = 0.002;    // m the TCP hovers above the surface
  double approach = 0.04;   // m of the approach and retract targets above the ends
  std::string zone = "z1";  // corners; "" or "fine": stop points
};

// What AutoPath made: the program lines (without indentation), the work object and the targets.
struct AutoPathResult {
  std::vector<std::string> lines;
  std::string wobj;
  int count = 0;  // targets
};

class Paths {
public:
  explicit Paths(ProgramContext& e);

  std::vector<std::string> list() const;
  // "Path_" and the first multiple of 10 whose name (any case) is not taken.
  std::string nextName() const;

  // Asks for the name, then create.
  void createEmpty();
  // Appends an empty path after one blank line. Throws Error for a name nameProblem refuses.
  void create(const std::string& name);
  // AutoPath along o wrapped into a new path called name, appended.
  void generate(const SceneObject& o, const AutoPathOptions& opt, const std::string& name);
  // AutoPath along o as the whole program: the text becomes its lines.
  AutoPathResult autoPath(const SceneObject& o, const AutoPathOptions& opt);
  // The lines and targets of AutoPath along o, changing nothing but the work object it needs.
  AutoPathResult autoPathLines(const SceneObject& o, const AutoPathOptions& opt);

  // Appends the lines to the program after one blank line and commits with the report.
  void append(const Lines& block, const std::string& report);
  // Inserts the lines at the destination with its indentation and commits with the report.
  void insert(const Lines& block, const PathDest& dest, const std::string& report);

  void insertCall(const std::string& name);
  // Asks for the new name, then renameTo.
  void rename(const std::string& old);
  // The proc line and every call of old (whole word, any case) get name.
  void renameTo(const std::string& old, const std::string& name);
  // Asks first unless sure.
  void remove(const std::string& name, bool sure = false);

  std::vector<PathOutline> outline() const;
  std::optional<std::string> argOf(int ln, MoveArg kind) const;
  void setArgs(const std::vector<int>& lns, MoveArg kind, const std::string& val);

  PathSpot spot(const PathDest& dest) const;
  std::string where(const PathDest& dest) const;
  void addCall(const std::string& name, const PathDest& dest);
  void moveProc(const std::string& name, const std::string& other, bool after);
  // One move per target from the teach template, in the target's own work object.
  void addMoves(const std::vector<std::string>& names, const PathDest& dest);
  void moveLines(std::vector<int> lns, const PathDest& dest, bool copy);
  void removeLines(std::vector<int> lns);
  void removeLine(int ln);

  // Runs the path on its own while the program text stays as it is; false when nothing runs (the
  // reason shown). A program without main lines runs the path's own lines as main.
  bool runPath(const std::string& name);
  // The text runPath runs.
  std::string runText(const std::string& name) const;

  // Opens the editor at a line, scrolled so it is the third shown; filled by the program panel.
  std::function<void(int ln)> showAt;
  void show(const std::string& name);
  void showLine(int ln);

  // The text is set: emits "program:text" and "program:targets" and shows the report.
  void commit(const std::string& report, const std::string& kind = "ok");
  // Runs an edit, showing its Error as a warning instead of passing it on (menus and dialogs).
  void guarded(const std::function<void()>& edit);

private:
  void setLines(const Lines& lines, const std::string& report);
  ProgramContext& e_;
};

// "s" when n is not 1.
inline std::string plural(size_t n) { return n == 1 ? "" : "s"; }

}  // namespace vantor
