// Sensor boxes: the input follows whether something is inside; new parts are counted and marked.
#include <algorithm>
#include <cmath>

#include "engine/core/bus_events.h"
#include "engine/scene/cell.h"
#include "engine/scene/scene_context.h"

namespace vantor {

// The order of the tests decides. Sensors and curves are out whatever their flag says, then an
// explicit flag wins, and only without one do the type and the fixed marks count. A fixed box with
// the flag set to true is therefore seen.
bool detectable(const SceneObject& o) {
  if (o.sv || o.type == "curve") return false;
  if (o.detectable) return *o.detectable;
  static constexpr std::string_view PARTS[] = {"box", "cylinder", "sphere", "cone", "pyramid", "extrude"};
  return !o.fixed && !o.fixture && std::find(std::begin(PARTS), std::end(PARTS), o.type) != std::end(PARTS);
}

namespace {

// Whether o's box, its 8 corners taken into the sensor's frame, overlaps the sensor box. Objects
// whose bounding balls are apart are passed over first, without building their pose.
bool overlaps(const SceneObject& o, const SceneObject& sensor, const M4& toSensor, const V3& half) {
  // Half a box's diagonal is the radius of its bounding ball: 0.3 by 0.4 by 1.2 gives 0.65.
  // Comparing squares saves the root.
  const double reach = V3::len(o.size) / 2 + V3::len(half);
  if (V3::dot(o.xyz - sensor.xyz, o.xyz - sensor.xyz) > reach * reach) return false;
  const M4 M = toSensor * o.mat();
  V3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
  for (int i = 0; i < 8; ++i) {
    // The three bits of i choose the signs, so i = 5 is the corner at +x, -y, +z.
    const V3 c{(i & 1 ? 0.5 : -0.5) * o.size.x, (i & 2 ? 0.5 : -0.5) * o.size.y, (i & 4 ? 0.5 : -0.5) * o.size.z};
    const V3 p = M4::transformPoint(M, c);
    for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
  }
  // A turned object counts by the extent of its corners along the sensor's axes, and touching a
  // face counts as overlap.
  for (int k = 0; k < 3; ++k)
    if (hi[k] < -half[k] || lo[k] > half[k]) return false;
  return true;
}

}  // namespace

void Cell::look(SceneObject& s) {
  SensorData& sv = *s.sv;
  const M4 toSensor = M4::invert(s.mat());
  const V3 half = s.size * 0.5;
  seen_.clear();
  bool tcp = false;
  if (sv.detect != "tool")
    for (const auto& o : e_.sceneObjs.list)
      if (o.get() != &s && detectable(*o) && overlaps(*o, s, toSensor, half)) seen_.push_back(o->id);
  if (sv.detect != "parts")
    for (const LibraryEntry& en : e_.library.entries) {
      if (!en.rb || en.hidden) continue;
      const V3 p = M4::transformPoint(toSensor, M4::getTranslation(en.rb->tcp()));
      if (std::abs(p.x) <= half.x && std::abs(p.y) <= half.y && std::abs(p.z) <= half.z) tcp = true;
    }
  const bool was = sv.on;
  // The tool switches the sensor on but never enters seen_, so it is neither counted nor marked.
  sv.on = tcp || !seen_.empty();
  // The first look only records what is already inside; counting and marking start with the
  // second.
  if (sv.looked) {
    for (int id : seen_) {
      if (std::find(sv.seen.begin(), sv.seen.end(), id) != sv.seen.end()) continue;
      if (sv.count) ++sv.n;
      SceneObject* o = e_.sceneObjs.find(id);
      if (sv.mark && o && !o->done) {
        o->done = true;
        o->color = DONE_GREEN;
        e_.bus.emit(ev::scene);
      }
    }
  }
  sv.looked = true;
  // Stored after the loop, which needs the previous list to tell which parts are new.
  sv.seen.assign(seen_.begin(), seen_.end());
  setInput(sv.di, sv.on ? 1 : 0);
  // Runs the path only on the change from empty to occupied, and not while a program runs. Without
  // a programRunning callback, no program is taken to be running.
  if (sv.on && !was && !sv.proc.empty() && runPath && !(programRunning && programRunning())) runPath(sv.proc);
}

}  // namespace vantor
