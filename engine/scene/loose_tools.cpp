/*
 * Manages the imported tools that stand on their own in the station. The tools themselves belong
 * to EndEffector; a tool counts as loose while its loose pose is set, and this class adds the
 * selection, kept as an id so that a deleted tool cannot leave a dangling pointer. Importing leads
 * to spawn, while attach and detach switch the robot's mode through EndEffector::set and then
 * announce the station change.
 */
#include "engine/scene/loose_tools.h"

#include <algorithm>
#include <cmath>

#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "engine/scene/scene_context.h"

namespace vantor {

std::vector<Tool*> LooseTools::list() {
  std::vector<Tool*> out;
  for (Tool& t : e_.endEffector.tools)
    if (t.loose) out.push_back(&t);
  return out;
}

M4 LooseTools::worldPose(const Tool& t) {
  const double s = t.scale();
  return poseMat(t.loose ? *t.loose : Pose{}) * M4::scale(s, s, s);
}

void LooseTools::importTool() {
  e_.filePick.pick("Import a tool", "Tools (*.stl *.dae *.obj)", [this](std::optional<PickedFile> f) {
    if (!f) return;
    try {
      // A failed file read is rethrown here so that it reaches the same toast as a loader error.
      if (!f->error.empty()) throw Error(f->error);
      Tool& t = e_.endEffector.importFile(f->path, std::move(f->data));
      spawn(t);
      e_.toast.show(t.name + " added. Right-click it in the tree (or drag it onto a robot) to attach it.", "ok");
    } catch (const Error& err) {
      e_.toast.show(std::string("Could not read the tool: ") + err.what(), "error");
    }
  });
}

void LooseTools::spawn(Tool& t) {
  const RobotInstance* rb = e_.library.active();
  const double reach = rb && rb->reach ? *rb->reach : 0.6;
  const V3 base = rb ? rb->placement.xyz : V3{};
  // t itself is left out of the count, so spawning it again does not shift it. The sideways offset
  // cycles through 0, -0.35 and -0.7 of the reach.
  const int others = static_cast<int>(list().size()) - (t.loose ? 1 : 0);
  V3 at = base + V3{0.5 * reach, -0.35 * reach * (others % 3), 0};
  // Spawned without rotation, so the mesh's lowest z sets the height: a minimum of -0.02 at scale
  // 1 lifts the tool to 0.02.
  at.z = -t.mesh->min[2] * t.scale();
  t.loose = Pose{at, {}};
  select(&t);
  e_.bus.emit(ev::station);
  e_.bus.emit(ev::viewChanged);
}

void LooseTools::attach(Tool& t, LibraryEntry& entry) {
  if (!entry.rb) return;
  RobotInstance& rb = *entry.rb;
  if (RobotInstance* other = e_.endEffector.holder(t); other && other != &rb) e_.endEffector.set(*other, "gripper");
  e_.endEffector.set(rb, "tool:" + std::to_string(t.id));
  if (selId == t.id) selId.reset();
  e_.toast.show(t.name + " attached to " + entry.name, "ok");
  e_.bus.emit(ev::station);
}

void LooseTools::detach(LibraryEntry& entry, bool quiet) {
  if (!entry.rb) return;
  // Looked up before the switch to the gripper, after which the robot no longer names this tool.
  Tool* t = e_.endEffector.tool(*entry.rb);
  if (!t) return;
  e_.endEffector.set(*entry.rb, "gripper");
  if (!quiet) e_.toast.show(t->name + " detached from " + entry.name, "ok");
  e_.bus.emit(ev::station);
}

void LooseTools::remove(Tool& t, bool sure) {
  if (!sure) {
    // The answer may come after the tool has gone, so the callback holds the id and looks it up
    // again.
    const int id = t.id;
    e_.dialogs.confirm({"Delete tool", "Delete the tool " + t.name + " from the station?", "Delete", true},
                       [this, id](bool yes) {
                         if (Tool* x = e_.endEffector.find(id); yes && x) remove(*x, true);
                       });
    return;
  }
  if (selId == t.id) selId.reset();
  e_.endEffector.remove(t.id);
}

// Slab test in the tool's own frame, where its box is axis-aligned. The ray parameter is the same
// in both frames, but the scale changes lengths, so the distance is measured between world points.
std::optional<LooseHit> LooseTools::pick(const V3& origin, const V3& dir) {
  std::optional<LooseHit> best;
  for (Tool* t : list()) {
    const M4 W = worldPose(*t), inv = M4::invert(W);
    const V3 o = M4::transformPoint(inv, origin), d = M4::transformDirection(inv, dir);
    // Starting at 0 drops boxes behind the origin; a ray starting inside a box hits at distance 0.
    double t0 = 0, t1 = INFINITY;
    for (int k = 0; k < 3; ++k) {
      const double lo = t->mesh->min[k], hi = t->mesh->max[k];
      if (std::abs(d[k]) < 1e-15) {
        // A ray parallel to this slab and outside it can never enter, and t1 = -1 forces the miss.
        if (o[k] < lo || o[k] > hi) t1 = -1;
        continue;
      }
      double a = (lo - o[k]) / d[k], b = (hi - o[k]) / d[k];
      if (a > b) std::swap(a, b);
      t0 = std::max(t0, a);
      t1 = std::min(t1, b);
    }
    if (t0 > t1) continue;
    const double dist = V3::dist(M4::transformPoint(W, o + d * t0), origin);
    if (!best || dist < best->dist) best = LooseHit{t, dist};
  }
  return best;
}

Tool* LooseTools::selected() {
  Tool* t = selId ? e_.endEffector.find(*selId) : nullptr;
  // A selected tool that has since been fitted to a robot no longer counts as selected.
  return t && t->loose ? t : nullptr;
}

void LooseTools::select(Tool* t) {
  selId = t ? std::optional<int>(t->id) : std::nullopt;
  e_.bus.emit(ev::viewChanged);
}

}  // namespace vantor
