#pragma once
// The structure editor's shared operations on the active robot: the selection of a link or joint,
// links added and deleted, field edits and visual refreshes. Each edit goes through the same model
// edits as `vantor-cli urdf --edit` and then applies the change as the studio does (App::modelChanged:
// kinematics, dynamics, spheres and the safety monitor follow). Refused input becomes a warning toast
// and leaves the robot as it was.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/bus.h"

namespace vantor {

struct Engine;
class RobotInstance;

// kind "link" or "joint"; empty for none.
struct Sel {
  std::string kind, name;
  bool operator==(const Sel&) const = default;
};

class Structure {
public:
  explicit Structure(Engine& e);
  Structure(const Structure&) = delete;
  Structure& operator=(const Structure&) = delete;

  Sel sel;
  // Set by the shell: redraws the structure views after a selection change, and shows the Structure
  // document.
  std::function<void()> refresh;
  std::function<void()> open;

  // Selects; the selected item again clears the selection.
  void selectItem(const std::string& kind, const std::string& name);
  void clear();
  // The link the editor shows: the selected link, or the selected joint's child; empty for none.
  std::string cur() const;
  // The renderer's selected link and joint.
  std::string selectedLink() const { return cur(); }
  std::string selectedJoint() const { return sel.kind == "joint" ? sel.name : std::string(); }

  // The new link's name, empty when refused.
  std::string addLink(const std::string& parent);
  bool deleteLink(const std::string& link);
  void refreshVisual(const std::string& link);
  // One edit of the active robot ({"op": …} as the CLI takes it); false when refused.
  bool edit(const nlohmann::json& edit);
  // The joint's fields (xyz, rpy, axis, type, lower, upper, velocity, accel, effort, damping,
  // friction) and the link's (mass, com, color).
  bool setJoint(const std::string& joint, const nlohmann::json& set);
  bool setLink(const std::string& link, const nlohmann::json& set);

private:
  RobotInstance* robot() const;
  void selectionChanged();

  Engine& e_;
  std::vector<ScopedSubscription> subs_;
};

}  // namespace vantor
