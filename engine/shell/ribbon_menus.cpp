// The ribbon's dropdowns: built afresh each time one opens, so their ticks and entries are current.
#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/motion/ui/operator_ui.h"
#include "engine/motion/wobj_create.h"
#include "engine/render/display.h"
#include "engine/render/gizmo.h"
#include "engine/render/view.h"
#include "engine/scene/end_effector_texts.h"
#include "engine/scene/modeling.h"
#include "engine/shell/ribbon_studio.h"
#include "engine/shell/shell.h"
#include "engine/shell/view_widget.h"
#include "engine/station/ui/station_ui.h"

namespace vantor {

std::vector<MenuItem> Studio::robotLibraryMenu() {
  std::vector<MenuItem> out;
  for (const CatalogEntry& c : e_.station.catalog()) {
    // The id is copied into the command, which runs later from the menu and so needs nothing from
    // the catalog entry.
    MenuItem m = MenuItem::action(c.name, [this, id = c.id] { station_.addRobot(id); });
    m.desc = c.kind == "builtin" ? "Built-in" : "Imported \u00B7 " + c.mainPath;
    out.push_back(std::move(m));
  }
  return out;
}

std::vector<MenuItem> Studio::robotHandMenu() {
  std::vector<MenuItem> out;
  RobotInstance* rb = e_.ctl.rb;
  // Without an active robot the menu has no entries.
  if (!rb) return out;
  // The mode is read once here, so the ticks show the mode the robot had when the menu was built.
  const std::string now = EndEffector::mode(*rb);
  for (const auto& [mode, label] : endEffectorChoices(e_.endEffector, *rb))
    out.push_back(MenuItem::chosen(label, [now, m = mode] { return now == m; }, [this, m = mode] {
      // The active robot is looked up again on the click, because it may have changed or gone
      // since the menu was built.
      if (e_.ctl.rb) e_.endEffector.set(*e_.ctl.rb, m);
    }));
  return out;
}

std::vector<MenuItem> Studio::targetMenu() {
  MenuItem teach = MenuItem::action("Teach target", [this] {
    if (!e_.ctl.rb) return;
    const std::string wobj = e_.program.tpl.wobj;
    // The new target's name comes back from teach and is shown in the toast together with the work
    // object it was taught in.
    const std::string name = e_.program.teach(*e_.ctl.rb, std::nullopt, wobj);
    e_.toast.show("Saved " + name + " in " + wobj, "ok");
  });
  teach.desc = "A target at the current pose, in the teach template's work object";
  return {teach};
}

std::vector<MenuItem> Studio::pathMenu() {
  return {MenuItem::action("Empty path", [this] { e_.paths.createEmpty(); }),
          MenuItem::action("Auto generate\u2026", [this] { openPanel("autopath"); })};
}

void Studio::made(const std::string& name) {
  // The choice is set before the panel is opened or redrawn, so that drawing already finds the new
  // work object chosen.
  op_.wobjs.chosen = name;
  e_.station.markDirty();
  openPanel("wobjs");
  shell_.ui.renderPanel();
}

std::vector<MenuItem> Studio::workObjectMenu() {
  MenuItem onPart = MenuItem::action("Create on the selected part", [this] {
    // Tested again here although the entry is greyed by the same test below: that one ran when the
    // menu was built, and the selection can change before the click.
    if (!canCreateOnPart(e_)) return;
    const std::string name = createWobjOnPart(e_);
    // Targets taught from now on go into this work object, since targetMenu passes tpl.wobj to
    // teach.
    e_.program.tpl.wobj = name;
    made(name);
  });
  onPart.disabled = !canCreateOnPart(e_);
  MenuItem atTcp = MenuItem::action("Create at the TCP", [this] {
    if (e_.ctl.rb) made(createWobjAtTcp(e_));
  });
  atTcp.disabled = !e_.ctl.rb;
  return {MenuItem::action("Create work object", [this] { made(createWobjAtOrigin(e_)); }),
          MenuItem::action("Create from 3 points", [this] {
            // openPanel keeps a Work objects panel that is already open, where panel() would close
            // it just as the picking starts.
            openPanel("wobjs");
            e_.wobj3.start(std::nullopt);
          }),
          onPart, atTcp, MenuItem::sep(), MenuItem::action("Work objects", [this] { openPanel("wobjs"); })};
}

std::vector<MenuItem> Studio::frameMenu() {
  std::vector<MenuItem> out;
  for (const std::string& f : e_.frames.list())
    out.push_back(MenuItem::chosen(e_.frames.label(f), [this, f] { return e_.frames.active == f; }, [this, f] {
      // The frame is switched before viewChanged goes out, so listeners read the new one. The
      // ribbon listens to that event too and redraws itself.
      e_.frames.active = f;
      e_.station.markDirty();
      e_.bus.emit(ev::viewChanged);
    }));
  return out;
}

std::vector<MenuItem> Studio::gizmoAxesMenu() {
  ViewWidget* v = view();
  if (!v) return {};
  // The entries hold a reference to this gizmo, so the menu must not be used after the view widget
  // is gone.
  Gizmo& g = v->gizmo();
  std::vector<MenuItem> out;
  for (auto [label, space] : {std::pair{"World axes", "world"}, {"Base axes", "base"}, {"Tool axes", "tool"}})
    out.push_back(MenuItem::chosen(label, [&g, s = std::string(space)] { return g.space == s; },
                                   [&g, s = std::string(space)] { g.setSpace(s); }));
  return out;
}

std::vector<MenuItem> Studio::orientationMenu() {
  ViewWidget* v = view();
  if (!v) return {};
  std::vector<MenuItem> out;
  // *label reads the label's first character, so a pair without label text becomes a separator
  // instead of a command.
  for (auto [label, name] : {std::pair{"Front", "front"}, {"Back", "back"}, {"Right", "right"}, {"Left", "left"},
                             {"Top", "top"}, {"Bottom", "bottom"}, {"", ""}, {"Isometric", "iso"}})
    out.push_back(*label ? MenuItem::action(label, [v, n = std::string(name)] { v->view().preset(n); }) : MenuItem::sep());
  return out;
}

std::vector<MenuItem> Studio::showMenu() {
  ViewWidget* v = view();
  if (!v) return {};
  Display& d = v->display();
  std::vector<MenuItem> out;
  for (const ShowFlag& f : SHOW_FLAGS) {
    // A flag without a ribbon text is left out together with the separator that might follow it.
    if (f.ribbon.empty()) continue;
    // Display and flag are captured by reference, so both must outlive the menu. The command
    // negates the state at the click, not the one the menu was built with.
    out.push_back(MenuItem::toggled(std::string(f.ribbon), [&d, &f] { return d.on(f); }, [&d, &f] { d.set(f, !d.on(f)); }));
    // Separators after the view's own flags and after the frames and labels.
    if (f.key == "triad" || f.key == "labels") out.push_back(MenuItem::sep());
  }
  return out;
}

std::vector<MenuItem> Studio::solidMenu() {
  std::vector<MenuItem> out;
  // Each command adds its solid and selects it at once, so the commands that need a selection can
  // work on it next.
  for (auto [label, type] : {std::pair{"Box", "box"}, {"Cone", "cone"}, {"Cylinder", "cylinder"}, {"Pyramid", "pyramid"},
                             {"Sphere", "sphere"}})
    out.push_back(MenuItem::action(label, [this, t = std::string(type)] { e_.sceneObjs.select(&e_.sceneObjs.add(t)); }));
  out.push_back(MenuItem::sep());
  out.push_back(MenuItem::action("Curved fixture", [this] { e_.sceneObjs.select(&e_.sceneObjs.addFixture()); }));
  return out;
}

std::vector<MenuItem> Studio::curveMenu() {
  std::vector<MenuItem> out;
  for (std::string_view kind : curveKinds())
    out.push_back(MenuItem::action(curveTitle(kind), [this, k = std::string(kind)] {
      SceneObjs& s = e_.sceneObjs;
      // s.sel is passed while it still holds the earlier selection; select moves it to the new
      // curve afterwards. The robot passed may be null.
      s.select(&s.add(Model::addCurve(k, s.takeId(), s.sel, e_.ctl.rb)));
    }));
  return out;
}

}  // namespace vantor
