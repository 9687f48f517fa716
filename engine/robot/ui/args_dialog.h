#pragma once
// The xacro arguments of a loaded robot: a dialog with one field per declared argument, and
// "Rebuild robot", which builds the robot again with the edited values in place of the active one.
namespace vantor {

struct Engine;
class Modal;

// Opens the dialog for the active robot; nothing happens when it declares no arguments.
void openArgsDialog(Engine& e, Modal& modal);

}  // namespace vantor
