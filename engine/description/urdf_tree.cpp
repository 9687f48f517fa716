/*
 * Builds the index form of a model in two passes, links first so that joints can look up both
 * ends. The tree points into the model, which must outlive it.
 */
#include "engine/description/urdf_tree.h"

namespace vantor::urdf_tree {

Tree::Tree(const RobotModel& model) {
  links.reserve(model.links.size());
  index_.reserve(model.links.size());
  for (const auto& [name, link] : model.links) {
    index_.emplace(std::string_view(name), int(links.size()));
    links.push_back(&link);
  }
  kids.resize(links.size());
  for (const auto& [name, joint] : model.joints) {
    int parent = indexOf(joint.parent);
    // A joint with an unknown parent is left out; an unknown child is kept as -1.
    if (parent >= 0) kids[parent].push_back({&joint, indexOf(joint.child)});
  }
}

int Tree::indexOf(std::string_view link) const {
  auto it = index_.find(link);
  return it == index_.end() ? -1 : it->second;
}

}  // namespace vantor::urdf_tree
