#pragma once
// What App drives but does not own: the steps of a display frame that belong to other modules, the
// program slot of the active robot, and the shell's side of boot, robot switches and views. Each
// module (or the shell) sets its members when it is there; an empty member is skipped, so a
// headless engine (tests, vantor-cli) runs the same code with fewer steps.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vantor {

class RobotInstance;
struct RobotModel;

// The simulation and view steps of one frame, in the order App::frame runs them; dt in seconds.
struct FrameSteps {
  // With an active robot, in this order (the controller steps between program and afterUpdate):
  std::function<void(double dt)> program;      // program execution
  std::function<void(double dt)> afterUpdate;  // the shell's: multi-robot jog, then the other robots
  std::function<void(double dt)> sceneObjs;    // scene objects and cell logic
  std::function<void(double simTime)> record;  // the signal recorder, at the controller's simulated time
  // Always:
  std::function<void(double dt)> draw;  // the 3D view
  // Throttled: each checks itself whether its view is open.
  std::function<void()> panels;  // every 66 ms with a robot: inspector, side panel tick, Jacobian view
  std::function<void()> state;   // every 200 ms: the controller state display
  std::function<void()> plot;    // every 33 ms: the chart of the drawer's plots tab
};

// The active robot's program as program execution keeps it. The serialised form is program
// execution's own; App only keeps it in the library entry while another robot is active.
struct ProgramSlot {
  std::function<std::optional<nlohmann::json>()> save;  // none: the robot has no program
  std::function<void()> stop;
  // Loads a kept program; none: the program becomes empty (no targets, empty text, no current line).
  std::function<void(const std::optional<nlohmann::json>&)> load;
};

// App's robot-list operations, for the station, which sits below App: App fills them in when it is
// built. The station fills the library itself and then has these bind robots to the controller
// and the views.
struct RobotOps {
  // Makes the entry active (its program loaded into the editor); keepView: the camera stays where it
  // is. then runs once it is active.
  std::function<void(const std::string& key, bool keepView, std::function<void()> then)> switchRobot;
  // Binds the controller and the views to rb and computes its reach.
  std::function<void(RobotInstance& rb)> attach;
  // Writes rb's load report to the log.
  std::function<void(const RobotInstance& rb)> report;
  // How far rb reaches from its base at its current joints (m).
  std::function<double(const RobotInstance& rb)> reach;
  // The robot selector is filled again from the library.
  std::function<void()> refreshSelector;
  // The camera takes the "iso" preset aimed at the view bounds.
  std::function<void()> resetView;
};

// The shell's part of what App does.
struct AppShell {
  // Boot. has3d empty: a headless engine that draws nothing.
  std::function<bool()> has3d;
  std::function<void()> init;                    // rendering, viewport input, the UI shell, file drop
  std::function<void(const std::string&)> bootMessage;  // a message on the boot screen, which stays
  std::function<void(double percent)> bootProgress;    // the boot screen's progress bar
  std::function<void()> bootDone;                       // fades the boot screen out; the loop runs

  // The robot selector.
  std::function<void(bool enabled)> selectorEnabled;
  std::function<void()> refreshSelector;

  // Views bound to a robot: the recorder is cleared, the drawn TCP trace and ghost are dropped and
  // the link selection is cleared.
  std::function<void(RobotInstance&)> attached;
  // The camera takes the "iso" preset aimed at the view bounds.
  std::function<void()> resetView;
  // The renderer's theme, the UI's colour scheme and the theme button's icon.
  std::function<void(const std::string& theme)> theme;
  // The side pane shows the panel with this id; unknown ids show nothing new.
  std::function<void(const std::string& id)> showPanel;
  // The centre shows the document tab with this id ("view", "program" …); unknown ids change nothing.
  std::function<void(const std::string& id)> showDoc;
  // The Create tool option opens with these scene objects as the tool's parts.
  std::function<void(const std::vector<int>& parts)> createTool;

  // Before a model edit is applied: remembers the selection and answers what to do after the
  // robot is attached again (restore the selection when it still names a link or joint of the
  // model, re-render the side panel and rebuild the inspector).
  std::function<std::function<void(const RobotModel&)>()> keepSelection;
};

}  // namespace vantor
