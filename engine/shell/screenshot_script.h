#pragma once
// The short scripts `vantor --screenshot FILE --script FILE` plays before taking its picture, so that
// reviewers and tests see the studio in a state other than just booted. One action a line:
//   jog J1 +10     a step of +10 (degrees, or mm for a sliding joint) on the first joint of the chain
//   teach          Teach move: a target at the current pose and its move line at the end of the program
//   type "…"       text appended to the program as typed (\n, \" and \\ escapes)
//   run            runs the program
//   theme dark     switches the studio to the dark (or light) theme
//   wait 2         lets two seconds of real frames pass
// Blank lines and lines starting with # are skipped. Actions follow one another at once; only wait
// lets frames pass, so a motion that must end before the next action wants a wait after it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QObject;

namespace vantor {

struct Engine;

struct ScriptAction {
  enum class Kind { jog, teach, type, run, theme, wait };
  Kind kind = Kind::wait;
  int joint = 0;        // jog: 1-based, along the robot's planning chain
  double amount = 0;    // jog: degrees or mm
  std::string text;     // type: the text with its escapes resolved; theme: "light" or "dark"
  double seconds = 0;   // wait
  int line = 0;         // 1-based line of the script, for messages
};

// Throws Error "Script line {n}: …" naming the line for anything it does not understand.
std::vector<ScriptAction> parseScreenshotScript(std::string_view script);

// Applies one action other than wait to the engine at once; the motions it starts run with the
// engine's frames. Throws Error "Script line {n}: …" when the engine cannot do it (no robot, no joint).
void applyScriptAction(Engine& e, const ScriptAction& action);

// Plays the actions one after another on owner's thread through timers, never blocking it, then
// calls done with an empty message, or with the first action's error.
void playScreenshotScript(Engine& e, QObject* owner, std::vector<ScriptAction> actions,
                          std::function<void(const std::string& error)> done);

}  // namespace vantor
