/*
 * Holds the panel's decisions and wording apart from any widget, so they depend only on their
 * arguments. One table of tool choices serves the selector, the hints and the way back from a key
 * to the enum.
 */
#include "engine/motion/ui/wobj_panel_text.h"

#include "engine/motion/motion_context.h"

namespace vantor {

std::optional<size_t> editedWobj(const MotionContext& e, const std::string& chosen, const std::string& templateWobj) {
  const std::vector<WorkObject>& user = e.frames.user;
  if (user.empty()) return std::nullopt;
  // Tries the names in order of priority; a null stands for no redefinition, and a name that isn't
  // found passes on to the next. The index is the distance from the start of the list, so byName
  // must answer an element of that same list: the third one gives 2.
  for (const std::string* name : {e.wobj3.open() && e.wobj3.target() ? &*e.wobj3.target() : nullptr, &chosen, &templateWobj})
    if (name)
      if (const WorkObject* u = e.frames.byName(*name)) return static_cast<size_t>(u - user.data());
  return 0;
}

std::string targetsText(int n) { return std::to_string(n) + (n == 1 ? " target" : " targets"); }

std::string followsHint(const std::string& object) {
  return "Follows " + object + ": move it and the targets move with it.";
}

std::string poseLabel(const std::optional<std::string>& object) { return object ? "Offset from " + *object : "Origin"; }

const std::vector<ToolChoice>& toolChoices() {
  // Built once and kept for the program's life, so the references toolChoice hands out stay valid.
  // The first entry is also toolChoice's fallback, so its place matters.
  static const std::vector<ToolChoice> all{
      {WobjTool::turns, "turns", "Turns with the work object",
       "The tool turns and tilts with the work object at every target taught in it."},
      {WobjTool::world, "world", "Keeps its taught orientation",
       "Each target keeps the tool orientation it was taught with, in the world, wherever the work object goes."},
      {WobjTool::custom, "custom", "Set here", "Every target taught in it uses the tool rotation set here."},
  };
  return all;
}

const ToolChoice& toolChoice(WobjTool tool) {
  for (const ToolChoice& c : toolChoices())
    if (c.tool == tool) return c;
  return toolChoices().front();
}

// An unknown key gives the same choice as toolChoice's fallback.
WobjTool toolFromKey(const std::string& key) {
  for (const ToolChoice& c : toolChoices())
    if (c.key == key) return c.tool;
  return WobjTool::turns;
}

std::string threePointTitle(const std::optional<std::string>& target) {
  return target ? "Redefine " + *target : "New work object from 3 points";
}

}  // namespace vantor
