#pragma once
// The application object: boots the engine, fills the robot library, switches the active robot
// and runs the main loop. It is the one place that decides the order in which the simulation modules step.
//
// Everything runs on the engine thread. A switch to a robot that still has to be built returns at
// once; the robot becomes active when its meshes are in, and frames run meanwhile with the previous
// robot.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/app_seams.h"
#include "engine/core/dev_console.h"
#include "engine/robot/builtin.h"
#include "engine/robot/robot_instance.h"
#include "engine/robot/robot_library.h"
#include "engine/robot/robot_load.h"

namespace vantor {

struct Engine;

class App {
public:
  static constexpr double minDt = 0.001, maxDt = 0.05;  // s: a stall is not caught up
  static constexpr double panelsEveryMs = 66, stateEveryMs = 200, plotEveryMs = 33;
  static inline const std::string readyMessage =
      "Vantor ready. Drop a URDF / xacro package onto the window to import your own robot.";

  // Fills the engine's robot-list operations (RobotOps) for the modules below it.
  explicit App(Engine& e);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  int fps = 60;
  bool station = false;   // station mode, set by the shell before the first robot is attached
  bool keepView = false;  // set around a switch that must not move the camera
  std::string theme = "light";

  const BuiltinTable* builtins = &BUILTIN();  // what boot fills the library with
  AppShell shell;

  // Boots: the shell's start, the library of built-in robots, then the robot of the session setting
  // "robot" (else the first) with its progress on the boot screen. Once it is active the ready line
  // is logged and running() holds; a failed load leaves "Failed to load: {message}" on the boot
  // screen and nothing runs. The shell ticks frame() once running() holds.
  void boot();
  bool running() const { return running_; }

  // Makes the entry's robot the active one, building it first when needed; then runs when it is
  // active. An unknown key does nothing. A build that fails throws its vantor::Error, with the
  // robot selector enabled again.
  void switchRobot(const std::string& key, LoadProgress onProgress = {}, std::function<void()> then = {});
  // Binds the controller and the views to rb and computes its reach.
  void attach(RobotInstance& rb);
  // Writes rb's load report to the log.
  void report(const RobotInstance& rb);
  // Appends a loaded robot under a free key; go: also makes it active. Answers the key.
  std::string addRobot(std::unique_ptr<RobotInstance> rb, bool go);
  // Puts a reloaded instance into the active entry and switches to it again.
  void replaceRobot(std::unique_ptr<RobotInstance> rb);
  // Removes the entry and activates the first remaining one (none when the library is empty).
  void removeRobot(const std::string& key);
  // Changes the active robot's planning chain; a failure is shown as an error toast.
  void setGroup(const std::string& base, const std::string& tip);
  // Applies an edit of the active robot's model; a failure is shown as an error toast.
  void modelChanged();
  // "light" or "dark"; anything else throws vantor::Error.
  void setTheme(const std::string& t);

  // One iteration of the main loop; now is the display frame's time stamp in ms.
  void frame(double now);

private:
  void activate(LibraryEntry& entry, std::function<void()> then);
  // True, with now noted as the last time, when more than periodMs have passed since the last time
  // (or there was none): the throttle of a refresh.
  static bool due(double now, std::optional<double>& last, double periodMs);

  Engine& e;
  bool running_ = false;
  std::optional<double> prevFrame_;
  double fpsTime_ = 0;
  int fpsFrames_ = 0;
  std::optional<double> lastPanels_, lastState_, lastPlot_;
  bool frameErrorLogged_ = false;
};

// The largest distance from rb's base position to the surface of a collision sphere at its current
// joint values (m); 0.5 for a robot without spheres.
double robotReach(const RobotInstance& rb);

struct ReportLine {
  LogLevel level = LogLevel::info;
  std::string msg;
};
// What report() writes, line by line.
std::vector<ReportLine> loadReport(const RobotInstance& rb);

}  // namespace vantor
