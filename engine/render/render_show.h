#pragma once
// The display flags of the 3D view, their defaults and the labels the view's context menu and the
// ribbon show them with.
#include <array>
#include <string_view>

namespace vantor {

struct RenderShow {
  bool grid = true;
  bool shadows = true;
  bool triad = true;
  bool tcp = false;
  bool base = false;
  bool userFrames = true;
  bool targets = true;
  bool path = false;
  bool labels = false;
  bool linkFrames = false;
  bool jointAxes = false;
  bool com = false;
  bool collision = false;
  bool safety = true;
  bool trace = false;
  double targetSize = 0;  // mm; 0 = automatic
};

// One on/off flag: its key, where it lives, and its labels. ribbon is empty for a flag offered only in
// the context menu.
struct ShowFlag {
  std::string_view key;
  bool RenderShow::*field;
  std::string_view menu, ribbon;
};

inline constexpr std::array<ShowFlag, 15> SHOW_FLAGS{{
    {"grid", &RenderShow::grid, "Show floor grid", "Floor grid"},
    {"shadows", &RenderShow::shadows, "Show shadows", "Shadows"},
    {"triad", &RenderShow::triad, "Show world coordinates", "World coordinates"},
    {"tcp", &RenderShow::tcp, "Show TCP frame", "TCP frame"},
    {"base", &RenderShow::base, "Show base frame", "Base frame"},
    {"userFrames", &RenderShow::userFrames, "Show work objects", "Work objects"},
    {"targets", &RenderShow::targets, "Show program targets", "Program targets"},
    {"path", &RenderShow::path, "Show program path", "Program path"},
    {"labels", &RenderShow::labels, "Show frame labels", "Frame labels"},
    {"linkFrames", &RenderShow::linkFrames, "Show all link frames", ""},
    {"jointAxes", &RenderShow::jointAxes, "Show joint axes", ""},
    {"com", &RenderShow::com, "Show centres of mass", "Centres of mass"},
    {"collision", &RenderShow::collision, "Show collision spheres", "Collision spheres"},
    {"safety", &RenderShow::safety, "Show safety zones", "Safety zones"},
    {"trace", &RenderShow::trace, "Show TCP trace", "TCP trace"},
}};

// The flag with this key; null for an unknown one.
constexpr const ShowFlag* showFlag(std::string_view key) {
  for (const ShowFlag& f : SHOW_FLAGS)
    if (f.key == key) return &f;
  return nullptr;
}

}  // namespace vantor
