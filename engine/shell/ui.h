#pragma once
// The panel registry and renderer: panels register once, one is current, and a redraw builds the
// current panel's body afresh from state with the form builders, keeping focus and scroll.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/shell/fold.h"
#include "engine/shell/form.h"
#include "engine/shell/panel.h"

namespace vantor {

struct Engine;
class IconSet;
class Rail;
class SidePane;

class UI {
public:
  UI(Engine& e, const IconSet& icons);

  std::map<std::string, Panel> panels;
  std::vector<std::string> order;           // registration order
  std::optional<std::string> current{"robot"};
  FoldMemory folds;                         // fold id → open, until the engine restarts
  std::string drawerTab = "console";
  std::string dispFrame = "world";
  F f;

  // Adds a panel record (a second record with the same id replaces the first, in its place).
  void registerPanel(Panel panel);
  // Binds the rail and the side pane, builds the rail in registration order (hidden in station mode,
  // where the ribbon opens the panels) and shows the panel remembered in the setting "panel" (else
  // the current one).
  void init(SidePane* pane, Rail* rail);
  // Where the current panel is drawn from now on (the program editor's document has a pane of its own).
  void setPane(SidePane* pane) { pane_ = pane; }
  SidePane* pane() const { return pane_; }

  // Shows a panel and remembers it; nothing closes the panel pane. The studio may replace how a
  // panel is shown (onShow), e.g. in a pane of its own.
  void show(std::optional<std::string> id);
  std::function<void(const std::optional<std::string>&)> onShow;

  // Redraws the current panel. A redraw asked for while one runs is done once, after it.
  void renderPanel();
  void refreshPanel(const std::string& id);
  // The current panel's live refresh, when it has one and a robot exists.
  void tick();

  int redraws() const { return redraws_; }
  bool hasRobot() const;

private:
  void renderOnce();

  Engine& e_;
  SidePane* pane_ = nullptr;
  Rail* rail_ = nullptr;
  bool rendering_ = false, again_ = false;
  int redraws_ = 0;
};

}  // namespace vantor
