// The right-click menus of conveyors and sensor boxes. Entries that change a size show the current
// value in brackets and ask for a new one; size changes keep the corner with the lowest world X, Y
// and Z, radius and angle changes keep the belt's start where it is.
#include <cmath>

#include "engine/core/bus_events.h"
#include "engine/core/units.h"
#include "engine/scene/cell.h"
#include "engine/scene/cell_kinds.h"
#include "engine/scene/scene_context.h"

namespace vantor {
namespace {

// "Length… (2000 mm)": asks for a number from lo to hi in the unit shown and hands it on.
MenuEntry askItem(SceneContext& e, std::string label, double now, double lo, double hi, std::string unit,
                     std::function<void(double)> apply) {
  const std::string shown = label + "\xE2\x80\xA6 (" + fmt(now, 0) + " " + unit + ")";
  // The entry runs after this function has returned, so the label, limits and callback are copied;
  // only e is held by reference.
  return {shown, [&e, label, now, lo, hi, unit, apply] {
            NumberRequest q;
            q.title = label;
            q.value = now;
            q.min = lo;
            q.max = hi;
            q.dp = 0;
            q.unit = unit;
            e.dialogs.askNumber(q, [&e, apply](std::optional<double> v) {
              // No number, or one that is not finite, leaves the object as it was and sends no
              // event.
              if (!v || !std::isfinite(*v)) return;
              apply(*v);
              // Sent after apply, so listeners find the new value; callbacks given to askItem
              // therefore need not emit it themselves.
              e.bus.emit(ev::scene);
            });
          }};
}

// A change to the belt's own dimensions, keeping the lowest corner.
void resizeBelt(SceneContext& e, SceneObject& o, const std::function<void(ConveyorData&)>& change) {
  // The callback edits the record first and then derives the box from it, so callers change cv and
  // never set o.size themselves.
  e.sceneObjs.resize(o, [&](SceneObject& x) {
    change(*x.cv);
    // A wider belt may need a larger radius, which also alters the box, so this comes before the
    // size. At width 2 a radius of 0.8 rises to 1.05.
    x.cv->radius = std::max(x.cv->radius, x.cv->width / 2 + 0.05);
    x.size = BeltPath(*x.cv).size();
  });
}

// A change to the curve, keeping the belt's start point in the world.
void reshapeCurve(SceneContext& e, SceneObject& o, const std::function<void(ConveyorData&)>& change) {
  // runningU turns distance 0 from the start into the running distance beltPose expects, which is
  // the full length on a reversed belt. The same physical end is thus held whichever way the belt
  // runs.
  const V3 before = M4::getTranslation(beltPose(o, runningU(*o.cv, BeltPath(*o.cv).length(), 0), 0));
  change(*o.cv);
  o.size = BeltPath(*o.cv).size();
  // The object's origin is the centre of its box, so a new radius or angle shifts the start within
  // the object's frame. The path is built again because the length may have changed too. If the
  // start went from X 1.0 to 0.9, the object moves by +0.1.
  const V3 after = M4::getTranslation(beltPose(o, runningU(*o.cv, BeltPath(*o.cv).length(), 0), 0));
  e.sceneObjs.place(o, o.xyz + (before - after), o.rpy);
}

MenuEntry choice(std::string label, bool checked, std::function<void()> run) {
  MenuEntry item{std::move(label), std::move(run)};
  item.checked = checked;
  item.checkable = true;
  return item;
}

}  // namespace

std::vector<MenuEntry> ConveyorKind::menu(SceneObject& o, SceneContext& e) const {
  ConveyorData& c = *o.cv;
  const bool curved = c.kind == "curved";
  // The entries below copy this small function, since they run after menu has returned. Their
  // references to c, o and e stay in use, so the belt's record must stay where it is while the
  // menu is open.
  auto changed = [&e] { e.bus.emit(ev::scene); };
  std::vector<MenuEntry> items{{.label = curved ? "Curved conveyor" : "Conveyor", .heading = true}};
  items.push_back({"Conveyor settings\xE2\x80\xA6", [&o, &e] {
                     if (e.cell.openSettings) e.cell.openSettings(o);
                   }});

  MenuEntry add{"Add object"};
  for (const auto& p : e.sceneObjs.list) {
    SceneObject* part = p.get();
    // Copies made by a feed are left out, so only objects that were not spawned by a belt are
    // offered. The entry keeps a plain pointer, so the part must still exist when it is chosen.
    if (ridesBelt(*part) && !part->spawned) add.sub.push_back({part->name, [&o, &e, part] {
                                                              try {
                                                                e.cell.addObject(o, *part);
                                                              } catch (const std::exception& err) {
                                                                e.toast.show(err.what(), "warn");
                                                              }
                                                            }});
  }
  // An empty submenu would explain nothing, so it gets one disabled line with the reason.
  if (add.sub.empty()) {
    add.sub.push_back({"No parts to add: obstacles can't ride a conveyor"});
    add.sub.back().disabled = true;
  }
  items.push_back(std::move(add));
  items.push_back({"Feed parts\xE2\x80\xA6", [&o, &e] {
                     if (e.cell.openSettings) e.cell.openSettings(o);
                   }});
  // Offered only in manual mode. The label is fixed when the menu is built, while a click flips
  // whatever c.on is by then.
  if (c.run == "manual")
    items.push_back({c.on ? "Stop the belt" : "Start the belt", [&c, changed] {
                       c.on = !c.on;
                       changed();
                     }});

  if (curved) {
    // The lower limit is the radius floor in mm: width 0.4 gives 250, the same as 0.4 / 2 + 0.05
    // m. The callback applies the floor again with the width of that moment.
    items.push_back(askItem(e, "Radius", c.radius * 1000, c.width * 500 + 50, 20000, "mm", [&o, &e](double v) {
      reshapeCurve(e, o, [v](ConveyorData& x) { x.radius = std::max(v / 1000, x.width / 2 + 0.05); });
    }));
    items.push_back(askItem(e, "Angle", c.angle, 5, 360, "\xC2\xB0", [&o, &e](double v) {
      reshapeCurve(e, o, [v](ConveyorData& x) { x.angle = clamp(v, 5, 360); });
    }));
  } else {
    items.push_back(askItem(e, "Length", c.len * 1000, 200, 50000, "mm", [&o, &e](double v) {
      // Clamped in mm, the unit of the dialog, and only then turned into the metres of the record.
      resizeBelt(e, o, [v](ConveyorData& x) { x.len = clamp(v, 200, 50000) / 1000; });
    }));
  }
  items.push_back(askItem(e, "Width", c.width * 1000, 100, 3000, "mm", [&o, &e](double v) {
    resizeBelt(e, o, [v](ConveyorData& x) { x.width = clamp(v, 100, 3000) / 1000; });
  }));
  items.push_back(askItem(e, "Belt height", c.height * 1000, 100, 3000, "mm", [&o, &e](double v) {
    resizeBelt(e, o, [v](ConveyorData& x) { x.height = clamp(v, 100, 3000) / 1000; });
  }));
  // Speed stays in mm/s in the record and does not affect the box, so it is set directly without a
  // resize.
  items.push_back(askItem(e, "Speed", c.speed, 1, 5000, "mm/s", [&c](double v) { c.speed = clamp(v, 1, 5000); }));

  MenuEntry runs{"Belt runs"};
  auto runMode = [&c, changed](std::string mode) {
    return [&c, changed, mode] {
      c.run = mode;
      changed();
    };
  };
  runs.sub.push_back(choice("While a program runs", c.run == "program", runMode("program")));
  runs.sub.push_back(choice("Always", c.run == "always", runMode("always")));
  runs.sub.push_back(choice("By hand (Start / Stop)", c.run == "manual", runMode("manual")));
  MenuEntry byOutput{"While a digital output is 1"};
  // The mode and its output are set in one click, and an entry is checked only when both match.
  // The numbers 0 to 7 are the range applyJson accepts.
  for (int i = 0; i < 8; ++i)
    byOutput.sub.push_back(choice("DO " + std::to_string(i), c.run == "do" && c.doOut == i, [&c, changed, i] {
      c.run = "do";
      c.doOut = i;
      changed();
    }));
  runs.sub.push_back(std::move(byOutput));
  items.push_back(std::move(runs));

  MenuEntry sensor{"End sensor"};
  // Any value below 1 shows as none, and -1 is what gets stored, because applyJson refuses 0.
  sensor.sub.push_back(choice("None", c.di < 1, [&c, changed] {
    c.di = -1;
    changed();
  }));
  for (int i = 1; i <= 7; ++i)
    sensor.sub.push_back(choice("Sets DI " + std::to_string(i) + (i == 1 ? " (DI 0 is the gripper's own)" : ""),
                                c.di == i, [&c, changed, i] {
                                  c.di = i;
                                  changed();
                                }));
  items.push_back(std::move(sensor));
  items.push_back(choice("Reverse direction", c.rev, [&c, changed] {
    c.rev = !c.rev;
    changed();
  }));
  return items;
}

std::vector<MenuEntry> SensorKind::menu(SceneObject& o, SceneContext& e) const {
  std::string sets = "Sets DI " + std::to_string(o.sv->di);
  if (o.sv->count) sets += " \xC2\xB7 counted " + std::to_string(o.sv->n);
  std::vector<MenuEntry> items{{.label = "Sensor box", .heading = true},
                                  {"Sensor settings\xE2\x80\xA6", [&o, &e] {
                                     if (e.cell.openSettings) e.cell.openSettings(o);
                                   }},
                                  {sets}};
  // Must come before the next push_back, because back() is still the line with the input and the
  // count, which is there to be read and not clicked.
  items.back().disabled = true;
  items.push_back({"Reset the count", [&o, &e] {
                     // Only the count goes back to 0; the list of parts seen stays. Parts inside
                     // now are not counted again until they have left and come back.
                     o.sv->n = 0;
                     e.bus.emit(ev::scene);
                   }});
  return items;
}

}  // namespace vantor
