/*
 * Teaches a target and stores the move line to it before the events go out, so that redraws
 * already find both.
 */
#include "engine/program/ui/teach_move.h"

#include <string>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/core/number_format.h"

namespace vantor {

Inserted teachMove(Engine& e, const RobotInstance& rb, std::optional<std::size_t> caret) {
  TeachTemplate& t = e.program.tpl;
  if (t.wobj != "wobj0" && !e.frames.byName(t.wobj)) t.wobj = "wobj0";
  const std::string name = e.program.teach(rb, std::nullopt, t.wobj);
  // With movel, speed 200, z10 and wobj0, a target p1 gives "movel p1 speed=200 z10 wobj=wobj0".
  const Inserted r =
      insertLine(e.program.text, caret, t.op + " " + name + " speed=" + nf(t.speed) + " " + t.zone + " wobj=" + t.wobj);
  e.program.text = r.text;
  e.bus.emit(ev::programTargets);
  e.bus.emit(ev::programText);
  const std::string msg = "Added " + t.op + " " + name;
  e.log.info(msg);
  e.toast.show(msg, "ok");
  return r;
}

}  // namespace vantor
