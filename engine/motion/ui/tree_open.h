#pragma once
// What opening a station tree row (a double-click, a settings row's click, a menu's "Settings")
// shows in the side pane: a robot's settings pages and its tool the panel that edits them, a
// component its settings in the Cell panel, a work object the Work objects panel, an instruction
// its line in the program editor (a call: the path it calls).
#include <functional>

namespace vantor {

struct BrowserRow;
struct Engine;
class UI;
class WobjPanel;

std::function<void(const BrowserRow&)> treeRowOpener(Engine& e, UI& ui, WobjPanel& wobjs);

}  // namespace vantor
