// Reading numbers and children of URDF elements.
#include <charconv>
#include <cmath>

#include "engine/description/urdf.h"

namespace vantor {

namespace {

constexpr bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Reads the next whitespace-separated token of text from pos on; empty at the end.
std::string_view nextToken(std::string_view text, size_t& pos) {
  while (pos < text.size() && isSpace(text[pos])) ++pos;
  size_t start = pos;
  while (pos < text.size() && !isSpace(text[pos])) ++pos;
  return text.substr(start, pos - start);
}

// A whole token as a finite number; a leading '+' is allowed as in the usual number syntax.
std::optional<double> tokenNumber(std::string_view token) {
  if (!token.empty() && token.front() == '+') {
    token.remove_prefix(1);
    if (!token.empty() && (token.front() == '-' || token.front() == '+')) return std::nullopt;
  }
  if (token.empty()) return std::nullopt;
  double v = 0;
  auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
  if (ec != std::errc() || end != token.data() + token.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

std::optional<JointType> jointTypeFromName(std::string_view name) {
  for (size_t i = 0; i < JOINT_TYPES.size(); ++i)
    if (JOINT_TYPES[i] == name) return static_cast<JointType>(i);
  return std::nullopt;
}

void URDF::vecInto(std::string_view text, std::span<double> values) {
  size_t pos = 0;
  for (double& value : values) {
    std::string_view token = nextToken(text, pos);
    if (token.empty()) return;
    if (auto v = tokenNumber(token)) value = *v;
  }
}

V3 URDF::vec(std::string_view text, V3 defaults) {
  std::array<double, 3> v{defaults.x, defaults.y, defaults.z};
  vecInto(text, v);
  return {v[0], v[1], v[2]};
}

bool URDF::exactVec(std::string_view text, std::span<double> values) {
  size_t pos = 0;
  for (double& value : values) {
    auto v = tokenNumber(nextToken(text, pos));
    if (!v) return false;
    value = *v;
  }
  return nextToken(text, pos).empty();
}

std::optional<double> URDF::toNumber(std::string_view text) {
  size_t pos = 0;
  std::string_view token = nextToken(text, pos);
  if (!nextToken(text, pos).empty()) return std::nullopt;
  return tokenNumber(token);
}

double URDF::num(std::string_view text, double fallback) {
  auto v = toNumber(text);
  return v && *v != 0 ? *v : fallback;
}

Pose URDF::origin(pugi::xml_node element) {
  Pose p;
  if (pugi::xml_node o = element.child("origin")) {
    p.xyz = vec(o.attribute("xyz").value(), V3{});
    p.rpy = vec(o.attribute("rpy").value(), V3{});
  }
  return p;
}

pugi::xml_node URDF::child(pugi::xml_node element, const char* name) { return element.child(name); }

std::vector<pugi::xml_node> URDF::childs(pugi::xml_node element, const char* name) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node c : element.children(name)) out.push_back(c);
  return out;
}

}  // namespace vantor
