#pragma once
// The commands the paths and targets tree offers on a path, on main and on targets: insert menus,
// reachability, reverse, translate, rotate, renaming a path's targets, removing unused targets,
// locating a target and jumping home. A path is named by its routine name; main by "" (labelled
// "main"). Each command ends like every Paths edit (events, redraw, toast) and throws Error with the
// user's message when it refuses.
//
//   path_transform.cpp  reverse, translate, rotate, renameTargets
//   path_move_along.cpp moveAlong
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/vec3.h"
#include "engine/core/menu_entry.h"
#include "engine/program/path_moves.h"

namespace vantor {

struct ProgramContext;
struct PathDest;

struct ActionInstruction {
  std::string_view label, line;
};
inline constexpr ActionInstruction ACTIONS[] = {{"Wait", "wait 0.5"},
                                                {"Set output", "set_do 1 1"},
                                                {"Wait for input", "wait_di 1 1 timeout=5"},
                                                {"Gripper close", "gripper close"},
                                                {"Gripper open", "gripper open"},
                                                {"Stop", "stop"}};

// The point a path turns about.
enum class RotateThrough { first, centre, origin };

struct ReachCheck {
  std::vector<std::string> bad;
  size_t count = 0;
  std::string message;
  bool warn = false;
};

class PathTools {
public:
  explicit PathTools(ProgramContext& e) : e_(e) {}

  static std::string label(const std::string& name) { return name.empty() ? "main" : name; }
  // The outline items of a path, or of main, at its own level.
  std::vector<OutlineItem> items(const std::string& name) const;
  // The target inside offs(T, …), else w.
  static std::string base(std::string_view w);
  // The existing targets the path moves to, each once, in the order of first use.
  std::vector<std::string> targets(const std::string& name) const;
  void addLines(const std::string& lines, const std::string& name, const std::string& msg);

  std::vector<MenuEntry> insertMenu(const std::string& name);
  std::vector<MenuEntry> pathSub(const std::string& name);
  // Everything the tree offers on a path or on main: run it, the insert menus, the Path submenu,
  // reachability, Auto configuration and, for a path, delete.
  std::vector<MenuEntry> pathMenu(const std::string& name);
  // Opens the Rotate or Translate form ("rotate", "translate") for a path; filled by the studio.
  std::function<void(const std::string& form, const std::string& name)> openForm;

  ReachCheck checkTargets(const std::vector<std::string>& list, const std::string& what);
  // The targets, then a dry run of Auto configuration in mode "linear"; the messages shown.
  std::vector<std::string> checkPath(const std::string& name);
  // Several paths ("" is main) checked as checkPath does, with one message for them all: okMessage
  // when every one can be run, else what stops each. Paths without moves to targets pass.
  ReachCheck checkPaths(const std::vector<std::string>& names, const std::string& okMessage);
  // Main and every path: "Every path can be run".
  ReachCheck checkAll();
  // Runs the robot through the moves of a path (or main) alone, on the controller's move queue: no
  // calls, waits or I/O, and the program stays as it is. Only while the program is stopped; every
  // move is planned before the robot starts, so a move that can't be planned leaves it still.
  void moveAlong(const std::string& name);
  // Targets found out of reach, highlighted in the view until the pointer moves on.
  std::set<std::string> highlighted;

  void reverse(const std::string& name);
  // The Translate and Rotate forms' note: what moves, and which targets stay or move elsewhere too.
  std::string moveNote(const std::string& name) const;
  // Offsets in mm along the axes of each target's work object; all zero does nothing.
  void translate(const std::string& name, const V3& mm);
  // axis 0, 1, 2: X, Y, Z of the work object.
  void rotate(const std::string& name, double deg, int axis, RotateThrough through = RotateThrough::first);
  void renameTargets(const std::string& name, const std::string& prefix, double start, double step);

  // Targets named nowhere in the text outside comments (whole word, any case).
  std::vector<std::string> unused() const;
  // Asks first unless sure.
  void removeUnused(bool sure = false);
  // Opens the browser at the target; filled by the browser.
  std::function<void(const std::string& wobj, const std::string& target)> reveal;
  void locate(const std::string& name);
  void jumpHome();

private:
  PathDest destOf(const std::string& name) const;
  void commit(const std::string& report);
  // The reach check after translate and rotate, with new joints for the targets still reachable.
  void recheck(const std::vector<std::string>& names);
  // The names of list whose targets can't be reached with their stored configuration (unknown ones too).
  std::vector<std::string> outOfReach(const std::vector<std::string>& list) const;
  ProgramContext& e_;
};

}  // namespace vantor
