/*
 * Holds the station tree's state: the cached rows, the open folders, the picks and the search
 * text. Engine events only mark the rows stale; the next read through all() builds them again and
 * keeps the row objects that did not change. row() and rows() read that cache, and pickKey moves
 * the anchor, the picked set and the keyboard row before it passes the pick on to the scene or to
 * the clicked row's action. A pointer from row() lasts only until a rebuild replaces that row, so
 * values needed after an edit are copied first.
 */
#include "engine/station/browser.h"

#include <algorithm>

#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "engine/station/station_context.h"

namespace vantor {

namespace {

// The unsigned char parameter matters: std::tolower is undefined for negative values, which bytes
// above 127 would be as a signed char.
std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// The folders Collapse all leaves open: the roots of both tabs.
bool rootFolder(const std::string& fold) { return fold == "station" || fold == "pt:root"; }

}  // namespace

Browser::Browser(StationContext& e) : hover(e), e_(e) {
  for (std::string_view ev : {ev::robotLoaded, ev::scene, ev::programTargets, ev::programText, ev::station, ev::robotTool,
                              ev::wobj3, ev::selectLink})
    subs_.emplace_back(e_.bus.on(ev, [this] { stale(); }));
  // These replace what the picked rows stood for.
  for (std::string_view ev : {ev::programText, ev::programTargets, ev::station, ev::robotLoaded})
    subs_.emplace_back(e_.bus.on(ev, [this] { dropMulti(); }));
  // A part picked in the view becomes the tree's pick.
  subs_.emplace_back(e_.bus.on(ev::selectObject, [this] {
    stale();
    // quiet_ is set while select3d() selects in the scene; without this test its own event would
    // cut a multi-pick down to one row.
    if (quiet_ || !e_.sceneObjs.sel) return;
    sel = cur = SceneObjs::key(*e_.sceneObjs.sel);
    multi = {sel};
  }));
  subs_.emplace_back(e_.bus.on(ev::selectNone, [this] {
    stale();
    // Emptying the view's selection drops only a component pick; a picked target or robot stays.
    // cur is kept, so the arrow keys go on from the same row.
    if (quiet_ || kindOf(sel) != "comp") return;
    multi.clear();
    sel.clear();
  }));
  e_.sceneObjs.treePicked = [this] {
    std::vector<std::string> out;
    // multi is a sorted set, so these keys come in text order ("comp:o10" before "comp:o2"), not
    // screen order.
    for (const std::string& k : multi)
      if (kindOf(k) == "comp") out.push_back(k);
    return out;
  };
  e_.pathTools.reveal = [this](const std::string& wobj, const std::string& target) {
    // The tab comes first, because pickKey finds only rows of the current tab.
    setTab(pathsTab);
    reveal("wobjs");
    open.insert("wobj:" + wobj);
    open.insert("of:" + wobj);
    pickKey("tgt:" + target);
    revealKey("tgt:" + target);
  };
}

std::string Browser::kindOf(std::string_view key) {
  const size_t colon = key.find(':');
  // A key without a colon gives an empty kind: "tgt:p1" is "tgt", "mech" is "".
  return std::string(key.substr(0, colon == std::string_view::npos ? 0 : colon));
}

void Browser::stale() {
  // The flag is set before changed() runs, so a listener that reads the rows at once gets fresh
  // ones.
  stale_ = true;
  hover.clear();
  if (changed) changed();
}

const std::vector<RowPtr>& Browser::all() {
  if (stale_) refresh();
  return rows_;
}

size_t Browser::refresh() {
  // Cleared before build(), so a stale() raised while building is still pending afterwards.
  stale_ = false;
  std::vector<BrowserRow> fresh;
  fresh.reserve(rows_.size() + 8);
  build(fresh);
  std::vector<RowPtr> next;
  next.reserve(fresh.size());
  std::map<std::string, size_t> index;
  rebuilt_ = 0;
  for (BrowserRow& r : fresh) {
    auto old = index_.find(r.key);
    // Compares every field with the row of the same key from the last build. An equal row keeps
    // its shared pointer, so holders can tell by the pointer that nothing changed.
    if (old != index_.end() && *rows_[old->second] == r) {
      next.push_back(rows_[old->second]);
    } else {
      // r is moved from here, which is why the lines below read the key and fold from next.back().
      next.push_back(std::make_shared<const BrowserRow>(std::move(r)));
      ++rebuilt_;
    }
    index.emplace(next.back()->key, next.size() - 1);
    // A folder opens by itself only the first time its key is met. seen remembers it, so one the
    // user closed stays closed through later rebuilds; a closedFirst folder is recorded but not
    // opened.
    if (!next.back()->fold.empty() && seen.insert(next.back()->fold).second && !next.back()->closedFirst)
      open.insert(next.back()->fold);
  }
  rows_ = std::move(next);
  index_ = std::move(index);
  return rebuilt_;
}

const BrowserRow* Browser::row(const std::string& key) {
  all();
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : rows_[it->second].get();
}

// While a search is on, every folder counts as open, whatever the open set holds.
bool Browser::isOpen(const BrowserRow& r) const { return !r.fold.empty() && (!q.empty() || open.count(r.fold)); }

std::vector<RowPtr> Browser::rows() {
  const std::vector<RowPtr>& list = all();
  std::vector<RowPtr> out;
  if (q.empty()) {
    // A row shows while every folder above it is open; closed folders hide everything deeper.
    int hideBelow = -1;
    for (const RowPtr& r : list) {
      // With a closed folder at depth 1, rows at depth 2 and 3 are skipped; the next row at depth
      // 1 ends the hiding and is shown.
      if (hideBelow >= 0 && r->depth > hideBelow) continue;
      hideBelow = -1;
      out.push_back(r);
      if (!r->fold.empty() && !open.count(r->fold)) hideBelow = r->depth;
    }
    return out;
  }
  // Searching: a row shows when its label holds the text or a row under it shows.
  std::vector<char> show(list.size(), 0);
  // Runs from the end because parents stand before their children: a match marks its parent, which
  // is visited later and marks its own. Matches pass upward only, so a matching folder does not
  // bring in its children.
  for (size_t i = list.size(); i-- > 0;) {
    if (!show[i] && lower(list[i]->label).find(q) != std::string::npos) show[i] = 1;
    if (show[i] && !list[i]->parent.empty()) {
      auto p = index_.find(list[i]->parent);
      if (p != index_.end()) show[p->second] = 1;
    }
  }
  for (size_t i = 0; i < list.size(); ++i)
    if (show[i]) out.push_back(list[i]);
  return out;
}

void Browser::setTab(std::string_view t) {
  if (tab == t) return;
  tab = std::string(t);
  // The old tab's rows are dropped, so the next refresh counts each row of the new tab as rebuilt.
  rows_.clear();
  index_.clear();
  stale();
}

void Browser::setSearch(std::string_view text) {
  // Lowered once here, since rows() looks for q in lowered labels.
  q = lower(text);
  if (changed) changed();
}

void Browser::toggle(const std::string& fold) {
  all();  // a folder not yet seen would open on its first showing
  if (!open.erase(fold)) open.insert(fold);
  if (changed) changed();
}

void Browser::reveal(const std::string& part) {
  setTab(pathsTab);
  open.insert("pt:root");
  open.insert(part);
  if (changed) changed();
}

void Browser::revealKey(const std::string& key) {
  // Climbs from the row to the top, opening each parent's folder but not the row's own. An unknown
  // key opens nothing, yet still becomes the keyboard row.
  for (const BrowserRow* r = row(key); r && !r->parent.empty(); r = row(r->parent))
    if (const BrowserRow* p = row(r->parent); p && !p->fold.empty()) open.insert(p->fold);
  cur = key;
  if (changed) changed();
}

void Browser::collapseAll() {
  // Folders not yet met must enter seen before the collapse, or they would open at their first
  // showing after it.
  all();
  std::erase_if(open, [](const std::string& f) { return !rootFolder(f); });
  if (changed) changed();
}

std::vector<std::string> Browser::visibleKeys() {
  std::vector<std::string> out;
  for (const RowPtr& r : rows()) out.push_back(r->key);
  return out;
}

void Browser::pickKey(const std::string& key, PickMods mods) {
  const BrowserRow* r = row(key);
  if (!r) return;
  // Copied because clicked() can change the rows, after which r may be gone.
  const std::string kind = r->kind;
  const bool sameKind = !multi.empty() && kindOf(sel) == kind;
  if (mods.shift && sameKind && !sel.empty()) {
    // The range in screen order between the anchor and the row, rows of the anchor's kind only.
    std::vector<std::string> keys = visibleKeys();
    // The anchor stays put on shift: with it at row 5, shift on row 8 picks 5 to 8, then shift on
    // row 3 picks 3 to 5. If either end is hidden, the picks stay as they are.
    auto a = std::find(keys.begin(), keys.end(), sel), b = std::find(keys.begin(), keys.end(), key);
    if (a != keys.end() && b != keys.end()) {
      if (a > b) std::swap(a, b);
      multi.clear();
      for (auto it = a; it <= b; ++it)
        if (kindOf(*it) == kind) multi.insert(*it);
    }
  } else if (mods.ctrl && sameKind) {
    if (!multi.erase(key)) multi.insert(key);
    // The last picked row cannot be unpicked, so multi is never left empty here.
    if (multi.empty()) multi.insert(key);
    sel = key;
  } else {
    // Shift or ctrl on a row of another kind also ends here, which keeps multi to one kind.
    sel = key;
    multi = {key};
    clicked(*r);
  }
  cur = key;
  if (kind == "comp") select3d();
  if (changed) changed();
}

void Browser::select3d() {
  // The last picked component is the view's selection; the others are highlighted through treePicked.
  SceneObject* last = nullptr;
  std::optional<int> lastTool;
  for (const std::string& k : pickedKeys()) {
    Comp c = compOf(k);
    if (c.obj) last = c.obj;
    if (c.tool) lastTool = c.tool->id;
  }
  // The anchor's object wins over the last one in screen order.
  const Comp anchor = compOf(sel);
  if (anchor.obj) last = anchor.obj;
  quiet_ = true;
  e_.sceneObjs.select(last);
  // A standing tool is noted only when no scene object is picked.
  if (!last && lastTool) e_.looseTools.selId = lastTool;
  quiet_ = false;
}

void Browser::clicked(const BrowserRow& r) {
  if (r.kind == "robot") {
    const std::string key = r.key.substr(6);
    if (e_.library.currentKey != key && e_.robotOps.switchRobot) e_.robotOps.switchRobot(key, true, nullptr);
    if (tab == pathsTab) open.insert(r.fold);
  } else if (r.kind == "link") {
    // "link:r1|base" has its bar at 7, so the entry is the 2 characters from 5, "r1", and the link
    // is "base".
    const size_t bar = r.key.find('|');
    const std::string entry = r.key.substr(5, bar - 5), link = r.key.substr(bar + 1);
    // Holds the link by value, as switchRobot may run it after this row is gone.
    auto select = [this, link] { e_.bus.emit(ev::selectLink, link); };
    if (e_.library.currentKey != entry && e_.robotOps.switchRobot)
      e_.robotOps.switchRobot(entry, true, select);
    else
      select();
  } else if (r.kind == "lwobj" || r.kind == "wobj") {
    for (size_t i = 0; i < e_.frames.user.size(); ++i)
      if (e_.frames.user[i].name == r.label) {
        // The active frame is stored by position: the third user frame is "user:2".
        if (r.kind == "lwobj") e_.frames.active = "user:" + std::to_string(i);
        if (e_.frames.useForTeaching && r.kind == "wobj") e_.frames.useForTeaching(r.label);
      }
    if (r.kind == "lwobj" && r.label == "wobj0 (world)") e_.frames.active = "world";
    stale();
  } else if (r.kind == "page" || r.kind == "rtool") {
    if (openRow) openRow(r);
  }
}

void Browser::choose(const std::string& key, const std::vector<std::string>& labels) {
  if (!row(key)) throw Error("the station tree has no row " + key);
  // A row already in the multi-pick keeps the group, so menu() answers the group's menu.
  if (!picked(key)) pickKey(key);
  std::vector<MenuEntry> entries = menu(key);
  std::string where = "the menu of " + key;
  for (size_t i = 0; i < labels.size(); ++i) {
    auto it = std::find_if(entries.begin(), entries.end(), [&](const MenuEntry& m) { return m.label == labels[i]; });
    if (it == entries.end()) throw Error(where + " has no item \"" + labels[i] + "\"");
    if (it->disabled) throw Error("\"" + labels[i] + "\" is disabled in " + where);
    if (i + 1 == labels.size()) {
      if (!it->run) throw Error("\"" + labels[i] + "\" in " + where + " does nothing here");
      std::function<void()> run = it->run;
      return run();
    }
    where = "\"" + labels[i] + "\"";
    // The submenu is moved out first, since it belongs to the entries that the assignment
    // replaces.
    std::vector<MenuEntry> sub = std::move(it->sub);
    entries = std::move(sub);
  }
}

void Browser::dropMulti() {
  if (multi.size() <= 1) return;
  multi = {sel};
  if (changed) changed();
}

Browser::Comp Browser::compOf(const std::string& key) const {
  Comp c;
  // Seven characters is the shortest full key: "comp:", a letter and one digit. "comp:o12" gives
  // id 12 among the scene objects, and a "t" looks among the standing tools.
  if (key.size() < 7 || key.compare(0, 5, "comp:") != 0) return c;
  const int id = std::atoi(key.c_str() + 6);
  if (key[5] == 'o') c.obj = e_.sceneObjs.find(id);
  if (key[5] == 't')
    for (Tool* t : const_cast<LooseTools&>(e_.looseTools).list())
      if (t->id == id) c.tool = t;
  return c;
}

std::vector<std::string> Browser::pickedKeys() {
  std::vector<std::string> out;
  // Walking the rows gives screen order and drops picked keys that no longer have a row; rows in
  // closed folders are included.
  for (const RowPtr& r : all())
    if (multi.count(r->key)) out.push_back(r->key);
  return out;
}

void Browser::key(std::string_view name, bool shift) {
  std::vector<RowPtr> shown = rows();
  if (shown.empty()) return;
  auto at = std::find_if(shown.begin(), shown.end(), [this](const RowPtr& r) { return r->key == cur; });
  // -1 when the keyboard row is hidden or gone: Down and Up then start at the first row, while
  // Left, Right and CtrlA do nothing.
  const long i = at == shown.end() ? -1 : at - shown.begin();
  auto go = [&](long j) {
    j = std::clamp<long>(j, 0, static_cast<long>(shown.size()) - 1);
    pickKey(shown[j]->key, {false, shift});
  };
  if (name == "Down") go(i + 1);
  else if (name == "Up") go(i < 0 ? 0 : i - 1);
  else if (name == "Home") go(0);
  else if (name == "End") go(static_cast<long>(shown.size()) - 1);
  else if (i >= 0 && name == "Right") {
    const BrowserRow& r = *shown[i];
    if (!r.fold.empty() && !isOpen(r)) toggle(r.fold);
    else go(i + 1);
  } else if (i >= 0 && name == "Left") {
    const BrowserRow& r = *shown[i];
    // Closing a folder would not show during a search, so Left goes to the parent instead.
    if (!r.fold.empty() && isOpen(r) && q.empty()) toggle(r.fold);
    else if (!r.parent.empty()) pickKey(r.parent);
  } else if (name == "Escape") {
    if (!sel.empty()) multi = {sel};
    if (changed) changed();
  } else if (name == "CtrlA" && i >= 0) {
    const std::string kind = shown[i]->kind;
    multi.clear();
    for (const RowPtr& r : shown)
      if (r->kind == kind) multi.insert(r->key);
    if (kind == "comp") select3d();
    if (changed) changed();
  }
}

}  // namespace vantor
