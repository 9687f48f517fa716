/*
 * Turns a text script, one action to a line, into a list of ScriptAction values and plays them
 * against the engine and the studio's window. Parsing covers the whole script before anything
 * runs, so a malformed line stops it with no action carried out. Playing goes one action at a time
 * through the Qt event loop: most are applied at once by applyScriptAction, while station and
 * import actions report back through a callback before the next may start. Failures carry the
 * number of the script line, and the first one ends the play.
 */
#include "engine/shell/screenshot_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

#include <set>

#include <QCoreApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/core/disk_file.h"
#include "engine/core/error.h"
#include "engine/core/pose.h"
#include "engine/program/ui/teach_move.h"
#include "engine/scene/scene_object_json.h"
#include "engine/render/camera.h"
#include "engine/render/input.h"
#include "engine/robot/ui/import_script.h"
#include "engine/shell/layout.h"
#include "engine/core/layout_record.h"
#include "engine/shell/ribbon_tab_row.h"
#include "engine/shell/doc_tabs.h"
#include "engine/shell/script_input.h"
#include "engine/shell/script_tree.h"
#include "engine/shell/view_widget.h"
#include "engine/station/start_page_model.h"
#include "engine/station/ui/start_page.h"
#include "engine/shell/updates.h"

namespace vantor {
namespace {

// Being noreturn, it can end a function or a switch branch that owes a value, and the code after a
// failed check may rely on the check having held.
[[noreturn]] void fail(int line, const std::string& what) {
  throw Error("Script line " + std::to_string(line) + ": " + what);
}

// Strips the carriage return as well, because lines are split at '\n' and a script with Windows
// line endings would otherwise leave one on each last word. The result is a view into s, and it is
// empty for a blank line.
std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// The words are views into s, not copies. parseLine depends on that: it subtracts pointers to find
// where the rest of a line begins. Runs of blanks count as one separator, so "jog J1   +10" gives
// three words.
std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    const size_t start = s.find_first_not_of(" \t", i);
    if (start == std::string_view::npos) break;
    // The last word has no blank after it, so the search returns npos and min turns that into the
    // end of the text.
    const size_t end = std::min(s.find_first_of(" \t", start), s.size());
    out.push_back(s.substr(start, end - start));
    i = end;
  }
  return out;
}

// A whole word as a finite number; from_chars takes no leading '+', so it is dropped here.
bool number(std::string_view w, double& out) {
  // "+10" is read as 10, while "+-5" keeps its plus and is rejected, since dropping it would let a
  // double sign through.
  if (w.size() > 1 && w.front() == '+' && w[1] != '-') w.remove_prefix(1);
  const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
  // Comparing the end rejects trailing text such as "10x", although out has been written by then.
  // isfinite is needed because from_chars accepts "inf" and "nan".
  return ec == std::errc() && end == w.data() + w.size() && std::isfinite(out);
}

// Checks only the form of the action. Whether the robot has that joint, and whether the amount is
// an angle or a length, can be settled only once a robot is known, so applyScriptAction does both.
ScriptAction jog(int line, const std::vector<std::string_view>& w) {
  const std::string usage = "expected \"jog J<joint> <step>\", e.g. \"jog J1 +10\"";
  if (w.size() != 3 || w[1].size() < 2 || (w[1][0] != 'J' && w[1][0] != 'j')) fail(line, usage);
  int joint = 0;
  const std::string_view digits = w[1].substr(1);
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), joint);
  ScriptAction a;
  a.kind = ScriptAction::Kind::jog;
  if (ec != std::errc() || end != digits.data() + digits.size() || joint < 1 || !number(w[2], a.amount)) fail(line, usage);
  a.joint = joint;
  return a;
}

ScriptAction type(int line, std::string_view rest) {
  // The length test comes first for a reason: a lone quote is both the front and the back of the
  // text and would pass the other two tests.
  if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') fail(line, "expected \"type \\\"text\\\"\"");
  ScriptAction a;
  a.kind = ScriptAction::Kind::type;
  const std::string_view body = rest.substr(1, rest.size() - 2);
  for (size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    // Reached only by a bare quote, because the escape branch below steps over the character after
    // a backslash.
    if (c == '"') fail(line, "a quote inside the text must be written \\\"");
    if (c == '\\') {
      if (++i == body.size()) fail(line, "the text ends in a lone backslash");
      switch (body[i]) {
        case 'n': c = '\n'; break;
        case 't': c = '\t'; break;
        case '"': c = '"'; break;
        case '\\': c = '\\'; break;
        default: fail(line, std::string("unknown escape \\") + body[i]);
      }
    }
    a.text += c;
  }
  return a;
}

// click X Y [right] and drag X1 Y1 X2 Y2 [right]: points in window pixels.
ScriptAction pointer(int line, const std::vector<std::string_view>& w, bool drag) {
  const size_t points = drag ? 4 : 2;
  const std::string usage = drag ? "expected \"drag <x1> <y1> <x2> <y2> [right]\", e.g. \"drag 700 400 760 380\""
                                 : "expected \"click <x> <y> [right]\", e.g. \"click 700 400\"";
  // Counts the verb, the coordinates and the optional word: click has 3 or 4 words, drag has 5 or
  // 6. A surplus word other than "right" fails the next test.
  const bool right = w.size() == points + 2 && w.back() == "right";
  if (w.size() != points + 1 && !right) fail(line, usage);
  // Zero-filled, so a click leaves the second point at 0, 0.
  int v[4] = {};
  for (size_t i = 0; i < points; ++i) {
    const std::string_view word = w[i + 1];
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v[i]);
    // Only whole numbers from 0 to 100000 are accepted. "12.5" fails because parsing stops at the
    // dot, before the end of the word.
    if (ec != std::errc() || end != word.data() + word.size() || v[i] < 0 || v[i] > 100000) fail(line, usage);
  }
  ScriptAction a;
  a.kind = drag ? ScriptAction::Kind::drag : ScriptAction::Kind::click;
  a.x = v[0];
  a.y = v[1];
  a.x2 = v[2];
  a.y2 = v[3];
  a.right = right;
  return a;
}

ScriptAction key(int line, std::string_view rest) {
  // PortableText keeps the key names independent of the user's language. The action stores the
  // text and not the sequence, so applyScriptAction must parse it with the same format.
  const QKeySequence keys = QKeySequence::fromString(QString::fromUtf8(rest.data(), int(rest.size())), QKeySequence::PortableText);
  bool known = !rest.empty() && keys.count() > 0;
  // Qt can return a sequence that contains an unknown key, so a count above zero is not enough and
  // each part is looked at.
  for (int i = 0; known && i < keys.count(); ++i) known = keys[i].key() != Qt::Key_unknown;
  if (!known) fail(line, "expected \"key <keys>\" with keys as Qt names them, e.g. \"key I\" or \"key Ctrl+Z\"");
  ScriptAction a;
  a.kind = ScriptAction::Kind::key;
  a.text = std::string(rest);
  return a;
}

// menu Settings > Show program path
ScriptAction menu(int line, std::string_view rest) {
  ScriptAction a;
  a.kind = ScriptAction::Kind::menu;
  while (true) {
    // Splits at '>' only, so labels may contain spaces: "Settings > Show program path" gives two
    // entries. On the last label find returns npos, and substr then takes all that is left.
    const size_t gt = rest.find('>');
    const std::string_view label = trim(rest.substr(0, gt));
    // Catches an empty argument, a doubled '>' and a trailing one alike, since each of them leaves
    // an empty label.
    if (label.empty()) fail(line, "expected \"menu <entry> > <entry> …\", e.g. \"menu Settings > Show TCP frame\"");
    a.path.emplace_back(label);
    if (gt == std::string_view::npos) break;
    rest.remove_prefix(gt + 1);
  }
  return a;
}

// configs P1 [3]
ScriptAction configs(int line, const std::vector<std::string_view>& w) {
  const std::string usage = "expected \"configs <target> [<configuration>]\", e.g. \"configs P1 3\"";
  if (w.size() < 2 || w.size() > 3) fail(line, usage);
  ScriptAction a;
  a.kind = ScriptAction::Kind::configs;
  a.text = std::string(w[1]);
  // The configuration number counts from 1 and travels in the joint field. When it is left out,
  // that field keeps its default.
  if (w.size() == 3) {
    const auto [end, ec] = std::from_chars(w[2].data(), w[2].data() + w[2].size(), a.joint);
    if (ec != std::errc() || end != w[2].data() + w[2].size() || a.joint < 1) fail(line, usage);
  }
  return a;
}

// "layout default", "layout GROUP KEY VALUE" or "layout TOP VALUE"; VALUE is on, off, a width or a
// text size.
ScriptAction layoutAction(int line, const std::vector<std::string_view>& w) {
  ScriptAction a;
  a.kind = ScriptAction::Kind::layout;
  for (size_t i = 1; i < w.size(); ++i) a.path.emplace_back(w[i]);
  if (a.path.size() == 1 && a.path[0] == "default") return a;
  // Brings the short form to three parts by putting an empty key in the middle: "layout TOP VALUE"
  // becomes TOP, "", VALUE. Later code can then treat both forms alike.
  if (a.path.size() == 2) a.path.insert(a.path.begin() + 1, std::string());
  if (a.path.size() != 3) fail(line, "expected \"layout <group> <switch> on|off\" or \"layout default\"");
  // Only the switch is checked here. The value stays text until applyScriptAction parses it, so a
  // bad value is reported when the line is played.
  if (!LayoutRecord::known(a.path[0], a.path[1]))
    fail(line, "no layout switch " + a.path[0] + (a.path[1].empty() ? "" : " " + a.path[1]));
  return a;
}

// Expects a trimmed line that is not empty, because w.front() needs a word; parseScreenshotScript
// skips the others. As the line is trimmed, the verb starts at offset 0, and each fixed substr
// offset below is the length of its verb.
ScriptAction parseLine(int line, std::string_view s) {
  const std::vector<std::string_view> w = words(s);
  const std::string_view verb = w.front();
  ScriptAction a;
  if (verb == "jog") {
    a = jog(line, w);
  } else if (verb == "type") {
    // Taken from the line itself and not from the words, so that runs of blanks inside the quotes
    // survive.
    a = type(line, trim(s.substr(4)));
  } else if (verb == "teach" || verb == "run") {
    if (w.size() != 1) fail(line, "\"" + std::string(verb) + "\" takes nothing after it");
    a.kind = verb == "teach" ? ScriptAction::Kind::teach : ScriptAction::Kind::run;
  } else if (verb == "theme") {
    a.kind = ScriptAction::Kind::theme;
    if (w.size() != 2 || (w[1] != "light" && w[1] != "dark"))
      fail(line, "expected \"theme light\" or \"theme dark\"" +
                     (w.size() == 2 ? ", not \"" + std::string(w[1]) + "\"" : std::string()));
    a.text = std::string(w[1]);
  } else if (verb == "wait") {
    a.kind = ScriptAction::Kind::wait;
    // The upper limit also keeps the delay small: 600 seconds are 600000 ms, which fits an int
    // easily.
    if (w.size() != 2 || !number(w[1], a.seconds) || a.seconds < 0 || a.seconds > 600)
      fail(line, "expected \"wait <seconds>\" with 0 … 600 seconds");
  } else if (verb == "click" || verb == "drag") {
    a = pointer(line, w, verb == "drag");
  } else if (verb == "key") {
    a = key(line, trim(s.substr(3)));
  } else if (verb == "menu") {
    a = menu(line, trim(s.substr(4)));
  } else if (verb == "new" || verb == "save") {
    if (w.size() != 1) fail(line, "\"" + std::string(verb) + "\" takes nothing after it");
    a.kind = verb == "new" ? ScriptAction::Kind::newStation : ScriptAction::Kind::save;
  } else if (verb == "save-as") {
    a.kind = ScriptAction::Kind::saveAs;
    a.text = std::string(trim(s.substr(7)));
    if (a.text.empty()) fail(line, "expected \"save-as <name>\"");
  } else if (verb == "open" || verb == "add-robot" || verb == "remove-robot") {
    a.kind = verb == "open" ? ScriptAction::Kind::open
             : verb == "add-robot" ? ScriptAction::Kind::addRobot : ScriptAction::Kind::removeRobot;
    const char* what = verb == "open" ? "station id" : verb == "add-robot" ? "robot library id" : "robot key";
    if (w.size() != 2) fail(line, "expected \"" + std::string(verb) + " <" + what + ">\"");
    a.text = std::string(w[1]);
  } else if (verb == "check-updates") {
    if (w.size() != 1) fail(line, "\"check-updates\" takes nothing after it");
    a.kind = ScriptAction::Kind::checkUpdates;
  } else if (verb == "close" || verb == "set-home") {
    if (w.size() != 1) fail(line, "\"" + std::string(verb) + "\" takes nothing after it");
    a.kind = verb == "close" ? ScriptAction::Kind::close : ScriptAction::Kind::setHome;
  } else if (verb == "undo" || verb == "redo") {
    if (w.size() != 1) fail(line, "\"" + std::string(verb) + "\" takes nothing after it");
    a.kind = verb == "undo" ? ScriptAction::Kind::undo : ScriptAction::Kind::redo;
  } else if (verb == "desc") {
    // Empty text is accepted here, unlike for save-as, so a script can set an empty description.
    a.kind = ScriptAction::Kind::desc;
    a.text = std::string(trim(s.substr(4)));
  } else if (verb == "file") {
    a.kind = ScriptAction::Kind::file;
    if (w.size() != 2 || !isStartView(w[1]))
      fail(line, "expected \"file <page>\" with one of new, recent, info, import, export, options, about");
    a.text = std::string(w[1]);
  } else if (verb == "scene" || verb == "tool") {
    a.kind = verb == "scene" ? ScriptAction::Kind::scene : ScriptAction::Kind::tool;
    a.text = std::string(trim(s.substr(verb.size())));
    if (a.text.empty()) fail(line, "expected \"" + std::string(verb) + " <file>\"");
  } else if (verb == "configs") {
    a = configs(line, w);
  } else if (verb == "path-menu") {
    if (w.size() != 2) fail(line, "expected \"path-menu <path>\", e.g. \"path-menu Path_10\" or \"path-menu main\"");
    a.kind = ScriptAction::Kind::pathMenu;
    a.text = std::string(w[1]);
  } else if (verb == "layout") {
    a = layoutAction(line, w);
  } else if (verb == "doc") {
    bool known = w.size() == 2;
    if (known) known = std::any_of(DOCS.begin(), DOCS.end(), [&w](const DocInfo& d) { return d.id == w[1]; });
    if (!known) fail(line, "expected \"doc <id>\" with id view, program, signals, structure or wizard");
    a.kind = ScriptAction::Kind::doc;
    a.text = std::string(w[1]);
  } else if (verb == "pick") {
    // Fractions are allowed and cut off afterwards, so "pick 500.7 300" aims at 500, 300. The
    // range test comes before the conversion because casting an oversized double to int is
    // undefined.
    double x = -1, y = -1;
    if (w.size() != 3 || !number(w[1], x) || !number(w[2], y) || x < 0 || y < 0 || x > 100000 || y > 100000)
      fail(line, "expected \"pick <x> <y>\" in the 3D view's pixels, e.g. \"pick 500 300\"");
    a.kind = ScriptAction::Kind::pick;
    a.x = int(x);
    a.y = int(y);
  } else if (verb == "panel") {
    if (w.size() != 2) fail(line, "expected \"panel <id>\", e.g. \"panel cell\"");
    a.kind = ScriptAction::Kind::panel;
    a.text = std::string(w[1]);
  } else if (verb == "ribbon") {
    if (w.size() < 2) fail(line, "expected \"ribbon <tab> [<button>]\", e.g. \"ribbon simulation Play\"");
    a.kind = ScriptAction::Kind::ribbon;
    a.text = std::string(w[1]);
    // Everything after the tab word is the button's label, blanks included. In "ribbon simulation
    // Play" the tab starts at 7 and is 10 long, so the rest starts at 17 and trims to "Play". With
    // no label the field stays empty and only the tab is switched.
    a.to = std::string(trim(s.substr(w[1].data() + w[1].size() - s.data())));
  } else if (verb == "select" || verb == "object-menu" || verb == "search") {
    // The three share the rule that the rest of the line is one name, blanks included. Only search
    // may be empty, which clears the search text.
    a.kind = verb == "select"   ? ScriptAction::Kind::select
             : verb == "search" ? ScriptAction::Kind::search
                                : ScriptAction::Kind::objectMenu;
    a.text = std::string(trim(s.substr(verb.size())));
    if (a.text.empty() && a.kind == ScriptAction::Kind::select)
      fail(line, "expected \"select <row key>\", e.g. \"select tgt:P1\", or \"select <name>\"");
    if (a.text.empty() && a.kind == ScriptAction::Kind::objectMenu) fail(line, "expected \"object-menu <name>\"");
  } else if (verb == "tree-menu") {
    const std::string usage = "expected \"tree-menu <row key> <label> > <label> …\", e.g. \"tree-menu tgt:P1 Check reachability\"";
    if (w.size() < 3) fail(line, usage);
    a.kind = ScriptAction::Kind::treeMenu;
    a.text = std::string(w[1]);
    // Skips the verb and the row key by position, so that a label of several words stays whole:
    // "tree-menu tgt:P1 Check reachability" gives the key tgt:P1 and the single entry "Check
    // reachability".
    const std::string_view rest = trim(s.substr(static_cast<size_t>(w[1].data() - s.data()) + w[1].size()));
    a.path = menu(line, rest).path;
  } else if (verb == "create-tool") {
    a.kind = ScriptAction::Kind::createTool;
    // Each word is one object name, so a name with a blank in it cannot be given here. No names at
    // all is valid and stands for the picked objects.
    for (size_t i = 1; i < w.size(); ++i) a.path.emplace_back(w[i]);
  } else if (verb == "tcp-from-3") {
    a.kind = ScriptAction::Kind::tcpFrom3;
  } else if (verb == "import") {
    a.kind = ScriptAction::Kind::importDirs;
    if (w.size() < 2) fail(line, "expected \"import <folder> …\"");
    a.path.assign(w.begin() + 1, w.end());
  } else if (verb == "tick" || verb == "arg") {
    a.kind = verb == "tick" ? ScriptAction::Kind::tick : ScriptAction::Kind::arg;
    // The rest of the line is kept as one string. For arg only the number of words is checked
    // here, and the split into file, name and value is left to the import code.
    a.text = std::string(trim(s.substr(verb.size())));
    if (a.text.empty() || (verb == "arg" && w.size() < 3))
      fail(line, verb == "tick" ? "expected \"tick <robot file>\"" : "expected \"arg <robot file> <name> <value>\"");
  } else if (verb == "hover" || verb == "open-row") {
    a.kind = verb == "hover" ? ScriptAction::Kind::hover : ScriptAction::Kind::openRow;
    if (w.size() != 2 || w[1].find(':') == std::string_view::npos)
      fail(line, "expected \"" + std::string(verb) + " <row key>\", e.g. \"" + std::string(verb) + " tgt:P1\"");
    a.text = std::string(w[1]);
  } else if (verb == "tree-drag") {
    a.kind = ScriptAction::Kind::treeDrag;
    if ((w.size() != 3 && w.size() != 4) || (w.size() == 4 && w[3] != "ctrl"))
      fail(line, "expected \"tree-drag <row key> <row key> [ctrl]\"");
    a.text = std::string(w[1]);
    a.to = std::string(w[2]);
    // The right field, a mouse button for click and drag, here records that ctrl was given.
    a.right = w.size() == 4;
  } else if (verb == "import-load") {
    if (w.size() != 1) fail(line, "\"import-load\" takes nothing after it");
    a.kind = ScriptAction::Kind::importLoad;
  } else if (verb == "copy" || verb == "paste") {
    a.kind = verb == "copy" ? ScriptAction::Kind::copy : ScriptAction::Kind::paste;
    if (verb == "paste" && w.size() > 2) fail(line, "expected \"paste\" or \"paste <row key>\"");
    // copy takes any number of row keys, including none; paste has been limited to one above.
    a.path.assign(w.begin() + 1, w.end());
  } else {
    // The list comes from SCRIPT_ACTIONS, which is separate from the branches above. A new verb
    // needs an entry in both places, or it would work without being listed here.
    std::string known;
    for (std::string_view k : SCRIPT_ACTIONS) known += (known.empty() ? "" : ", ") + std::string(k);
    fail(line, "unknown action \"" + std::string(s) + "\" (known: " + known + ")");
  }
  // Set once at the end, because the helper functions return fresh actions that do not know their
  // line.
  a.line = line;
  return a;
}

// The scene object of that name; fails naming the line without one.
SceneObject& objectNamed(Engine& e, const ScriptAction& a, const std::string& name) {
  // Names are compared exactly, and when several objects share a name the first in the list is
  // taken.
  for (const auto& o : e.sceneObjs.list)
    if (o->name == name) return *o;
  fail(a.line, "no scene object named " + name);
}


}  // namespace

// The verbs as parseLine spells them, used for its message about an unknown action.
const std::vector<std::string_view> SCRIPT_ACTIONS{
    "jog", "teach", "type", "run", "theme", "wait", "click", "drag", "key", "menu", "new", "save", "save-as", "open",
    "close", "add-robot", "remove-robot", "set-home", "desc", "file", "check-updates", "scene", "tool", "configs", "path-menu", "panel",
    "ribbon",
    "select", "search", "tree-menu", "object-menu", "create-tool", "tcp-from-3", "import", "tick", "arg", "import-load", "undo", "redo",
    "hover", "tree-drag", "open-row", "copy", "paste", "layout", "doc", "pick"};

// Throws at the first malformed line and returns nothing in that case. The actions own copies of
// their text, so the script may be released afterwards.
std::vector<ScriptAction> parseScreenshotScript(std::string_view script) {
  std::vector<ScriptAction> out;
  int line = 0;
  while (!script.empty()) {
    // Counts blank lines and comments too, so the number in a message matches the line in a text
    // editor.
    ++line;
    const size_t nl = std::min(script.find('\n'), script.size());
    const std::string_view s = trim(script.substr(0, nl));
    // The min covers a last line without a newline: for "run" nl is 3, and removing 4 characters
    // from a view of 3 would be undefined.
    script.remove_prefix(std::min(nl + 1, script.size()));
    // Only a '#' at the start makes a comment. Later in a line it belongs to the action's text.
    if (!s.empty() && s.front() != '#') out.push_back(parseLine(line, s));
  }
  return out;
}

// Carries out one action at once and throws through fail when it cannot. The window may be null
// for actions that only touch the engine.
void applyScriptAction(Engine& e, const ScriptAction& a, QWidget* window) {
  // These kinds use the window without testing it again in their branches, so a new kind that does
  // the same must be added here. search is not listed because it can do without a window.
  const bool input = a.kind == ScriptAction::Kind::click || a.kind == ScriptAction::Kind::drag ||
                     a.kind == ScriptAction::Kind::key || a.kind == ScriptAction::Kind::menu ||
                     a.kind == ScriptAction::Kind::pathMenu || a.kind == ScriptAction::Kind::objectMenu ||
                     a.kind == ScriptAction::Kind::file || a.kind == ScriptAction::Kind::checkUpdates ||
                     a.kind == ScriptAction::Kind::layout ||
                     a.kind == ScriptAction::Kind::ribbon || a.kind == ScriptAction::Kind::pick;
  if (input && !window) fail(a.line, "this action needs the studio's window");
  const Qt::MouseButton button = a.right ? Qt::RightButton : Qt::LeftButton;
  switch (a.kind) {
    case ScriptAction::Kind::jog: {
      RobotInstance* rb = e.ctl.rb;
      if (!rb) fail(a.line, "no robot to jog");
      const std::vector<int>& chain = rb->groupDofs();
      if (a.joint > static_cast<int>(chain.size()))
        fail(a.line, "the robot has no joint J" + std::to_string(a.joint) + " (it has " + std::to_string(chain.size()) + ")");
      const int dof = chain[a.joint - 1];
      // The script gives degrees for a turning joint, while the amount for a prismatic one is
      // divided by 1000. So "jog J1 +10" is about 0.1745 rad on the first and 0.01 on the second.
      const double step = rb->kin->dofs[dof].prismatic ? a.amount / 1000 : rad(a.amount);
      e.ctl.stepJog({.joint = dof}, step);
      return;
    }
    case ScriptAction::Kind::teach: {
      if (!e.ctl.rb) fail(a.line, "no robot to teach with");
      // A script has no editor caret: the line goes at the end of the text.
      teachMove(e, *e.ctl.rb, std::nullopt);
      return;
    }
    case ScriptAction::Kind::type:
      // Text is appended exactly as given, so successive type actions join up, and a new program
      // line needs an explicit \n.
      e.program.text += a.text;
      e.bus.emit(ev::programTyped);
      // Nothing was typed into the editor itself: it is shown the new text.
      e.bus.emit(ev::programText);
      return;
    case ScriptAction::Kind::run:
      e.exec.run();
      return;
    case ScriptAction::Kind::theme:
      e.app.setTheme(a.text);
      return;
    case ScriptAction::Kind::undo:
      e.undo.undo();
      return;
    case ScriptAction::Kind::redo:
      e.undo.redo();
      return;
    // Listed so that the switch covers them, but they do nothing here. playScreenshotScript turns
    // wait into a delay and sends station and import actions to their own runners, so calling this
    // function directly with one of them has no effect and raises no error.
    case ScriptAction::Kind::wait:
    case ScriptAction::Kind::importDirs:
    case ScriptAction::Kind::tick:
    case ScriptAction::Kind::arg:
    case ScriptAction::Kind::importLoad:
    case ScriptAction::Kind::newStation:
    case ScriptAction::Kind::save:
    case ScriptAction::Kind::saveAs:
    case ScriptAction::Kind::open:
    case ScriptAction::Kind::close:
    case ScriptAction::Kind::addRobot:
    case ScriptAction::Kind::removeRobot:
    case ScriptAction::Kind::setHome:
    case ScriptAction::Kind::desc:
      return;
    case ScriptAction::Kind::scene:
      try {
        // The file is read and converted completely before the first add, so one that cannot be
        // parsed leaves the scene as it was. loaded() follows once, after all objects are in.
        for (SceneObject& o : sceneFromJson(nlohmann::json::parse(readWholeFile(a.text)))) e.sceneObjs.add(std::move(o));
        e.sceneObjs.loaded();
      } catch (const std::exception& err) {
        fail(a.line, a.text + ": " + err.what());
      }
      return;
    case ScriptAction::Kind::tool: {
      if (!e.ctl.rb) fail(a.line, "no robot to fit a tool on");
      // "pointer" is a reserved word here and selects the built-in choice, so a file of exactly
      // that name would need a path such as ./pointer.
      if (a.text == "pointer") return e.endEffector.set(*e.ctl.rb, "pointer");
      try {
        const Tool& t = e.endEffector.importFile(a.text, readWholeFile(a.text));
        // The imported tool is fitted through its id in text form, so id 3 is passed as "tool:3".
        e.endEffector.set(*e.ctl.rb, "tool:" + std::to_string(t.id));
      } catch (const std::exception& err) {
        fail(a.line, std::string("Could not read the tool: ") + err.what());
      }
      return;
    }
    case ScriptAction::Kind::click:
      clickAt(window, {a.x, a.y}, button);
      return;
    case ScriptAction::Kind::drag:
      dragFrom(window, {a.x, a.y}, {a.x2, a.y2}, button);
      return;
    case ScriptAction::Kind::key:
      pressKeys(window, QKeySequence::fromString(QString::fromStdString(a.text), QKeySequence::PortableText));
      return;
    case ScriptAction::Kind::menu:
      // The menu code knows nothing of script lines. Its error is caught and thrown again with the
      // line number; the layout and tree menu branches do the same.
      try {
        chooseInMenu(window, a.path);
      } catch (const Error& ex) {
        fail(a.line, ex.what());
      }
      return;
    case ScriptAction::Kind::configs: {
      e.configs.open(a.text);
      std::optional<ConfigsPanel>& p = e.configs.cur;
      // open() returns no result, so success is judged by the panel it leaves behind. The name is
      // compared as well, because a panel for another target may still be there. On failure the
      // latest toast, if there is one, supplies the reason.
      if (!p || !sameName(p->t, a.text))
        fail(a.line, e.toast.items().empty() ? "no configurations for " + a.text : e.toast.items().back().text);
      if (a.joint > static_cast<int>(p->sols.size()))
        fail(a.line, a.text + " has " + std::to_string(p->sols.size()) + " configurations");
      // Zero means that no configuration was asked for. Otherwise the number becomes an index, so
      // 3 selects sols[2], and the shown hook lets the display follow.
      if (a.joint) {
        p->sel = a.joint - 1;
        if (e.configs.shown) e.configs.shown();
      }
      return;
    }
    case ScriptAction::Kind::file: {
      auto* page = window->findChild<StartPage*>();
      if (!page) fail(a.line, "the studio has no File page");
      page->showView(a.text);
      return;
    }
    case ScriptAction::Kind::layout: {
      auto* layout = window->findChild<Layout*>();
      if (!layout) fail(a.line, "the studio has no window layout");
      // layoutAction lets a single part through only for "default", so the length alone identifies
      // that form.
      if (a.path.size() == 1) return layout->defaultLayout();
      try {
        layout->set(a.path[0], a.path[1], LayoutRecord::parseValue(a.path[2]));
      } catch (const Error& ex) {
        fail(a.line, ex.what());
      }
      return;
    }
    case ScriptAction::Kind::checkUpdates: {
      auto* page = window->findChild<StartPage*>();
      if (!page || !page->updates) fail(a.line, "updates need the desktop host");
      page->updates->check();
      return;
    }
    case ScriptAction::Kind::pathMenu: {
      // The entry for main is the button with an empty path property, and a null QString compares
      // equal to an empty one. Hidden buttons are skipped because findChildren also returns
      // widgets that are not on screen.
      const QString name = a.text == "main" ? QString() : QString::fromStdString(a.text);
      for (QToolButton* b : window->findChildren<QToolButton*>("pathMenu"))
        if (b->isVisible() && b->property("path").toString().compare(name, Qt::CaseInsensitive) == 0) {
          b->click();
          return;
        }
      fail(a.line, "the program panel shows no path " + a.text + " (open it with --panel program)");
    }
    case ScriptAction::Kind::ribbon: {
      auto* row = window->findChild<RibbonTabRow*>();
      QToolButton* b = row ? row->tabButton(a.text) : nullptr;
      if (!b) fail(a.line, "the ribbon has no tab " + a.text + " (home, modeling, simulation, settings)");
      if (!e.station.open) fail(a.line, "no station is open: the ribbon's tabs work only in one");
      b->click();
      if (a.to.empty()) return;
      // The click on the tab may leave work in the event queue. Running it now lets the new tab's
      // buttons become visible before they are searched; otherwise the loop could still see the
      // old ones.
      QCoreApplication::processEvents();
      for (QToolButton* item : window->findChildren<QToolButton*>("ribbonButton"))
        if (item->isVisible() && item->property("label").toString().toStdString() == a.to) {
          // Qt ignores click() on a disabled button, so without this test the script would carry
          // on as if the action had happened.
          if (!item->isEnabled()) fail(a.line, "the ribbon's " + a.to + " is disabled");
          item->click();
          return;
        }
      fail(a.line, "the ribbon's " + a.text + " tab has no button " + a.to);
    }
    case ScriptAction::Kind::doc:
      if (!e.app.shell.showDoc) fail(a.line, "no document tabs here");
      e.app.shell.showDoc(a.text);
      return;
    case ScriptAction::Kind::pick: {
      auto* view = window->findChild<ViewWidget*>();
      if (!view) fail(a.line, "no 3D view here");
      // pick counts pixels from the corner of the 3D view, while clickAt takes window coordinates,
      // so the point is mapped first.
      clickAt(window, view->mapTo(window, QPoint(a.x, a.y)), Qt::LeftButton);
      return;
    }
    case ScriptAction::Kind::panel:
      if (!e.app.shell.showPanel) fail(a.line, "no side panels here");
      e.app.shell.showPanel(a.text);
      return;
    case ScriptAction::Kind::select: {
      // A colon marks a tree row key such as tgt:P1; anything else is a name. An object whose name
      // contains a colon can therefore be reached only by its row key.
      if (a.text.find(':') != std::string::npos) {
        if (!revealTreeRow(e, a.text)) fail(a.line, "the station tree has no row " + a.text);
        e.browser.pickKey(a.text);
        return;
      }
      // Scene objects are searched before tools, so an object wins when both have the name. Tools
      // that are not loose are passed over.
      for (const auto& o : e.sceneObjs.list)
        if (o->name == a.text) return e.sceneObjs.select(o.get());
      for (Tool& t : e.endEffector.tools)
        if (t.name == a.text && t.loose) return e.looseTools.select(&t);
      fail(a.line, "no scene object or loose tool named " + a.text);
    }
    case ScriptAction::Kind::objectMenu: {
      SceneObject& o = objectNamed(e, a, a.text);
      ViewWidget* view = window->findChild<ViewWidget*>();
      if (!view || !view->input().seams.openMenu) fail(a.line, "the studio has no 3D view");
      const ScreenPoint at = view->camera().project(o.xyz);
      MenuTarget t;
      // An object outside the picture projects beyond the view, and clamping keeps the menu at its
      // edge: in a view 800 wide, -40 becomes 0 and 950 becomes 800.
      t.x = std::clamp(at.x, 0.0, double(view->width()));
      t.y = std::clamp(at.y, 0.0, double(view->height()));
      t.obj = &o;
      view->input().seams.openMenu(t);
      return;
    }
    case ScriptAction::Kind::createTool: {
      if (!e.app.shell.createTool) fail(a.line, "the studio has no Create tool option");
      std::vector<int> ids;
      // All names are resolved before the hook is called, so one unknown name fails the action
      // without a tool being started.
      for (const std::string& name : a.path) ids.push_back(objectNamed(e, a, name).id);
      if (a.path.empty())
        for (const SceneObject* o : e.sceneObjs.picked()) ids.push_back(o->id);
      e.app.shell.createTool(ids);
      return;
    }
    case ScriptAction::Kind::treeMenu:
      if (!revealTreeRow(e, a.text)) fail(a.line, "the station tree has no row " + a.text);
      try {
        e.browser.choose(a.text, a.path);
      } catch (const Error& ex) {
        fail(a.line, ex.what());
      }
      return;
    case ScriptAction::Kind::tcpFrom3:
      if (!e.wobj3.startTcp()) fail(a.line, "no imported tool on the active robot");
      return;
    case ScriptAction::Kind::hover:
    case ScriptAction::Kind::treeDrag:
    case ScriptAction::Kind::openRow:
      // The runner returns a description of the problem instead of throwing, and no value means
      // success.
      if (std::optional<std::string> problem = runTreeAction(e, window, a)) fail(a.line, *problem);
      return;
    case ScriptAction::Kind::search: {
      // Typing into the field is preferred, as it takes the same way as a user's input. The engine
      // is set directly only when there is no window or no such field.
      if (QLineEdit* field = window ? window->findChild<QLineEdit*>("browserSearch") : nullptr)
        field->setText(QString::fromStdString(a.text));
      else
        e.browser.setSearch(a.text);
      return;
    }
    case ScriptAction::Kind::copy: e.clip.copy(a.path); return;
    // Without a row key the paste goes to the row that is selected in the browser at this moment.
    case ScriptAction::Kind::paste: e.clip.paste(a.path.empty() ? e.browser.sel : a.path.front()); return;
  }
}

// Selects the actions that playScreenshotScript gives to runStationAction. The list must match the
// cases there: a kind named only here would fall to the default branch and count as done without
// any work.
bool isStationAction(const ScriptAction& a) {
  using K = ScriptAction::Kind;
  switch (a.kind) {
    case K::newStation: case K::save: case K::saveAs: case K::open: case K::close:
    case K::addRobot: case K::removeRobot: case K::setHome: case K::desc:
      return true;
    default:
      return false;
  }
}

// Starts one station action and reports through done, with an empty string for success and a
// message with the line number otherwise. The answer may come after this function has returned.
void runStationAction(Engine& e, const ScriptAction& a, std::function<void(const std::string&)> done) {
  const std::string at = "Script line " + std::to_string(a.line) + ": ";
  // Translates the station's optional error into the string that done expects. It holds copies of
  // done and the prefix, because a store may call it when the locals here are gone.
  auto finished = [done, at](std::optional<std::string> error) { done(error ? at + *error : std::string()); };
  Station& st = e.station;
  switch (a.kind) {
    case ScriptAction::Kind::newStation: {
      const std::vector<CatalogEntry> cat = st.catalog();
      std::optional<CatalogEntry> robot;
      // The first robot of the catalog is used. With an empty catalog the station is created
      // without a robot.
      if (!cat.empty()) robot = cat.front();
      return st.newStation("Station", robot, finished);
    }
    case ScriptAction::Kind::save:
      st.adoptUnlessOpen();
      return st.save(finished);
    case ScriptAction::Kind::saveAs:
      st.adoptUnlessOpen();
      return st.saveAsNamed(a.text, finished);
    case ScriptAction::Kind::open:
      // The action is captured by value, since the list may arrive after the caller's reference
      // has ended. The listing is needed only for the metadata that belongs to the id.
      return e.stations.list([&e, a, finished](StoreResult r) {
        if (!r.ok()) return finished(r.error);
        // Stays an empty object when no entry has the id. The load is attempted all the same, and
        // its own error, if any, reaches the script.
        nlohmann::json meta = nlohmann::json::object();
        for (const nlohmann::json& m : r.value)
          if (m.is_object() && m.value("id", "") == a.text) meta = m;
        e.station.load(a.text, meta, finished);
      });
    case ScriptAction::Kind::close:
      st.close(nullptr, true);
      return finished(std::nullopt);
    case ScriptAction::Kind::addRobot: {
      std::optional<CatalogEntry> cat = st.catalogEntry(a.text);
      // Checked before adoptUnlessOpen, so an unknown id leaves the station untouched.
      if (!cat) return finished("no robot \"" + a.text + "\" in the robot library");
      st.adoptUnlessOpen();
      return st.addRobot(*cat, finished);
    }
    case ScriptAction::Kind::removeRobot:
      if (!e.library.entry(a.text)) return finished("no robot with the key \"" + a.text + "\" in the station");
      st.adoptUnlessOpen();
      return st.removeRobot(a.text, true, [finished](bool) { finished(std::nullopt); });
    case ScriptAction::Kind::setHome: {
      LibraryEntry* current = e.library.current();
      if (!current || !current->rb) return finished("no robot to set the home of");
      st.adoptUnlessOpen();
      st.setHome(*current);
      return finished(std::nullopt);
    }
    case ScriptAction::Kind::desc:
      if (!st.open) return finished("no station is open");
      return st.setDesc(a.text, finished);
    default:
      return done({});
  }
}

void playScreenshotScript(Engine& e, QWidget* window, std::vector<ScriptAction> actions,
                          std::function<void(const std::string& error)> done) {
  // The whole state of a play. It lives in a shared_ptr that each pending timer or callback holds
  // a copy of, so it survives between steps and is freed when the last of them is gone. The engine
  // and the window are not owned and must outlast the play.
  struct Player {
    Engine& e;
    QWidget* window;
    std::vector<ScriptAction> actions;
    std::function<void(const std::string&)> done;
    size_t next = 0;

    static void step(const std::shared_ptr<Player>& p) {
      // Reached after the last action, and at once for an empty script; the empty string means
      // success.
      if (p->next == p->actions.size()) return p->done({});
      // The index moves on before the action runs, so whichever callback calls step next finds the
      // following action. The reference stays valid because the list is not changed during a play.
      const ScriptAction& a = p->actions[p->next++];
      int delayMs = 0;
      if (isStationAction(a) || isImportAction(a)) {
        // Both runners have the same signature, so one pointer can stand for either. The next step
        // starts only from the callback, which keeps a slow save or load from being overtaken by
        // the following line.
        auto run = isStationAction(a) ? runStationAction : runImportAction;
        return run(p->e, a, [p](const std::string& error) {
          if (!error.empty()) return p->done(error);
          // Going through a timer instead of calling step directly returns to the event loop
          // between actions. The window gets to handle its events, and a long script does not nest
          // its calls ever deeper. The timer belongs to the window, so it does not fire once the
          // window is destroyed.
          QTimer::singleShot(0, p->window, [p] { step(p); });
        });
      }
      try {
        // Adding 0.5 rounds to the nearest millisecond, so 0.25 seconds become 250. The wait
        // itself is the delay of the timer below, and the window stays responsive meanwhile.
        if (a.kind == ScriptAction::Kind::wait) delayMs = static_cast<int>(a.seconds * 1000 + 0.5);
        else applyScriptAction(p->e, a, p->window);
      } catch (const std::exception& ex) {
        // Ends the play: no timer is started, so the remaining actions are dropped.
        return p->done(ex.what());
      }
      QTimer::singleShot(delayMs, p->window, [p] { step(p); });
    }
  };
  auto p = std::make_shared<Player>(Player{e, window, std::move(actions), std::move(done)});
  // The first step is deferred as well, so this function returns before any action runs, and done
  // is not called from inside it.
  QTimer::singleShot(0, window, [p] { Player::step(p); });
}

}  // namespace vantor
