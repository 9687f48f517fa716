/*
 * Holds the fixed table of icon names, which iconNames hands out whole and hasIcon searches, so
 * listing and lookup cannot disagree.
 */
#include "engine/core/icons.h"

#include <algorithm>
#include <iterator>

namespace vantor {

namespace {

constexpr std::string_view kIconNames[] = {
    "robot",      "jog",      "program",   "io",       "shield",     "cube",       "upload",   "download",
    "play",       "pause",    "stop",      "step",     "home",       "sun",        "moon",     "chart",
    "terminal",   "chevron",  "chevronDown", "plus",   "minus",      "trash",      "eye",      "eyeOff",
    "layers",     "target",   "frame",     "fit",      "code",       "link",       "joint",    "angle",
    "configs",    "autoConfig", "align",   "pin",      "x",          "cut",        "selectAll", "winMin",
    "winMax",     "winRestore", "collapse", "undo",    "redo",       "folder",     "targetSize", "robtarget",
    "oframe",     "path",     "call",      "moveJ",    "moveL",      "moveC",      "moveAbsJ", "modIns",
    "speed",      "zone",     "settings",  "power",    "update",     "refresh",    "grip",     "book",
    "search",     "check",    "alert",     "copy",     "ruler",      "grid",
};

}  // namespace

// The span points into static storage, so it stays valid for the whole run and the caller frees
// nothing.
std::span<const std::string_view> iconNames() { return kIconNames; }

// Compares whole names, case included: "eyeOff" is found, while "eyeoff" and an empty name are
// not.
bool hasIcon(std::string_view name) {
  return std::find(std::begin(kIconNames), std::end(kIconNames), name) != std::end(kIconNames);
}

}  // namespace vantor
