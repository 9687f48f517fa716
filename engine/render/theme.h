#pragma once
// The colours of the 3D view for the light and the dark theme.
#include <array>
#include <string_view>

namespace vantor {

struct Theme {
  std::array<float, 3> background;
  std::array<float, 4> fineGrid, coarseGrid;
  std::array<float, 3> ambient;
  float shadowAlpha;
};

inline constexpr Theme LIGHT_THEME{
    {0.953f, 0.957f, 0.965f}, {0.1f, 0.12f, 0.16f, 0.07f}, {0.1f, 0.12f, 0.16f, 0.16f}, {0.62f, 0.64f, 0.68f}, 0.13f};
inline constexpr Theme DARK_THEME{
    {0.075f, 0.08f, 0.09f}, {1, 1, 1, 0.045f}, {1, 1, 1, 0.1f}, {0.42f, 0.44f, 0.48f}, 0.3f};

// "dark" gives the dark theme, anything else the light one.
constexpr const Theme& themeColors(std::string_view name) { return name == "dark" ? DARK_THEME : LIGHT_THEME; }

}  // namespace vantor
