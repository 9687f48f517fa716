/*
 * Runs the three-point tool as a small state machine: start or startTcp opens it with empty
 * points, set, edit and useTCP fill them, and apply or cancel closes it. The frame is worked out
 * from the points on request and never stored. Changes are announced through changed(), which the
 * panels listen to.
 */
#include "engine/motion/wobj3.h"

#include "engine/core/bus_events.h"
#include "engine/motion/motion_context.h"

namespace vantor {

void Wobj3::changed() { e_.bus.emit(ev::wobj3); }

void Wobj3::start(std::optional<std::string> target) {
  // A target that no longer exists opens the tool for a new work object instead.
  const WorkObject* u = target ? e_.frames.byName(*target) : nullptr;
  open_ = true;
  tcp_ = false;
  target_ = u ? std::optional<std::string>(u->name) : std::nullopt;
  pts = {};
  attach = u ? e_.frames.objOf(*u) : e_.sceneObjs.sel ? std::optional<int>(e_.sceneObjs.sel->id) : std::nullopt;
  picking = 0;
  changed();
}

// Nothing is touched before the tool check, so a refusal leaves a session already open as it was.
bool Wobj3::startTcp() {
  RobotInstance* rb = e_.library.active();
  if (!rb || !e_.endEffector.tool(*rb)) {
    e_.toast.show("Fit an imported tool first", "warn");
    return false;
  }
  open_ = true;
  tcp_ = true;
  target_.reset();
  pts = {};
  attach.reset();
  picking = 0;
  changed();
  return true;
}

void Wobj3::close() {
  open_ = false;
  tcp_ = false;
  picking.reset();
  target_.reset();
  changed();
}

void Wobj3::cancel() {
  if (open_) close();
}

void Wobj3::pick(int i) {
  if (!open_ || i < 0 || i > 2) return;
  picking = i;
  changed();
}

void Wobj3::stopPicking() {
  if (!picking) return;
  picking.reset();
  changed();
}

void Wobj3::set(int i, const V3& p) {
  if (!open_ || i < 0 || i > 2) return;
  pts[i] = p;
  picking.reset();
  // Looks for an empty point after i, wrapping round: for i = 1 it tries 2, then 0, then 1 itself,
  // which has just been set. With all three set, picking stays off.
  for (int k = 1; k <= 3; ++k)
    if (!pts[(i + k) % 3]) {
      picking = (i + k) % 3;
      break;
    }
  changed();
}

void Wobj3::edit(int i, const V3& p) {
  if (!open_ || i < 0 || i > 2) return;
  pts[i] = p;
  changed();
}

void Wobj3::useTCP(int i) {
  if (const RobotInstance* rb = e_.ctl.rb) set(i, M4::getTranslation(rb->tcp()));
}

void Wobj3::setAttach(std::optional<int> obj) {
  attach = obj;
  changed();
}

std::optional<std::string> Wobj3::apply() {
  const Frame3 f = frame();
  // On failure the tool stays open with its points, so they can be corrected and applied again.
  if (!open_ || !f.M) {
    e_.toast.show(f.err.empty() ? "Set all three points first" : f.err, "warn");
    return std::nullopt;
  }
  if (tcp_) return applyTcp(*f.M);
  // Looked up by name again, as the list may have changed since start; without a match a new work
  // object is made.
  WorkObject* u = target_ ? e_.frames.byName(*target_) : nullptr;
  const bool made = u == nullptr;
  if (made) {
    e_.frames.user.push_back(WorkObject{.name = e_.frames.nextName()});
    // Taken after push_back, which may move the whole list and leave earlier pointers dangling.
    u = &e_.frames.user.back();
  }
  // Keeps the attachment only if the object still has a matrix; otherwise the work object becomes
  // fixed.
  u->attach = attach && e_.frames.objectMat && e_.frames.objectMat(*attach) ? attach : std::nullopt;
  // The old offset belonged to the previous attachment, so it goes before the new pose is set.
  u->rel.reset();
  e_.frames.setPose(*u, *f.M);
  const std::string name = u->name;
  const SceneObject* on = u->attach ? e_.sceneObjs.find(*u->attach) : nullptr;
  e_.toast.show(made ? name + " created from 3 points" + (on ? ", attached to " + on->name : std::string())
                     : name + " redefined from 3 points",
                "ok");
  if (e_.frames.useForTeaching) e_.frames.useForTeaching(name);
  close();
  e_.bus.emit(ev::viewChanged);
  return name;
}

std::optional<std::string> Wobj3::applyTcp(const M4& M) {
  // The tool may have come off since the points were picked: check it again.
  RobotInstance* rb = e_.library.active();
  Tool* t = rb ? e_.endEffector.tool(*rb) : nullptr;
  if (!t) {
    e_.toast.show("Fit an imported tool first", "warn");
    return std::nullopt;
  }
  e_.endEffector.setTcpFrame(*rb, *t, M);
  const std::string name = t->name;
  e_.toast.show("TCP of " + name + " set from 3 points", "ok");
  // Closes only after the TCP is set, then tells the station and the view.
  close();
  e_.bus.emit(ev::station);
  e_.bus.emit(ev::viewChanged);
  return name;
}

}  // namespace vantor
