/*
 * Looks up and stores parsed meshes by key, handing out pointers into the map.
 */
#include "engine/robot/mesh_cache.h"

#include "engine/robot/robot_instance.h"

namespace vantor {

const MeshCache::Entry* MeshCache::find(std::string_view key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

// Adding other keys leaves earlier results valid, as std::map nodes do not move; holders of a
// replaced entry's shared parts keep them.
const MeshCache::Entry& MeshCache::put(std::string key, TriangleSoup mesh) {
  Entry e{std::make_shared<const TriangleSoup>(std::move(mesh)), std::make_shared<MeshGlSlot>(),
          std::make_shared<MeshSpheres>()};
  return entries_.insert_or_assign(std::move(key), std::move(e)).first->second;
}

}  // namespace vantor
