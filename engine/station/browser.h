#pragma once
// The station tree: its two tabs as flat lists of rows (Layout: robots, components, work objects;
// Paths & Targets: the active robot's tools, work objects with their targets and paths with their
// instructions), which folders are open, what is picked, the search, and the edits its menus, drags
// and renames make. No widgets: the studio draws the rows this answers and passes clicks back.
//
//   browser_rows.cpp  the rows of both tabs built from the engine's state
//   browser_edit.cpp  rename rules, drop places and drops, deletes, the row and group menus
//   browser_menus.cpp the menus of robots, their tools, standing tools and scene objects
//   browser_paths_menus.cpp the menus of targets, paths, instructions and their folders
//
// Row keys are kind ":" identity (robot, link, rtool, comp, lwobj, wobj, tgt, ins, proc, tool);
// folders without a kind of their own use their folder key as their row key.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/bus.h"
#include "engine/core/menu_entry.h"
#include "engine/station/browser_hover.h"

namespace vantor {

struct StationContext;
struct SceneObject;
struct Tool;

struct BrowserRow {
  std::string key, kind, label, tag, tip, icon;
  std::string fold;    // the folder key when the row holds others, else empty
  std::string parent;  // the row key of the row it sits under, empty at the top
  int depth = 0;
  bool bold = false, dim = false, marked = false;
  bool closedFirst = false;  // a folder that stays closed the first time it is shown
  int ln = -1;               // instructions: the program line
  std::string path;          // instructions and paths: the path name ("" main)
  bool operator==(const BrowserRow&) const = default;
};
using RowPtr = std::shared_ptr<const BrowserRow>;

struct PickMods {
  bool ctrl = false, shift = false;
};

// Where a drop lands: between rows (before the row, at its depth) or onto the row.
struct DropPlace {
  enum class Kind { none, before, after, onto };
  Kind kind = Kind::none;
  std::string key;  // the row it is next to or onto
  int depth = 0;    // the depth the line is drawn at
};

class Browser {
public:
  static constexpr std::string_view layoutTab = "layout", pathsTab = "paths";

  explicit Browser(StationContext& e);
  // A robot's settings page through openRow, whichever tab shows.
  void openPage(const std::string& entry, const std::string& page);
  // Asks for a height and extrudes the closed curve object id into a new solid.
  void extrudeAsked(int id);
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;

  std::string tab{layoutTab};
  std::set<std::string> open{"station", "mech", "comp", "wobj", "pt:root"};
  std::set<std::string> seen;
  std::string sel;              // the anchor
  std::set<std::string> multi;  // picked rows, all of one kind
  std::string cur;              // the keyboard row
  std::string q;                // the search text, lower case

  // Told whenever the rows may have changed (the studio redraws on it).
  std::function<void()> changed;
  // Opens a row's view in the studio (settings pages, properties, the editor); filled by the studio.
  std::function<void(const BrowserRow&)> openRow;
  // Opens one of the studio's views a menu item names, filled by the studio: "align" (a scope: "", "target:" or
  // "wobj:" and a name), "autopath", "wobjs" (a work object), "properties" and "extrude" (a component key),
  // "tool" (a standing tool's component key), "import-tool", "jog-joint" and "jog-linear" (a robot's
  // entry key). Items that need it are disabled while it is empty.
  std::function<void(const std::string& view, const std::string& arg)> openView;
  // The preview of the row under the pointer; the rows changing drops it.
  BrowserHover hover;

  static std::string kindOf(std::string_view key);

  // Every row of the current tab, in screen order, folders open or not; refreshed when stale.
  const std::vector<RowPtr>& all();
  // The rows shown: under open folders, or while searching the matches and the folders down to them.
  std::vector<RowPtr> rows();
  const BrowserRow* row(const std::string& key);
  // Builds the rows again; rows equal to the ones before are kept as they were. Answers how many
  // rows were new or changed.
  size_t refresh();
  size_t lastRebuilt() const { return rebuilt_; }

  void setTab(std::string_view t);
  void setSearch(std::string_view text);
  bool isOpen(const BrowserRow& r) const;
  void toggle(const std::string& fold);
  // Opens the active robot's "tools", "wobjs" or "procs" folder (on the Paths & Targets tab).
  void reveal(const std::string& part);
  // Opens the tree down to a row and makes it the keyboard row.
  void revealKey(const std::string& key);
  void collapseAll();

  void pickKey(const std::string& key, PickMods mods = {});
  bool picked(const std::string& key) const { return multi.count(key) > 0; }
  void dropMulti();
  // The scene object or standing tool a "comp:" key names.
  struct Comp {
    SceneObject* obj = nullptr;
    Tool* tool = nullptr;
  };
  Comp compOf(const std::string& key) const;
  // The picked rows in screen order.
  std::vector<std::string> pickedKeys();

  // Keys: "Up", "Down", "Left", "Right", "Home", "End", "Escape", "CtrlA"; shift extends.
  void key(std::string_view name, bool shift = false);

  // Menus: the picked group's when several rows of the row's kind are picked, else the row's.
  std::vector<MenuEntry> menu(const std::string& key);
  std::vector<MenuEntry> rowMenu(const BrowserRow& r);
  std::vector<MenuEntry> groupMenu(const std::string& kind, const std::vector<std::string>& keys);
  // Right-clicks the row (picking it unless it is one of the multi-pick) and follows the labels
  // through its menu, running the last. Throws Error naming the row or label that is missing or
  // disabled.
  void choose(const std::string& key, const std::vector<std::string>& labels);

  // Rename in place: whether a row can be renamed, and the reason a new name is refused.
  bool renamable(const BrowserRow& r) const;
  std::optional<std::string> renameProblem(const BrowserRow& r, const std::string& name) const;
  // Throws Error with the refusal; nothing when it is the old name.
  void rename(const std::string& key, const std::string& name);
  static std::optional<std::string> robotNameProblem(const std::vector<std::string>& others, const std::string& name);

  // What dragging the picked rows (or key alone) to a point of row `over` would do; frac is the
  // pointer's height within that row, 0 top … 1 bottom.
  std::vector<std::string> dragKeys(const std::string& key);
  DropPlace dropPlace(const std::vector<std::string>& dragged, const std::string& over, double frac, bool copy = false);
  // Carries the drop out; throws Error with the refusal.
  void drop(const std::vector<std::string>& dragged, const DropPlace& at, bool copy = false);

  // Deletes the rows (components, targets, paths, work objects) without asking.
  void remove(const std::vector<std::string>& keys);

private:
  // Makes the robot active first where it is not, then runs go, its refusals shown as toasts.
  void onRobot(const std::string& entry, std::function<void()> go);
  std::vector<MenuEntry> robotMenu(const std::string& entry);
  // The pages a robot's settings have.
  std::vector<std::string> settingsPages(const std::string& entry) const;
  std::vector<MenuEntry> robotToolMenu(const std::string& entry);
  // A link row: "Edit link" opens the structure document on that link.
  std::vector<MenuEntry> linkMenu(const BrowserRow& r);
  std::vector<MenuEntry> compMenu(const std::string& key);
  // The "Components" folder: new solids and curves, and a tool from a mesh file.
  std::vector<MenuEntry> compsMenu();
  // Layout ("lwobj") and Paths & Targets ("wobj") work-object rows.
  std::vector<MenuEntry> wobjMenu(const BrowserRow& r);
  // An item that opens a view through openView.
  MenuEntry viewItem(std::string label, std::string view, std::string arg);
  // Teaches at the active robot's pose (name: the target to overwrite; wobj: where a new one goes).
  void teachHere(std::optional<std::string> name, std::optional<std::string> wobj);
  std::vector<MenuEntry> addToPath(std::vector<std::string> names);
  std::vector<MenuEntry> targetMenu(const BrowserRow& r);
  // The "Workobjects & Targets" and "Paths & Procedures" folders.
  std::vector<MenuEntry> wobjsMenu();
  std::vector<MenuEntry> procsMenu();
  std::vector<MenuEntry> procMenu(const BrowserRow& r);
  std::vector<MenuEntry> insMenu(const BrowserRow& r);
  // "Modify instruction": the speed list and the zone names for the move lines given.
  MenuEntry modifyMenu(std::vector<int> lns);
  // The existing target an instruction row moves to; empty when none.
  std::string targetOf(const BrowserRow& r) const;
  // A joint move at half speed to the target, or a warning when it is out of reach.
  void moveTo(const std::string& target);
  // The robots t can be fitted on, but the one named except.
  std::vector<MenuEntry> attachMenu(Tool& t, const std::string& except);
  void suctionItem(Tool& t, std::vector<MenuEntry>& out);
  void build(std::vector<BrowserRow>& out);
  void buildLayout(std::vector<BrowserRow>& out);
  void buildPaths(std::vector<BrowserRow>& out);
  void stale();
  void select3d();
  void clicked(const BrowserRow& r);
  std::vector<std::string> visibleKeys();

  StationContext& e_;
  std::vector<RowPtr> rows_;
  std::map<std::string, size_t> index_;
  bool stale_ = true;
  size_t rebuilt_ = 0;
  bool quiet_ = false;  // picking from the view: no echo back to it
  std::vector<ScopedSubscription> subs_;
};

}  // namespace vantor
