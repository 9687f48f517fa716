#include "engine/scene/object_menu.h"

#include "engine/core/bus_events.h"
#include "engine/scene/cell.h"
#include "engine/scene/lib_kinds.h"
#include "engine/scene/scene_context.h"

namespace vantor {

std::vector<MenuEntry> objectMenu(SceneObject& o, SceneContext& e) {
  std::vector<MenuEntry> items;
  if (const ComponentKind* kind = libKind(o.type)) items = kind->menu(o, e);
  if (o.sv || o.type == "curve") return items;
  MenuEntry seen{DETECTABLE, [&o, &e] {
                      // The flag is stored from then on, so a part switched off stays off and an
                      // obstacle switched on is seen.
                      o.detectable = !detectable(o);
                      e.bus.emit(ev::scene);
                    }};
  seen.checkable = true;
  seen.checked = detectable(o);
  seen.desc = DETECTABLE_DESC;
  items.push_back(std::move(seen));
  return items;
}

}  // namespace vantor
