#pragma once
// Parsed meshes shared by every robot that uses them, keyed "site:{path}" for the system's own
// meshes and "file:{path}" for meshes of an imported file set. Entries are never removed, so a
// robot loaded again, or a second robot of the same model, parses nothing.
//
// One cache per engine: the robot loader owns it (no process-wide global), and everything that
// loads robots in that engine goes through that loader. Used from the engine thread only.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/description/mesh.h"
#include "engine/robot/robot_spheres.h"

namespace vantor {

struct MeshGlSlot;

class MeshCache {
public:
  struct Entry {
    std::shared_ptr<const TriangleSoup> mesh;
    std::shared_ptr<MeshGlSlot> gl;  // filled by the renderer on first draw
    std::shared_ptr<MeshSpheres> spheres;
  };

  const Entry* find(std::string_view key) const;
  // Stores the mesh under key with an empty drawing slot and no sphere sets yet, replacing an entry of the same key.
  const Entry& put(std::string key, TriangleSoup mesh);
  size_t size() const { return entries_.size(); }

private:
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace vantor
