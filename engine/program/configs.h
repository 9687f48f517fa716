#pragma once
// Robot configurations: the several ways an arm reaches one TCP pose (shoulder, elbow or wrist the
// other way round), found numerically from the model so that any arm works; the Configurations
// panel's state; and Auto configuration, which chooses the configurations of a whole path together
// so that it runs without leaving reach, flipping through a singularity or hitting itself.
//
//   configs_auto.cpp  moves, auto, autoAll, menu, revert
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/mat4.h"
#include "engine/description/ordered_map.h"
#include "engine/program/instruction.h"
#include "engine/core/menu_entry.h"

namespace vantor {

struct ProgramContext;
class RobotInstance;
struct Segment;
struct Target;

// One configuration: joint values; the planning-group distance from the target's stored joints;
// whether the arm hits itself or a safety plane there; whether it is a copy of another with one
// joint a full turn the other way.
struct Config {
  std::vector<double> q;
  double dist = 0;
  bool self = false;
  bool turn = false;
};

struct Follow {
  std::vector<double> q;
  double travel = 0;  // sum over the steps of the joints' absolute differences
};

// The open Configurations panel: the target, its configurations, the one it has now (or -1), the
// selected one and the one under the pointer (-1: none).
struct ConfigsPanel {
  std::string t;
  std::vector<Config> sols;
  int cur = -1, sel = 0, hover = -1;
};

// The joints of targets as they were before an Auto configuration.
struct ConfigUndo {
  std::string path;  // "main", a path name, or "all paths"
  std::vector<std::pair<std::string, OrderedMap<double>>> list;
};

struct AutoOptions {
  bool batch = false;  // no messages and no undo of its own
  bool dry = false;    // only check that every move can be reached
};

struct AutoResult {
  bool ok = false;
  std::vector<std::string> changed;  // targets whose configuration changed
  std::vector<std::pair<std::string, OrderedMap<double>>> list;  // each changed target's previous joints
  std::string error;
  std::string message;  // what the run reported
};

struct ConfigMode {
  std::string_view key, label, hint;
};
inline constexpr ConfigMode MODES[] = {
    {"linear", "Linear/circular move instructions",
     "Works out new configurations for MoveL and MoveC, but keeps the configuration of each MoveJ target."},
    {"all", "All move instructions", "Works out new configurations for every move of the path, MoveJ too."}};

class Configs {
public:
  static constexpr size_t MAX = 24;
  static constexpr double SAME = 0.02;  // rad or m per planning-group joint
  static constexpr int SEEDS = 64;
  static constexpr int IK_ITERS = 120;

  explicit Configs(ProgramContext& e) : e_(e) {}

  // Up to MAX distinct configurations for world TCP pose T, nearest the seed first; repeatable.
  std::vector<Config> find(const RobotInstance& rb, const M4& T, std::optional<std::span<const double>> seed);
  bool selfHit(const RobotInstance& rb, std::span<const double> q);
  // "(a, b, c, …)": the quarter turn every planning-group joint is in.
  static std::string code(const RobotInstance& rb, std::span<const double> q);
  static bool same(const RobotInstance& rb, std::span<const double> a, std::span<const double> b);
  // The planning-group sum of absolute joint differences.
  static double dist(const RobotInstance& rb, std::span<const double> a, std::span<const double> b);
  // Following a Cartesian segment from q in small IK steps; none on a failure, a flip through a
  // singularity or a final posture that hits.
  std::optional<Follow> follow(const RobotInstance& rb, std::span<const double> q, const Segment& seg);

  // The Configurations panel.
  std::optional<ConfigsPanel> cur;
  // Opens the panel for a target; refusals are warnings.
  void open(const std::string& name);
  // Shows the panel once open has filled cur; filled by the studio.
  std::function<void()> shown;
  void apply();

  // The move instructions of a path, or of main for an empty name, in written order. Throws Error
  // for compile errors and for robot blocks.
  std::vector<Ins> moves(const std::string& name);
  // Auto configuration of one path ("" or "main": main) in mode "linear" or "all".
  AutoResult autoConfigure(const std::string& name, std::string_view mode, AutoOptions o = {});
  AutoResult autoAll(std::string_view mode);
  std::vector<MenuEntry> menu(const std::string& name);
  std::optional<ConfigUndo> undo;
  void revert();

private:
  std::vector<Config> candidates(const RobotInstance& rb, const M4& T, const Target& t);
  ProgramContext& e_;
};

}  // namespace vantor
