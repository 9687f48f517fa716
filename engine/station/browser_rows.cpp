/*
 * Turns the station's state into the tree's rows: a flat list in display order, where depth and
 * parent key carry the nesting. Browser::build picks one of two trees by tab, and both write
 * through an Adder, whose stack of open folders places each row. Every folder() therefore needs
 * its close() on each way out. Rows for things that can be copied have keys made of a kind, a
 * colon and an identity, which Clip splits again at the first colon.
 */
#include <algorithm>

#include "engine/station/browser.h"
#include "engine/station/station_context.h"

namespace vantor {

namespace {

// Appends to the caller's vector without clearing it. The keys in parents run from the outermost
// open folder inwards: with "station" and "mech" open, the next row gets depth 2 and parent
// "mech".
struct Adder {
  std::vector<BrowserRow>& out;
  std::vector<std::string> parents{};

  // The reference returned points into out, and the next add() or folder() may move the vector's
  // storage. Finish setting the row before adding another.
  BrowserRow& add(std::string key, std::string kind, std::string label, std::string icon = {}) {
    BrowserRow r;
    r.key = std::move(key);
    r.kind = std::move(kind);
    r.label = std::move(label);
    r.icon = std::move(icon);
    r.depth = static_cast<int>(parents.size());
    r.parent = parents.empty() ? std::string() : parents.back();
    out.push_back(std::move(r));
    return out.back();
  }
  // A folder row: the rows added until close() sit under it.
  BrowserRow& folder(std::string key, std::string kind, std::string label, std::string fold, std::string icon = "folder") {
    BrowserRow& r = add(std::move(key), std::move(kind), std::move(label), std::move(icon));
    r.fold = std::move(fold);
    // Pushed only after the row itself is added, so a folder sits at the level of its siblings and
    // just later rows go under it.
    parents.push_back(r.key);
    return out.back();
  }
  void close() { parents.pop_back(); }
};

// The pointer mode wins over an attached tool, and that over the robot's own tool data. An unnamed
// tool or "tool0" reads "Flange", a word buildPaths compares against, so the two must change
// together.
std::string toolLabel(const StationContext& e, const RobotInstance& rb) {
  const std::string mode = EndEffector::mode(rb);
  if (mode == "pointer") return "Pointer";
  if (const Tool* t = e.endEffector.tool(rb)) return t->name;
  return rb.tool.name.empty() || rb.tool.name == "tool0" ? "Flange" : rb.tool.name;
}

// Opens the root folder and leaves it open for the caller to close. The fold string is also the
// key, so the roots of the two tabs stay distinct.
void stationRow(Adder& a, const StationContext& e, const std::string& fold) {
  BrowserRow& r = a.folder(fold, "station", (e.station.name.empty() ? "Station" : e.station.name) + (e.station.dirty ? " *" : ""), fold,
                           "station");
  r.bold = true;
}

}  // namespace

void Browser::build(std::vector<BrowserRow>& out) {
  if (tab == pathsTab)
    buildPaths(out);
  else
    buildLayout(out);
}

void Browser::buildLayout(std::vector<BrowserRow>& out) {
  Adder a{out};
  stationRow(a, e_, "station");
  a.folder("mech", "folder", "Mechanisms", "mech");
  // With a single robot nothing is marked, since there is no other to tell it from.
  const bool several = e_.library.entries.size() > 1;
  for (const LibraryEntry& en : e_.library.entries) {
    BrowserRow& r = a.folder("robot:" + en.key, "robot", en.name, "robot:" + en.key, "robot");
    r.dim = en.hidden;
    r.marked = several && e_.library.currentKey == en.key;
    r.tip = en.name + ": click to work with it. Drop a tool here to attach it. Ctrl+click or Shift+click picks several robots.";
    // An entry that holds no robot instance still gets its row, but with no links, settings or
    // tool below it.
    if (const RobotInstance* rb = en.rb.get()) {
      a.folder("links|" + en.key, "folder", "Links", "links|" + en.key);
      for (const auto& [name, link] : rb->model->links) {
        if (rb->removed.count(name)) continue;
        a.add("link:" + en.key + "|" + name, "link", name, "link");
      }
      a.close();
      a.folder("settings|" + en.key, "folder", "Settings", "settings|" + en.key);
      for (const std::string& page : settingsPages(en.key)) a.add("page:" + en.key + "|" + page, "page", page, "settings");
      a.close();
      a.add("rtool:" + en.key, "rtool", "Tool: " + toolLabel(e_, *rb), "tool");
    }
    a.close();
  }
  a.close();
  a.folder("comp", "folder", "Components", "comp");
  for (Tool* t : e_.looseTools.list()) a.add("comp:t" + std::to_string(t->id), "comp", t->name, "tool").tip = "Drag onto a robot to attach it";
  for (const auto& o : e_.sceneObjs.list) a.add(SceneObjs::key(*o), "comp", o->name, o->type);
  a.close();
  a.folder("wobj", "folder", "Work objects", "wobj");
  BrowserRow& world = a.add("lwobj:wobj0", "lwobj", "wobj0 (world)", "frame");
  world.dim = true;
  world.tip = "The world frame";
  for (size_t i = 0; i < e_.frames.user.size(); ++i) {
    BrowserRow& r = a.add("lwobj:" + e_.frames.user[i].name, "lwobj", e_.frames.user[i].name, "frame");
    // The active frame is named by its position in the list, not its name: "user:0" is the first
    // user frame.
    r.marked = e_.frames.active == "user:" + std::to_string(i);
  }
  a.close();
  a.close();
}

void Browser::buildPaths(std::vector<BrowserRow>& out) {
  Adder a{out};
  stationRow(a, e_, "pt:root");
  for (const LibraryEntry& en : e_.library.entries) {
    // The current robot gets no row here, because the folders further down show its content
    // directly.
    if (e_.library.currentKey == en.key) continue;
    BrowserRow& r = a.add("robot:" + en.key, "robot", en.name, "robot");
    // The row has a fold key but is added with add(), so nothing nests under it. The "pt:" prefix
    // keeps the key apart from the "robot:" fold of the Layout tab.
    r.fold = "pt:robot:" + en.key;
    r.closedFirst = true;
    r.dim = en.hidden;
    r.tip = en.name + ": open it to see its paths and targets";
  }
  const RobotInstance* rb = e_.library.active();
  if (!rb) {
    a.close();
    return;
  }
  a.folder("tools", "folder", "Tooldata", "tools");
  const std::string inUse = toolLabel(e_, *rb);
  a.add("tool:tool0", "tool", "tool0", "tool").bold = inUse == "Flange";
  // tool0 is listed in any case; a second row appears only while another tool is in use, and that
  // row is the bold one.
  if (inUse != "Flange") a.add("tool:" + inUse, "tool", inUse, "tool").bold = true;
  a.close();

  a.folder("wobjs", "folder", "Workobjects & Targets", "wobjs");
  std::vector<std::string> wobjs{"wobj0"};
  for (const WorkObject& u : e_.frames.user) wobjs.push_back(u.name);
  // Names from this index on come only from targets. With user frame "table" and targets on
  // "table", "old" and "old", the list becomes wobj0, table, old; known is 2, so "old" at index 2
  // is dimmed.
  const size_t known = wobjs.size();
  for (const Target& t : e_.program.targets)
    if (std::none_of(wobjs.begin(), wobjs.end(), [&t](const std::string& w) { return sameName(w, t.wobj); })) wobjs.push_back(t.wobj);
  for (size_t i = 0; i < wobjs.size(); ++i) {
    const std::string& w = wobjs[i];
    BrowserRow& r = a.folder("wobj:" + w, "wobj", w, "wobj:" + w, "frame");
    r.bold = sameName(e_.program.tpl.wobj, w);
    if (i >= known) {
      r.dim = true;
      r.tip = w + " no longer exists: its targets can't be reached until you create it again";
    }
    a.folder("of:" + w, "folder", w + "_of", "of:" + w, "frame");
    for (const Target& t : e_.program.targets)
      if (sameName(t.wobj, w)) a.add("tgt:" + t.name, "tgt", t.name, "target");
    a.close();
    a.close();
  }
  a.close();

  a.folder("procs", "folder", "Paths & Procedures", "procs");
  for (const PathOutline& p : e_.paths.outline()) {
    // An empty name stands for main, giving the bare key "proc:", which Clip refuses to copy.
    BrowserRow& r = a.folder("proc:" + p.name, "proc", p.name.empty() ? "main" : p.name, "proc:" + p.name, "path");
    r.bold = p.name.empty();
    r.path = p.name;
    for (const OutlineItem& it : p.items) {
      // The key holds a program line number, which Clip::lineOf reads back. It names a place in
      // the text, so after an edit the same key can mean another instruction.
      BrowserRow& ins = a.add("ins:" + std::to_string(it.ln), "ins", it.label, it.kind == "call" ? "call" : "move");
      ins.ln = it.ln;
      ins.path = p.name;
    }
    a.close();
  }
  a.close();
  a.close();
}

}  // namespace vantor
