/*
 * Builds menu items as closures over the caller's Snap and Measure, which must outlive the items.
 * Ticks of the snaps and preset steps are read live, while the tick of the custom step, the bold
 * mode, the grid label and the presence of Clear are settled when the list is built. A menu
 * therefore needs a fresh list at each opening.
 */
#include "engine/shell/snap_menus.h"

#include <cmath>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/core/number_format.h"
#include "engine/scene/measure.h"
#include "engine/scene/snap.h"

namespace vantor {

std::vector<MenuItem> snapGridMenu(Engine& e, Snap& snap) {
  std::vector<MenuItem> out;
  out.push_back(MenuItem::toggled("Snap grid", [&snap] { return snap.grid; }, [&snap] { snap.toggle("grid"); }));
  out.push_back(MenuItem::sep());
  // The step times 1000 is in mm, so 0.005 compares as 5. The tolerance of 1e-9 absorbs the
  // rounding of that product.
  const double now = snap.gridStep * 1000;
  bool preset = false;
  for (double mm : Snap::GRID_STEPS_MM) {
    preset = preset || std::abs(mm - now) < 1e-9;
    out.push_back(MenuItem::chosen(nf(mm) + " mm", [&snap, mm] { return std::abs(snap.gridStep * 1000 - mm) < 1e-9; },
                                   [&snap, mm] { snap.setGridMM(mm); }));
  }
  out.push_back(MenuItem::sep());
  MenuItem custom = MenuItem::chosen("Custom\u2026", [preset] { return !preset; }, [&e, &snap] {
    NumberRequest q;
    q.title = "Snap grid";
    q.message = "Grid step in mm";
    q.value = snap.gridStep * 1000;
    q.min = Snap::GRID_MIN_MM;
    q.max = Snap::GRID_MAX_MM;
    // An empty answer leaves the step as it was.
    e.dialogs.askNumber(std::move(q), [&snap](std::optional<double> mm) {
      if (mm) snap.setGridMM(*mm);
    });
  });
  out.push_back(std::move(custom));
  return out;
}

std::vector<MenuItem> snapMenu(Engine& e, Snap& snap) {
  std::vector<MenuItem> out;
  // The flag is dereferenced without a test, so each name in SNAP_FLAGS must be one that
  // Snap::flag knows.
  for (const SnapFlag& f : SNAP_FLAGS)
    out.push_back(MenuItem::toggled(f.label, [&snap, n = std::string(f.name)] { return *snap.flag(n); },
                                    [&snap, n = std::string(f.name)] { snap.toggle(n); }));
  out.push_back(MenuItem::submenu(snap.gridLabel(), snapGridMenu(e, snap)));
  return out;
}

std::vector<MenuItem> measureMenu(Measure& m) {
  std::vector<MenuItem> out;
  for (const MeasureMode& mode : MEASURES) {
    MenuItem i = MenuItem::action(mode.label, [&m, id = std::string(mode.mode)] { m.start(id); });
    i.desc = mode.desc;
    i.bold = m.mode == mode.mode;
    out.push_back(std::move(i));
  }
  if (!m.results.empty() || !m.mode.empty()) {
    out.push_back(MenuItem::sep());
    out.push_back(MenuItem::action(m.clearLabel(), [&m] { m.clear(); }));
  }
  return out;
}

}  // namespace vantor
