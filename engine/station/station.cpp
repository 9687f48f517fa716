/*
 * Keeps the open station's identity and unsaved state, and converts between the live engine
 * objects and a stored JSON document. serialize gathers robots, tools, scene, frames and settings,
 * and writeStation sends the result to the store with a meta beside it. The way back runs through
 * load, check, loadData, buildAll and install, so robots are built before reset clears the old
 * content. The loading flag is up during such replacements, so events raised meanwhile don't count
 * as edits. Store, dialog and build steps continue in callbacks that capture this, so the Station
 * must outlive them.
 */
#include "engine/station/station.h"

#include <chrono>
#include <iterator>

#include "engine/core/bus_events.h"
#include "engine/core/download.h"
#include "engine/core/error.h"
#include "engine/core/host_client.h"
#include "engine/scene/scene_object_json.h"
#include "engine/station/file_set_pack.h"
#include "engine/core/json_fields.h"
#include "engine/program/path_text.h"
#include "engine/station/station_context.h"
#include "engine/station/station_id.h"
#include "engine/station/station_tools.h"
#include "engine/station/work_object_record.h"

namespace vantor {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

double wallMs() {
  // A double holds whole milliseconds exactly up to 2^53, so the later casts to int64_t lose
  // nothing.
  return static_cast<double>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

Station::Station(StationContext& e) : e_(e), random_(std::random_device{}()) {
  // These events count as edits, and edits_ keeps what bus.on returns for each. A new kind of
  // change that serialize writes needs its event here or a direct call of markDirty, or the
  // station goes on looking saved.
  for (std::string_view event : {ev::scene, ev::programText, ev::programTyped, ev::programTargets, ev::robotTool,
                                 ev::objectMoved, ev::wobj3})
    edits_.emplace_back(e_.bus.on(event, [this] { markDirty(); }));
}

std::string Station::newId() { return newStationId(wallMs(), random_); }

void Station::title() {
  // Nothing watches name, open or dirty, so code that changes them calls this afterwards. The host
  // is sent open && dirty: a closed station reports no unsaved changes whatever dirty holds.
  const std::string t = open ? name + (dirty ? " *" : "") + " — Vantor" : "Vantor";
  if (shell.title) shell.title(t);
  if (e_.stations.host) e_.stations.host->call("set_dirty", {{"dirty", open && dirty}}, [](HostAnswer) {});
}

void Station::markDirty() {
  // The test of dirty makes only the first edit after a save update the title and emit
  // ev::station, not each event of a long drag.
  if (!open || loading || dirty) return;
  dirty = true;
  title();
  e_.bus.emit(ev::station);
}

void Station::confirmDiscard(std::function<void(bool)> then) {
  // With nothing to lose, then(true) runs before this function returns. Otherwise the dialog
  // receives then and passes on the answer, where true means the changes may go.
  if (!open || !dirty) return then(true);
  e_.dialogs.confirm({"Unsaved changes", inQuotes(name) + " has unsaved changes. Discard them?", "Discard changes", true},
                     std::move(then));
}

// ---- the documents ----

ordered_json Station::plain(const SceneObject& o) {
  // nlohmann::json sorts its keys while the station document is an ordered_json, so the members
  // are copied over one by one.
  const json j = toJson(o);
  ordered_json out = ordered_json::object();
  for (const auto& item : j.items()) out[item.key()] = item.value();
  return out;
}

ordered_json Station::serialize() {
  LibraryEntry* current = e_.library.current();
  // The current robot's program lives in the program slot while it is edited. It has to be copied
  // into the library entry before the loop below writes each entry's prog, or the latest edits
  // would be missing from the document.
  if (current && current->rb && e_.programSlot.save) current->prog = e_.programSlot.save();

  ordered_json robots = ordered_json::array(), sets = ordered_json::array();
  std::map<const FileSet*, size_t> packed;
  size_t active = 0;
  for (const LibraryEntry& en : e_.library.entries) {
    // A built-in robot offered but never built is not one of the station's robots.
    if (!en.rb || !en.rb->source) continue;
    const RobotInstance& rb = *en.rb;
    const RobotSource& src = *rb.source;
    ordered_json source;
    if (src.kind == RobotSource::Kind::builtin) {
      source = {{"kind", "builtin"}, {"id", src.id}};
    } else {
      // Without its files such a robot could not be built again from the document, so it is left
      // out.
      if (!src.files) continue;
      // Robots that share one file set share one packed copy. The first robot of a set gets the
      // index sets.size() and adds the pack; a second one with the same pointer finds that index,
      // say 0, and adds nothing.
      auto [at, added] = packed.try_emplace(src.files.get(), sets.size());
      if (added) sets.push_back(packFileSet(*src.files));
      ordered_json args = ordered_json::object();
      for (const auto& [k, v] : src.args) args[k] = v;
      source = {{"kind", "files"}, {"set", at->second}, {"mainPath", src.mainPath}, {"args", args}};
    }
    // active is a position among the robots written, not among the library entries, so it is taken
    // before push_back. With one unbuilt entry ahead of two built ones, the last being current, it
    // is 1 and not 2.
    if (e_.library.currentKey == en.key) active = robots.size();
    ordered_json r;
    r["key"] = en.key;
    r["name"] = en.name;
    r["source"] = std::move(source);
    r["placement"] = {{"xyz", record::vecJson(rb.placement.xyz)}, {"rpy", record::vecJson(rb.placement.rpy)}};
    r["q"] = rb.q;
    r["home"] = rb.home;
    // With a tool or the pointer fitted, the robot's own tool is the one held for its gripper.
    r["tool"] = toolJson(rb.ee ? rb.ee->tool : rb.tool);
    r["ee"] = eeJson(e_.endEffector, rb);
    r["prog"] = en.prog ? ordered_json(*en.prog) : ordered_json(nullptr);
    r["hidden"] = en.hidden;
    // Fields that came with the record and are carried along go back in, but never over a key
    // written above.
    for (const auto& item : en.carried.items())
      if (!r.contains(item.key())) r[item.key()] = item.value();
    robots.push_back(std::move(r));
  }

  ordered_json tools = ordered_json::array();
  for (const Tool& t : e_.endEffector.tools) tools.push_back(stationToolJson(t));
  ordered_json scene = ordered_json::array();
  // Spawned objects are not part of the document, so they don't return when the station is opened
  // again.
  for (const auto& o : e_.sceneObjs.list)
    if (!o->spawned) scene.push_back(plain(*o));
  ordered_json frames = ordered_json::array();
  for (const WorkObject& u : e_.frames.user) frames.push_back(workObjectJson(u));

  // The live view wins. Without a shell hook the values of the last installed document are written
  // back, so that saving without a view doesn't lose them. A camera that is still null is left out
  // of the document further down.
  ordered_json camera = shell.camera ? shell.camera() : ordered_json(camera_.value_or(json(nullptr)));
  ordered_json display = ordered_json::object();
  if (shell.display)
    display = shell.display();
  else
    for (const auto& item : display_.items()) display[item.key()] = item.value();
  if (!display.contains("targetSize")) display["targetSize"] = 0;

  ordered_json doc;
  doc["format"] = kStationFormat;
  doc["version"] = 1;
  doc["name"] = name;
  doc["robots"] = std::move(robots);
  doc["fileSets"] = std::move(sets);
  doc["active"] = active;
  doc["tools"] = std::move(tools);
  doc["scene"] = std::move(scene);
  doc["frames"] = std::move(frames);
  if (!camera.is_null()) doc["camera"] = std::move(camera);
  doc["safety"] = {{"selfCollision", e_.safety.selfCollision},
                   {"sceneCollision", e_.safety.sceneCollision},
                   {"speedCheck", e_.safety.speedCheck}};
  doc["display"] = std::move(display);
  doc["activeFrame"] = e_.frames.active;
  // Top-level fields kept by install return to the document here, after all known keys are set, so
  // an old carried value can't replace a current one.
  for (const auto& item : carried_.items())
    if (!doc.contains(item.key())) doc[item.key()] = item.value();
  return doc;
}

std::optional<std::string> Station::thumb(const std::optional<std::string>& old) const {
  if (shell.thumb) {
    // A failing picture must not stop a save or an export, so an exception counts the same as no
    // picture and the old one is kept.
    try {
      if (std::optional<std::string> made = shell.thumb()) return made;
    } catch (const std::exception&) {
    }
  }
  return old;
}

ordered_json Station::meta(const std::optional<std::string>& picture) const {
  ordered_json robots = ordered_json::array();
  for (const LibraryEntry& en : e_.library.entries)
    if (en.rb && en.rb->source) robots.push_back(en.name);
  const double now = wallMs();
  // Whole milliseconds, as the start page compares and shows them.
  return {{"name", name},
          {"created", static_cast<int64_t>(created > 0 ? created : now)},
          {"modified", static_cast<int64_t>(now)},
          {"robots", std::move(robots)},
          {"thumb", picture ? ordered_json(*picture) : ordered_json(nullptr)},
          {"desc", desc},
          {"app", appName}};
}

// ---- save ----

void Station::save(StationDone done) {
  // Saving with no station open counts as done without an error, so a caller that chains on done
  // still goes on.
  if (!open) {
    if (done) done(std::nullopt);
    return;
  }
  // The id is given at the first save and then kept, so later saves write to the same store entry.
  if (!id) id = newId();
  writeStation(*id, std::move(done));
}

void Station::writeStation(const std::string& storeId, StationDone done) {
  std::string data;
  ordered_json m;
  try {
    // Document and meta are complete before the store is called. If building them throws, nothing
    // is written, and the message goes out by the same toast and done as a failed write.
    data = serialize().dump();
    // A view that cannot picture the station now (another document tab is shown) keeps the last
    // picture rather than erasing it.
    const std::optional<std::string> picture = thumb(lastThumb);
    m = meta(picture);
  } catch (const std::exception& ex) {
    return toastSaveResult(std::string(ex.what()), std::move(done));
  }
  std::optional<std::string> picture = m["thumb"].is_string() ? std::optional<std::string>(m["thumb"]) : std::nullopt;
  e_.stations.write(storeId, json(m), std::move(data), [this, storeId, picture, done = std::move(done)](StoreResult r) {
    // By the time the store answers, another station may be open or saveAsNamed may have given a
    // new id. dirty and lastThumb then belong to something else, so they change only when the id
    // still matches. The message and done follow in both cases.
    if (r.ok() && id == storeId) {
      dirty = false;
      lastThumb = picture;
      title();
      e_.bus.emit(ev::station);
    }
    toastSaveResult(r.error, done);
  });
}

void Station::toastSaveResult(const std::optional<std::string>& error, StationDone done) {
  if (error)
    e_.toast.show("Could not save the station: " + *error, "error");
  else
    e_.toast.show("Saved " + inQuotes(name), "ok");
  if (done) done(error);
}

void Station::saveAs(StationDone done) {
  if (!open) return;
  e_.dialogs.ask({"Save the station as", name + " copy", "Save"},
                 [this, done = std::move(done)](std::optional<std::string> answer) {
                   if (!answer) return;
                   saveAsNamed(*answer, done);
                 });
}

void Station::saveAsNamed(const std::string& newName, StationDone done) {
  if (!open) return done ? done(std::string("no station is open")) : void();
  // A name of blanks only keeps the present name.
  if (std::string t = trimmed(newName); !t.empty()) name = std::move(t);
  // The new id makes save write a separate store entry and leaves the one under the former id as
  // it is. It must be set before save, which would otherwise reuse the old id.
  id = newId();
  created = wallMs();
  title();
  save(std::move(done));
}

void Station::adopt(const std::string& stationName) {
  std::vector<LibraryEntry>& list = e_.library.entries;
  // Makes a station out of what is already loaded instead of clearing it. Library entries that
  // were offered but never built are dropped, since they are not robots of the station.
  std::erase_if(list, [](const LibraryEntry& en) { return !en.rb; });
  // With no id the first save creates a new store entry, and dirty is set below because nothing of
  // this station is stored yet.
  id.reset();
  name = stationName;
  created = wallMs();
  desc.clear();
  lastThumb.reset();
  open = true;
  dirty = true;
  if (e_.robotOps.refreshSelector) e_.robotOps.refreshSelector();
  title();
  e_.bus.emit(ev::station);
}

void Station::adoptUnlessOpen() {
  if (!open) adopt("Untitled station");
}

// ---- reset ----

void Station::reset() {
  // Clears the content only: id, name, open and dirty stay as they are and are set by the callers,
  // which also hold loading up around this call. The program is stopped first, while the robots it
  // runs on still exist.
  if (e_.programSlot.stop) e_.programSlot.stop();
  // The views let go first: a gizmo drag or a hover may still point at an object about to go.
  if (shell.cleared) shell.cleared();
  e_.fleet.resetStation();
  // Nothing may point at the robots that leave: the controller lets go first.
  e_.ctl.attach(nullptr);
  // Whatever shows the selected object (properties, the tree, the structure editor's link) hears
  // that it is gone before the object itself goes.
  if (e_.sceneObjs.sel) e_.sceneObjs.select(nullptr);
  e_.sceneObjs.clear();
  e_.library.currentKey.reset();
  e_.library.entries.clear();
  imported.clear();
  e_.looseTools.selId.reset();
  e_.endEffector.tools.clear();
  carried_ = ordered_json::object();
  e_.frames.user.clear();
  // An active frame such as "user:2" would point into the list just emptied, while "world" needs
  // no user frame.
  e_.frames.active = "world";
  display_["targetSize"] = 0;
  if (shell.setDisplay) shell.setDisplay({{"targetSize", 0}});
}

void Station::detachAll() {
  // Puts the engine in the state of having no active robot: no current key, no robot in the
  // controller, no collision hits and an empty program slot. It is used for a new station without
  // a robot, a loaded one without robots, and on close.
  if (e_.programSlot.stop) e_.programSlot.stop();
  e_.library.currentKey.reset();
  e_.ctl.attach(nullptr);
  e_.safety.hits.clear();
  e_.safety.hitLinks.clear();
  ++e_.safety.hitsSerial;
  if (e_.programSlot.load) e_.programSlot.load(std::nullopt);
  e_.bus.emit(ev::station);
  if (shell.refresh) shell.refresh();
}

// ---- new, open ----

void Station::newStation(const std::string& stationName, const std::optional<CatalogEntry>& cat, StationDone done) {
  const std::string catalogName = cat ? cat->name : std::string();
  // The empty station and the one with a robot share this ending. It clears the old station, so it
  // runs only once a robot is built or none is wanted; a failed build reports its error and leaves
  // the open station untouched.
  auto finish = [this, stationName, catalogName, done](std::unique_ptr<RobotInstance> rb) {
    loading = true;
    reset();
    std::string key;
    if (rb) {
      // The key and the name are read before rb is moved into the library entry, and the key is
      // needed again for switchRobot.
      key = rb->id;
      const std::string robotName = catalogName.empty() ? rb->name : catalogName;
      if (rb->source && rb->source->kind == RobotSource::Kind::files) registerImported(*rb);
      e_.library.entries.push_back({key, robotName, nullptr, std::move(rb), {}, false});
    }
    id = newId();
    name = stationName;
    created = wallMs();
    desc.clear();
    lastThumb.reset();
    open = true;
    if (key.empty()) detachAll();
    loading = false;
    // The robot can be activated only now that its entry is in the library. loading goes up again
    // so that the events of the switch are not taken for edits; dirty is then set outright,
    // because the new station has not been stored.
    if (!key.empty() && e_.robotOps.switchRobot) {
      loading = true;
      e_.robotOps.switchRobot(key, false, nullptr);
      loading = false;
    }
    dirty = true;
    title();
    if (e_.robotOps.refreshSelector) e_.robotOps.refreshSelector();
    e_.bus.emit(ev::station);
    if (done) done(std::nullopt);
  };
  if (!cat || cat->kind == "empty") return finish(nullptr);
  build(*cat, [this, finish, done](std::unique_ptr<RobotInstance> rb, std::optional<std::string> error) {
    if (error) {
      if (done) done(error);
      return;
    }
    finish(std::move(rb));
  });
}

// Reads the document without changing the open station and throws when it can't be loaded.
// builtins must be set before this is called.
void Station::check(const json& doc) const { checkLoadable(readStationDoc(doc), *builtins); }

// A built robot with the index of its record. The index is needed because failed robots are
// skipped: if record 1 of 0, 1 and 2 fails, the list holds records 0 and 2, and its positions no
// longer match the document's.
struct Station::Built {
  size_t record = 0;
  std::unique_ptr<RobotInstance> rb;
};

void Station::buildAll(std::shared_ptr<StationDoc> doc, size_t i, std::shared_ptr<std::vector<Built>> out,
                       std::function<void()> done) {
  // Robots are built one after another: each build's callback stores its result and starts the
  // next index, so out keeps the document's order. doc and out are shared pointers held by that
  // callback, which keeps the records alive until the last build has answered.
  if (i >= doc->robots.size()) return done();
  const RobotRecord& r = doc->robots[i];
  auto next = [this, doc, i, out, done](std::unique_ptr<RobotInstance> rb) {
    if (rb) out->push_back({i, std::move(rb)});
    buildAll(doc, i + 1, out, done);
  };
  try {
    if (r.kind == RobotRecord::Kind::builtin) {
      const BuiltinDef* def = builtins->byId(r.builtinId);
      if (!def) {
        e_.log.warn("Robot " + r.name + ": built-in model " + inQuotes(r.builtinId) + " not found");
        return next(nullptr);
      }
      return e_.robots.buildBuiltin(*def, nullptr, next);
    }
    if (r.kind == RobotRecord::Kind::files && r.set < doc->fileSets.size())
      return e_.robots.buildFromFiles(doc->fileSets[r.set], r.mainPath, r.args, nullptr, next);
  } catch (const std::exception& ex) {
    e_.log.warn("Robot " + r.name + ": " + ex.what());
  }
  // An unknown kind, a set index past the file sets or an exception ends here. The robot is
  // skipped and the chain goes on, so one bad record doesn't hold up the others.
  next(nullptr);
}

void Station::loadData(const json& doc, StationDone done) {
  std::shared_ptr<StationDoc> d;
  try {
    d = std::make_shared<StationDoc>(readStationDoc(doc));
    checkLoadable(*d, *builtins);
  } catch (const std::exception& ex) {
    if (done) done(std::string(ex.what()));
    return;
  }
  // Every robot is built before anything is cleared, so a station that cannot be opened leaves the
  // open one as it was.
  auto built = std::make_shared<std::vector<Built>>();
  buildAll(d, 0, built, [this, d, built, done] {
    std::vector<std::string> gone;
    for (const RobotRecord& r : d->robots)
      if (r.kind == RobotRecord::Kind::builtin && !builtins->byId(r.builtinId)) {
        // Only ids listed as retired are reported by name in the toast; other unknown ids were
        // already logged by buildAll.
        auto it = builtins->retired.find(r.builtinId);
        if (it != builtins->retired.end()) gone.push_back(r.name.empty() ? it->second : r.name);
      }
    // A station whose robots all failed is refused while the old one is still whole. If one of
    // them is a retired model it opens anyway, even with no robot left, and the toast says which
    // is missing.
    if (built->empty() && !d->robots.empty() && gone.empty()) {
      if (done) done(std::string("none of the station's robots could be loaded"));
      return;
    }
    try {
      install(*d, *built);
    } catch (const std::exception& ex) {
      // Half put in place: no station is open until the caller brings one back.
      loading = false;
      open = false;
      if (done) done(std::string(ex.what()));
      return;
    }
    if (!gone.empty()) {
      std::string names;
      for (const std::string& n : gone) names += (names.empty() ? "" : ", ") + n;
      e_.toast.show("Opened without " + names + ": that robot is no longer built in. Saving this station removes it for good",
                    "warn");
    }
    if (done) done(std::nullopt);
  });
}

void Station::install(StationDoc& d, std::vector<Built>& built) {
  // install moves tools, scene objects and robots out of its arguments, so they can't be installed
  // twice. An exception can leave loading up and the content half replaced, which the caller must
  // undo.
  loading = true;
  reset();
  for (Tool& t : d.tools) e_.endEffector.add(std::move(t));
  carried_ = d.carried;
  std::vector<EeRecord> saved;  // one per entry
  for (Built& b : built) {
    const RobotRecord& r = d.robots[b.record];
    RobotInstance& rb = *b.rb;
    if (rb.source && rb.source->kind == RobotSource::Kind::files) registerImported(rb);
    rb.placement = r.placement;
    rb.applyPlacement();
    if (r.tool) rb.tool = *r.tool;
    // Joint values are taken only when their count equals the robot's joint count. Six saved
    // values for a seven-joint model are ignored, and the robot keeps the values it was built
    // with.
    const size_t n = static_cast<size_t>(rb.kin->n);
    if (r.home && r.home->size() == n) rb.home = *r.home;
    if (r.q && r.q->size() == n) rb.q = *r.q;
    rb.syncPayload();
    if (e_.robotOps.report) e_.robotOps.report(rb);
    // A record without a key or name takes the built robot's own. Moving b.rb hands over ownership
    // but leaves the instance in place, so the reference rb stays valid.
    LibraryEntry en{r.key.empty() ? rb.id : r.key, r.name.empty() ? rb.name : r.name, nullptr, std::move(b.rb),
                    r.prog, r.hidden};
    en.carried = r.carried;
    e_.library.entries.push_back(std::move(en));
    saved.push_back(r.ee);
  }

  // Before the active robot is attached, so that its safety model holds the tool.
  fitSavedTools(saved);

  for (SceneObject& o : d.scene) e_.sceneObjs.add(std::move(o));
  e_.sceneObjs.loaded();
  e_.frames.user = d.frames;
  // Unknown switch names are ignored, and a switch the document doesn't mention keeps its present
  // setting.
  for (const auto& [sw, on] : d.safety) {
    if (sw == "selfCollision") e_.safety.selfCollision = on;
    if (sw == "sceneCollision") e_.safety.sceneCollision = on;
    if (sw == "speedCheck") e_.safety.speedCheck = on;
  }
  // Starts from a targetSize of 0, so that a document without that field doesn't inherit the
  // previous station's value.
  display_ = json{{"targetSize", 0}};
  for (const auto& item : d.display.items()) display_[item.key()] = item.value();
  if (shell.setDisplay) shell.setDisplay(display_);

  if (e_.library.entries.empty()) {
    detachAll();
  } else if (e_.robotOps.switchRobot) {
    // The index is limited to the entries that were built: 4 with two entries gives 1. The list
    // isn't empty here, so size() - 1 can't wrap around.
    const size_t active = std::min(d.active, e_.library.entries.size() - 1);
    e_.robotOps.switchRobot(e_.library.entries[active].key, true, nullptr);
  }
  const std::string& f = d.activeFrame;
  // A user frame counts only if its number is all digits and lies inside the loaded list: with two
  // user frames "user:1" holds and "user:2" falls back to "world". The length limit allows six
  // digits at most, so stoul can't overflow, and it is reached only after the digit test.
  const bool exists = f == "world" || f == "base" || f == "tool" ||
                      (f.starts_with("user:") && f.size() > 5 && f.find_first_not_of("0123456789", 5) == std::string::npos &&
                       f.size() < 12 && std::stoul(f.substr(5)) < e_.frames.user.size());
  e_.frames.active = exists ? f : "world";
  camera_.reset();
  if (d.camera) {
    camera_ = json{{"az", d.camera->az}, {"el", d.camera->el}, {"radius", d.camera->radius},
                   {"target", record::vecJson(d.camera->target)}};
    if (shell.setCamera) shell.setCamera(*camera_);
  }
  name = d.name.value_or("Station");
  open = true;
  loading = false;
  if (e_.robotOps.refreshSelector) e_.robotOps.refreshSelector();
  if (shell.refresh) shell.refresh();
  e_.bus.emit(ev::viewChanged);
}

void Station::fitSavedTools(const std::vector<EeRecord>& saved) {
  // saved and the library entries run in parallel, one record per entry in the same order, so this
  // must run before entries are added or moved.
  for (size_t i = 0; i < saved.size() && i < e_.library.entries.size(); ++i) {
    RobotInstance* rb = e_.library.entries[i].rb.get();
    const EeRecord& ee = saved[i];
    if (!rb) continue;
    if (ee.mode == "pointer") {
      e_.endEffector.set(*rb, "pointer");
    } else if (ee.mode == "tool" && ee.tool >= 0 && static_cast<size_t>(ee.tool) < e_.endEffector.tools.size()) {
      // The record stores the tool's position in the station's tool list, while set wants the
      // tool's id. The tools must therefore already be added, in the document's order.
      const Tool& t = *std::next(e_.endEffector.tools.begin(), ee.tool);
      e_.endEffector.set(*rb, "tool:" + std::to_string(t.id));
    }
  }
}

void Station::load(const std::string& storeId, const json& m, StationDone done) {
  e_.stations.read(storeId, [this, storeId, m, done](StoreResult r) {
    auto fail = [&](const std::string& error) {
      if (done) done(error);
    };
    if (!r.ok()) return fail(*r.error);
    if (!r.value.is_string()) return fail("the station file is missing");
    // The false turns exceptions off: bad JSON gives a discarded value, which is tested next.
    json doc = json::parse(r.value.get<std::string>(), nullptr, false);
    if (doc.is_discarded()) return fail("the station file is damaged: it is not JSON");
    try {
      check(doc);
    } catch (const std::exception& ex) {
      return fail(ex.what());
    }
    struct Fallback {
      ordered_json doc;
      std::optional<std::string> id;
      std::string name, desc;
      double created = 0;
      bool dirty = false;
      std::optional<std::string> thumb;
    };
    std::shared_ptr<Fallback> fallback;
    // The snapshot is taken before loadData, because install clears the open station. It is shared
    // so that it lives on in the callbacks.
    if (open) fallback = std::make_shared<Fallback>(Fallback{serialize(), id, name, desc, created, dirty, lastThumb});
    loadData(doc, [this, storeId, m, fallback, done](std::optional<std::string> error) {
      if (error) {
        // A document that failed before its robots were in changed nothing; one that failed while
        // being put in place brings the previous station back from its snapshot.
        if (!fallback || open) {
          if (done) done(error);
          return;
        }
        // Restoring goes through the same build and install. The document holds no id,
        // description, creation time, dirty flag or picture, so those are put back by hand
        // afterwards. done still gets the first error, since the requested station did not open.
        loadData(fallback->doc, [this, fallback, error, done](std::optional<std::string> again) {
          if (!again) {
            id = fallback->id;
            name = fallback->name;
            desc = fallback->desc;
            created = fallback->created;
            dirty = fallback->dirty;
            lastThumb = fallback->thumb;
            open = true;
          } else {
            open = false;
          }
          title();
          e_.bus.emit(ev::station);
          if (done) done(error);
        });
        return;
      }
      id = storeId;
      auto text = [&](const char* key) -> std::optional<std::string> {
        return m.is_object() && m.contains(key) && m[key].is_string() ? std::optional<std::string>(m[key].get<std::string>())
                                                                      : std::nullopt;
      };
      // install has already set the name from the document; the meta's name replaces it when there
      // is one.
      if (std::optional<std::string> n = text("name")) name = *n;
      created = m.is_object() && m.contains("created") && m["created"].is_number() ? m["created"].get<double>() : wallMs();
      desc = text("desc").value_or("");
      lastThumb = text("thumb");
      dirty = false;
      title();
      e_.bus.emit(ev::station);
      if (done) done(std::nullopt);
    });
  });
}

// ---- close, description ----

void Station::close(std::function<void(bool)> done, bool sure) {
  if (!open) {
    if (done) done(false);
    return;
  }
  // Called with false it changes nothing and only passes the answer on, so done(false) means that
  // nothing was closed.
  auto closeIt = [this, done](bool discard) {
    if (discard) {
      // Nothing of the closed station stays behind to be edited and saved as another one.
      loading = true;
      reset();
      detachAll();
      loading = false;
      id.reset();
      name.clear();
      desc.clear();
      lastThumb.reset();
      open = false;
      dirty = false;
      title();
      if (e_.robotOps.refreshSelector) e_.robotOps.refreshSelector();
      e_.bus.emit(ev::station);
    }
    if (done) done(discard);
  };
  // sure skips the question about unsaved changes and discards them.
  if (sure) return closeIt(true);
  confirmDiscard(closeIt);
}

void Station::setDesc(const std::string& text, StationDone done) {
  // The description takes effect in memory at once and doesn't make the station dirty. For a
  // station with an id, its stored meta is then looked up in the list, changed and written back.
  desc = text;
  if (!id) {
    if (done) done(std::nullopt);
    return;
  }
  const std::string storeId = *id;
  e_.stations.list([this, storeId, text, done](StoreResult r) {
    if (!r.ok()) return done ? done(r.error) : void();
    for (json m : r.value.is_array() ? r.value : json::array()) {
      if (!m.is_object() || m.value("id", "") != storeId) continue;
      // The list delivers the id inside the meta, while write takes it as a separate argument.
      m.erase("id");
      m["desc"] = text;
      // No document is passed along, so changing the description doesn't save unsaved edits of the
      // station.
      e_.stations.write(storeId, m, std::nullopt, [done](StoreResult w) {
        if (done) done(w.error);
      });
      return;
    }
    // Never saved: the first save stores it.
    if (done) done(std::nullopt);
  });
}

// ---- export, import ----

void Station::exportFile() {
  ordered_json file;
  // Exports the station as it is now, unsaved edits included, without touching the store, the id
  // or the dirty flag. The two parts, meta and data, are what importText reads back.
  file["meta"] = meta(thumb(lastThumb));
  file["data"] = serialize();
  download(e_, stationFileName(name), file.dump(), "application/json");
}

void Station::importText(const std::string& fileName, const std::string& text,
                         std::function<void(std::optional<std::string>, std::optional<std::string>)> done) {
  // Reports through both the toast and done, whose arguments are the new store id and the error;
  // one of the two is empty in each call.
  auto fail = [this, done](const std::string& msg) {
    e_.toast.show("Could not import: " + msg, "error");
    if (done) done(std::nullopt, msg);
  };
  const json file = json::parse(text, nullptr, false);
  // The tests run from left to right, so data is looked at only once the text is known to be a
  // JSON object that contains it.
  if (file.is_discarded() || !file.is_object() || !file.contains("data") || !file["data"].is_object() ||
      file["data"].value("format", "") != kStationFormat)
    return fail("not a Vantor station file");
  try {
    // A document that could not be loaded is refused before anything reaches the store.
    check(file["data"]);
  } catch (const std::exception& ex) {
    return fail(ex.what());
  }
  json m = file.contains("meta") && file["meta"].is_object() ? file["meta"] : json::object();
  // The imported station gets a fresh id, so it can't replace a stored one. It is stored but not
  // opened.
  m.erase("id");
  if (!m.contains("name") || !m["name"].is_string() || m["name"].get<std::string>().empty()) {
    // The directory and the last extension go: "cells/weld.v2.station" becomes "weld.v2". A name
    // that starts with its only dot, such as ".station", is kept whole.
    std::string base = fileName.substr(fileName.find_last_of("/\\") == std::string::npos ? 0 : fileName.find_last_of("/\\") + 1);
    if (const size_t dot = base.rfind('.'); dot != std::string::npos && dot > 0) base.resize(dot);
    m["name"] = base;
  }
  // The time of import counts as the last change, which puts the station at the top of a list
  // sorted newest first.
  m["modified"] = static_cast<int64_t>(wallMs());
  const std::string newStore = newId();
  const std::string shownName = m["name"].get<std::string>();
  e_.stations.write(newStore, m, file["data"].dump(), [this, newStore, shownName, done, fail](StoreResult r) {
    if (!r.ok()) return fail(*r.error);
    e_.toast.show("Imported " + inQuotes(shownName), "ok");
    e_.bus.emit(ev::station);
    if (done) done(newStore, std::nullopt);
  });
}

void Station::importFile() {
  e_.filePick.pick("Import a station", "Stations (*.station *.tolvarstation *.json)",
                   [this](std::optional<PickedFile> picked) {
                     // No answer means that the user picked nothing, which is not an error and
                     // shows no message.
                     if (!picked) return;
                     if (!picked->error.empty()) {
                       e_.toast.show("Could not import: " + picked->error, "error");
                       return;
                     }
                     importText(picked->path, picked->data);
                   });
}

}  // namespace vantor
