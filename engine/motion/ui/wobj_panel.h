#pragma once
// The Work objects panel: makes work objects (at the world origin, from three points, on the
// selected part, at the TCP) and edits one at a time: its name (renaming it everywhere it is used),
// the targets taught in it and deleting it, what it rides on and its pose, how the tool turns at
// its targets, and redefining it from three points. While a work object is made or redefined from
// three points the three-point editor shows the points, the attachment and the frame's error.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/bus.h"
#include "engine/shell/panel.h"

namespace vantor {

struct Engine;
class UI;

class WobjPanel {
public:
  WobjPanel(Engine& e, UI& ui);
  Panel record();

  std::string chosen;  // the work object picked in the panel, by name

private:
  void render(Body& b);
  QWidget* createButtons(const F& f);
  QWidget* card(const F& f, size_t index);
  QWidget* toolFold(const F& f, size_t index);
  QWidget* threePointEditor(const F& f);
  QWidget* attachSelect(const F& f, std::optional<int> current, std::function<void(std::optional<int>)> onChange);
  // After an edit of a work object: tells the station and the view (which redraws the panel).
  void edited();
  void made(const std::string& name);

  Engine& e_;
  UI& ui_;
  ScopedSubscription wobjSub_, sceneSub_;
};

}  // namespace vantor
