#pragma once
// The events modules send over the Bus, with the arguments each carries (see bus_args.h for how
// they travel). Emit and subscribe with these names rather than literals, so a typo is a compile error.
#include <string_view>

namespace vantor::ev {

// Robots. Argument: the robot instance (RobotInstance*).
inline constexpr std::string_view robotLoaded = "robot:loaded";    // became active, or its planning chain changed
inline constexpr std::string_view robotRebuilt = "robot:rebuilt";  // the instance was rebuilt from its model
inline constexpr std::string_view robotGroup = "robot:group";      // the instance's planning chain changed
inline constexpr std::string_view robotTool = "robot:tool";        // its tool / end effector changed

// The active program. No arguments, except programLine: the line number (int).
inline constexpr std::string_view programTargets = "program:targets";
inline constexpr std::string_view programText = "program:text";    // loaded, replaced or edited by a command
inline constexpr std::string_view programTyped = "program:typed";  // the user typed in the editor
inline constexpr std::string_view programState = "program:state";  // started, paused, stopped, errors
inline constexpr std::string_view programLine = "program:line";    // execution moved to another line

// Station and scene. No arguments.
inline constexpr std::string_view station = "station";  // what the station views show (dirty flag, robots, tools)
inline constexpr std::string_view scene = "scene";      // scene objects added, removed or edited
inline constexpr std::string_view wobj3 = "wobj3";      // work objects taught by three points changed

// Selection and editing. Argument: the scene object (SceneObject*) or the link name (std::string).
inline constexpr std::string_view objectMoved = "object:moved";
inline constexpr std::string_view selectObject = "select:object";
inline constexpr std::string_view selectNone = "select:none";  // no arguments
inline constexpr std::string_view selectLink = "select:link";
// The link name or nothing (absent), then pointer x and y (double).
inline constexpr std::string_view hoverLink = "hover:link";
inline constexpr std::string_view editObject = "edit:object";
inline constexpr std::string_view editLink = "edit:link";

// Picking and dragging in the view.
inline constexpr std::string_view tcppick = "tcppick";  // picking a TCP started, ended or was cancelled
inline constexpr std::string_view gizmoStart = "gizmo:start";
inline constexpr std::string_view gizmoEnd = "gizmo:end";
inline constexpr std::string_view gizmoMove = "gizmo:move";  // drag information, pointer x, pointer y

// Controller and motion.
inline constexpr std::string_view ctlState = "ctl:state";  // optional message (std::string, may be absent)
inline constexpr std::string_view ctlPid = "ctl:pid";      // gains recomputed; no arguments
inline constexpr std::string_view motionNext = "motion:next";  // the motion segment that started
inline constexpr std::string_view motionDone = "motion:done";  // the motion that finished

// Digital I/O: "do" or "di" (std::string), the signal index (int), the new value 0 or 1 (int).
inline constexpr std::string_view io = "io";

// No arguments, except log: the LogRecord that was added.
inline constexpr std::string_view rec = "rec";  // video recording started or stopped
inline constexpr std::string_view log = "log";
inline constexpr std::string_view viewChanged = "view:changed";  // the 3D view should redraw

}  // namespace vantor::ev
