/*
 * Keeps the edit history as whole snapshots of the station, stored as JSON text and compared as
 * text. Bus events mostly just set a due time; tick, which has to be called regularly, then runs
 * check, and settle turns a difference from cur into a step on past. Undo and redo both go through
 * step, which moves snapshots between past and future and has apply write one back into the live
 * objects. Three fields steer the recording: busy stops it while apply works, sid ties the history
 * to one station, and sim marks changes made by a running program.
 */
#include "engine/station/undo.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/bus_events.h"
#include "engine/core/json_fields.h"
#include "engine/scene/scene_object_json.h"
#include "engine/station/station_context.h"
#include "engine/station/work_object_record.h"

namespace vantor {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// The station's robots: the entries that are built (a built-in robot only offered is none).
template <class Library, class F>
void eachRobot(Library& lib, F&& f) {
  std::size_t i = 0;
  // The index counts built robots only: with entries built, unbuilt, built the callback sees 0 and
  // 1. snapshot and apply both number robots this way, so position i in the stored arrays means
  // the same robot.
  for (auto& en : lib.entries)
    if (en.rb) f(en, i++);
}

// One field of a stored program record; null when it has none.
ordered_json progField(const json* prog, const char* key) {
  return prog && prog->is_object() && prog->contains(key) ? ordered_json((*prog)[key]) : ordered_json(nullptr);
}

ordered_json poseJson(const Pose& p) { return {{"xyz", record::vecJson(p.xyz)}, {"rpy", record::vecJson(p.rpy)}}; }

// apply compares a stored tool with this output to decide whether the tool needs any change, so a
// field missing here is neither recorded nor put back. The tool's id is left out and goes into the
// snapshot's k instead.
ordered_json toolJson(const Tool& t) {
  ordered_json j;
  j["name"] = t.name;
  j["loose"] = t.loose ? poseJson(*t.loose) : ordered_json(nullptr);
  j["tcp"] = poseJson(t.tcp);
  j["offW"] = record::vecJson(t.offW);
  j["offRef"] = t.offRef;
  j["pick"] = t.pick ? ordered_json(record::vecJson(*t.pick)) : ordered_json(nullptr);
  j["color"] = t.color;
  j["size"] = t.size;
  j["mass"] = t.mass;
  j["unit"] = t.unit;
  j["useColors"] = t.useColors;
  return j;
}

std::string stationSid(const Station& st) {
  const double c = st.created;
  // An id "a" created at 12.6 gives "a|13". The bar is there even without an id, so the result is
  // never empty and an empty sid can stand for no station. A time that is not finite cannot be
  // rounded and counts as 0.
  return st.id.value_or("") + "|" + (std::isfinite(c) ? std::to_string(static_cast<long long>(std::llround(c))) : "0");
}

}  // namespace

Undo::Undo(StationContext& e) : e_(e) {
  for (std::string_view event : {ev::scene, ev::programTargets, ev::programText, ev::wobj3, ev::selectObject})
    subs_.emplace_back(e_.bus.on(event, [this] { schedule(settleMs); }));
  subs_.emplace_back(e_.bus.on(ev::station, [this] {
    // Another station (new, opened, saved as) starts its history from its very first state, before
    // any edit of it can slip into that state.
    if (e_.station.open && !e_.station.loading && !busy && stationSid(e_.station) != sid) check(true);
    schedule(settleMs);
  }));
  subs_.emplace_back(e_.bus.on(ev::programTyped, [this] {
    // settle also reads this time and holds back until typing has been quiet for typingQuietMs, so
    // a burst of typing becomes one step.
    lastType = e_.clock.nowMs();
    schedule(typedMs);
  }));
  subs_.emplace_back(e_.bus.on(ev::programState, [this] { programState(); }));
}

// A later call replaces the earlier due time: with ms at 200, events at 1000 and 1100 leave it at
// 1300. A run of quick changes is therefore looked at once, after the last of them.
void Undo::schedule(double ms) { dueAt_ = e_.clock.nowMs() + ms; }

void Undo::pointerUp() {
  down = false;
  schedule(settleMs);
}

void Undo::tick() {
  const double now = e_.clock.nowMs();
  if (!lastEvery_) lastEvery_ = now;
  const bool due = dueAt_ && now >= *dueAt_;
  // The periodic check finds changes that no event announced. It also tries again after a due
  // check that settle turned down, since the due time is cleared either way.
  const bool every = now - *lastEvery_ >= everyMs;
  if (due) dueAt_.reset();
  if (every) lastEvery_ = now;
  if (due || every) check(false);
}

// Builds two texts. s holds the values that apply can write back. k holds the station's make-up as
// robot keys, tool ids and end effector modes, for example "r1|r2#1,4#m1,m2"; apply cannot add or
// remove robots or tools, so settle drops the history when k changes.
UndoSnapshot Undo::snapshot() const {
  ordered_json progs = ordered_json::array(), robots = ordered_json::array();
  std::string keys, modes;
  eachRobot(e_.library, [&](const LibraryEntry& en, std::size_t i) {
    const RobotInstance& rb = *en.rb;
    // The current robot's program is live in e_.program, so it is read from there and not from the
    // entry's record. A robot without a program still adds a null, which keeps the positions in
    // line.
    if (e_.library.currentKey == en.key) {
      progs.push_back({{"text", e_.program.text}, {"targets", targetsJson(e_.program.targets)}, {"loop", e_.program.loop}});
    } else if (en.prog) {
      const json* p = &*en.prog;
      progs.push_back({{"text", progField(p, "text")}, {"targets", progField(p, "targets")}, {"loop", progField(p, "loop")}});
    } else {
      progs.push_back(nullptr);
    }
    robots.push_back({{"name", en.name}, {"hidden", en.hidden}, {"placement", poseJson(rb.placement)}, {"home", rb.home}});
    keys += (i ? "|" : "") + en.key;
    modes += (i ? "," : "") + EndEffector::mode(rb);
  });

  ordered_json scene = ordered_json::array();
  for (const auto& o : e_.sceneObjs.list) {
    // Spawned objects are not recorded, so applyScene, which rebuilds the list from the snapshot,
    // drops them.
    if (o->spawned) continue;
    ordered_json r = Station::plain(*o);
    // Where a carried part is while it is carried is no edit.
    if (o.get() == e_.sceneObjs.held) {
      r.erase("xyz");
      r.erase("rpy");
    }
    scene.push_back(std::move(r));
  }
  ordered_json frames = ordered_json::array();
  for (const WorkObject& u : e_.frames.user) frames.push_back(workObjectJson(u));
  ordered_json tools = ordered_json::array();
  std::string ids;
  for (const Tool& t : e_.endEffector.tools) {
    tools.push_back(toolJson(t));
    ids += (ids.empty() ? "" : ",") + std::to_string(t.id);
  }

  ordered_json s;
  s["progs"] = std::move(progs);
  s["robots"] = std::move(robots);
  s["scene"] = std::move(scene);
  s["frames"] = std::move(frames);
  s["tools"] = std::move(tools);
  return {s.dump(), keys + "#" + ids + "#" + modes};
}

// The order of the tests matters: a closed station clears the history, loading or applying leaves
// it alone, another station starts it anew, and a running program only sets sim. What gets past
// them all goes to settle.
void Undo::check(bool force) {
  if (!e_.station.open) {
    // A closed station's history goes with it: opened again, it starts afresh.
    if (!sid.empty()) {
      sid.clear();
      past.clear();
      future.clear();
      cur.reset();
      sim = false;
      changed();
    }
    return;
  }
  if (e_.station.loading || busy) return;
  const std::string id = stationSid(e_.station);
  if (id != sid) {
    sid = id;
    reset();
    return;
  }
  // What a running program moves is no edit. A paused one took the present state when it paused
  // (programState), so edits made while it is paused are steps like any other.
  if (e_.exec.state == RunState::running) {
    sim = true;
    return;
  }
  settle(force);
}

void Undo::settle(bool force) {
  // force skips only these waits for the pointer and the keyboard; the comparisons below still
  // decide whether there is a step.
  if (!force && (down || (lastType && e_.clock.nowMs() - *lastType < typingQuietMs))) return;
  UndoSnapshot snap = snapshot();
  if (!cur) {
    cur = std::move(snap);
    return;
  }
  if (snap.s == cur->s && snap.k == cur->k) return;
  // The first difference after a run comes from the program's motion, so it becomes the present
  // state without a step.
  if (sim) {
    sim = false;
    cur = std::move(snap);
    return;
  }
  if (snap.k != cur->k) {
    past.clear();
    future.clear();
    cur = std::move(snap);
    changed();
    return;
  }
  // past receives the state before the edit. After an edit from A to B it ends with A and cur is
  // B; undo then moves B to future and makes A current. An edit clears future, because its
  // snapshots no longer follow from the present state.
  past.push_back(std::move(*cur));
  // Drops the oldest steps beyond the limit: four entries with a max of 3 lose the first.
  if (past.size() > max) past.erase(past.begin(), past.begin() + static_cast<std::ptrdiff_t>(past.size() - max));
  future.clear();
  cur = std::move(snap);
  changed();
}

void Undo::programState() {
  const RunState was = seen_;
  // Noted before the guards, so the next call compares with the true previous state even when this
  // one returns early. On leaving a pause, settle is called directly, because check would stop at
  // a running program.
  seen_ = e_.exec.state;
  if (!e_.station.open || e_.station.loading || busy || stationSid(e_.station) != sid) return;
  if (seen_ == RunState::paused && was != RunState::paused) {
    // The program's own motion up to here is no edit: the present state is taken without a step.
    cur = snapshot();
    sim = false;
  } else if (was == RunState::paused && seen_ != RunState::paused) {
    // An edit made during the pause and still settling becomes its step before the program goes on.
    settle(true);
  }
}

void Undo::reset() {
  past.clear();
  future.clear();
  sim = false;
  cur.reset();
  if (e_.station.open) cur = snapshot();
  changed();
}

void Undo::changed() {
  if (ui) ui();
}

void Undo::undo() { step(true); }
void Undo::redo() { step(false); }

void Undo::step(bool back) {
  // Records a pending edit first, without waiting, so undo takes back exactly that edit. For redo,
  // such an edit clears future and nothing is left to redo.
  check(true);
  std::vector<UndoSnapshot>& from = back ? past : future;
  std::vector<UndoSnapshot>& to = back ? future : past;
  if (from.empty()) {
    e_.toast.show(back ? "Nothing to undo" : "Nothing to redo");
    return;
  }
  if (e_.exec.state != RunState::stopped) {
    e_.toast.show("Stop the program first", "warn");
    return;
  }
  UndoSnapshot snap = std::move(from.back());
  from.pop_back();
  // The description compares the present state with the target, so it has to be made before cur is
  // moved away.
  const std::string d = what(cur ? &*cur : nullptr, &snap);
  if (cur) to.push_back(std::move(*cur));
  try {
    apply(snap);
  } catch (const std::exception& ex) {
    e_.toast.show(ex.what(), "error");
  }
  // Reads the live state again instead of keeping snap, because the two can differ, for instance
  // in the pose of a carried part. Otherwise the next check would take that difference for an
  // edit.
  cur = snapshot();
  changed();
  e_.toast.show(std::string(back ? "Undone" : "Redone") + ": " + d, "ok");
}

// Names the parts in which two snapshots differ: new targets and new program text give "targets,
// program". A difference with no name of its own, such as loop alone, gives "change", as does text
// that does not parse.
std::string Undo::what(const UndoSnapshot* a, const UndoSnapshot* b) {
  if (!a || !b) return "change";
  json x = json::parse(a->s, nullptr, false), y = json::parse(b->s, nullptr, false);
  if (!x.is_object() || !y.is_object()) return "change";
  std::vector<std::string> named;
  const json &px = x["progs"], &py = y["progs"];
  if (px != py) {
    bool targets = false, text = false;
    const std::size_t n = std::max(px.size(), py.size());
    for (std::size_t i = 0; i < n; ++i) {
      const json none;
      // A robot without a program counts as null here, so gaining one shows up as a difference in
      // its fields.
      const json& p = i < px.size() && px[i].is_object() ? px[i] : none;
      const json& q = i < py.size() && py[i].is_object() ? py[i] : none;
      auto part = [](const json& j, const char* key) { return j.is_object() && j.contains(key) ? j[key] : json(); };
      targets = targets || part(p, "targets") != part(q, "targets");
      text = text || part(p, "text") != part(q, "text");
    }
    if (targets) named.push_back("targets");
    if (text) named.push_back("program");
  }
  if (x["scene"] != y["scene"]) named.push_back("objects");
  if (x["frames"] != y["frames"]) named.push_back("work objects");
  if (x["robots"] != y["robots"]) named.push_back("robot settings");
  if (x["tools"] != y["tools"]) named.push_back("tools");
  if (named.empty()) return "change";
  std::string out;
  for (const std::string& w : named) out += (out.empty() ? "" : ", ") + w;
  return out;
}

std::string Undo::undoTip() const {
  return past.empty() ? "Nothing to undo" : "Undo " + what(cur ? &*cur : nullptr, &past.back()) + " (Ctrl+Z)";
}

std::string Undo::redoTip() const {
  return future.empty() ? "Nothing to redo" : "Redo " + what(cur ? &*cur : nullptr, &future.back()) + " (Ctrl+Y)";
}

// ---- putting a snapshot back ----

void Undo::apply(const UndoSnapshot& snap) {
  const ordered_json s = ordered_json::parse(snap.s);
  // Clears the flag when the block ends, also when an exception leaves it; a flag left set would
  // stop all recording.
  struct Busy {
    bool& b;
    explicit Busy(bool& flag) : b(flag) { b = true; }
    ~Busy() { b = false; }
  };
  {
    Busy guard(busy);
    const ordered_json& robots = s["robots"];
    const ordered_json& progs = s["progs"];
    eachRobot(e_.library, [&](LibraryEntry& en, std::size_t i) {
      RobotInstance& rb = *en.rb;
      if (i < robots.size() && robots[i].is_object()) {
        const ordered_json& r = robots[i];
        en.name = r["name"].get<std::string>();
        en.hidden = r["hidden"].get<bool>();
        rb.placement.xyz = record::vec(r["placement"]["xyz"], "placement.xyz");
        rb.placement.rpy = record::vec(r["placement"]["rpy"], "placement.rpy");
        rb.applyPlacement();
        const std::vector<double> home = r["home"].get<std::vector<double>>();
        // A stored home of another length is passed over. One that fits is also written by name
        // into cfg.home, so both copies agree.
        if (home.size() == static_cast<std::size_t>(rb.kin->n)) {
          rb.home = home;
          for (std::size_t d = 0; d < rb.kin->dofs.size() && d < home.size(); ++d) rb.cfg.home[rb.kin->dofs[d].name] = home[d];
        }
      }
      if (i < progs.size() && progs[i].is_object()) {
        const ordered_json& p = progs[i];
        if (e_.library.currentKey == en.key) {
          e_.program.text = p["text"].is_string() ? p["text"].get<std::string>() : std::string();
          e_.program.targets = targetsFromJson(p["targets"]);
          e_.program.loop = p["loop"].is_boolean() && p["loop"].get<bool>();
        } else {
          if (!en.prog || !en.prog->is_object()) en.prog = json::object();
          for (const char* key : {"text", "targets", "loop"}) (*en.prog)[key] = json(p[key]);
        }
      }
    });

    std::vector<WorkObject> frames;
    // The new list is built in full before it replaces the old one, so a record that throws leaves
    // the present frames untouched.
    for (const auto& f : s["frames"]) frames.push_back(workObjectFrom(json(f)));
    e_.frames.user = std::move(frames);
    const std::string& jog = e_.frames.active;
    if (jog.starts_with("user:")) {
      const std::string n = jog.substr(5);
      // At most nine digits are let through, so stoul cannot overflow. With two frames left,
      // "user:2" points past the end (2 >= 2) and the active frame falls back to "world"; "user:1"
      // stays.
      const bool digits = !n.empty() && n.size() < 10 && n.find_first_not_of("0123456789") == std::string::npos;
      if (!digits || std::stoul(n) >= e_.frames.user.size()) e_.frames.active = "world";
    }

    applyScene(s["scene"]);

    const ordered_json& tools = s["tools"];
    std::size_t i = 0;
    // Tools are matched by position. That works because a change of the tool ids changes k and
    // ends the history.
    for (Tool& t : e_.endEffector.tools) {
      if (i >= tools.size()) break;
      const ordered_json& stored = tools[i++];
      // An unchanged tool is skipped, which also spares its holder a refresh.
      if (stored == toolJson(t)) continue;
      json fields = json(stored);
      // An unset offset is the tool's default.
      for (const char* key : {"offW", "offRef"})
        if (fields.contains(key) && fields[key].is_null()) fields.erase(key);
      applyToolFields(t, fields);
      if (RobotInstance* holder = e_.endEffector.holder(t)) e_.endEffector.refresh(*holder);
    }

    if (RobotInstance* rb = e_.library.active()) e_.safety.build(*rb);
  }

  // Runs after the guard has gone, so the events below schedule a check as usual. By then step has
  // set cur to the restored state, and the check finds nothing to record.
  e_.station.markDirty();
  if (e_.robotOps.refreshSelector) e_.robotOps.refreshSelector();
  for (std::string_view event : {ev::scene, ev::programTargets, ev::programText, ev::station, ev::viewChanged})
    e_.bus.emit(event);
  if (e_.station.shell.refresh) e_.station.shell.refresh();
}

void Undo::applyScene(const ordered_json& scene) {
  SceneObjs& objs = e_.sceneObjs;
  // The selection is remembered by id, because the objects are built anew and the old pointer
  // would not survive.
  const std::optional<int> selId = objs.sel ? std::optional<int>(objs.sel->id) : std::nullopt;
  SceneObject* held = objs.held;
  if (held) {
    const bool kept = std::any_of(scene.begin(), scene.end(), [&](const ordered_json& r) {
      return r.value("id", 0) == held->id;
    });
    // A held part the snapshot does not have goes the usual way, out of the hand.
    if (!kept) {
      objs.remove(*held);
      held = nullptr;
    }
  }
  // old keeps the previous objects alive until the function ends, so held stays valid while the
  // list is rebuilt.
  std::vector<std::unique_ptr<SceneObject>> old = std::move(objs.list);
  objs.list.clear();
  objs.sel = nullptr;
  for (const ordered_json& r : scene) {
    if (held && r.value("id", 0) == held->id) {
      // The carried part stays the same object, in the hand where it is.
      auto it = std::find_if(old.begin(), old.end(), [&](const auto& p) { return p.get() == held; });
      json fields = json(r);
      // The snapshot may hold a pose from before the part was picked up; applying it would pull
      // the part out of the hand.
      fields.erase("xyz");
      fields.erase("rpy");
      applyJson(*held, fields);
      // Moving the owning pointer does not move the object, so objs.held still points to it.
      objs.list.push_back(std::move(*it));
      continue;
    }
    objs.add(fromJson(json(r)));
  }
  if (selId) objs.sel = objs.find(*selId);
}

}  // namespace vantor
