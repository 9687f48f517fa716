#pragma once
// What the evaluator of xacro expressions shares with the operations kept apart from it: how a
// failure is raised, how values read as numbers, and Python's operations on texts and sequences
// (string methods and slices, in xacro_expr_text.cpp).
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/description/value.h"

namespace vantor::xexpr {

// An evaluation failure; the caller adds the expression and the file.
struct EvalError {
  std::string reason;
};

[[noreturn]] inline void fail(std::string reason) { throw EvalError{std::move(reason)}; }

inline const char* kindName(const Value& v) {
  switch (v.kind) {
    case Value::Kind::Null: return "None";
    case Value::Kind::Bool: return "bool";
    case Value::Kind::Number: return "number";
    case Value::Kind::Text: return "text";
    case Value::Kind::List: return "list";
    case Value::Kind::Map: return "map";
  }
  return "value";
}

// Numbers, booleans and numeric text take part in arithmetic.
inline bool asNumber(const Value& v, double& out) {
  if (v.kind == Value::Kind::Number) return out = v.num, true;
  if (v.kind == Value::Kind::Bool) return out = v.flag ? 1 : 0, true;
  if (v.kind == Value::Kind::Text) return parseNumericText(v.str, out);
  return false;
}

inline double number(const Value& v, const char* what) {
  double d;
  if (!asNumber(v, d)) fail(std::string(what) + " needs a number, not " + kindName(v));
  return d;
}

// Texts are indexed and measured by characters, as Python's are, so that an index never splits a
// UTF-8 sequence into bytes no document may hold.
inline bool startsChar(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

inline size_t charCount(std::string_view s) { return size_t(std::count_if(s.begin(), s.end(), startsChar)); }

// Whether text has a method of that name (see textMethod).
bool isTextMethod(std::string_view name);
// text.name(args…): Python's split, join, strip, lstrip, rstrip, replace, lower, upper, startswith,
// endswith and format, as description packages use them. lower and upper change ASCII letters only.
Value textMethod(const std::string& text, std::string_view name, const std::vector<Value>& args);
// base[index] of a list or text, a negative index counting from the end.
Value itemAt(const Value& base, const Value& index);
// base[lo:hi:step] of a list or text with Python's rules; null bounds are the defaults.
Value sliceOf(const Value& base, const Value& lo, const Value& hi, const Value& step);

}  // namespace vantor::xexpr
