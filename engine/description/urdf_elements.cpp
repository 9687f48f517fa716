// Reading numbers and children of URDF elements.
#include <charconv>
#include <cmath>

#include "engine/core/error.h"
#include "engine/core/number_format.h"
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

enum class TokenKind { notNumber, number, nonFinite, overflow };

// What a whole token reads as; a leading '+' is allowed as in the usual number syntax. A number is
// finite; one too small for a double reads as a number (it rounds to zero), one too large is overflow.
TokenKind classify(std::string_view token, double& v) {
  if (!token.empty() && token.front() == '+') {
    token.remove_prefix(1);
    if (!token.empty() && (token.front() == '-' || token.front() == '+')) return TokenKind::notNumber;
  }
  if (token.empty()) return TokenKind::notNumber;
  v = 0;
  auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
  if (end != token.data() + token.size()) return TokenKind::notNumber;
  if (ec == std::errc::result_out_of_range) {
    const bool tiny = token.find("e-") != std::string_view::npos || token.find("E-") != std::string_view::npos;
    return tiny ? TokenKind::number : TokenKind::overflow;
  }
  if (ec != std::errc()) return TokenKind::notNumber;
  return std::isfinite(v) ? TokenKind::number : TokenKind::nonFinite;
}

// A whole token as a finite number.
std::optional<double> tokenNumber(std::string_view token) {
  double v = 0;
  if (classify(token, v) == TokenKind::number) return v;
  return std::nullopt;
}

// The elements from below the document's root down to element, each with its name attribute, then
// the attribute: `joint "j2" origin xyz`.
std::string placeOf(pugi::xml_node element, const char* attribute) {
  std::string out = attribute;
  for (pugi::xml_node n = element; n && n.parent() && n.parent().type() == pugi::node_element; n = n.parent()) {
    std::string part = n.name();
    if (std::string_view name = n.attribute("name").value(); !name.empty()) part += " \"" + std::string(name) + "\"";
    out = part + " " + out;
  }
  return out;
}

// A token as a message quotes it: long ones cut.
std::string quoted(std::string_view token) {
  constexpr size_t kShown = 24;
  return token.size() <= kShown ? std::string(token) : std::string(token.substr(0, kShown)) + "…";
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

std::string_view URDF::numbers(pugi::xml_node element, const char* attribute, Sign sign, double maxMagnitude) {
  std::string_view text = element.attribute(attribute).value();
  size_t pos = 0;
  for (std::string_view token = nextToken(text, pos); !token.empty(); token = nextToken(text, pos)) {
    double v = 0;
    const TokenKind kind = classify(token, v);
    std::string fault;
    if (kind == TokenKind::nonFinite)
      fault = "is not a finite number";
    else if (kind == TokenKind::overflow || (kind == TokenKind::number && std::fabs(v) > maxMagnitude))
      fault = "is out of range (more than " + nf(maxMagnitude) + " either way)";
    else if (kind == TokenKind::number && sign == Sign::nonNegative && v < 0)
      fault = "is negative";
    if (!fault.empty()) throw Error(placeOf(element, attribute) + ": " + quoted(token) + " " + fault);
  }
  return text;
}

Pose URDF::origin(pugi::xml_node element) {
  Pose p;
  if (pugi::xml_node o = element.child("origin")) {
    p.xyz = vec(numbers(o, "xyz"), V3{});
    p.rpy = vec(numbers(o, "rpy"), V3{});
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
