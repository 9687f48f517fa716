// Validation and defaults of a robot model, its joint order and copies.
#include <algorithm>
#include <numbers>
#include <unordered_set>

#include "engine/core/error.h"
#include "engine/description/urdf.h"
#include "engine/description/urdf_tree.h"

namespace vantor {

namespace {

constexpr double kPi = std::numbers::pi;

// A link that is already known returns early, so the warning names the first joint that mentions
// it, and a second finish() does not repeat it.
void addMissingLink(RobotModel& model, const std::string& link, const Joint& joint) {
  if (model.links.contains(link)) return;
  model.links.set(link, Link{link, {}, {}, std::nullopt});
  model.warnings.push_back("link " + link + " referenced by " + joint.name + " was missing — added an empty link");
}

void completeLimit(RobotModel& model, Joint& joint) {
  if ((joint.type == JointType::revolute || joint.type == JointType::prismatic) && !joint.limit) {
    joint.limit = Limit{-kPi, kPi, 0, 0, 0, false};
    model.warnings.push_back("joint " + joint.name + ": no <limit>, using ±180°");
  }
  if (joint.limit && !(joint.limit->velocity > 0))
    joint.limit->velocity = joint.type == JointType::prismatic ? 0.5 : kPi;
  if (joint.type == JointType::continuous) {
    if (!joint.limit) joint.limit = Limit{-2 * kPi, 2 * kPi, 0, kPi, 0, false};
    joint.limit->continuous = true;
    // An empty or reversed range, such as the 0 to 0 read from a limit without bounds, opens to
    // ±2π.
    if (!(joint.limit->upper > joint.limit->lower)) {
      joint.limit->lower = -2 * kPi;
      joint.limit->upper = 2 * kPi;
    }
  }
  // A value filled in here is positive, so later runs keep it even when the velocity has been
  // edited since.
  if (joint.limit && !(joint.limit->accel > 0)) joint.limit->accel = 4 * joint.limit->velocity;
}

// Among several roots the one with the largest subtree wins; ties keep link order.
std::string chooseRoot(const RobotModel& model, const std::vector<std::string_view>& roots) {
  urdf_tree::Tree tree(model);
  std::vector<char> onPath(tree.links.size(), 0);
  // All roots draw on this one budget; once it is spent, the roots still to come count only
  // themselves.
  size_t budget = URDF::kMaxOrderEntries;
  std::vector<std::pair<size_t, std::string_view>> counted;
  counted.reserve(roots.size());
  for (std::string_view root : roots) {
    size_t count = 1;
    urdf_tree::walk(tree, tree.indexOf(root), budget, onPath, [&](const urdf_tree::Edge& e, int) {
      if (e.child >= 0) ++count;
    });
    counted.emplace_back(count, root);
  }
  std::stable_sort(counted.begin(), counted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  return std::string(counted.front().second);
}

}  // namespace

void URDF::finish(RobotModel& model) {
  std::unordered_set<std::string_view> hasParent;
  hasParent.reserve(model.joints.size());
  for (auto& [name, joint] : model.joints) {
    addMissingLink(model, joint.parent, joint);
    addMissingLink(model, joint.child, joint);
    // The extra joint is kept. Three parent joints on one link give two warnings.
    if (!hasParent.insert(joint.child).second)
      model.warnings.push_back("link " + joint.child + " has more than one parent joint");
    completeLimit(model, joint);
  }

  // Roots are collected only after the joint loop, which may have added links and has by then seen
  // every child name.
  std::vector<std::string_view> roots;
  for (const auto& [name, link] : model.links)
    if (!hasParent.count(name)) roots.push_back(name);
  // This test comes first because a model without links has no roots either and would be reported
  // as a loop.
  if (model.links.empty()) throw Error("robot has no links");
  // A cycle standing beside a parentless link does not get here; order() simply never reaches its
  // joints.
  if (roots.empty()) throw Error("kinematic loop: every link has a parent");
  if (roots.size() == 1) {
    model.root = std::string(roots.front());
  } else {
    model.root = chooseRoot(model, roots);
    model.warnings.push_back(std::to_string(roots.size()) + " disconnected trees; using \"" + model.root +
                             "\" as root");
  }
}

std::vector<OrderEntry> URDF::order(const RobotModel& model) {
  std::vector<OrderEntry> out;
  urdf_tree::Tree tree(model);
  int root = tree.indexOf(model.root);
  // A root name that matches no link gives an empty list, since walk() needs a valid index.
  if (root < 0) return out;
  out.reserve(model.joints.size());
  std::vector<char> onPath(tree.links.size(), 0);
  size_t budget = kMaxOrderEntries;
  urdf_tree::walk(tree, root, budget, onPath, [&](const urdf_tree::Edge& e, int depth) {
    out.push_back({e.joint->name, depth});
  });
  return out;
}

RobotModel URDF::clone(const RobotModel& model) { return model; }

}  // namespace vantor
