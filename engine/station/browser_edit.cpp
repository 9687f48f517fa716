/*
 * Applies the edits made in the station tree: renames, drops, deletes and the menus of one row or
 * a picked group. Asking and doing are separate: renameProblem and dropPlace change nothing, while
 * rename, drop and remove hand the work to the engine's parts, and several of them then emit
 * events that make the tree rebuild. Rows are therefore copied before an edit. Menu actions run
 * later than the menu is built, so they hold keys and names by value and look the things up again
 * when clicked.
 */
#include <algorithm>

#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "engine/core/name_list.h"
#include "engine/program/path_text.h"
#include "engine/scene/object_menu.h"
#include "engine/station/browser.h"
#include "engine/station/station_context.h"

namespace vantor {

namespace {

// Robots are told apart in programs by their letters and digits, without case.
std::string robotWord(std::string_view s) {
  // "Robot-1 A" becomes "robot1a"; spaces and punctuation do not count.
  std::string out;
  for (unsigned char c : s)
    if (std::isalnum(c)) out += static_cast<char>(std::tolower(c));
  return out;
}

// Without a colon, find gives npos and npos + 1 is 0, so the whole key comes back. "proc:" gives
// an empty name, which stands for main.
std::string identity(const std::string& key) { return key.substr(key.find(':') + 1); }

}  // namespace

// others must leave out the robot being renamed, or its own name would count as taken.
std::optional<std::string> Browser::robotNameProblem(const std::vector<std::string>& others, const std::string& name) {
  const std::string word = robotWord(name);
  if (word.empty()) return "A robot\u2019s name needs at least one letter or digit";
  // Compares the reduced words, so "R-1" is refused beside "r1"; the message shows the other
  // robot's name as written.
  for (const std::string& o : others)
    if (robotWord(o) == word)
      return "There is already a robot called " + o + ": robot = \u2026 blocks in programs couldn\u2019t tell them apart";
  return std::nullopt;
}

bool Browser::renamable(const BrowserRow& r) const {
  // The built-in wobj0 keeps its name under both of its labels, and so do dimmed rows.
  if (r.kind == "lwobj" || r.kind == "wobj") return r.label != "wobj0 (world)" && r.label != "wobj0" && !r.dim;
  // An empty path name is main, which cannot be renamed.
  if (r.kind == "proc") return !r.path.empty();
  return r.kind == "robot" || r.kind == "comp" || r.kind == "tgt" || r.kind == "station";
}

std::optional<std::string> Browser::renameProblem(const BrowserRow& r, const std::string& raw) const {
  const std::string name = trimmed(raw);
  if (r.kind == "robot") {
    std::vector<std::string> others;
    // The robot itself is skipped by key, not by name, so it may take a new spelling of its own
    // name, such as "R1" for "r-1".
    for (const LibraryEntry& en : e_.library.entries)
      if ("robot:" + en.key != r.key) others.push_back(en.name);
    return robotNameProblem(others, name);
  }
  if (r.kind == "tgt") {
    const Target* t = e_.program.target(name);
    // A hit is a clash only when it is a different target; finding the row's own target under the
    // new name is fine.
    return nameProblem(name, t && !sameName(t->name, r.label) ? std::optional<std::string_view>("a target") : std::nullopt);
  }
  if (r.kind == "proc") {
    const std::vector<std::string> list = e_.paths.list();
    // Taken means another path has the name; the path's own entry is let through by the second
    // test.
    const bool taken = std::any_of(list.begin(), list.end(), [&](const std::string& p) { return sameName(p, name) && !sameName(p, r.path); });
    return nameProblem(name, taken ? std::optional<std::string_view>("a path") : std::nullopt);
  }
  // The kinds left need only a name that is not empty; duplicates are not refused here.
  if (name.empty()) return "A name can't be empty";
  return std::nullopt;
}

void Browser::rename(const std::string& key, const std::string& raw) {
  const BrowserRow* found = row(key);
  if (!found || !renamable(*found)) return;
  // A copy, because the events sent below mark the tree stale and a rebuild may free the row while
  // its old label is still needed.
  const BrowserRow r = *found;
  const std::string name = trimmed(raw);
  // An unchanged name leaves before any check, so the station is not marked as changed. A path is
  // compared by its path name too, not only by its label.
  if (name == r.label || (r.kind == "proc" && name == r.path)) return;
  if (std::optional<std::string> why = renameProblem(r, name)) throw Error(*why);
  if (r.kind == "robot") {
    // The name is held twice, in the library entry and in the robot instance when there is one,
    // and both must agree.
    if (LibraryEntry* en = e_.library.entry(identity(r.key))) {
      en->name = name;
      if (en->rb) en->rb->name = name;
    }
    if (e_.robotOps.refreshSelector) e_.robotOps.refreshSelector();
  } else if (r.kind == "station") {
    e_.station.name = name;
    e_.station.title();
  } else if (r.kind == "comp") {
    Comp c = compOf(r.key);
    if (c.obj) c.obj->name = name;
    if (c.tool) c.tool->name = name;
    e_.bus.emit(ev::scene);
  } else if (r.kind == "tgt") {
    for (Target& t : e_.program.targets)
      if (sameName(t.name, r.label)) t.name = name;
    // The program refers to targets by name, so the word is replaced in the text as well; without
    // this, its moves would still name the old target. commit() follows once the list and the text
    // agree.
    e_.program.text = replaceWord(e_.program.text, r.label, name);
    e_.paths.commit(r.label + " renamed to " + name);
    // The row's key contains the name, so the pick has to move to the new key or it would point at
    // a row that no longer exists.
    sel = cur = "tgt:" + name;
    multi = {sel};
  } else if (r.kind == "proc") {
    e_.paths.renameTo(r.path, name);
    sel = cur = "proc:" + name;
    multi = {sel};
  } else {
    // When frames refuses the name, this returns before the station is marked dirty and before
    // events are sent.
    for (size_t i = 0; i < e_.frames.user.size(); ++i)
      if (e_.frames.user[i].name == r.label && !e_.frames.rename(i, name)) return;
    e_.bus.emit(ev::wobj3);
  }
  // Reached after a rename of any kind that was carried out. The station event then marks the rows
  // stale.
  e_.station.markDirty();
  e_.bus.emit(ev::station);
}

std::vector<std::string> Browser::dragKeys(const std::string& key) {
  // Dragging a row of the multi-pick takes the whole group in screen order; dragging a row outside
  // it takes that row alone and leaves the picks as they are.
  if (multi.count(key) && multi.size() > 1) return pickedKeys();
  return {key};
}

DropPlace Browser::dropPlace(const std::vector<std::string>& dragged, const std::string& over, double frac, bool) {
  DropPlace none;
  const BrowserRow* r = row(over);
  // A row that is itself being dragged is no place to drop.
  if (dragged.empty() || !r || std::find(dragged.begin(), dragged.end(), over) != dragged.end()) return none;
  // The first key speaks for all, since picked rows are of one kind.
  const std::string kind = kindOf(dragged.front());
  // The upper half of the row means before and the rest after: 0.3 is before, 0.5 is already
  // after.
  const DropPlace::Kind side = frac < 0.5 ? DropPlace::Kind::before : DropPlace::Kind::after;
  if (kind == "tgt") {
    // Over a work object the targets move into it; over an instruction or a path they become moves
    // there.
    if (r->kind == "wobj" && !r->dim) return {DropPlace::Kind::onto, r->key, r->depth};
    if (r->kind == "ins" && !r->dim) return {side, r->key, r->depth};
    if (r->kind == "proc") return {DropPlace::Kind::onto, r->key, r->depth};
  } else if (kind == "ins") {
    if (r->kind == "ins" && !r->dim) return {side, r->key, r->depth};
    if (r->kind == "proc") return {DropPlace::Kind::onto, r->key, r->depth};
  } else if (kind == "proc" && dragged.size() == 1) {
    const std::string name = identity(dragged.front());
    // main has no name of its own and cannot be dragged.
    if (name.empty()) return none;
    // Over an instruction the path becomes a call, so the lines of the path itself are refused: it
    // would call itself.
    if (r->kind == "ins" && !r->dim && !sameName(r->path, name)) return {side, r->key, r->depth};
    // Beside another path the drop changes the order of the paths. main takes no drop, so nothing
    // can be placed before or after it.
    if (r->kind == "proc" && !r->path.empty()) return {side, r->key, r->depth};
  } else if (kind == "comp" && r->kind == "robot" && tab == layoutTab) {
    // One scene object among the dragged components refuses the whole drop, as only tools can be
    // fitted on a robot.
    for (const std::string& k : dragged)
      if (!compOf(k).tool) return none;
    return {DropPlace::Kind::onto, r->key, r->depth};
  }
  return none;
}

void Browser::drop(const std::vector<std::string>& dragged, const DropPlace& at, bool copy) {
  const BrowserRow* found = row(at.key);
  if (at.kind == DropPlace::Kind::none || !found || dragged.empty()) return;
  // Copied for the same reason as in rename: dest and the messages read it while the edit is under
  // way.
  const BrowserRow r = *found;
  const std::string kind = kindOf(dragged.front());
  // Turns the drop place into a program position. On a path row the lines go into that path, or
  // into main when its name is empty; on an instruction they go before or after its line.
  auto dest = [&]() -> PathDest {
    if (r.kind == "proc") return r.path.empty() ? PathDest::toMain() : PathDest::inPath(r.path);
    return at.kind == DropPlace::Kind::before ? PathDest::before(r.ln) : PathDest::after(r.ln);
  };
  if (kind == "tgt") {
    std::vector<std::string> names;
    for (const std::string& k : dragged) names.push_back(identity(k));
    if (r.kind == "wobj") {
      const int n = e_.program.moveToWobj(names, r.label);
      if (n > 0) e_.toast.show(std::to_string(n) + " target" + (n == 1 ? "" : "s") + " moved into " + r.label, "ok");
      return;
    }
    e_.paths.addMoves(names, dest());
  } else if (kind == "ins") {
    // The line numbers are all read before moveLines runs, because moving lines changes the
    // numbers that later rows would give.
    std::vector<int> lns;
    for (const std::string& k : dragged)
      if (const BrowserRow* i = row(k)) lns.push_back(i->ln);
    e_.paths.moveLines(lns, dest(), copy);
  } else if (kind == "proc") {
    const std::string name = identity(dragged.front());
    // The same drag does two things: on an instruction it adds a call, beside a path it moves the
    // procedure.
    if (r.kind == "ins")
      e_.paths.addCall(name, dest());
    else
      e_.paths.moveProc(name, r.path, at.kind == DropPlace::Kind::after);
  } else if (kind == "comp" && r.kind == "robot") {
    LibraryEntry* en = e_.library.entry(identity(r.key));
    if (!en) return;
    // compOf answers no tool for a key that names a scene object or nothing at all, and such keys
    // are skipped.
    for (const std::string& k : dragged)
      if (Tool* t = compOf(k).tool) e_.looseTools.attach(*t, *en);
  }
}

void Browser::remove(const std::vector<std::string>& keys) {
  // Targets are gathered first and erased in one pass, so many of them cause one event and one
  // message.
  std::vector<std::string> targets;
  for (const std::string& k : keys) {
    const std::string kind = kindOf(k);
    if (kind == "comp") {
      Comp c = compOf(k);
      if (c.obj) e_.sceneObjs.remove(*c.obj);
      if (c.tool) e_.looseTools.remove(*c.tool, true);
    } else if (kind == "tgt") {
      targets.push_back(identity(k));
    } else if (kind == "proc" && !identity(k).empty()) {
      e_.paths.remove(identity(k), true);
    }
  }
  if (!targets.empty()) {
    std::erase_if(e_.program.targets, [&](const Target& t) {
      return std::any_of(targets.begin(), targets.end(), [&t](const std::string& n) { return sameName(n, t.name); });
    });
    e_.bus.emit(ev::programTargets);
    e_.toast.show("Deleted " + joinNames(targets), "ok");
  }
  // The picked keys named the rows just deleted, so both the group and the anchor are emptied.
  multi.clear();
  sel.clear();
  e_.station.markDirty();
}

std::vector<MenuEntry> Browser::menu(const std::string& key) {
  const BrowserRow* r = row(key);
  if (!r) return {};
  // The group menu needs more than one picked row and this row among them; a row outside the group
  // gets its own menu.
  if (multi.size() > 1 && multi.count(key)) return groupMenu(r->kind, pickedKeys());
  return rowMenu(*r);
}

std::vector<MenuEntry> Browser::rowMenu(const BrowserRow& r) {
  std::vector<MenuEntry> out;
  const std::string key = r.key;
  // Builds an action that asks first and deletes on yes. The texts and keys are copied into it,
  // since the row may be gone by the time the dialog is answered.
  auto confirmed = [this](std::string title, std::string message, std::vector<std::string> keys) {
    return [this, title, message, keys] {
      e_.dialogs.confirm({title, message, "Delete", true}, [this, keys](bool yes) {
        if (yes) remove(keys);
      });
    };
  };
  if (r.kind == "station") {
    out.push_back({"Save station", [this] { e_.station.save(); }});
  } else if (r.key == "mech") {
    MenuEntry add{"Add robot"};
    // Each item holds its own copy of the catalog entry, since c ends with the loop.
    for (const CatalogEntry& c : e_.station.catalog()) add.sub.push_back({c.name, [this, c] { e_.station.addRobot(c); }});
    out.push_back(std::move(add));
  } else if (r.kind == "robot") {
    out = robotMenu(identity(key));
  } else if (r.kind == "rtool") {
    out = robotToolMenu(identity(key));
  } else if (r.kind == "link") {
    out = linkMenu(r);
  } else if (r.key == "comp") {
    out = compsMenu();
  } else if (r.key == "wobj") {
    out.push_back({"New from 3 points", [this] { e_.wobj3.start(std::nullopt); }});
  } else if (r.kind == "comp") {
    out = compMenu(key);
    out.push_back({"Delete", confirmed("Delete", "Delete " + r.label + " from the station?", {key})});
  } else if (r.kind == "tgt") {
    out = targetMenu(r);
  } else if (r.kind == "ins") {
    out = insMenu(r);
  } else if (r.kind == "proc") {
    out = procMenu(r);
  } else if (r.key == "wobjs") {
    out = wobjsMenu();
  } else if (r.key == "procs") {
    out = procsMenu();
  } else if (r.key == "tools" || r.kind == "tool") {
    out.push_back({"Tool and TCP settings", [this] {
                     // The current robot is read at the click, so the page belongs to whichever
                     // robot is active then.
                     if (e_.library.currentKey) openPage(*e_.library.currentKey, "Tool and TCP");
                   }});
  } else if (r.kind == "lwobj" || r.kind == "wobj") {
    out = wobjMenu(r);
  }
  // Rename goes to the top, except on the station row, where it follows Save station. Its action
  // is empty, so following it through choose() throws.
  if (renamable(r) && r.kind != "proc" && r.kind != "tgt" && r.kind != "comp") {
    // The studio renames in place; headless callers use rename().
    out.insert(out.begin() + (r.kind == "station" ? 1 : 0), MenuEntry{r.kind == "station" ? "Rename station" : "Rename", {}});
  }
  return out;
}

std::vector<MenuEntry> Browser::groupMenu(const std::string& kind, const std::vector<std::string>& keys) {
  std::vector<MenuEntry> out;
  std::vector<std::string> names;
  // Keys without a row are left out, so there can be fewer names than keys.
  for (const std::string& k : keys)
    if (const BrowserRow* r = row(k)) names.push_back(r->label);
  const std::string n = std::to_string(keys.size());
  // The same ask-then-delete action as in rowMenu, here for all the picked keys at once.
  auto ask = [this, keys](std::string title, std::string message) {
    return [this, keys, title, message] {
      e_.dialogs.confirm({title, message, "Delete", true}, [this, keys](bool yes) {
        if (yes) remove(keys);
      });
    };
  };
  if (kind == "comp") {
    std::vector<int> ids;
    bool allFixed = true, allSeen = true;
    // Only scene objects count for the two switches; a picked standing tool gives no id and does
    // not affect the check marks.
    for (const std::string& k : keys)
      if (SceneObject* o = compOf(k).obj) {
        ids.push_back(o->id);
        allFixed = allFixed && o->fixed;
        allSeen = allSeen && detectable(*o);
      }
    // Both switches set every picked object the same way: on unless all are on already.
    auto each = [this, ids](std::function<void(SceneObject&)> f) {
      // The action keeps ids instead of pointers and finds each object again at the click, so one
      // deleted in between is skipped.
      return [this, ids, f] {
        for (int id : ids)
          if (SceneObject* o = e_.sceneObjs.find(id)) f(*o);
        e_.station.markDirty();
        e_.bus.emit(ev::scene);
      };
    };
    if (!ids.empty()) {
      // With two of three objects fixed, allFixed is false and on is true, so a click fixes the
      // third as well; once all are fixed, the next menu's click frees them. Curves and fixtures
      // are left alone.
      MenuEntry fixed{"Obstacle (fixed)", each([on = !allFixed](SceneObject& o) {
                        if (o.type != "curve" && !o.fixture) o.fixed = on;
                      })};
      fixed.checkable = true;
      fixed.checked = allFixed;
      out.push_back(std::move(fixed));
      MenuEntry seen{DETECTABLE, each([on = !allSeen](SceneObject& o) {
                       if (!o.sv && o.type != "curve") o.detectable = on;
                     })};
      seen.checkable = true;
      seen.checked = allSeen;
      seen.desc = DETECTABLE_DESC;
      out.push_back(std::move(seen));
    }
    // n counts every picked component, standing tools included, because remove() deletes both
    // sorts.
    out.push_back({"Delete " + n + " components", ask("Delete " + n + " components", "Delete " + joinNames(names) + " from the station?")});
  } else if (kind == "tgt") {
    out.push_back({"Add to path", {}, addToPath(names)});
    // Only the first picked target is passed on, as a scope such as "target:p1".
    out.push_back(viewItem("Align orientation\u2026", "align", names.empty() ? "" : "target:" + names.front()));
    out.push_back({"Check reachability", [this, names] { e_.pathTools.checkTargets(names, joinNames(names)); }});
    out.push_back({"Delete " + n + " targets", [this, keys] { remove(keys); }});
  } else if (kind == "proc") {
    // Two lists are kept: paths leaves main out for calls and deletes, while checked keeps it, as
    // an empty name, for reachability and configurations.
    std::vector<std::string> paths;
    for (const std::string& k : keys)
      if (!identity(k).empty()) paths.push_back(identity(k));
    std::vector<std::string> checked;
    for (const std::string& k : keys) checked.push_back(identity(k));
    out.push_back({"Check reachability", [this, checked, names] {
                     e_.paths.guarded([&] { e_.pathTools.checkPaths(checked, joinNames(names) + " can be run"); });
                   }});
    MenuEntry autoConf{"Auto configuration"};
    for (const ConfigMode& m : MODES)
      autoConf.sub.push_back({std::string(m.label), [this, checked, mode = std::string(m.key)] {
                                for (const std::string& p : checked) e_.paths.guarded([&] { e_.configs.autoConfigure(p, mode); });
                              }});
    out.push_back(std::move(autoConf));
    out.push_back({"Insert calls in main", [this, paths] {
                     for (const std::string& p : paths) e_.paths.guarded([&] { e_.paths.insertCall(p); });
                   }});
    // The count comes from paths, not from n: main picked with two others offers "Delete 2 paths".
    // The keys still include main, and remove() skips it.
    out.push_back({"Delete " + std::to_string(paths.size()) + " paths", ask("Delete " + std::to_string(paths.size()) + " paths",
                                                                            "Delete " + joinNames(paths) + " and their calls?")});
  } else if (kind == "robot") {
    out.push_back({"Visible", [this, keys] {
                     // Flips each robot separately, so one hidden and one shown robot trade
                     // places.
                     for (const std::string& k : keys)
                       if (LibraryEntry* en = e_.library.entry(identity(k))) en->hidden = !en->hidden;
                     e_.bus.emit(ev::station);
                   }});
    out.push_back({"Jump home", [this, keys] {
                     for (const std::string& k : keys) {
                       LibraryEntry* en = e_.library.entry(identity(k));
                       // An entry without a robot instance has no joints to set and is skipped.
                       if (!en || !en->rb) continue;
                       // The controller's robot goes home through pathTools; the others just have
                       // their joint values set to their home pose.
                       if (en->rb.get() == e_.ctl.rb)
                         e_.paths.guarded([this] { e_.pathTools.jumpHome(); });
                       else
                         en->rb->q = en->rb->home;
                     }
                     e_.bus.emit(ev::station);
                   }});
    out.push_back({"Set current pose as home", [this, keys] {
                     for (const std::string& k : keys)
                       if (LibraryEntry* en = e_.library.entry(identity(k))) e_.station.setHome(*en);
                   }});
    const std::string robots = n + " robots";
    out.push_back({"Remove " + robots + " from the station", [this, keys, robots, names] {
                     // Robots have their own dialog and action, because remove() does not handle
                     // their kind.
                     e_.dialogs.confirm({"Remove " + robots, "Remove " + joinNames(names) + " from the station?", "Remove", true},
                                        [this, keys](bool yes) {
                                          if (!yes) return;
                                          for (const std::string& k : keys) e_.station.removeRobot(identity(k), true);
                                          multi.clear();
                                          sel.clear();
                                        });
                   }});
  } else if (kind == "wobj" || kind == "lwobj") {
    std::vector<std::string> wobjs, held;
    int taught = 0;
    for (const std::string& k : keys)
      if (e_.frames.byName(identity(k))) wobjs.push_back(identity(k));
    // Collects the targets of the picked work objects, so the reachability item appears only when
    // there is at least one.
    for (const Target& t : e_.program.targets)
      if (std::any_of(wobjs.begin(), wobjs.end(), [&t](const std::string& w) { return sameName(w, t.wobj); })) held.push_back(t.name);
    // targetsIn may be unset, and each work object then counts as 0, which gives the plain
    // question without the warning.
    for (const std::string& w : wobjs) taught += e_.frames.targetsIn ? e_.frames.targetsIn(w) : 0;
    if (!held.empty())
      out.push_back({"Check reachability of their targets", [this, held, wobjs] { e_.pathTools.checkTargets(held, joinNames(wobjs)); }});
    if (!wobjs.empty()) {
      const std::string count = std::to_string(wobjs.size());
      // A total of 1 reads "1 target is taught in them", 3 reads "3 targets are taught in them".
      const std::string message = taught > 0 ? std::to_string(taught) + (taught == 1 ? " target is" : " targets are") +
                                                   " taught in them. Delete " + joinNames(wobjs) +
                                                   " anyway? Their targets will be resolved in wobj0."
                                             : "Delete " + joinNames(wobjs) + "?";
      out.push_back({"Delete " + count + " work objects", [this, count, message, wobjs] {
                       e_.dialogs.confirm({"Delete " + count + " work objects", message, "Delete", true}, [this, wobjs](bool yes) {
                         if (!yes) return;
                         // Each name is looked up again after the previous erase, because erasing
                         // shifts the later positions: with entry 1 gone, entry 2 becomes 1. The
                         // pointer's distance from the start of the list is the index to erase.
                         for (const std::string& w : wobjs)
                           if (const WorkObject* u = e_.frames.byName(w)) e_.frames.erase(static_cast<size_t>(u - e_.frames.user.data()));
                         multi.clear();
                         sel.clear();
                         e_.station.markDirty();
                         e_.bus.emit(ev::wobj3);
                       });
                     }});
    }
  } else if (kind == "link") {
    out.push_back({"Visible", [this, keys] {
                     // Hidden together, unless all of them are hidden already: then shown together.
                     std::vector<std::pair<RobotInstance*, std::string>> links;
                     bool allHidden = true;
                     for (const std::string& k : keys) {
                       const std::string id = identity(k);
                       // "r1|base" splits into the robot "r1" and the link "base"; a key without a
                       // bar is skipped.
                       const size_t bar = id.find('|');
                       LibraryEntry* en = e_.library.entry(id.substr(0, bar));
                       if (!en || !en->rb || bar == std::string::npos) continue;
                       links.emplace_back(en->rb.get(), id.substr(bar + 1));
                       // One visible link is enough to make this false. So with two of three
                       // hidden, a click hides the third, and the next click shows all three.
                       allHidden = allHidden && en->rb->hidden.count(links.back().second);
                     }
                     for (auto& link : links) {
                       if (allHidden)
                         link.first->hidden.erase(link.second);
                       else
                         link.first->hidden.insert(link.second);
                     }
                     e_.station.markDirty();
                     e_.bus.emit(ev::station);
                   }});
  } else if (kind == "rtool") {
    std::vector<std::string> holding;
    // Keeps only the robots that hold a tool now, so the detach item never lists one with nothing
    // to take off.
    for (const std::string& k : keys)
      if (LibraryEntry* en = e_.library.entry(identity(k)); en && en->rb && e_.endEffector.tool(*en->rb)) holding.push_back(en->key);
    if (holding.empty())
      out.push_back({"No imported tool to detach", {}, {}, true});
    else
      out.push_back({"Detach (leave them in the station)", [this, holding] {
                       // Entries are looked up again by key at the click, so a robot removed since
                       // the menu was built is passed over.
                       for (const std::string& k : holding)
                         if (LibraryEntry* en = e_.library.entry(k)) e_.looseTools.detach(*en);
                     }});
  }
  return out;
}

}  // namespace vantor
