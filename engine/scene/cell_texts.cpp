/*
 * Turns the state of sensors, belts and work object tracking into short display lines, and builds
 * the menu that picks a suction tool's signal. The text functions only read what they are given.
 * The menu entries act later, when clicked, and then report the change by a toast and a station
 * event.
 */
#include "engine/scene/cell_texts.h"

#include <cmath>

#include "engine/core/bus_events.h"
#include "engine/core/units.h"
#include "engine/scene/scene_context.h"

namespace vantor {

std::string sensorNowText(const SceneObject& s) {
  const SensorData& sv = *s.sv;
  std::string out = std::string(sv.on ? "Something inside" : "Empty") + " \xC2\xB7 DI " + std::to_string(sv.di) +
                    (sv.on ? " = 1" : " = 0");
  if (sv.count) out += " \xC2\xB7 counted " + std::to_string(sv.n);
  return out;
}

std::string beltNowText(const SceneObject& c, bool runs) {
  // v is in m/s, so 0.2 shows as 200 mm/s. The speed and runs are independent, so a belt still
  // moving can already read as stopped.
  return fmt(c.cv->v * 1000, 0) + " mm/s" + (runs ? "" : " \xC2\xB7 stopped");
}

std::string trackingText(const std::string& wobj, bool connected) {
  return wobj + (connected ? " \xC2\xB7 connected" : " \xC2\xB7 waiting at the start window");
}

std::string endSensorText(int di) { return di < 1 ? "None" : "DI " + std::to_string(di); }

std::vector<MenuEntry> suctionMenu(SceneContext& e, Tool& t) {
  // The entries keep the id and look the tool up when clicked, so one that has been removed since
  // is simply passed over.
  const int id = t.id;
  auto setOutput = [&e, id](std::optional<int> out) {
    return [&e, id, out] {
      Tool* tool = e.endEffector.find(id);
      if (!tool) return;
      tool->vacDO = out;
      e.toast.show(tool->name + (out ? ": suction is on while DO " + std::to_string(*out) + " is 1"
                                     : std::string(": suction follows gripper open / close")),
                   "ok");
      e.bus.emit(ev::station);
    };
  };
  std::vector<MenuEntry> items;
  items.push_back({"Gripper open / close", setOutput(std::nullopt)});
  items.back().checked = !t.vacDO;
  items.back().checkable = true;
  for (int n = 1; n <= 7; ++n) {
    items.push_back({"While DO " + std::to_string(n) + " is 1", setOutput(n)});
    // An empty vacDO equals no number, so exactly one entry is checked for an empty value or one
    // from 1 to 7.
    items.back().checked = t.vacDO == n;
    items.back().checkable = true;
  }
  return items;
}

}  // namespace vantor
