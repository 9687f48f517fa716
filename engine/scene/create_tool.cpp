/*
 * Turns modelled scene objects into a robot tool. The preview frames and the real creation start
 * the same way: pick out the usable parts, merge their triangles in world coordinates, and measure
 * the mount and TCP from the merged bounds, so both give the same frames for the same form.
 * Creation then moves the triangles to the mount, passes them through OBJ text into a tool,
 * registers it, and either attaches it to the current robot or leaves it standing at the mount.
 */
#include "engine/scene/create_tool.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "engine/scene/obj_writer.h"
#include "engine/scene/scene_context.h"
#include "engine/scene/solid_mesh.h"

namespace vantor {

bool usableToolPart(const SceneObject& o) {
  static constexpr std::string_view USABLE[] = {"box", "cylinder", "cone", "sphere", "pyramid", "extrude"};
  return std::find(std::begin(USABLE), std::end(USABLE), o.type) != std::end(USABLE);
}

// Numbering starts at 2 and takes the first free number, so with "Tool" and "Tool 3" taken the
// result is "Tool 2". An empty name counts as "Tool".
std::string uniqueToolName(const SceneContext& e, const std::string& name) {
  auto taken = [&](const std::string& n) {
    return std::any_of(e.endEffector.tools.begin(), e.endEffector.tools.end(), [&](const Tool& t) { return t.name == n; });
  };
  std::string base = name.empty() ? "Tool" : name, out = base;
  for (int k = 2; taken(out); ++k) out = base + " " + std::to_string(k);
  return out;
}

std::string toolFileName(const std::string& name) {
  std::string out = name;
  // Works byte by byte, so "Tool 2" becomes "Tool_2.obj". The cast matters because std::isalnum is
  // undefined for negative char values.
  for (char& c : out)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') c = '_';
  return out + ".obj";
}

namespace {

// The usable parts of the form, in its order.
std::vector<SceneObject*> partsOf(SceneContext& e, const CreateToolForm& form) {
  // Ids that find no object and objects of other types are skipped silently, so the result can be
  // shorter than the form's list, or empty.
  std::vector<SceneObject*> parts;
  for (int id : form.parts)
    if (SceneObject* o = e.sceneObjs.find(id); o && usableToolPart(*o)) parts.push_back(o);
  return parts;
}

// Every part's triangles in the world, with their bounds.
TriangleSoup worldSoup(const std::vector<SceneObject*>& parts) {
  TriangleSoup all;
  for (const SceneObject* o : parts) {
    TriangleSoup s = objectSoup(*o);
    const M4 M = o->mat();
    for (size_t i = 0; i < s.pos.size(); i += 3) {
      const V3 p = M4::transformPoint(M, {s.pos[i], s.pos[i + 1], s.pos[i + 2]});
      const V3 n = M4::transformDirection(M, {s.nrm[i], s.nrm[i + 1], s.nrm[i + 2]});
      for (int k = 0; k < 3; ++k) {
        all.pos.push_back(static_cast<float>(p[k]));
        all.nrm.push_back(static_cast<float>(n[k]));
      }
    }
  }
  // mountingOf reads these bounds, so they must be up to date before the soup is returned.
  updateBounds(all);
  return all;
}

struct Mounting {
  V3 mount;  // world
  Pose tcp;  // from the mount
};

// A box from (0, 0, 0) to (0.1, 0.1, 0.2) mounted at the bottom gets its mount at (0.05, 0.05, 0)
// and a default TCP of (0, 0, 0.2). The subtraction applies to the default only; a typed TCP is
// already relative to the mount.
Mounting mountingOf(const TriangleSoup& all, const SceneObject& first, const CreateToolForm& form) {
  const V3 lo{all.min[0], all.min[1], all.min[2]}, hi{all.max[0], all.max[1], all.max[2]};
  const V3 mount = form.mountAtBottom ? V3{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, lo.z} : first.xyz;
  return {mount, {form.tcp ? *form.tcp : V3{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, hi.z} - mount, form.tcpRpy}};
}

}  // namespace

std::optional<ToolFrames> createToolFrames(SceneContext& e, const CreateToolForm& form) {
  const std::vector<SceneObject*> parts = partsOf(e, form);
  if (parts.empty()) return std::nullopt;
  const Mounting m = mountingOf(worldSoup(parts), *parts.front(), form);
  const M4 mount = M4::translate(m.mount);
  return ToolFrames{mount, mount * poseMat(m.tcp)};
}

Tool& createTool(SceneContext& e, const CreateToolForm& form) {
  const std::vector<SceneObject*> parts = partsOf(e, form);
  if (parts.empty()) throw Error("Pick the parts of the tool first");

  TriangleSoup all = worldSoup(parts);
  // Measured while the triangles are still in world coordinates; the loop below shifts them so
  // that the mount becomes their origin.
  const Mounting m = mountingOf(all, *parts.front(), form);
  const V3 mount = m.mount;
  for (size_t i = 0; i < all.pos.size(); i += 3)
    for (int k = 0; k < 3; ++k) all.pos[i + k] -= static_cast<float>(mount[k]);
  all.groups = {{0, static_cast<uint32_t>(all.pos.size() / 3), std::nullopt}};
  updateBounds(all);

  const std::string name = uniqueToolName(e, form.name);
  Tool t = readTool(toolFileName(name), writeObj(name, all));
  t.name = name;
  t.unit = 1;  // the parts are modelled in metres, however small or large
  t.tcp = m.tcp;
  t.mass = std::max(0.0, form.mass);
  t.color = parts.front()->color;
  t.useColors = false;
  Tool& tool = e.endEffector.add(std::move(t));
  const int id = tool.id;

  // The bounds and colour were read from the parts earlier, so nothing after this step needs the
  // removed objects.
  if (!form.keepParts)
    for (SceneObject* o : parts) e.sceneObjs.remove(*o);
  LibraryEntry* entry = e.library.current();
  std::string msg = name + " created";
  if (form.attach && entry && entry->rb) {
    e.looseTools.attach(*e.endEffector.find(id), *entry);
    msg += " and attached to " + entry->name;
  } else {
    // The triangles were shifted by minus the mount, so this pose with no rotation puts the tool
    // exactly where its parts stood.
    e.endEffector.find(id)->loose = Pose{mount, {}};
  }
  e.toast.show(msg, "ok");
  e.bus.emit(ev::station);
  return *e.endEffector.find(id);
}

}  // namespace vantor
