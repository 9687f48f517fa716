#pragma once
// The snap and measure entries that the ribbon and the view menu share: the five point snaps, the
// grid menu (on/off, the preset steps, a custom step asked for in mm) and the Measure menu with
// the four modes and Clear. Both read the view's one Snap and Measure, so a flag switched in one
// shows in the other at once.
#include <string>
#include <vector>

#include "engine/shell/menu_item.h"

namespace vantor {

struct Engine;
class Measure;
class Snap;

struct SnapFlag {
  const char* name;   // the Snap flag
  const char* label;  // the ribbon's and the menu's text
  const char* title;  // the ribbon's tooltip
};
inline constexpr SnapFlag SNAP_FLAGS[] = {
    {"end", "Snap end", "Snap to corners and the ends of curves"},
    {"edge", "Snap edge", "Snap to the nearest point of an edge"},
    {"mid", "Snap mid", "Snap to the middle of a straight edge"},
    {"center", "Snap center", "Snap to the centres of faces, circles and solids"},
    {"origin", "Snap local origin", "Snap to the objects' own origins"},
};

struct MeasureMode {
  const char* mode;
  const char* label;   // the menu's
  const char* button;  // the ribbon's
  const char* desc;
};
inline constexpr MeasureMode MEASURES[] = {
    {"p2p", "Distance", "Point to point", "Point to point: click two points"},
    {"angle", "Angle", "Angle", "Click the corner, then a point on each leg"},
    {"diam", "Diameter", "Diameter", "Click three points on a circle"},
    {"min", "Minimum distance", "Minimum distance", "Shortest distance between two robots or objects"},
};

// "Snap grid" (toggle), the steps 1 … 100 mm, "Custom…" asking "Snap grid" / "Grid step in mm".
std::vector<MenuItem> snapGridMenu(Engine& e, Snap& snap);
// The five snaps and the grid as a submenu: the view menu's Snap entries.
std::vector<MenuItem> snapMenu(Engine& e, Snap& snap);
// The four modes (the running one in bold) and, once something is measured or a mode runs, Clear.
std::vector<MenuItem> measureMenu(Measure& m);

}  // namespace vantor
