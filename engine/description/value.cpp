/*
 * Builds the tagged values used for description parameters, looks into them, and converts numbers
 * to and from text. Each factory sets the kind and the one field that goes with it, and readers
 * must check the kind before they touch a field. The two number functions do not use the locale
 * for the decimal point, so a point stays a point on every machine.
 */
#include "engine/description/value.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vantor {

Value Value::boolean(bool b) {
  Value v;
  v.kind = Kind::Bool;
  v.flag = b;
  return v;
}

Value Value::number(double x) {
  Value v;
  v.kind = Kind::Number;
  v.num = x;
  return v;
}

Value Value::text(std::string s) {
  Value v;
  v.kind = Kind::Text;
  v.str = std::move(s);
  return v;
}

Value Value::ofList(List items) {
  Value v;
  v.kind = Kind::List;
  // The list is const once shared, so no copy of the value can change what another copy sees.
  v.list = std::make_shared<const List>(std::move(items));
  return v;
}

Value Value::ofMap(Map entries) {
  Value v;
  v.kind = Kind::Map;
  v.map = std::make_shared<const Map>(std::move(entries));
  return v;
}

// Searches from the front. The pointer leads into the shared map and is good only while some value
// still holds that map.
const Value* Value::get(std::string_view key) const {
  if (kind != Kind::Map) return nullptr;
  for (const auto& [k, v] : *map)
    if (k == key) return &v;
  return nullptr;
}

bool Value::truthy() const {
  switch (kind) {
    case Kind::Null: return false;
    case Kind::Bool: return flag;
    // NaN differs from 0 and so counts as true.
    case Kind::Number: return num != 0;
    // Only emptiness counts: the text "false" is true here.
    case Kind::Text: return !str.empty();
    case Kind::List: return !list->empty();
    case Kind::Map: return !map->empty();
  }
  return false;
}

std::string numberText(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  // Shortest digits first, then laid out the way Python's repr lays them out.
  char buf[64];
  // With no precision given, to_chars yields the fewest digits that read back exactly. 1234.5
  // comes out as 1.2345e+03, which is split below into digits 12345 and exponent 3.
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string sci(buf, res.ptr);
  size_t ePos = sci.find('e');
  int exp = std::atoi(sci.c_str() + ePos + 1);
  std::string mant = sci.substr(0, ePos);
  bool neg = !mant.empty() && mant[0] == '-';
  if (neg) mant.erase(0, 1);
  std::string digits;
  for (char c : mant)
    if (c != '.') digits += c;
  std::string out = neg ? "-" : "";
  // 0.0001 has exponent -4 and stays in plain form, while 0.00001 becomes 1e-05.
  if (exp < -4 || exp >= 16) {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    return out + e;
  }
  // 0.05 has digits 5 and exponent -2, so one zero goes between the point and the 5.
  if (exp < 0) return out + "0." + std::string(size_t(-exp - 1), '0') + digits;
  size_t intLen = size_t(exp) + 1;
  // 1200 has digits 12 and exponent 3, so intLen is 4 and two zeros are added.
  if (digits.size() <= intLen) return out + digits + std::string(intLen - digits.size(), '0');
  return out + digits.substr(0, intLen) + "." + digits.substr(intLen);
}

// Checks the whole shape by hand first, because from_chars would also take "inf" and "nan" and
// would stop quietly at trailing characters.
bool parseNumericText(std::string_view text, double& out) {
  size_t i = 0, n = text.size();
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (i < n && blank(text[i])) ++i;
  while (n > i && blank(text[n - 1])) --n;
  size_t start = i;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  size_t intDigits = 0, fracDigits = 0;
  while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++intDigits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++fracDigits;
  }
  // "5." and ".5" pass, a lone point or sign does not.
  if (intDigits == 0 && fracDigits == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != n) return false;
  std::string_view s = text.substr(start, n - start);
  // from_chars accepts a leading minus but not a plus.
  if (s[0] == '+') s.remove_prefix(1);
  auto res = std::from_chars(s.data(), s.data() + s.size(), out);
  // from_chars leaves out untouched on this error, so it must be set here before returning true.
  if (res.ec == std::errc::result_out_of_range) {
    // Overflow reads as infinity and underflow as zero, the way every float parser rounds them.
    bool negative = s[0] == '-';
    size_t e = s.find_first_of("eE");
    bool tiny = e != std::string_view::npos && s.substr(e + 1, 1) == "-";
    out = tiny ? (negative ? -0.0 : 0.0) : (negative ? -HUGE_VAL : HUGE_VAL);
    return true;
  }
  return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

}  // namespace vantor
