#pragma once
// The screenshot script's station tree actions that go through the tree widget as the pointer
// would: hovering a row, holding a drag over a row, and opening a row.
#include <optional>
#include <string>

class QWidget;

namespace vantor {

struct Engine;
struct ScriptAction;

// Shows the row's tab and opens the folders down to it; false when the tree has no such row.
bool revealTreeRow(Engine& e, const std::string& key);
// Runs a hover, tree-drag or open-row action in the window's tree; the reason when it cannot.
std::optional<std::string> runTreeAction(Engine& e, QWidget* window, const ScriptAction& a);

}  // namespace vantor
