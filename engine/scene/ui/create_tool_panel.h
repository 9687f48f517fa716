#pragma once
// The Create tool option: a tool made of modelled parts. Its fields fill a CreateToolForm; while it
// is shown the view draws the mount frame and the TCP frame the tool would get.
#include <optional>
#include <vector>

#include "engine/core/bus.h"
#include "engine/scene/create_tool.h"
#include "engine/shell/panel.h"

namespace vantor {

struct Engine;
class UI;

class CreateToolPanel {
public:
  static constexpr const char* ID = "create-tool";
  static constexpr const char* NO_PARTS =
      "Pick the parts first: click them in the view or under Components (Ctrl+click for several). Boxes, "
      "cylinders, cones, spheres, pyramids and extrusions can be used";

  CreateToolPanel(Engine& e, UI& ui);
  Panel record();

  // Opens the option with these parts (ids of usable scene objects).
  void open(const std::vector<int>& parts);
  // The frames to draw: none unless the option is shown and has usable parts.
  std::optional<ToolFrames> frames();

  CreateToolForm form;

private:
  void render(Body& b);
  void usePicked();
  void create();

  Engine& e_;
  UI& ui_;
  ScopedSubscription sceneSub_;
};

}  // namespace vantor
