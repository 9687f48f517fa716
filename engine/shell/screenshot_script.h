#pragma once
// The short scripts `vantor --screenshot FILE --script FILE` plays before taking its picture, so that
// reviewers and tests see the studio in a state other than just booted. One action a line:
//   jog J1 +10     a step of +10 (degrees, or mm for a sliding joint) on the first joint of the chain
//   teach          Teach move: a target at the current pose and its move line at the end of the program
//   type "…"       text appended to the program as typed (\n, \" and \\ escapes)
//   run            runs the program
//   theme dark     switches the studio to the dark (or light) theme
//   wait 2         lets two seconds of real frames pass
//   click 700 400 [right]         a click at that point of the window (the right button with "right")
//   drag 700 400 760 380 [right]  a press there, the pointer moved to the second point, a release
//   key Ctrl+S     the keys of a sequence (Qt's portable names: I, Esc, Space, Ctrl+Shift+Z …) where
//                  the focus is
//   scene cell.json   adds the scene-object records of a JSON file (conveyors, sensors, parts …)
//   tool torch.stl    imports a tool file and fits it on the active robot; "tool pointer" fits the pointer
//   menu Settings > Show program path   follows the labels through the open menu, the 3D view's
//                  when none is open: submenus open, the last label is clicked (a toggle keeps the
//                  menu open, so a later picture shows it)
//   new            a new station "Station" with the first built-in robot (unsaved changes discarded)
//   save           saves the station (the session becomes a new station when none is open)
//   save-as NAME   saves it under a new id with that name
//   open ID        opens the stored station with that id
//   close          closes the station (unsaved changes discarded)
//   add-robot ID   adds the robot library's entry with that id ("builtin:mx58_2", or just "mx58_2")
//   remove-robot KEY  removes the station's robot with that key, without asking
//   set-home       the active robot's home becomes its current pose
//   undo, redo     steps back or forward through the station's edits, as Ctrl+Z and Ctrl+Y do
//   desc TEXT      the station's description (Info)
//   file recent    shows the File page on that page (new, recent, info, import, export, options, about)
//   configs P1 [3]  opens the Configurations panel on target P1, with its third configuration
//                  selected (drawn as the ghost robot)
//   path-menu Path_10   opens the menu of that path (main: "main") from the program panel's paths,
//                  for a following menu action to choose in
//   panel cell     shows that side panel (its id, as --panel takes it)
//   ribbon settings Show   presses that tab of the ribbon (home, modeling, simulation, settings), as
//                  a click on it does (a station must be open), then the button of that label on it
//                  when one is given (a dropdown's menu opens for a following menu action)
//   object-menu Belt    opens the 3D view's right-click menu on that scene object, at its place in
//                  the view, for a following menu action to choose in
//   create-tool Shank Tip   opens Create tool with those scene objects as the tool's parts
//   tcp-from-3     starts setting the fitted tool's TCP from three points; the next three clicks in
//                  the view set them
//   select tgt:P1  picks that row of the station tree (its tab shown, the folders down to it open);
//                  a name without a kind ("select Belt") selects the scene object, or else the loose
//                  tool, of that name
//   search P1      types the text into the station tree's search field
//   tree-menu ins:4 Modify instruction > Speed > 100 mm/s   picks that row of the station tree as
//                  select does and runs the item of its right-click menu the labels lead to
//   hover tgt:P1   the pointer over that row of the station tree (its tab shown, the folders down to
//                  it open): its preview shows in the view
//   tree-drag tgt:P2 ins:4 [ctrl]   a drag of the first row held over the second, not yet dropped
//                  (with Ctrl down: a copy), for the picture to show the drag label and the drop mark
//   open-row wobj:w1   what a double-click on that row of the station tree opens
//   import DIR…    what a drop of those folders on the window does (relative to the working folder)
//   tick PATH      ticks a candidate robot file of the import, as the Import panel shows its path
//   arg PATH NAME VALUE   the value of a xacro argument of a ticked file (VALUE may hold blanks)
//   import-load    loads the ticked files, as "Load robot" does
//   layout sb tpl off   turns a switch of the window layout on or off (saved, as the right-click
//                  menus do); "layout statusBar off" a top-level one, "layout pe size lg" a text size,
//                  "layout paneW 400" the left pane's width; "layout default" the window section's
//                  Default layout
//   doc program   shows that document tab (view, program; signals, structure, wizard once they exist)
//   pick 500 300  a click at that point of the 3D view (its own pixels), taking the clicked point
// The station and import actions wait for their storage, reading and robot builds; a failure
// (other than a load the importer reports in its panel) stops the script.
// Blank lines and lines starting with # are skipped. Actions follow one another at once; only wait
// lets frames pass, so a motion that must end before the next action wants a wait after it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace vantor {

struct Engine;

struct ScriptAction {
  enum class Kind {
    jog, teach, type, run, theme, wait, click, drag, key, menu,
    newStation, save, saveAs, open, close, addRobot, removeRobot, setHome, desc, file,
    scene, tool, configs, pathMenu, panel, select, search, treeMenu, objectMenu, createTool, tcpFrom3,
    importDirs, tick, arg, importLoad, undo, redo, hover, treeDrag, openRow, copy, paste, checkUpdates,
    layout, ribbon, doc, pick
  };
  Kind kind = Kind::wait;
  int joint = 0;        // jog: 1-based, along the robot's planning chain; configs: the configuration, 0: as opened
  double amount = 0;    // jog: degrees or mm
  std::string text;     // type: the text with its escapes resolved; theme: "light" or "dark"; key: the sequence;
                        // save-as: the name; open: the station id; add-robot: the catalogue id;
                        // remove-robot: the robot's key; desc: the description;
                        // file: the page; doc: the document's id
                        // scene, tool: the file (tool: or "pointer")
                        // configs: the target; path-menu: the path; panel: its id; ribbon: the tab; select: the row key or
                        // the name; search: the text; object-menu: the name; tick, arg: the rest of the line;
                        // hover, open-row: the row key; tree-drag: the dragged row's key
  std::string to;       // tree-drag: the key of the row it is held over; ribbon: the button's label
  double seconds = 0;   // wait
  int x = 0, y = 0, x2 = 0, y2 = 0;  // click, drag: window pixels; pick: the view's pixels
  bool right = false;   // click, drag: with the right button; tree-drag: with Ctrl down
  std::vector<std::string> path;  // menu, tree-menu: the labels in order; create-tool: the parts' names;
                                  // import: the folders; copy: the row keys (none: the
                                  // selection); paste: the context row key (none: the tree's row);
                                  // layout: group, switch (empty: top level) and value, or "default"
  int line = 0;         // 1-based line of the script, for messages
};

// Every action's word, in the order the list above gives them.
extern const std::vector<std::string_view> SCRIPT_ACTIONS;

// Throws Error "Script line {n}: …" naming the line for anything it does not understand.
std::vector<ScriptAction> parseScreenshotScript(std::string_view script);

// Applies one action other than wait at once: to the engine, or as input to window (which the
// engine-only actions do not need); the motions it starts run with the engine's frames. Throws
// Error "Script line {n}: …" when it cannot be done (no robot, no joint, no such menu entry).
void applyScriptAction(Engine& e, const ScriptAction& action, QWidget* window = nullptr);

// Whether the action is one of the station's, which finish later (runStationAction).
bool isStationAction(const ScriptAction& action);
// Starts a station action; done gets the error text, or an empty one.
void runStationAction(Engine& e, const ScriptAction& action, std::function<void(const std::string& error)> done);

// Plays the actions one after another on window's thread through timers, never blocking it, then
// calls done with an empty message, or with the first action's error.
void playScreenshotScript(Engine& e, QWidget* window, std::vector<ScriptAction> actions,
                          std::function<void(const std::string& error)> done);

}  // namespace vantor
