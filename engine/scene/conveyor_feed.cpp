// The feed: copies of one part placed at the belt's start at a pitch while the belt runs.
#include <algorithm>

#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "engine/scene/cell.h"
#include "engine/scene/scene_context.h"
#include "engine/scene/scene_object_json.h"

namespace vantor {

void Cell::feedPart(SceneObject& conv, const SceneObject& part) {
  nlohmann::json j = toJson(part);
  // What belongs to one object, such as its id, pose and run marks, is taken out, so each copy
  // made from the template gets its own.
  for (const char* drop : {"id", "xyz", "rpy", "spawned", "done", "fixed", "vz"}) j.erase(drop);
  ConveyorFeed& f = conv.cv->feed;
  f.part = j;
  f.src = part.id;
  const BeltPath path(*conv.cv);
  const BeltPath::Where w = path.where(M4::transformPoint(M4::invert(conv.mat()), part.xyz));
  // where gives a distance from the start but beltPose wants a running distance, hence runningU.
  // The part's turn is then measured against the running direction at its own place, so it also
  // holds on a curve.
  const M4 rel = M4::invert(beltPose(conv, runningU(*conv.cv, path.length(), w.s), 0)) * part.mat();
  f.yaw = std::atan2(rel[1], rel[0]);
}

bool Cell::feedOne(SceneObject& conv) {
  ConveyorData& c = *conv.cv;
  if (!c.feed.part) return false;
  SceneObject copy = fromJson(*c.feed.part);
  copy.id = 0;
  copy.spawned = conv.id;
  copy.xyz = conv.xyz;
  // Named after the template with the count, unique among the objects.
  const std::string base = c.feed.part->value("name", copy.type);
  // Counting starts after the copies already made and skips names in use: with two made and "Box
  // 3" taken, the next is "Box 4".
  int n = c.feedN + 1;
  auto taken = [&](const std::string& name) {
    return std::any_of(e_.sceneObjs.list.begin(), e_.sceneObjs.list.end(), [&](const auto& o) { return o->name == name; });
  };
  while (taken(base + " " + std::to_string(n))) ++n;
  copy.name = base + " " + std::to_string(n);
  // Tested before the copy is added, so a failed try leaves neither an object nor a higher count
  // behind.
  if (!beltSpot(conv, copy, {.atStart = true, .yaw = c.feed.yaw, .wait = true})) return false;
  const int convId = conv.id;
  e_.sceneObjs.add(std::move(copy));
  // Adding may move the list's storage but not the objects: conv is still valid.
  if (SceneObject* still = e_.sceneObjs.find(convId)) ++still->cv->feedN;
  return true;
}

// Places one copy at the start window, track.start being in mm and u in m. It does not raise
// feedN, so the feed's limit and pitch are unaffected, but spawned is set and the copy goes with
// the others in clearCopies and freshRun.
SceneObject& Cell::putAtStartWindow(SceneObject& conv) {
  ConveyorData& c = *conv.cv;
  if (!c.feed.part) throw Error("Choose the part to feed first");
  SceneObject copy = fromJson(*c.feed.part);
  copy.id = 0;
  copy.spawned = conv.id;
  copy.name = c.feed.part->value("name", copy.type) + " (taught)";
  beltSpot(conv, copy, {.u = c.track.start / 1000, .yaw = c.feed.yaw});
  return e_.sceneObjs.add(std::move(copy));
}

void Cell::feed(SceneObject& conv, double dt) {
  ConveyorData& c = *conv.cv;
  if (c.v <= 1e-6 || !c.feed.on || !c.feed.part) return;
  if (c.feed.max > 0 && c.feedN >= c.feed.max) return;
  const double pitch = c.feed.pitch / 1000;
  // Distance counts only after the first copy, which is therefore placed as soon as the belt
  // moves.
  if (c.feedN > 0) c.feedD += c.v * dt;
  if (c.feedN > 0 && c.feedD < pitch) return;
  try {
    // feedD is kept on a failed try, so the next step tries again at once. On success feedOne has
    // already raised feedN, which is why the test below asks for more than 1.
    if (!feedOne(conv)) return;  // the start is occupied: wait
  } catch (const Error&) {
    return;
  }
  // The overshoot is carried over so the spacing does not drift: at a pitch of 0.3, a feedD of
  // 0.304 leaves 0.004. After a long wait, 0.9 is capped to 0.3 and the next line drops it, so no
  // burst of copies follows.
  c.feedD = c.feedN > 1 ? std::max(0.0, std::min(c.feedD - pitch, pitch)) : 0;
  if (c.feedD >= pitch) c.feedD = 0;
}

void Cell::clearCopies(SceneObject& conv) {
  const int id = conv.id;
  // Collected first and removed afterwards, because removing from the list would upset the loop
  // running over it.
  std::vector<SceneObject*> copies;
  for (auto& o : e_.sceneObjs.list)
    if (o->spawned == id) copies.push_back(o.get());
  for (SceneObject* o : copies) e_.sceneObjs.remove(*o);
}

// Clears the copies of all belts, not just one, and resets the counters too, so each feed begins
// again with an immediate first copy.
void Cell::freshRun() {
  std::vector<SceneObject*> copies;
  for (auto& o : e_.sceneObjs.list) {
    if (o->spawned) copies.push_back(o.get());
    if (o->cv) o->cv->feedN = 0, o->cv->feedD = 0;
  }
  for (SceneObject* o : copies) e_.sceneObjs.remove(*o);
}

}  // namespace vantor
