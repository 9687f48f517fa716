#pragma once
// What the Work objects panel shows, as plain functions of the engine's state: which work object
// it edits, the targets count, the attachment and pose labels, the tool-orientation choices with
// their hints and the three-point editor's title.
#include <optional>
#include <string>
#include <vector>

#include "engine/motion/frames.h"

namespace vantor {

struct MotionContext;

inline constexpr const char* NO_WOBJS = "No work objects yet: create one below. wobj0 is the world.";
inline constexpr const char* WOBJ_NAME_TIP = "Name used as wobj= in programs";
inline constexpr const char* NOT_ATTACHED = "Nothing (fixed)";
inline constexpr const char* THREE_POINT_HINT =
    "Point 1 is the origin, point 2 sets the X axis, point 3 sets which side +Y is on. Z points out of that plane.";
inline constexpr const char* PICK_HINT = "Click a point in the view. Esc stops.";
inline constexpr const char* TURN_ABOUT_Z_HINT =
    "The tool follows the work object\u2019s turn about the vertical axis, but not its tilt";

// The index in Frames.user of the work object the panel edits: the one being redefined from three
// points, else the one chosen in the panel, else the teach template's, else the first; none
// without work objects.
std::optional<size_t> editedWobj(const MotionContext& e, const std::string& chosen, const std::string& templateWobj);

// "1 target", "3 targets".
std::string targetsText(int n);
// "Follows crate: move it and the targets move with it."
std::string followsHint(const std::string& object);
// "Offset from crate" when attached, else "Origin".
std::string poseLabel(const std::optional<std::string>& object);

struct ToolChoice {
  WobjTool tool;
  std::string key, label, hint;
};
const std::vector<ToolChoice>& toolChoices();
const ToolChoice& toolChoice(WobjTool tool);
WobjTool toolFromKey(const std::string& key);

// "New work object from 3 points" or "Redefine wobj1".
std::string threePointTitle(const std::optional<std::string>& target);

}  // namespace vantor
