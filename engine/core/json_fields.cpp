/*
 * Converts parsed JSON values into plain C++ types. Each reader tests the kind first, since a
 * mismatch has to leave through fail() before get() converts anything.
 */
#include "engine/core/json_fields.h"

#include <cmath>
#include <limits>

#include "engine/core/error.h"

namespace vantor::record {

using nlohmann::json;

void fail(std::string_view field, std::string_view what) { throw Error(std::string(field) + ": " + std::string(what)); }

double number(const json& v, std::string_view field) {
  if (!v.is_number() || !std::isfinite(v.get<double>())) fail(field, "expected a number");
  return v.get<double>();
}

int integer(const json& v, std::string_view field) {
  // A non-number becomes NaN, which equals nothing, so the one negated test below rejects it
  // together with fractions and infinities: 3.0 gives 3, 3.5 fails. The range is symmetric, so
  // -2147483648 is refused too.
  const double d = v.is_number() ? v.get<double>() : NAN;
  if (!(d == std::floor(d) && std::abs(d) <= std::numeric_limits<int>::max())) fail(field, "expected a whole number");
  return static_cast<int>(d);
}

bool boolean(const json& v, std::string_view field) {
  if (!v.is_boolean()) fail(field, "expected true or false");
  return v.get<bool>();
}

std::string text(const json& v, std::string_view field) {
  if (!v.is_string()) fail(field, "expected a text");
  return v.get<std::string>();
}

V3 vec(const json& v, std::string_view field) {
  auto finite = [](const json& x) { return x.is_number() && std::isfinite(x.get<double>()); };
  // The size is tested before the elements because indexing a const array past its end is
  // undefined.
  if (!v.is_array() || v.size() != 3 || !finite(v[0]) || !finite(v[1]) || !finite(v[2])) fail(field, "expected 3 numbers");
  return {v[0].get<double>(), v[1].get<double>(), v[2].get<double>()};
}

std::vector<double> numbers(const json& v, std::string_view field) {
  if (!v.is_array()) fail(field, "expected an array of numbers");
  std::vector<double> out;
  out.reserve(v.size());
  // An empty array gives an empty vector; one bad element fails the whole read.
  for (const json& x : v) out.push_back(number(x, field));
  return out;
}

json vecJson(const V3& v) { return json::array({v.x, v.y, v.z}); }

// The pointer leads into o, so it holds only while o lives unchanged.
const json* field(const json& o, std::string_view key) {
  const auto it = o.find(key);
  if (it == o.end() || it->is_null()) return nullptr;
  return &*it;
}

}  // namespace vantor::record
