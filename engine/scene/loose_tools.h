#pragma once
// Imported tools standing free in the station: spawned in front of the robot, attached to a robot
// and detached again where they are, picked in the view by their boxes, removed after asking.
#include <optional>
#include <vector>

#include "engine/core/mat4.h"
#include "engine/scene/tool.h"

namespace vantor {

struct SceneContext;
struct LibraryEntry;
class RobotInstance;

struct LooseHit {
  Tool* t = nullptr;
  double dist = 0;  // world distance along the ray
};

class LooseTools {
public:
  explicit LooseTools(SceneContext& e) : e_(e) {}

  std::optional<int> selId;  // the selected loose tool, by id

  // The selected loose tool; null when none is selected or it is gone.
  Tool* selected();

  // Tools that stand free (have a loose pose), in station order.
  std::vector<Tool*> list();
  // The file frame in the world for a loose tool, with the tool's scale.
  static M4 worldPose(const Tool& t);
  // Asks for a ".stl,.dae,.obj" file, imports it and spawns it.
  void importTool();
  // Stands t in front of the active robot, its lowest vertex on the floor, and selects it.
  void spawn(Tool& t);
  // Fits t on the entry's robot; a robot holding it lets it go first, where it is.
  void attach(Tool& t, LibraryEntry& entry);
  // The entry's imported tool stands where it is; the robot returns to its gripper.
  void detach(LibraryEntry& entry, bool quiet = false);
  // Asks first unless sure; unfits it and drops it.
  void remove(Tool& t, bool sure = false);
  // The nearest loose tool whose scaled mesh box the ray meets.
  std::optional<LooseHit> pick(const V3& origin, const V3& dir);
  void select(Tool* t);

private:
  SceneContext& e_;
};

}  // namespace vantor
