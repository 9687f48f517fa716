/*
 * The commands of the paths tree: menus, inserting lines, reachability checks and clearing out
 * unused targets. An empty name stands for main throughout. The checks get their targets from the
 * outline, test them with outOfReach and replace highlighted with the failures, so it reflects the
 * latest check only. Menu actions that edit, check or move run inside e_.paths.guarded, while
 * functions such as items and locate report a wrong name by throwing.
 */
#include "engine/program/path_tools.h"

#include <algorithm>

#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "engine/program/program_context.h"
#include "engine/program/target_pose.h"

namespace vantor {

PathDest PathTools::destOf(const std::string& name) const {
  return name.empty() ? PathDest::toMain() : PathDest::inPath(name);
}

void PathTools::commit(const std::string& report) { e_.paths.commit(report); }

// An empty name finds main, which outline always puts first; a path is matched in any case, and
// the first of that name wins. An unknown path throws instead of looking like an empty one.
std::vector<OutlineItem> PathTools::items(const std::string& name) const {
  for (PathOutline& p : outline(e_.program.text))
    if (name.empty() ? p.name.empty() : sameName(p.name, name)) return std::move(p.items);
  if (!name.empty()) throw Error("No path called " + name);
  return {};
}

// The target a word refers to: "offs(p1, 0, 0, 10)" gives "p1", the text between the bracket at 4
// and the comma at 7. A plain name comes back trimmed.
std::string PathTools::base(std::string_view w) {
  const std::string t = trimmed(w);
  const size_t open = t.find('(');
  if (open == std::string::npos || !sameName(trimmed(std::string_view(t).substr(0, open)), "offs")) return t;
  const size_t comma = t.find_first_of(",)", open + 1);
  return trimmed(std::string_view(t).substr(open + 1, comma == std::string::npos ? std::string::npos : comma - open - 1));
}

// Each target appears once, in the order of first use and spelled as in the target list, not as in
// the line. Words that name no known target are left out.
std::vector<std::string> PathTools::targets(const std::string& name) const {
  std::vector<std::string> out;
  for (const OutlineItem& it : items(name))
    for (const std::string& w : it.tg) {
      const Target* t = e_.program.target(base(w));
      if (t && std::none_of(out.begin(), out.end(), [&](const std::string& n) { return sameName(n, t->name); }))
        out.push_back(t->name);
    }
  return out;
}

void PathTools::addLines(const std::string& lines, const std::string& name, const std::string& msg) {
  const PathSpot s = e_.paths.spot(destOf(name));
  Lines text = splitLines(e_.program.text);
  Lines added;
  // Each line's own indentation is replaced by that of the place it goes to.
  for (const std::string& l : splitLines(lines)) added.push_back(s.indent + trimmed(l));
  text.insert(text.begin() + s.at, added.begin(), added.end());
  // The text has to be in place before commit is called with the message.
  e_.program.text = joinLines(text);
  commit(msg);
}

std::vector<MenuEntry> PathTools::insertMenu(const std::string& name) {
  // Takes f by value, because the entries are called long after insertMenu has returned. For the
  // same reason the actions hold copies of the names and not references into the target list.
  auto guarded = [this](std::function<void()> f) { return [this, f] { e_.paths.guarded(f); }; };
  MenuEntry moves{"Insert move instruction"};
  for (const Target& t : e_.program.targets)
    moves.sub.push_back({t.name, guarded([this, name, n = t.name] { e_.paths.addMoves({n}, destOf(name)); })});
  if (moves.sub.empty()) moves.sub.push_back({"No targets yet: Teach target first", {}, {}, true});
  MenuEntry actions{"Insert action instruction"};
  for (const ActionInstruction& a : ACTIONS) {
    const std::string line(a.line), word = line.substr(0, line.find(' '));
    actions.sub.push_back(
        {std::string(a.label), guarded([this, name, line, word] { addLines(line, name, word + " added to " + label(name)); })});
  }
  MenuEntry calls{"Insert procedure call"};
  // The path itself is not offered, so the menu cannot make a path call itself directly.
  for (const std::string& p : e_.paths.list())
    if (!sameName(p, name)) calls.sub.push_back({p, guarded([this, name, p] { e_.paths.addCall(p, destOf(name)); })});
  if (calls.sub.empty()) calls.sub.push_back({"No other paths", {}, {}, true});
  return {moves, actions, calls};
}

std::vector<MenuEntry> PathTools::pathSub(const std::string& name) {
  // openForm is tested again when the entry is chosen, since it is read through this and may
  // differ from when the menu was built.
  auto form = [this, name](const std::string& kind) {
    return [this, name, kind] {
      if (openForm) openForm(kind, name);
    };
  };
  return {{"Reverse path", [this, name] { e_.paths.guarded([&] { reverse(name); }); }},
          {"Rotate path\xE2\x80\xA6", form("rotate"), {}, !openForm},
          {"Translate path\xE2\x80\xA6", form("translate"), {}, !openForm}};
}

std::vector<MenuEntry> PathTools::pathMenu(const std::string& name) {
  std::vector<MenuEntry> out;
  // The inner function refers to the name held by the outer one, so guarded has to call it before
  // it returns; the same goes for the other entries built this way.
  out.push_back({"Move along path", [this, name] { e_.paths.guarded([&] { moveAlong(name); }); }});
  // Main gets neither this entry nor the one to delete.
  if (!name.empty()) out.push_back({"Run path", [this, name] { e_.paths.guarded([&] { e_.paths.runPath(name); }); }});
  for (MenuEntry& m : insertMenu(name)) out.push_back(std::move(m));
  out.push_back({"Path", {}, pathSub(name)});
  out.push_back({"Check reachability", [this, name] { e_.paths.guarded([&] { checkPath(name); }); }});
  for (MenuEntry& m : e_.configs.menu(name)) out.push_back(std::move(m));
  if (!name.empty()) out.push_back({"Delete path", [this, name] { e_.paths.guarded([&] { e_.paths.remove(name); }); }});
  return out;
}

ReachCheck PathTools::checkTargets(const std::vector<std::string>& list, const std::string& what) {
  ReachCheck out;
  out.count = list.size();
  out.bad = outOfReach(list);
  std::string names;
  for (const std::string& n : out.bad) names += (names.empty() ? "" : ", ") + n;
  // An empty list gets a message of its own, as "all 0 targets" would read like a passed check.
  if (list.empty()) {
    out.message = what + ": no targets";
  } else if (out.bad.empty()) {
    out.message = what + ": all " + std::to_string(out.count) + " target" + (out.count == 1 ? " is" : "s are") +
                  " reachable";
  } else {
    out.warn = true;
    out.message = what + ": " + std::to_string(out.bad.size()) + " of " + std::to_string(out.count) +
                  " out of reach: " + names;
    e_.log.warn("Out of reach (" + what + "): " + names);
  }
  // Assigned even when nothing failed, which clears the marks of an earlier check.
  highlighted = {out.bad.begin(), out.bad.end()};
  e_.toast.show(out.message, out.warn ? "warn" : "ok");
  return out;
}

// Returns one or two messages: the targets out of reach, if there are any, and then the result of
// autoConfigure, which is called in either case.
std::vector<std::string> PathTools::checkPath(const std::string& name) {
  std::vector<std::string> out;
  const std::string what = label(name);
  const std::vector<std::string> bad = outOfReach(targets(name));
  highlighted = {bad.begin(), bad.end()};
  if (!bad.empty()) {
    std::string names;
    for (const std::string& n : bad) names += (names.empty() ? "" : ", ") + n;
    out.push_back(what + ": " + names + " out of reach");
    e_.toast.show(out.back(), "warn");
  }
  out.push_back(e_.configs.autoConfigure(name, "linear", {false, true}).message);
  return out;
}

std::vector<std::string> PathTools::outOfReach(const std::vector<std::string>& list) const {
  std::vector<std::string> out;
  const RobotInstance* rb = e_.ctl.rb;
  for (const std::string& name : list) {
    const Target* t = e_.program.target(name);
    // A name without a target counts as out of reach, and so does every name when there is no
    // robot.
    if (!t || !rb || !targetQ(*t, std::nullopt, e_.frames, *rb, e_.ctl.ref.q)) out.push_back(name);
  }
  return out;
}

ReachCheck PathTools::checkPaths(const std::vector<std::string>& names, const std::string& okMessage) {
  ReachCheck out;
  std::vector<std::string> stops;
  std::string far;
  for (const std::string& name : names) {
    const std::vector<OutlineItem> its = items(name);
    // A path without a move to a target, for example one that only calls others, is neither
    // checked nor counted.
    if (std::none_of(its.begin(), its.end(), [](const OutlineItem& it) { return it.kind == "move" && !it.tg.empty(); }))
      continue;
    ++out.count;
    const std::vector<std::string> bad = outOfReach(targets(name));
    if (!bad.empty()) {
      std::string list;
      for (const std::string& n : bad) {
        list += (list.empty() ? "" : ", ") + n;
        // A target shared by several paths is named in each path's message but enters out.bad
        // once.
        if (std::find(out.bad.begin(), out.bad.end(), n) == out.bad.end()) out.bad.push_back(n);
      }
      stops.push_back(label(name) + ": " + list + " out of reach");
      continue;  // the dry run would only fail on the same targets
    }
    const AutoResult dry = e_.configs.autoConfigure(name, "linear", {true, true});
    if (!dry.ok) stops.push_back(dry.message);
  }
  for (const std::string& n : out.bad) far += (far.empty() ? "" : ", ") + n;
  if (!far.empty()) e_.log.warn("Out of reach (all paths): " + far);
  // Follows stops and not out.bad, because a path can fail the dry run with all its targets in
  // reach.
  out.warn = !stops.empty();
  for (const std::string& m : stops) out.message += (out.message.empty() ? "" : "; ") + m;
  if (!out.warn) out.message = okMessage;
  highlighted = {out.bad.begin(), out.bad.end()};
  e_.toast.show(out.message, out.warn ? "warn" : "ok");
  return out;
}

ReachCheck PathTools::checkAll() {
  // The empty name puts main in front of the paths.
  std::vector<std::string> names{""};
  for (const std::string& p : e_.paths.list()) names.push_back(p);
  return checkPaths(names, "Every path can be run");
}

std::vector<std::string> PathTools::unused() const {
  std::string code;
  // Comments are left out, so a target named only in one counts as unused. The newline keeps the
  // last word of a line apart from the first of the next.
  for (const std::string& l : splitLines(e_.program.text)) code += lineParts(l).code + "\n";
  std::vector<std::string> out;
  for (const Target& t : e_.program.targets)
    if (findWord(code, t.name) == std::string::npos) out.push_back(t.name);
  return out;
}

// Without sure it only asks, and the answer calls it again with true. The list is then worked out
// afresh, so a target that came into use while the dialog was open is kept.
void PathTools::removeUnused(bool sure) {
  const std::vector<std::string> gone = unused();
  if (gone.empty()) {
    e_.toast.show("Every target is used by the program", "ok");
    return;
  }
  if (!sure) {
    std::string names;
    // At most eight names are shown: for ten targets the text says 10, lists eight and ends with
    // an ellipsis.
    for (size_t i = 0; i < gone.size() && i < 8; ++i) names += (i ? ", " : "") + gone[i];
    if (gone.size() > 8) names += " \xE2\x80\xA6";
    ConfirmRequest req{"Remove unused targets",
                       std::to_string(gone.size()) + " unused target" + plural(gone.size()) + ": " + names, "Remove",
                       true};
    e_.dialogs.confirm(req, [this](bool ok) {
      if (ok) removeUnused(true);
    });
    return;
  }
  std::erase_if(e_.program.targets, [&](const Target& t) {
    return std::find(gone.begin(), gone.end(), t.name) != gone.end();
  });
  // Sent after the erase, so listeners find the list already shortened.
  e_.bus.emit(ev::programTargets);
  e_.toast.show(std::to_string(gone.size()) + " unused target" + plural(gone.size()) + " removed", "ok");
}

void PathTools::locate(const std::string& name) {
  const Target* t = e_.program.target(name);
  if (!t) throw Error("No target called " + name);
  if (reveal) reveal(t->wobj, t->name);
}

// Sets the joints directly, without planning or travelling a path, and therefore refuses unless
// the program is stopped.
void PathTools::jumpHome() {
  if (e_.exec.state != RunState::stopped) throw Error("Stop the program first");
  RobotInstance* rb = e_.ctl.rb;
  if (!rb) return;
  // The motion under way is dropped before the joints change, and speeds and accelerations are
  // zeroed so that the robot stands at rest. holdHere comes last, with the new joints in place.
  e_.ctl.motion.reset();
  rb->q = rb->home;
  rb->qd.assign(rb->q.size(), 0);
  rb->qdd.assign(rb->q.size(), 0);
  e_.ctl.holdHere();
  e_.toast.show("At home", "ok");
}

}  // namespace vantor
