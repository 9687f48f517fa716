/*
 * Appends a work object to the user frames, poses it for the chosen origin and reports it. Each
 * way calls added first and made last, so listeners to the two events find the object in the list
 * with its pose already set.
 */
#include "engine/motion/wobj_create.h"

#include "engine/core/bus_events.h"
#include "engine/core/pose.h"
#include "engine/motion/motion_context.h"

namespace vantor {

namespace {

WorkObject& added(MotionContext& e) {
  e.frames.user.push_back(WorkObject{.name = e.frames.nextName()});
  return e.frames.user.back();
}

std::string made(MotionContext& e, const WorkObject& u, const std::string& message) {
  e.toast.show(message, "ok");
  e.bus.emit(ev::wobj3);
  e.bus.emit(ev::viewChanged);
  return u.name;
}

}  // namespace

std::string createWobjAtOrigin(MotionContext& e) {
  WorkObject& u = added(e);
  return made(e, u, u.name + " made at the world origin");
}

bool canCreateOnPart(const MotionContext& e) {
  // No selection gives false through the null test; createWobjOnPart dereferences the same pointer
  // and relies on this answer.
  const SceneObject* o = e.sceneObjs.sel;
  return o && o->type != "curve" && !o->sheet;
}

std::string createWobjOnPart(MotionContext& e) {
  const SceneObject& o = *e.sceneObjs.sel;
  WorkObject& u = added(e);
  u.attach = o.id;
  // The offset is in the part's own axes: a size of 4 × 2 × 1 puts the frame at (−2, −1, 0.5)
  // before o.mat() takes it to the world.
  e.frames.setPose(u, o.mat() * M4::translate(-o.size.x / 2, -o.size.y / 2, o.size.z / 2));
  if (e.frames.useForTeaching) e.frames.useForTeaching(u.name);
  return made(e, u, u.name + " made on a top corner of " + o.name + ". Teaching now uses it.");
}

std::string createWobjAtTcp(MotionContext& e) {
  WorkObject& u = added(e);
  e.frames.setPose(u, e.ctl.rb->tcp());
  return made(e, u, u.name + " made at the TCP");
}

}  // namespace vantor
