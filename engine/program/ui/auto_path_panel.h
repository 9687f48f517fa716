#pragma once
// The Auto path panel: the object to follow, the new path's name, the points, speed, hover and
// corners, and Generate, which appends the path AutoPath makes along the object.
#include <string>
#include <vector>

#include "engine/program/paths.h"
#include "engine/shell/panel.h"

namespace vantor {

struct Engine;
struct SceneObject;
class UI;

inline constexpr const char* AUTOPATH_NONE =
    "Add a box, cylinder, extrusion, curve or fixture first (Modeling \u203a Create). The path follows its edge.";

// The objects AutoPath can follow, in the scene's order.
std::vector<const SceneObject*> autoPathObjects(const Engine& e);
// A typed path name with every run of non-word characters turned into "_".
std::string pathNameOf(const std::string& typed);

class AutoPathView {
public:
  AutoPathView(Engine& e, UI& ui);
  Panel record();

  int object = 0;  // the chosen object's id; 0: the selected one, else the first
  std::string name;  // empty: the next free path name
  AutoPathOptions opt{24, 100, 0.002, 0.04, "z1"};
  // Generate: refuses a taken name, else appends the path.
  void generate();

private:
  void render(Body& b);
  const SceneObject* chosen() const;

  Engine& e_;
  UI& ui_;
};

}  // namespace vantor
