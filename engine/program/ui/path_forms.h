#pragma once
// The forms of the path commands that ask for values first, in the studio's dialog: Translate
// path, Rotate path and Rename targets. A refused value (the engine's message) is shown as a
// warning and the form stays open with what was typed.
#include <string>
#include <vector>

namespace vantor {

struct Engine;
class F;
class Modal;

// "translate", "rotate" or "rename-targets" for the path name ("" is main).
void openPathForm(Engine& e, Modal& modal, const F& f, const std::string& kind, const std::string& name);

// The Rotate form's "Through" choices, the first naming the path's first target.
std::vector<std::string> rotateThroughLabels(const std::string& first);
// The Rename form's note: the count and the first six names, " …" after them when there are more.
std::string renameNote(const std::vector<std::string>& names);

}  // namespace vantor
