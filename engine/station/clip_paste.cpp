// Pasting: components beside the copied ones, robots rebuilt from their source, targets into the
// current robot, paths and instructions into its program, work objects under free names.
#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/bus_events.h"
#include "engine/core/name_list.h"
#include "engine/program/path_text.h"
#include "engine/scene/scene_object_json.h"
#include "engine/station/clip.h"
#include "engine/station/station_context.h"

namespace vantor {

namespace {

// A single item is called by its name and several are counted: "Pasted Box" but "Pasted 3
// components".
std::string countOr(size_t n, const std::string& one, const std::string& many) {
  return n == 1 ? one : std::to_string(n) + " " + many;
}

// Where a component stands on the floor and how much of it there is.
struct Footprint {
  V3 centre;
  double radius = 0, width = 0;
};

Footprint footprint(const V3& centre, const V3& size) {
  // Half the XY diagonal gives a circle that covers the size at any turn about Z: 0.3 by 0.4 gives
  // a radius of 0.25. The width is the plain X size and takes no account of a turn.
  return {centre, 0.5 * std::hypot(size.x, size.y), size.x};
}

// A tool counts as a square of TOOL_SIDE whatever its mesh. TOUCH keeps circles that just meet
// from counting as an overlap through rounding.
constexpr double TOOL_SIDE = 0.15, GAP = 0.05, TOUCH = 1e-6;
constexpr int TRIES = 12;

Footprint footprintOf(const ClipComp& c) {
  if (c.obj) {
    const SceneObject o = fromJson(*c.obj);
    return footprint(o.xyz, o.size);
  }
  // A tool copied without a loose pose has no place of its own, so the origin is used for it.
  const V3 at = c.tool && c.tool->loose ? c.tool->loose->xyz : V3{};
  return footprint(at, {TOOL_SIDE, TOOL_SIDE, TOOL_SIDE});
}

// The shift along X that sets the group down clear of the other objects: whole steps of the group's
// width and a gap, the first of twelve that is clear, else the twelfth.
double shiftFor(const std::vector<Footprint>& group, const std::vector<Footprint>& others) {
  // The infinities let the first footprint set both ends. The group must not be empty, since the
  // step would then be minus infinity.
  double lo = INFINITY, hi = -INFINITY;
  for (const Footprint& f : group) {
    lo = std::min(lo, f.centre.x - f.width / 2);
    hi = std::max(hi, f.centre.x + f.width / 2);
  }
  const double step = (hi - lo) + GAP;
  for (int k = 1; k <= TRIES; ++k) {
    const double dx = k * step;
    // The circles can ask for more than one step. A 0.4 by 0.4 box beside its original has a step
    // of 0.45, but the two radii add up to about 0.566, so the first step overlaps and the second,
    // 0.9, is returned.
    const bool overlaps = std::any_of(group.begin(), group.end(), [&](const Footprint& f) {
      return std::any_of(others.begin(), others.end(), [&](const Footprint& o) {
        return std::hypot(f.centre.x + dx - o.centre.x, f.centre.y - o.centre.y) < f.radius + o.radius - TOUCH;
      });
    });
    if (!overlaps) return dx;
  }
  return TRIES * step;
}

}  // namespace

// Robots and components are handled before the check for an active robot because they can go into
// a station that has none. Targets, paths, instructions and work objects need one.
void Clip::paste(const std::string& contextKey, std::function<void()> done) {
  if (!data) {
    e_.toast.show("Nothing copied yet", "warn");
  } else if (data->kind == "robot") {
    // A robot's build answers later, when the clip may hold something else: the paste keeps its own copy.
    return pasteRobots(*data, std::move(done));
  } else if (data->kind == "comp") {
    pasteComps(*data);
  } else if (!e_.library.active()) {
    e_.toast.show("Add a robot first", "warn");
  } else if (data->kind == "tgt") {
    pasteTargets(*data);
  } else if (data->kind == "proc") {
    pastePaths(*data);
  } else if (data->kind == "ins") {
    pasteLines(*data, contextKey);
  } else if (data->kind == "wobj") {
    pasteWobjs(*data);
  }
  // Runs even when nothing was pasted, so a caller can wait on it. Robots have returned earlier,
  // handing done to their run, so it is not called twice.
  if (done) done();
}

// The whole group moves by one dx, which keeps the spacing between its items. Originals that are
// still in the scene count as obstacles, so the paste lands beside them.
void Clip::pasteComps(const ClipData& d) {
  std::vector<Footprint> group, others;
  for (const ClipComp& c : d.comps) group.push_back(footprintOf(c));
  for (const auto& o : e_.sceneObjs.list)
    if (o->type != "curve") others.push_back(footprint(o->xyz, o->size));
  const double dx = shiftFor(group, others);

  std::vector<std::string> keys;
  std::vector<std::string> names;
  SceneObject* lastObj = nullptr;
  Tool* lastTool = nullptr;
  for (const ClipComp& c : d.comps) {
    if (c.obj) {
      SceneObject o = fromJson(*c.obj);
      // The id and the spawned value that the record brings are cleared, so the new object does
      // not pass for the copied one. Its key is read from the added object, as o has been moved
      // from.
      o.id = 0;
      o.name = objectName(o.name);
      o.xyz.x += dx;
      o.spawned.reset();
      SceneObject& added = e_.sceneObjs.add(std::move(o));
      keys.push_back(SceneObjs::key(added));
      names.push_back(added.name);
      lastObj = &added;
      // Only the item added last is selected in the view, so each branch clears the other's
      // pointer.
      lastTool = nullptr;
    } else if (c.tool) {
      const ClipTool& ct = *c.tool;
      Tool t;
      try {
        // One tool that cannot be read is reported and left out, and the rest of the group is
        // still pasted.
        t = readTool(ct.file, ct.buf);
      } catch (const std::exception& ex) {
        e_.toast.show("Could not paste " + ct.name + ": " + ex.what(), "error");
        continue;
      }
      // From here on the copied settings overwrite what readTool filled in.
      t.name = objectName(ct.name);
      t.unit = ct.unit;
      t.size = ct.size;
      t.mass = ct.mass;
      t.color = ct.color;
      t.useColors = ct.useColors;
      t.tcp = ct.tcp;
      t.pick = ct.pick;
      t.offW = ct.offW;
      t.offRef = ct.offRef;
      t.grip = ct.grip;
      if (ct.loose) {
        t.loose = *ct.loose;
        t.loose->xyz.x += dx;
      }
      Tool& added = e_.endEffector.add(std::move(t));
      // A tool copied without a pose is handed to spawn. This comes after add, since it is the
      // stored tool that must be spawned, not the local one.
      if (!added.loose) e_.looseTools.spawn(added);
      keys.push_back("comp:t" + std::to_string(added.id));
      names.push_back(added.name);
      lastTool = &added;
      lastObj = nullptr;
    }
  }
  // Every item failed and was reported, so the station stays unmarked and the selection as it was.
  if (keys.empty()) return;
  e_.station.markDirty();
  // The view's selection first: the tree takes it as its pick, which the pasted group then replaces.
  if (lastObj) e_.sceneObjs.select(lastObj);
  if (lastTool) e_.looseTools.select(lastTool);
  Browser& b = e_.browser;
  b.multi = std::set<std::string>(keys.begin(), keys.end());
  b.sel = b.cur = keys.back();
  // Sent once the pick is set, so a listener that reads the browser finds the pasted keys.
  e_.bus.emit(ev::scene);
  e_.bus.emit(ev::viewChanged);
  e_.toast.show("Pasted " + countOr(keys.size(), names.front(), "components"), "ok");
}

// The robots of one paste, built one after another.
struct Clip::RobotRun {
  std::vector<ClipRobot> robots;
  // Index of the next robot to build, raised before its build starts, so a failed one is not tried
  // again.
  size_t next = 0;
  // Filled only for robots that were built, both in the same order.
  std::vector<std::string> keys, names;
  std::function<void()> done;
};

// The run is shared because each build's callback holds it; it lives until the last callback lets
// go.
void Clip::pasteRobots(const ClipData& d, std::function<void()> done) {
  auto run = std::make_shared<RobotRun>();
  run->robots = d.robots;
  run->done = std::move(done);
  buildNext(run);
}

// Starts one build, whose callback calls this again for the next robot, whether it succeeded or
// not. Going one by one lets uniqueKey and uniqueName see the robots already added. When none are
// left, robotsPasted closes the run.
void Clip::buildNext(std::shared_ptr<RobotRun> run) {
  if (run->next >= run->robots.size()) return robotsPasted(*run);
  const ClipRobot c = run->robots[run->next++];
  CatalogEntry cat;
  cat.name = c.name;
  if (c.source.kind == RobotSource::Kind::builtin) {
    cat.kind = "builtin";
    cat.def = e_.station.builtins->byId(c.source.id);
  } else {
    cat.kind = "files";
    cat.files = c.source.files;
    cat.mainPath = c.source.mainPath;
    cat.args = c.source.args;
  }
  e_.station.build(cat, [this, run, c](std::unique_ptr<RobotInstance> rb, std::optional<std::string> error) {
    // An answer with neither a robot nor an error is treated as a failure, which keeps the code
    // below from using a null robot.
    if (!error && !rb) error = "nothing was built";
    if (error) {
      e_.toast.show("Could not paste " + c.name + ": " + *error, "error");
      return buildNext(run);
    }
    if (e_.robotOps.reach) rb->reach = e_.robotOps.reach(*rb);
    rb->placement = c.placement;
    rb->applyPlacement();
    e_.station.place(*rb);
    if (rb->source && rb->source->kind == RobotSource::Kind::files) e_.station.registerImported(*rb);
    rb->tool = c.tool;
    // Joint values are taken only if their count equals the built robot's: six copied values for a
    // robot with n of 7 are ignored, and it keeps the values it was built with.
    const size_t n = static_cast<size_t>(rb->kin->n);
    if (c.home.size() == n) rb->home = c.home;
    if (c.q.size() == n) rb->q = c.q;
    rb->syncPayload();
    if (e_.robotOps.report) e_.robotOps.report(*rb);
    // Both are settled before rb is moved into the entry, as the key is derived from rb->id.
    const std::string key = e_.station.uniqueKey(rb->id), name = e_.station.uniqueName(c.name);
    e_.library.entries.push_back({key, name, nullptr, std::move(rb), c.prog, false});
    run->keys.push_back(key);
    run->names.push_back(name);
    buildNext(run);
  });
}

void Clip::robotsPasted(RobotRun& run) {
  if (!run.keys.empty()) {
    // A paste leaves the current robot alone. Only when there is none does the last pasted robot
    // become current.
    if (!e_.library.currentKey && e_.robotOps.switchRobot) e_.robotOps.switchRobot(run.keys.back(), true, nullptr);
    if (e_.robotOps.refreshSelector) e_.robotOps.refreshSelector();
    e_.station.markDirty();
    e_.bus.emit(ev::station);
    e_.bus.emit(ev::viewChanged);
    e_.toast.show("Pasted " + countOr(run.keys.size(), run.names.front(), "robots"), "ok");
  }
  if (run.done) run.done();
}

void Clip::pasteTargets(const ClipData& d) {
  std::vector<std::string> names;
  for (const Target& copied : d.targets) {
    // Gathered again for each target, so targets pasted together cannot clash: with p10 present,
    // two copies of it become p10_2 and p10_3.
    std::vector<std::string> taken;
    for (const Target& t : e_.program.targets) taken.push_back(t.name);
    Target t = copied;
    // Only the name changes. The target keeps its wobj, and if the current robot has no such work
    // object, buildPaths lists it under a dimmed row.
    t.name = freeName(copied.name, taken);
    names.push_back(t.name);
    e_.program.targets.push_back(std::move(t));
  }
  e_.bus.emit(ev::programTargets);
  e_.station.markDirty();
  if (e_.browser.changed) e_.browser.changed();
  const LibraryEntry* en = e_.library.current();
  e_.toast.show("Pasted " + countOr(names.size(), names.front(), "targets") + " into " + (en ? en->name : std::string()), "ok");
}

void Clip::pastePaths(const ClipData& d) {
  std::vector<std::string> taken = e_.paths.list(), names;
  Lines block;
  for (const ClipPath& p : d.paths) {
    const std::string name = freeName(p.name, taken);
    // The program is not changed until append, so each new name is added by hand for the next path
    // to avoid.
    taken.push_back(name);
    names.push_back(name);
    Lines lines = p.lines;
    // Just the proc line takes the new name; the body goes in as copied. A blank line then parts
    // each path from the one before.
    if (!lines.empty()) lines.front() = replaceWord(lines.front(), p.name, name);
    if (!block.empty()) block.emplace_back();
    block.insert(block.end(), lines.begin(), lines.end());
  }
  e_.paths.append(block, "Pasted " + joinNames(names));
}

void Clip::pasteLines(const ClipData& d, const std::string& contextKey) {
  const Browser& b = e_.browser;
  const std::string at = contextKey.empty() ? b.sel : contextKey;
  // Main is the fallback for an empty key, a row of another kind, or an "ins:" key without a valid
  // number.
  PathDest dest = PathDest::toMain();
  const std::string kind = at.substr(0, at.find(':'));
  if (kind == "ins") {
    // The picked instructions when the row is one of them, else the row alone.
    std::vector<std::string> picked{at};
    if (b.multi.count(at)) picked.assign(b.multi.begin(), b.multi.end());
    int highest = -1;
    for (const std::string& k : picked)
      if (std::optional<int> ln = lineOf(k)) highest = std::max(highest, *ln);
    if (highest >= 0) dest = PathDest::after(highest);
  } else if (kind == "proc" && at.size() > 5) {
    dest = PathDest::inPath(at.substr(5));
  }
  e_.paths.guarded([&] {
    e_.paths.insert(d.lines, dest,
                    "Pasted " + std::to_string(d.lines.size()) + " " + (d.lines.size() == 1 ? word("ins") : plural("ins")) +
                        " " + e_.paths.where(dest));
  });
}

void Clip::pasteWobjs(const ClipData& d) {
  std::vector<std::string> names;
  for (const WorkObject& copied : d.wobjs) {
    // wobj0 is the world's name: a work object never takes it, in any case.
    std::vector<std::string> taken{"wobj0"};
    for (const WorkObject& u : e_.frames.user) taken.push_back(u.name);
    WorkObject u = copied;
    // A copy of "table" pasted where it still exists becomes "table_2", and "WOBJ0" would become
    // "WOBJ0_2".
    u.name = freeName(copied.name, taken);
    names.push_back(u.name);
    e_.frames.user.push_back(std::move(u));
  }
  e_.bus.emit(ev::wobj3);
  e_.bus.emit(ev::viewChanged);
  e_.station.markDirty();
  if (e_.browser.changed) e_.browser.changed();
  e_.toast.show("Pasted " + joinNames(names), "ok");
}

}  // namespace vantor
