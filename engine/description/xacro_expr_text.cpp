// Python's operations on texts and sequences for xacro expressions: the string methods description
// packages call (xyz.split(' ')[0], '_'.join(…), '{}_{}'.format(…)), indexing and slicing. Texts
// count characters, not bytes, and every result is bounded like the evaluator's own.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/core/error.h"
#include "engine/description/xacro_expr.h"
#include "engine/description/xacro_expr_tree.h"
#include "engine/description/xacro_expr_values.h"

namespace vantor::xexpr {

namespace {

// The names isTextMethod accepts. textMethod compares names again in its own chain of ifs, so a
// new method needs an entry here and a branch there. From that chain each name reaches one helper,
// which checks its argument count first, then its argument kinds, and returns a new Value without
// changing the text it was called on.
constexpr std::array<std::string_view, 11> kMethods{"split",   "join",    "strip",      "lstrip",   "rstrip", "replace",
                                                    "lower",   "upper",   "startswith", "endswith", "format"};

// Going over a size limit throws Error, whereas wrong arguments go through fail and throw
// EvalError, so code that catches EvalError alone does not see it. Builders call this while the
// result grows, which stops a runaway result early.
void checkLength(size_t bytes) {
  if (bytes > maxValueText) throw Error("xacro value too long (more than 4 MiB of text)");
}

// Checks before adding, so a list can reach kMaxListItems items but not pass it.
void pushItem(Value::List& list, Value item) {
  if (list.size() >= kMaxListItems) throw Error("xacro list too long");
  list.push_back(std::move(item));
}

// Byte offset of each character of s, then s.size().
std::vector<size_t> charStarts(std::string_view s) {
  std::vector<size_t> out;
  for (size_t i = 0; i < s.size(); ++i)
    if (startsChar(s[i])) out.push_back(i);
  // The closing entry lets character i be read as bytes at[i] up to at[i + 1], the last one
  // included, and makes the character count at.size() - 1, which is 0 for an empty text. For "é1"
  // the result is 0, 2, 3.
  out.push_back(s.size());
  return out;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Both bounds are inclusive. Callers run this before touching a[0] or a[1], so those reads rely on
// it.
void arity(std::string_view f, const std::vector<Value>& a, size_t lo, size_t hi) {
  if (a.size() >= lo && a.size() <= hi) return;
  std::string expected = hi == 0    ? "no arguments"
                         : lo == hi ? std::to_string(lo) + (lo == 1 ? " argument" : " arguments")
                                    : std::to_string(lo) + " to " + std::to_string(hi) + " arguments";
  fail(std::string(f) + " takes " + expected);
}

// Returns a reference into v, so v must outlive its use; the callers pass elements of the argument
// vector, which stays alive through the call.
const std::string& textArg(const Value& v, std::string_view f) {
  if (!v.isText()) fail(std::string(f) + " needs a text, not " + kindName(v));
  return v.str;
}

// A whole number of a call or a slice; NaN and fractions are refused.
double whole(const Value& v, const char* what) {
  const double d = number(v, what);
  // NaN is caught here because it compares unequal to everything, its own floor included. Infinity
  // equals its floor and passes, so callers must compare or clamp before converting to an integer.
  if (d != std::floor(d)) fail(std::string(what) + " must be a whole number");
  return d;
}

// Python's maxsplit and count: negative (or absent) means no limit.
size_t limitArg(const std::vector<Value>& a, size_t at, const char* what) {
  if (a.size() <= at) return SIZE_MAX;
  const double d = whole(a[at], what);
  // The upper comparison comes before the cast because converting a double that size_t cannot hold
  // is undefined.
  return d < 0 ? SIZE_MAX : d >= double(SIZE_MAX) ? SIZE_MAX : size_t(d);
}

Value split(const std::string& s, const std::vector<Value>& a) {
  arity("split", a, 0, 2);
  // Read before the separator is looked at, so a bad maxsplit is reported in both modes.
  const size_t maxsplit = limitArg(a, 1, "split");
  Value::List out;
  if (a.empty() || a[0].isNull()) {
    // Runs of white space separate; none is kept at either end, except after the last split.
    size_t i = 0;
    auto skip = [&] {
      while (i < s.size() && isSpace(s[i])) ++i;
    };
    // Skipping before each test means trailing white space ends the loop without adding an empty
    // item, and a blank text gives an empty list.
    for (skip(); i < s.size(); skip()) {
      // The rest goes in whole, trailing white space included: "a b c" with maxsplit 1 gives "a",
      // then "b c".
      if (out.size() >= maxsplit) {
        pushItem(out, Value::text(s.substr(i)));
        break;
      }
      const size_t start = i;
      while (i < s.size() && !isSpace(s[i])) ++i;
      pushItem(out, Value::text(s.substr(start, i - start)));
    }
    return Value::ofList(std::move(out));
  }
  const std::string& sep = textArg(a[0], "split");
  // An empty separator would be found at start each time without moving it on, so the loop below
  // would not advance.
  if (sep.empty()) fail("split: empty separator");
  for (size_t start = 0;;) {
    // Once maxsplit pieces are out, the search is skipped and the remainder becomes the last item.
    // "a,b,c" with maxsplit 1 gives "a" and "b,c"; "a," gives "a" and an empty text, since substr
    // at the very end is valid.
    const size_t at = out.size() >= maxsplit ? std::string::npos : s.find(sep, start);
    if (at == std::string::npos) {
      pushItem(out, Value::text(s.substr(start)));
      break;
    }
    pushItem(out, Value::text(s.substr(start, at - start)));
    start = at + sep.size();
  }
  return Value::ofList(std::move(out));
}

Value join(const std::string& sep, const std::vector<Value>& a) {
  arity("join", a, 1, 1);
  Value::List chars;
  const Value::List* items = a[0].isList() ? a[0].list.get() : nullptr;
  // A text joins by its characters, so '-'.join('abc') gives "a-b-c". The pieces live in chars,
  // which is declared outside this block because items points to it until the end.
  if (a[0].isText()) {
    const std::vector<size_t> at = charStarts(a[0].str);
    for (size_t i = 0; i + 1 < at.size(); ++i) chars.push_back(Value::text(a[0].str.substr(at[i], at[i + 1] - at[i])));
    items = &chars;
  }
  if (!items) fail(std::string("join needs a list, not ") + kindName(a[0]));
  std::string out;
  for (size_t i = 0; i < items->size(); ++i) {
    if (i) out += sep;
    // Items need not be texts: valueText turns each one into text first.
    out += valueText((*items)[i]);
    checkLength(out.size());
  }
  return Value::text(std::move(out));
}

Value strip(const std::string& s, std::string_view f, const std::vector<Value>& a) {
  arity(f, a, 0, 1);
  const bool useSet = !a.empty() && !a[0].isNull();
  // Views into the argument's text, one per character, so that a multi-byte character is compared
  // whole and never byte by byte.
  std::vector<std::string_view> set;
  if (useSet) {
    const std::string& chars = textArg(a[0], f);
    const std::vector<size_t> at = charStarts(chars);
    for (size_t i = 0; i + 1 < at.size(); ++i) set.push_back(std::string_view(chars).substr(at[i], at[i + 1] - at[i]));
  }
  const std::vector<size_t> at = charStarts(s);
  auto stripped = [&](size_t i) {
    const std::string_view c = std::string_view(s).substr(at[i], at[i + 1] - at[i]);
    if (!useSet) return c.size() == 1 && isSpace(c[0]);
    return std::find(set.begin(), set.end(), c) != set.end();
  };
  // at holds at least its closing entry, so hi is 0 for an empty text. The lo < hi tests below
  // keep the range valid when everything is stripped. For "xxaxy" with the set "xy", lo stops at 2
  // and hi at 3, leaving "a".
  size_t lo = 0, hi = at.size() - 1;  // characters [lo, hi)
  if (f != "rstrip")
    while (lo < hi && stripped(lo)) ++lo;
  if (f != "lstrip")
    while (hi > lo && stripped(hi - 1)) --hi;
  return Value::text(s.substr(at[lo], at[hi] - at[lo]));
}

Value replace(const std::string& s, const std::vector<Value>& a) {
  arity("replace", a, 2, 3);
  const std::string& from = textArg(a[0], "replace");
  const std::string& to = textArg(a[1], "replace");
  size_t left = limitArg(a, 2, "replace");
  std::string out;
  if (from.empty()) {
    // Python puts the new text at every character boundary, both ends included.
    const std::vector<size_t> at = charStarts(s);
    // Runs once more than there are characters, the last round adding just the new text at the
    // end: "ab" with "-" gives "-a-b-", and with a count of 1 "-ab".
    for (size_t i = 0; i < at.size(); ++i) {
      if (left > 0) {
        out += to;
        --left;
      }
      if (i + 1 < at.size()) out.append(s, at[i], at[i + 1] - at[i]);
      checkLength(out.size());
    }
    return Value::text(std::move(out));
  }
  size_t start = 0;
  // The search resumes after the matched text in s, so matches do not overlap and inserted text is
  // not searched again: "aaa" with "aa" to "b" gives "ba".
  for (size_t at = s.find(from); at != std::string::npos && left > 0; at = s.find(from, start), --left) {
    out.append(s, start, at - start);
    out += to;
    start = at + from.size();
    checkLength(out.size());
  }
  out.append(s, start);
  checkLength(out.size());
  return Value::text(std::move(out));
}

Value changeCase(const std::string& s, std::string_view f, const std::vector<Value>& a) {
  arity(f, a, 0, 0);
  std::string out = s;
  // Working byte by byte is sound here, since the bytes of a multi-byte UTF-8 character lie
  // outside both letter ranges. The length does not change, so no limit check is needed.
  for (char& c : out) {
    if (f == "lower" && c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (f == "upper" && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return Value::text(std::move(out));
}

Value affix(const std::string& s, std::string_view f, const std::vector<Value>& a) {
  arity(f, a, 1, 1);
  auto matches = [&](const Value& v) {
    const std::string& p = textArg(v, f);
    return f == "startswith" ? s.starts_with(p) : s.ends_with(p);
  };
  if (!a[0].isList()) return Value::boolean(matches(a[0]));
  // A list matches if one of its items does, and an empty list gives false. Items are checked as
  // they are reached, so one that is not a text fails only when no earlier item matched.
  for (const Value& p : *a[0].list)
    if (matches(p)) return Value::boolean(true);
  return Value::boolean(false);
}

// One replacement field's format spec: [sign][0][width][.precision][type], type one of f e g d s.
struct Spec {
  // 0 here and in type means not written, as does -1 in precision, where 0 is a real value.
  char sign = 0;
  bool zero = false;
  size_t width = 0;
  int precision = -1;
  char type = 0;
};

// Reads the parts in their fixed order, each optional: "+08.3f" gives sign '+', zero, width 8,
// precision 3 and type 'f'.
Spec parseSpec(std::string_view text) {
  Spec spec;
  size_t i = 0;
  auto digits = [&](size_t& out) {
    size_t start = i;
    out = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      out = out * 10 + size_t(text[i] - '0');
      // Tested after each digit, so out cannot overflow however many digits follow, and the width
      // later fits the int that formatField makes of it.
      if (out > maxValueText) throw Error("xacro value too long (more than 4 MiB of text)");
    }
    return i > start;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-' || text[i] == ' ')) spec.sign = text[i++];
  if (i < text.size() && text[i] == '0') spec.zero = true, ++i;
  // The result is ignored because a width may be missing; a precision must have digits after its
  // point.
  digits(spec.width);
  if (i < text.size() && text[i] == '.') {
    ++i;
    size_t p;
    if (!digits(p) || p > 100) fail("format: bad precision in \"" + std::string(text) + "\"");
    spec.precision = int(p);
  }
  if (i < text.size() && std::string_view("fegds").find(text[i]) != std::string_view::npos) spec.type = text[i++];
  // Whatever the steps above did not consume ends here, such as the alignment in "<10".
  if (i != text.size()) fail("format: unsupported format spec \"" + std::string(text) + "\"");
  return spec;
}

// Measures with a first snprintf, then prints into a buffer of that size plus the terminating
// zero, which pop_back removes. format must take exactly an int width, an int precision and a
// double. A negative n, snprintf's error result, becomes a huge size_t and is refused by
// checkLength.
std::string printed(const char* format, int width, int precision, double x) {
  const int n = std::snprintf(nullptr, 0, format, width, precision, x);
  checkLength(size_t(n));
  std::string out(size_t(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), format, width, precision, x);
  out.pop_back();
  return out;
}

std::string formatField(const Value& v, const Spec& spec) {
  const int width = int(spec.width);
  if (spec.type == 'f' || spec.type == 'e' || spec.type == 'g') {
    // '-' is left out because showing a sign on negative numbers alone is what printf does anyway.
    // The type letter comes from parseSpec's fixed set, so no text of the document reaches the
    // printf format.
    const std::string format = std::string("%") + (spec.sign && spec.sign != '-' ? std::string(1, spec.sign) : "") +
                               (spec.zero ? "0" : "") + "*.*" + spec.type;
    return printed(format.c_str(), width, spec.precision < 0 ? 6 : spec.precision, number(v, "format"));
  }
  if (spec.type == 'd') {
    if (spec.precision >= 0) fail("format: precision not allowed with d");
    const double x = whole(v, "format with d") + 0.0;  // no "-0"
    if (std::fabs(x) > 9e18) fail("format: number too large for d");
    const std::string format = std::string("%") + (spec.sign && spec.sign != '-' ? std::string(1, spec.sign) : "") +
                               (spec.zero ? "0" : "") + "*.*f";
    return printed(format.c_str(), width, 0, x);
  }
  if (spec.zero || (spec.sign && !v.isNumber())) fail("format: sign and zero padding need a number type");
  std::string text = valueText(v);
  if (spec.precision >= 0 && (v.isText() || spec.type == 's')) {
    const std::vector<size_t> at = charStarts(text);
    // Cuts at a character boundary: "héllo" with precision 2 is resized to at[2], which is 3
    // bytes, leaving "hé". A text no longer than the precision is left alone.
    if (size_t(spec.precision) + 1 < at.size()) text.resize(at[size_t(spec.precision)]);
  } else if (spec.precision >= 0) {
    fail("format: precision needs a type (f, e or g) for numbers");
  }
  // Padding counts characters, so a column holding accented letters still lines up.
  const size_t chars = charCount(text);
  if (chars < spec.width) {
    // Python puts texts left and numbers right.
    const std::string pad(spec.width - chars, ' ');
    text = v.isNumber() ? pad + text : text + pad;
  }
  return text;
}

Value format(const std::string& s, const std::vector<Value>& a) {
  std::string out;
  size_t next = 0;
  // Fields are either all automatic ({}) or all numbered ({0}); the first one decides, and a later
  // one of the other style fails.
  enum class Numbering { none, automatic, manual } numbering = Numbering::none;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '}') {
      // "}}" stands for one brace, as "{{" does below. The closing brace of a field never gets
      // here, because i is moved onto it once the field is done.
      if (i + 1 < s.size() && s[i + 1] == '}') ++i;
      else fail("format: single '}' in the format text");
      out += '}';
      continue;
    }
    if (c != '{') {
      out += c;
      continue;
    }
    if (i + 1 < s.size() && s[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    // The field ends at the first '}', so a nested field inside a spec is not supported: "{:{}}"
    // leaves the spec "{", which parseSpec refuses.
    const size_t close = s.find('}', i);
    if (close == std::string::npos) fail("format: single '{' in the format text");
    const std::string_view field = std::string_view(s).substr(i + 1, close - i - 1);
    const size_t colon = field.find(':');
    const std::string_view name = field.substr(0, colon);
    size_t index = 0;
    if (name.empty()) {
      if (numbering == Numbering::manual) fail("format: cannot switch from manual to automatic field numbering");
      numbering = Numbering::automatic;
      index = next++;
    } else {
      if (name.find_first_not_of("0123456789") != std::string_view::npos)
        fail("format: only numbered fields are supported, not {" + std::string(name) + "}");
      if (numbering == Numbering::automatic) fail("format: cannot switch from automatic to manual field numbering");
      numbering = Numbering::manual;
      // At most seven digits reach stoul, so it cannot overflow; a longer index becomes SIZE_MAX
      // and fails the range check below.
      index = name.size() > 7 ? SIZE_MAX : size_t(std::stoul(std::string(name)));
    }
    if (index >= a.size()) fail("format: replacement index " + std::to_string(index) + " out of range");
    out += formatField(a[index], parseSpec(colon == std::string_view::npos ? std::string_view() : field.substr(colon + 1)));
    checkLength(out.size());
    i = close;
  }
  return Value::text(std::move(out));
}

}  // namespace

bool isTextMethod(std::string_view name) { return std::find(kMethods.begin(), kMethods.end(), name) != kMethods.end(); }

Value textMethod(const std::string& text, std::string_view name, const std::vector<Value>& args) {
  if (name == "split") return split(text, args);
  if (name == "join") return join(text, args);
  if (name == "strip" || name == "lstrip" || name == "rstrip") return strip(text, name, args);
  if (name == "replace") return replace(text, args);
  if (name == "lower" || name == "upper") return changeCase(text, name, args);
  if (name == "startswith" || name == "endswith") return affix(text, name, args);
  if (name == "format") return format(text, args);
  // Reached when the name is not one isTextMethod knows. fail does not return, so no value is
  // needed after it.
  fail("text has no function " + std::string(name));
}

Value itemAt(const Value& base, const Value& index) {
  double d = whole(index, "an index");
  const std::vector<size_t> at = base.isText() ? charStarts(base.str) : std::vector<size_t>();
  const double size = double(base.isList() ? base.list->size() : at.size() - 1);
  // A negative index is shifted once: on "abc", -1 becomes 2 and gives "c", while -4 becomes -1
  // and is refused. The range is checked on the double, before the cast to size_t.
  if (d < 0) d += size;
  if (d < 0 || d >= size) fail("index out of range");
  const size_t i = size_t(d);
  if (base.isList()) return (*base.list)[i];
  return Value::text(base.str.substr(at[i], at[i + 1] - at[i]));
}

Value sliceOf(const Value& base, const Value& lo, const Value& hi, const Value& step) {
  if (!base.isList() && !base.isText()) fail(std::string(kindName(base)) + " cannot be sliced");
  const std::vector<size_t> at = base.isText() ? charStarts(base.str) : std::vector<size_t>();
  const double n = double(base.isList() ? base.list->size() : at.size() - 1);
  const double by = step.isNull() ? 1 : whole(step, "a slice step");
  if (by == 0) fail("slice step cannot be zero");
  // Python's bounds: negative ones count from the end, then they are clamped to the sequence
  // (to −1 … n − 1 when stepping backwards, where −1 stands for "before the first").
  auto bound = [&](const Value& v, double fallback) {
    // The fallback is returned as it is, without the shift for negative values. Stepping
    // backwards, a missing end therefore stays -1 and includes the first item, while a written -1
    // becomes n - 1.
    if (v.isNull()) return fallback;
    double d = whole(v, "a slice bound");
    if (d < 0) d += n;
    return by > 0 ? std::clamp(d, 0.0, n) : std::clamp(d, -1.0, n - 1);
  };
  const double from = bound(lo, by > 0 ? 0 : n - 1), to = bound(hi, by > 0 ? n : -1);
  Value::List items;
  std::string text;
  // "abcde" with step -2 and no bounds runs from 4 towards -1, visits 4, 2 and 0 and gives "eca".
  // The step is a whole number other than 0, so each position is visited at most once and a sliced
  // text cannot outgrow its base.
  for (double i = from; by > 0 ? i < to : i > to; i += by) {
    const size_t k = size_t(i);
    if (base.isList())
      pushItem(items, (*base.list)[k]);
    else
      text.append(base.str, at[k], at[k + 1] - at[k]);
  }
  return base.isList() ? Value::ofList(std::move(items)) : Value::text(std::move(text));
}

}  // namespace vantor::xexpr
