#include "engine/core/bus_events.h"
#include "engine/motion/planner.h"
#include "engine/program/target_pose.h"
#include "engine/scene/cell_texts.h"
#include "engine/scene/object_menu.h"
#include "engine/station/browser.h"
#include "engine/station/station_context.h"

namespace vantor {

void Browser::onRobot(const std::string& entry, std::function<void()> go) {
  auto guarded = [this, go] { e_.paths.guarded(go); };
  if (e_.library.currentKey != entry && e_.robotOps.switchRobot)
    e_.robotOps.switchRobot(entry, true, guarded);
  else
    guarded();
}

std::vector<MenuEntry> Browser::robotMenu(const std::string& entry) {
  std::vector<MenuEntry> out;
  out.push_back({"Visible", [this, entry] {
                   if (LibraryEntry* en = e_.library.entry(entry)) en->hidden = !en->hidden;
                   e_.station.markDirty();
                   e_.bus.emit(ev::station);
                 }});
  out.push_back({"Go home", [this, entry] {
                   onRobot(entry, [this] {
                     if (!e_.ctl.rb) return;
                     SegOptions opt;
                     opt.speed = 0.5;
                     opt.label = "home";
                     moveJ(e_.ctl, e_.ctl.rb->home, opt);
                   });
                 }});
  out.push_back({"Jump home", [this, entry] { onRobot(entry, [this] { e_.pathTools.jumpHome(); }); }});
  out.push_back({"Set current pose as home", [this, entry] {
                   if (LibraryEntry* en = e_.library.entry(entry)) e_.station.setHome(*en);
                 }});
  out.push_back({"Check reachability", [this, entry] {
                   onRobot(entry, [this] {
                     std::vector<std::string> names;
                     for (const Target& t : e_.program.targets) names.push_back(t.name);
                     const LibraryEntry* en = e_.library.currentKey ? e_.library.entry(*e_.library.currentKey) : nullptr;
                     e_.pathTools.checkTargets(names, en ? en->name : "Targets");
                   });
                 }});
  out.push_back({"Remove unused targets", [this, entry] { onRobot(entry, [this] { e_.pathTools.removeUnused(); }); }});
  if (const BrowserRow* page = row("page:" + entry + "|Placement"))
    out.push_back({"Placement\u2026", [this, key = page->key] {
                     if (const BrowserRow* p = row(key); p && openRow) openRow(*p);
                   }});
  out.push_back({"Remove from station", [this, entry] { e_.station.removeRobot(entry, false); }});
  return out;
}

std::vector<MenuEntry> Browser::attachMenu(Tool& t, const std::string& except) {
  std::vector<MenuEntry> out;
  const int id = t.id;
  for (const LibraryEntry& en : e_.library.entries) {
    if (en.key == except) continue;
    out.push_back({en.name, [this, id, key = en.key] {
                     Tool* tool = e_.endEffector.find(id);
                     LibraryEntry* to = e_.library.entry(key);
                     if (tool && to) e_.looseTools.attach(*tool, *to);
                   }});
  }
  return out;
}

void Browser::suctionItem(Tool& t, std::vector<MenuEntry>& out) {
  if (t.grip == "vacuum") out.push_back({"Suction", {}, suctionMenu(e_, t)});
}

std::vector<MenuEntry> Browser::robotToolMenu(const std::string& entry) {
  std::vector<MenuEntry> out;
  out.push_back({"Tool and TCP settings", [this, entry] {
                   if (const BrowserRow* p = row("page:" + entry + "|Tool and TCP"); p && openRow) openRow(*p);
                 }});
  LibraryEntry* en = e_.library.entry(entry);
  Tool* t = en && en->rb ? e_.endEffector.tool(*en->rb) : nullptr;
  if (!t) return out;
  out.push_back({"Detach (leave it in the station)", [this, entry] {
                   if (LibraryEntry* from = e_.library.entry(entry)) e_.looseTools.detach(*from);
                 }});
  MenuEntry attach{"Attach to another robot", {}, attachMenu(*t, entry)};
  attach.disabled = attach.sub.empty();
  out.push_back(std::move(attach));
  suctionItem(*t, out);
  return out;
}

std::vector<MenuEntry> Browser::compMenu(const std::string& key) {
  std::vector<MenuEntry> out;
  Comp c = compOf(key);
  if (c.tool) {
    MenuEntry attach{"Attach to", {}, attachMenu(*c.tool, {})};
    attach.disabled = attach.sub.empty();
    out.push_back(std::move(attach));
    suctionItem(*c.tool, out);
  }
  // The very menu the 3D view shows for the object: its kind's entries and the sensor switch.
  if (c.obj)
    for (MenuEntry& m : objectMenu(*c.obj, e_)) out.push_back(std::move(m));
  return out;
}

std::vector<MenuEntry> Browser::wobjMenu(const BrowserRow& r) {
  std::vector<MenuEntry> out;
  const bool paths = r.kind == "wobj";
  const std::string name = r.key.substr(r.key.find(':') + 1);
  const bool world = name == "wobj0";
  if (r.dim) return out;
  if (paths)
    out.push_back({"Set as active work object", [this, name] {
                     if (e_.frames.useForTeaching) e_.frames.useForTeaching(name);
                     stale();
                     if (changed) changed();
                   }});
  out.push_back({"Use as jog frame", [this, name] {
                   if (name == "wobj0") e_.frames.active = "world";
                   for (size_t i = 0; i < e_.frames.user.size(); ++i)
                     if (e_.frames.user[i].name == name) e_.frames.active = "user:" + std::to_string(i);
                   stale();
                   if (changed) changed();
                 }});
  if (!world) out.push_back({"Redefine from 3 points", [this, name] { e_.wobj3.start(name); }});
  return out;
}

std::string Browser::targetOf(const BrowserRow& r) const {
  for (const PathOutline& p : e_.paths.outline())
    for (const OutlineItem& it : p.items)
      if (it.ln == r.ln && !it.tg.empty()) {
        const std::string name = PathTools::base(it.tg.front());
        return e_.program.target(name) ? name : std::string();
      }
  return {};
}

void Browser::moveTo(const std::string& target) {
  const Target* t = e_.program.target(target);
  if (!t || !e_.ctl.rb) return;
  const std::optional<std::vector<double>> q = targetQ(*t, std::nullopt, e_.frames, *e_.ctl.rb, e_.ctl.ref.q);
  if (!q) return e_.toast.show(t->name + " is out of reach", "warn");
  SegOptions opt;
  opt.speed = 0.5;
  opt.label = t->name;
  moveJ(e_.ctl, *q, opt);
}

}  // namespace vantor
