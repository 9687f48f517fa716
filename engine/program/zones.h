#pragma once
// Fly-by zones: the radius (mm) within which the TCP may round a corner instead of stopping.
#include <array>
#include <optional>
#include <string_view>

namespace vantor {

struct Zone {
  std::string_view name;
  double mm;  // 0: a stop point
};

inline constexpr std::array<Zone, 15> ZONES = {{{"fine", 0},
                                                {"z0", 0.3},
                                                {"z1", 1},
                                                {"z5", 5},
                                                {"z10", 10},
                                                {"z15", 15},
                                                {"z20", 20},
                                                {"z30", 30},
                                                {"z40", 40},
                                                {"z50", 50},
                                                {"z60", 60},
                                                {"z80", 80},
                                                {"z100", 100},
                                                {"z150", 150},
                                                {"z200", 200}}};

inline constexpr std::array<std::string_view, ZONES.size()> ZONE_NAMES = [] {
  std::array<std::string_view, ZONES.size()> names{};
  for (size_t i = 0; i < ZONES.size(); ++i) names[i] = ZONES[i].name;
  return names;
}();

// The radius in mm of a zone named exactly (lower case), or nothing.
constexpr std::optional<double> zoneRadius(std::string_view name) {
  for (const Zone& z : ZONES)
    if (z.name == name) return z.mm;
  return std::nullopt;
}

}  // namespace vantor
