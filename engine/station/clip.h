#pragma once
// The station's own clipboard (not the system's): one copy of one kind of thing until the next copy.
// Components (scene objects and standing tools), robots, targets, paths, instructions and work
// objects are copied from the tree's rows and pasted beside, after or into what is there.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/menu_entry.h"
#include "engine/core/pose.h"
#include "engine/motion/frames.h"
#include "engine/program/target.h"
#include "engine/robot/robot_instance.h"

namespace vantor {

struct StationContext;

// A standing tool as copied: its mesh bytes are read again on paste, so the paste is a tool of its own.
struct ClipTool {
  std::string name, file, buf;
  double unit = 1, size = 1, mass = 1;
  std::array<double, 3> color{};
  bool useColors = true;
  Pose tcp;
  std::optional<V3> pick;
  V3 offW;
  std::string offRef = "tool";  // the axes offW is given in, without which offW means something else
  std::optional<std::string> grip;
  std::optional<Pose> loose;
};

// A component: a scene object's stored record, or a tool.
struct ClipComp {
  std::optional<nlohmann::json> obj;
  std::optional<ClipTool> tool;
};

struct ClipRobot {
  std::string name;
  RobotSource source;  // a file set is shared with the copied robot, not copied
  Pose placement;
  std::vector<double> q, home;
  RobotTool tool;  // the robot's own tool, whatever it carries
  std::optional<nlohmann::json> prog;
};

struct ClipPath {
  std::string name;
  std::vector<std::string> lines;  // from the proc line to its end
};

struct ClipData {
  std::string kind;  // comp, robot, tgt, proc, ins, wobj
  // The items, in the vector of the kind.
  std::vector<ClipComp> comps;
  std::vector<ClipRobot> robots;
  Targets targets;
  std::vector<ClipPath> paths;
  std::vector<std::string> lines;  // instructions: trimmed, in line order
  std::vector<WorkObject> wobjs;
  size_t n = 0;
};

class Clip {
public:
  explicit Clip(StationContext& e) : e_(e) {}
  Clip(const Clip&) = delete;
  Clip& operator=(const Clip&) = delete;

  std::optional<ClipData> data;

  // The kind a row key copies as (work objects of the Layout tab are work objects); empty when it
  // cannot be copied.
  static std::string kindOf(const std::string& key);
  // "component", "robot", "target", "path", "instruction", "work object"; plural adds "s".
  static std::string word(const std::string& kind);
  static std::string plural(const std::string& kind);
  // base when no name of taken is it (any case), else base + "_2", "_3" … the first free.
  // The program line an "ins:" key names.
  static std::optional<int> lineOf(const std::string& key);
  static std::string freeName(const std::string& base, const std::vector<std::string>& taken);

  // The tree's picked rows, else its selected row, else the objects picked in the view, else the
  // selected standing tool.
  std::vector<std::string> selection() const;
  // There are keys, all of one copyable kind, and none is main's.
  static bool copyable(const std::vector<std::string>& keys);
  // keys empty: the selection.
  void copy(std::vector<std::string> keys = {});
  // done runs once the paste is over: at once, or for robots once the last is built.
  void paste(const std::string& contextKey = {}, std::function<void()> done = {});
  // "Copy …" and "Paste …" after a separator, or nothing when neither applies.
  std::vector<MenuEntry> menuItems(const std::vector<std::string>& keys, const std::string& contextKey);

  // A name free among every scene object and tool (any case): base, else base + " 2", " 3" ….
  std::string objectName(const std::string& base) const;

private:
  void pasteComps(const ClipData& d);
  struct RobotRun;
  void pasteRobots(const ClipData& d, std::function<void()> done);
  void buildNext(std::shared_ptr<RobotRun> run);
  void robotsPasted(RobotRun& run);
  void pasteTargets(const ClipData& d);
  void pastePaths(const ClipData& d);
  void pasteLines(const ClipData& d, const std::string& contextKey);
  void pasteWobjs(const ClipData& d);

  StationContext& e_;
};

}  // namespace vantor
