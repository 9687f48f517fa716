/*
 * Maps qualities to their text and back, and settles automatic into high or fast by whether a
 * software rasteriser does the drawing. parseQuality compares against qualityName, so both
 * directions share one set of names.
 */
#include "engine/render/render_quality.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace vantor {

std::string_view qualityName(RenderQuality q) {
  switch (q) {
    case RenderQuality::high: return "high";
    case RenderQuality::fast: return "fast";
    case RenderQuality::automatic: break;
  }
  return "auto";
}

std::optional<RenderQuality> parseQuality(std::string_view name) {
  for (RenderQuality q : {RenderQuality::automatic, RenderQuality::high, RenderQuality::fast})
    if (name == qualityName(q)) return q;
  return std::nullopt;
}

bool softwareRenderer(std::string_view glRenderer) {
  std::string lower(glRenderer);
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char above 127 can be.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  static constexpr std::array<std::string_view, 3> names{"llvmpipe", "softpipe", "swrast"};
  // A match anywhere in the string counts, so "Mesa LLVMpipe" is found too.
  return std::any_of(names.begin(), names.end(), [&](std::string_view n) { return lower.find(n) != std::string::npos; });
}

RenderQuality effectiveQuality(RenderQuality chosen, bool software) {
  if (chosen != RenderQuality::automatic) return chosen;
  return software ? RenderQuality::fast : RenderQuality::high;
}

}  // namespace vantor
