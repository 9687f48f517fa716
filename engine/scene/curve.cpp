/*
 * Holds the facts about the curve kinds in one table, and the name, title, sharpness and point
 * queries answer from it. The starting shapes and the closed rule are separate branches on the
 * kind, so a new kind needs a table row and, where it applies, a branch in each of those. Unknown
 * kinds are accepted throughout.
 */
#include "engine/scene/curve.h"

#include <array>
#include <cctype>
#include <numbers>

namespace vantor {
namespace {

struct KindInfo {
  std::string_view kind, title;
  bool sharp, points;
};

// The row order is what curveKinds hands out, so moving a row reorders the create list.
constexpr std::array<KindInfo, 9> KINDS{{
    {"line", "Line", true, true},
    {"circle", "Circle", false, false},
    {"arc", "Arc", false, true},
    {"earc", "Elliptical arc", false, false},
    {"ellipse", "Ellipse", false, false},
    {"rect", "Rectangle", true, false},
    {"polygon", "Polygon", true, false},
    {"polyline", "Polyline", true, true},
    {"spline", "Spline", false, true},
}};

// Built at compile time with static lifetime, so the span curveKinds returns stays valid for the
// whole run.
constexpr auto NAMES = [] {
  std::array<std::string_view, KINDS.size()> names{};
  for (size_t i = 0; i < KINDS.size(); ++i) names[i] = KINDS[i].kind;
  return names;
}();

const KindInfo* info(std::string_view kind) {
  for (const auto& k : KINDS)
    if (k.kind == kind) return &k;
  return nullptr;
}

}  // namespace

std::span<const std::string_view> curveKinds() { return NAMES; }

Curve curveDefaults(std::string_view kind) {
  Curve c;
  c.kind = std::string(kind);
  if (kind == "line") {
    c.pts = {{-0.05, 0}, {0.05, 0}};
  } else if (kind == "circle") {
    c.r = 0.04;
  } else if (kind == "arc") {
    c.pts = {{-0.05, 0}, {0, 0.035}, {0.05, 0}};
  } else if (kind == "earc") {
    // The upper half of an ellipse, from (0.06, 0) over (0, 0.035) to (-0.06, 0).
    c.rx = 0.06, c.ry = 0.035, c.a0 = 0, c.a1 = std::numbers::pi;
  } else if (kind == "ellipse") {
    c.rx = 0.06, c.ry = 0.035;
  } else if (kind == "rect") {
    c.w = 0.10, c.l = 0.06;
  } else if (kind == "polygon") {
    c.r = 0.045, c.sides = 6;
  } else if (kind == "polyline") {
    c.pts = {{-0.05, -0.03}, {0.03, -0.03}, {0.05, 0.03}};
  } else if (kind == "spline") {
    c.pts = {{-0.06, 0}, {-0.02, 0.03}, {0.02, -0.03}, {0.06, 0}};
  }
  return c;
}

// The closed flag counts only for polylines and splines; on a line or an arc it is ignored even
// when set.
bool isClosed(const Curve& c) {
  if (c.kind == "circle" || c.kind == "ellipse" || c.kind == "rect" || c.kind == "polygon") return true;
  if (c.kind == "polyline" || c.kind == "spline") return c.closed;
  return false;
}

bool isSharp(std::string_view kind) {
  const KindInfo* k = info(kind);
  return k && k->sharp;
}

bool hasPoints(std::string_view kind) {
  const KindInfo* k = info(kind);
  return k && k->points;
}

std::string curveTitle(std::string_view kind) {
  const KindInfo* k = info(kind);
  return std::string(k ? k->title : kind);
}

std::string curveName(std::string_view kind) {
  std::string s = curveTitle(kind);
  for (char& ch : s) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

}  // namespace vantor
