/*
 * Assembles the right-click menu for one click target. The target's object id and link name are
 * copied out, so the framing and delete actions can look them up again when chosen. Gizmo entries
 * get their ticks from predicates that read the gizmo itself. Object entries are added only when
 * an object was hit, and the clipboard entries close the list. The actions hold references to the
 * engine, view, camera and gizmo, which must outlive the menu.
 */
#include "engine/shell/view_menu.h"

#include <numeric>

#include "engine/app/engine.h"
#include "engine/render/gizmo.h"
#include "engine/render/input.h"
#include "engine/render/render.h"
#include "engine/render/view.h"
#include "engine/scene/scene_objects.h"
#include "engine/scene/ui/object_menu_items.h"
#include "engine/shell/menu_entries.h"
#include "engine/shell/snap_menus.h"
#include "engine/shell/view_settings_menu.h"
#include "engine/shell/view_widget.h"

namespace vantor {
namespace {

// The camera target moves to p; zoom and angles stay.
void centreOn(Camera& camera, const V3& p) {
  CameraGoal goal;
  goal.target = p;
  camera.animateTo(goal);
}

}  // namespace

std::vector<MenuItem> viewMenuItems(Engine& e, ViewWidget& w, const MenuTarget& t) {
  std::vector<MenuItem> out;
  View& view = w.view();
  Camera& camera = w.camera();
  Gizmo& gizmo = w.gizmo();
  out.push_back(MenuItem::action("View all", [&view] { view.fit(); }, "F"));
  // 0 stands for no object. The id is kept instead of the pointer, so an object removed before the
  // action runs is simply not found.
  const int objId = t.obj ? t.obj->id : 0;
  const std::string link = t.link;
  out.push_back(MenuItem::action("View center", [&e, &view, &camera, objId, link] {
    // Tries the clicked object first, then the clicked link of the active robot, then the centre
    // of everything in view; a step that finds nothing falls through to the next.
    if (const SceneObject* o = objId ? e.sceneObjs.find(objId) : nullptr) return centreOn(camera, o->xyz);
    const RobotInstance* rb = e.library.active();
    if (rb && !link.empty()) {
      auto it = rb->spheres.find(link);
      auto li = rb->kin->li.find(link);
      // The link needs both spheres and an index into the forward kinematics; the check for an
      // empty list also keeps the division below from dividing by zero.
      if (it != rb->spheres.end() && !it->second.empty() && li != rb->kin->li.end()) {
        const Fk fk = rb->fk();
        V3 sum;
        // Sphere centres are given in the link's frame, so each is moved by the link's current
        // pose before averaging. Transformed centres at x = 0 and x = 2 put the target at x = 1;
        // radii carry no weight.
        for (const Sphere& s : it->second) sum = sum + M4::transformPoint(fk.L[li->second], s.c);
        return centreOn(camera, sum * (1.0 / it->second.size()));
      }
    }
    centreOn(camera, view.bounds().centre);
  }));
  std::vector<MenuItem> orient;
  // The last element is the shortcut text, empty where there is none.
  for (auto [label, name, key] : {std::tuple{"Front", "front", "1"}, {"Back", "back", ""}, {"Right", "right", "3"},
                                  {"Left", "left", ""}, {"Top", "top", "7"}, {"Bottom", "bottom", ""},
                                  {"Isometric", "iso", "0"}})
    orient.push_back(MenuItem::action(label, [&view, n = std::string(name)] { view.preset(n); }, key));
  out.push_back(MenuItem::submenu("Orientation", std::move(orient)));

  const InputSeams& seams = w.input().seams;
  out.push_back(
      MenuItem::submenu("Settings", viewSettingsItems(e, w.display(), camera, {seams.readoutsShown, seams.toggleReadouts})));

  // Choosing a mode with the gizmo off first turns it on, for the object if one is selected, else
  // for the TCP. With nothing selected, Rotate thus sets freehand "tcp" and then mode "rotate".
  auto modeItem = [&e, &gizmo](const char* label, const char* mode) {
    return MenuItem::toggled(label, [&gizmo, m = std::string(mode)] { return gizmo.on && gizmo.mode == m; },
                             [&e, &gizmo, m = std::string(mode)] {
                               if (!gizmo.on) gizmo.setFreehand(e.sceneObjs.sel ? "move" : "tcp");
                               gizmo.setMode(m);
                             });
  };
  auto spaceItem = [&gizmo](const char* label, const char* space) {
    return MenuItem::toggled(label, [&gizmo, s = std::string(space)] { return gizmo.space == s; },
                             [&gizmo, s = std::string(space)] { gizmo.setSpace(s); });
  };
  // Off passes setFreehand the mode it already has, relying on that to switch it off, so the call
  // is made only while the gizmo is on.
  out.push_back(MenuItem::submenu("Gizmo", {MenuItem::toggled("Off", [&gizmo] { return !gizmo.on; },
                                                              [&gizmo] {
                                                                if (gizmo.on) gizmo.setFreehand(gizmo.freehand);
                                                              }),
                                            modeItem("Move and rotate", "all"), modeItem("Move", "move"),
                                            modeItem("Rotate", "rotate"), MenuItem::sep(), spaceItem("Tool axes", "tool"),
                                            spaceItem("Base axes", "base"), spaceItem("World axes", "world")}));
  out.push_back(MenuItem::submenu("Snap", snapMenu(e, w.input().snap)));
  out.push_back(MenuItem::submenu("Measure", measureMenu(w.input().measure)));
  if (t.obj) {
    out.push_back(MenuItem::sep());
    for (MenuItem& m : objectMenuItems(e, *t.obj)) out.push_back(std::move(m));
    // The label keeps the name from when the menu was built; the action finds the object again by
    // id and does nothing if it is gone.
    MenuItem del = MenuItem::action("Delete " + t.obj->name, [&e, objId] {
      if (SceneObject* o = e.sceneObjs.find(objId)) e.sceneObjs.remove(*o);
    });
    del.danger = true;
    out.push_back(std::move(del));
  }
  // An object clicked outside the selection is copied alone.
  const bool alone = t.obj && !e.sceneObjs.isSel(*t.obj);
  // With A and B selected, a click on C gives only C's key, while a click on A or on empty space
  // gives the whole selection.
  const std::vector<std::string> keys = alone ? std::vector<std::string>{SceneObjs::key(*t.obj)} : e.clip.selection();
  for (MenuItem& m : menuItems(e.clip.menuItems(keys, e.browser.sel))) out.push_back(std::move(m));
  return out;
}

}  // namespace vantor
