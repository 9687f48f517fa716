// The station's robot list: the catalogue, building, placing, adding, removing, home and activation.
#include <algorithm>

#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "engine/station/station.h"
#include "engine/station/station_context.h"

namespace vantor {

namespace {

// A robot whose reach is unknown counts as 0.5 when robots are spaced.
double reachOf(const RobotInstance& rb) { return rb.reach.value_or(0.5); }

}  // namespace

std::vector<CatalogEntry> Station::catalog() const {
  std::vector<CatalogEntry> out;
  // The entry points into the built-in table, so it must not be used after that table is gone.
  for (const BuiltinDef& def : *builtins) out.push_back({"builtin:" + def.id, def.name, "builtin", &def, nullptr, {}, {}});
  for (const CatalogEntry& c : imported) out.push_back(c);
  return out;
}

std::optional<CatalogEntry> Station::catalogEntry(const std::string& id) const {
  for (CatalogEntry& c : catalog())
    if (c.id == id || (c.kind == "builtin" && c.def && c.def->id == id)) return c;
  return std::nullopt;
}

void Station::registerImported(const RobotInstance& rb) {
  if (!rb.source || rb.source->kind != RobotSource::Kind::files) return;
  const RobotSource& src = *rb.source;
  // Two imports count as the same when they share the file set object and the main path. The
  // arguments are not compared, so the same files with other arguments add no second entry.
  for (const CatalogEntry& c : imported)
    if (c.files == src.files && c.mainPath == src.mainPath) return;
  imported.push_back({"file:" + src.mainPath + ":" + std::to_string(imported.size()), rb.name, "files", nullptr,
                      src.files, src.mainPath, src.args});
}

void Station::build(const CatalogEntry& cat,
                    std::function<void(std::unique_ptr<RobotInstance>, std::optional<std::string>)> done) {
  RobotReady ready = [done](std::unique_ptr<RobotInstance> rb) { done(std::move(rb), std::nullopt); };
  // Whatever the builders throw during the call becomes an error text, so callers handle failures
  // in done alone.
  try {
    if (cat.kind == "builtin" && cat.def) return e_.robots.buildBuiltin(*cat.def, nullptr, ready);
    if (cat.kind == "files" && cat.files) return e_.robots.buildFromFiles(cat.files, cat.mainPath, cat.args, nullptr, ready);
    done(nullptr, std::string("nothing to build for \"" + cat.name + "\""));
  } catch (const std::exception& ex) {
    done(nullptr, std::string(ex.what()));
  }
}

void Station::place(RobotInstance& rb) const {
  std::vector<const RobotInstance*> others;
  for (const LibraryEntry& en : e_.library.entries)
    if (en.rb && en.rb.get() != &rb) others.push_back(en.rb.get());
  // The first robot keeps the placement it came with.
  if (others.empty()) return;
  const double r = std::max(reachOf(rb), 0.4);
  // Starts from a real robot's y rather than 0, so a group standing wholly at negative y is
  // measured correctly. Example: one robot at y 0 with reach 0.9 and a new one with reach 0.5 give
  // widest 0.9, and the new robot goes to y 1.44.
  double widest = r, y = others.front()->placement.xyz.y;
  for (const RobotInstance* o : others) {
    widest = std::max(widest, reachOf(*o));
    y = std::max(y, o->placement.xyz.y);
  }
  rb.placement.xyz = {0, y + 1.6 * widest, 0};
  rb.applyPlacement();
}

// Counts up from 2 until a name is free: with "Arm" and "Arm (2)" taken, the answer is "Arm (3)".
// uniqueKey does the same with "#2", "#3".
std::string Station::uniqueName(const std::string& base) const {
  auto taken = [this](const std::string& n) {
    return std::any_of(e_.library.entries.begin(), e_.library.entries.end(), [&](const LibraryEntry& en) { return en.name == n; });
  };
  if (!taken(base)) return base;
  for (int k = 2;; ++k)
    if (std::string n = base + " (" + std::to_string(k) + ")"; !taken(n)) return n;
}

std::string Station::uniqueKey(const std::string& base) const {
  if (!e_.library.entry(base)) return base;
  for (int k = 2;; ++k)
    if (std::string n = base + "#" + std::to_string(k); !e_.library.entry(n)) return n;
}

void Station::addRobot(const CatalogEntry& cat, StationDone done) {
  // The same text later dismisses the toast, so it is kept and passed to the callback.
  const std::string adding = "Adding " + cat.name + "…";
  e_.toast.show(adding);
  build(cat, [this, cat, adding, done](std::unique_ptr<RobotInstance> rb, std::optional<std::string> error) {
    e_.toast.dismiss(adding);
    if (error) {
      e_.log.error("Could not add the robot: " + *error);
      e_.toast.show("Could not add the robot: " + *error, "error");
      if (done) done(error);
      return;
    }
    // The reach has to be set before place, which spaces the robots by it.
    if (e_.robotOps.reach) rb->reach = e_.robotOps.reach(*rb);
    place(*rb);
    if (rb->source && rb->source->kind == RobotSource::Kind::files) registerImported(*rb);
    // Key, name and report all read the robot, so they must come before the push_back that moves
    // it into the library; rb is null afterwards.
    const std::string key = uniqueKey(rb->id);
    const std::string shown = uniqueName(cat.name.empty() ? rb->name : cat.name);
    if (e_.robotOps.report) e_.robotOps.report(*rb);
    e_.library.entries.push_back({key, shown, nullptr, std::move(rb), {}, false});
    if (e_.robotOps.switchRobot) e_.robotOps.switchRobot(key, true, nullptr);
    if (e_.robotOps.refreshSelector) e_.robotOps.refreshSelector();
    markDirty();
    if (e_.robotOps.resetView) e_.robotOps.resetView();
    e_.toast.show(cat.name + " added to the station", "ok");
    e_.bus.emit(ev::station);
    if (done) done(std::nullopt);
  });
}

// Takes the same steps as addRobot after its build, in the same order for the same reasons, but
// shows no toast and doesn't reset the view.
std::string Station::addImported(std::unique_ptr<RobotInstance> rb, bool go) {
  if (!rb) throw Error("no robot to add");
  if (e_.robotOps.reach) rb->reach = e_.robotOps.reach(*rb);
  place(*rb);
  registerImported(*rb);
  const std::string key = uniqueKey(rb->id);
  const std::string shown = uniqueName(rb->name);
  if (e_.robotOps.report) e_.robotOps.report(*rb);
  e_.library.entries.push_back({key, shown, nullptr, std::move(rb), {}, false});
  if (go && e_.robotOps.switchRobot) e_.robotOps.switchRobot(key, true, nullptr);
  if (e_.robotOps.refreshSelector) e_.robotOps.refreshSelector();
  markDirty();
  e_.bus.emit(ev::station);
  return key;
}

void Station::removeRobot(const std::string& key, bool sure, std::function<void(bool)> done) {
  const LibraryEntry* en = e_.library.entry(key);
  if (!en) {
    if (done) done(false);
    return;
  }
  // Shared by the sure path and the dialog. The key is held by value and looked up again, because
  // the robot may have gone while the question was open.
  auto remove = [this, key, done](bool yes) {
    if (!yes || !e_.library.entry(key)) {
      if (done) done(false);
      return;
    }
    // A station tool on it stays in the station, standing where the robot held it.
    e_.looseTools.detach(*e_.library.entry(key), true);
    // Must be read before currentKey is reset below. An active robot's program is stopped and the
    // controller detached before the erase takes the robot out of the library.
    const bool wasActive = e_.library.currentKey == key;
    if (wasActive) {
      if (e_.programSlot.stop) e_.programSlot.stop();
      e_.library.currentKey.reset();
      e_.ctl.attach(nullptr);
    }
    std::erase_if(e_.library.entries, [&key](const LibraryEntry& x) { return x.key == key; });
    if (e_.library.entries.empty())
      detachAll();
    else if (wasActive && e_.robotOps.switchRobot) {
      // The flag keeps the switch to the first remaining robot from counting as an edit. It is
      // cleared before markDirty, so the removal itself does count.
      loading = true;
      e_.robotOps.switchRobot(e_.library.entries.front().key, true, nullptr);
      loading = false;
    }
    if (e_.robotOps.refreshSelector) e_.robotOps.refreshSelector();
    markDirty();
    e_.bus.emit(ev::station);
    if (done) done(true);
  };
  if (sure) return remove(true);
  e_.dialogs.confirm({"Remove robot", "Remove " + en->name + " from the station?", "Remove", true}, remove);
}

void Station::setHome(LibraryEntry& entry) {
  if (!entry.rb) return;
  RobotInstance& rb = *entry.rb;
  rb.home = rb.q;
  // The home is kept twice, by joint order in rb.home and by joint name in cfg.home, and both must
  // agree. The double bound covers a q shorter than the list of dofs.
  for (size_t i = 0; i < rb.kin->dofs.size() && i < rb.q.size(); ++i) rb.cfg.home[rb.kin->dofs[i].name] = rb.q[i];
  // Only the active robot needs its safety data rebuilt and the studio refreshed; for another one
  // the stored values are enough.
  if (e_.library.currentKey == entry.key) {
    e_.safety.build(rb);
    if (shell.refresh) shell.refresh();
  }
  markDirty();
  e_.toast.show("Home of " + entry.name + " set to its current pose", "ok");
}

void Station::activate(const std::string& key) {
  // Choosing the robot that is already active returns here, so its running program is not stopped.
  if (e_.library.currentKey == key || !e_.library.entry(key)) return;
  if (e_.programSlot.stop) e_.programSlot.stop();
  // Choosing another robot is not an edit, so loading holds off markDirty during the switch. The
  // catch clears it as well; left set, it would keep later edits from marking the station dirty.
  loading = true;
  try {
    if (e_.robotOps.switchRobot) e_.robotOps.switchRobot(key, true, nullptr);
  } catch (...) {
    loading = false;
    throw;
  }
  loading = false;
  if (e_.robotOps.refreshSelector) e_.robotOps.refreshSelector();
  e_.bus.emit(ev::station);
}

}  // namespace vantor
