/*
 * Turns the text of a xacro expression into a value. ExprCache::compile parses a text once and
 * keeps the tree; evalExpr then walks that tree from its root with an Evaluator, which asks the
 * ExprHost for properties, arguments and YAML files and hands it warnings. Helpers for equality,
 * order, membership and text form give the operators and builtins one shared idea of how values of
 * different kinds relate. Faults found inside an expression travel as EvalError until evalExpr
 * adds the expression and file, while faults thrown as Error leave with the message they have.
 */
#include "engine/description/xacro_expr.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/core/error.h"
#include "engine/description/xacro_expr_tree.h"
#include "engine/description/xacro_expr_values.h"

namespace vantor {

namespace {

using xexpr::asNumber;
using xexpr::charCount;
using xexpr::EvalError;
using xexpr::fail;
using xexpr::kindName;
using xexpr::number;

// Numbers and bools are compared by number, also against text, so 1 == '1.0' holds and 1 == 'abc'
// is false, not an error. Two texts don't take this route: '1' == '1.0' is false. Otherwise values
// of different kinds are unequal.
bool equal(const Value& a, const Value& b) {
  double x, y;
  bool an = a.isNumber() || a.kind == Value::Kind::Bool, bn = b.isNumber() || b.kind == Value::Kind::Bool;
  // Handles each pairing of numbers and bools, so neither kind reaches the switch below as a
  // matching pair.
  if ((an && (bn || b.isText())) || (bn && a.isText())) {
    if (asNumber(a, x) && asNumber(b, y)) return x == y;
    return false;
  }
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Value::Kind::Null: return true;
    case Value::Kind::Text: return a.str == b.str;
    case Value::Kind::List:
      if (a.list->size() != b.list->size()) return false;
      for (size_t i = 0; i < a.list->size(); ++i)
        if (!equal((*a.list)[i], (*b.list)[i])) return false;
      return true;
    // With equal sizes and unique keys, finding each key of a in b is enough; the order of the
    // entries plays no part.
    case Value::Kind::Map:
      if (a.map->size() != b.map->size()) return false;
      for (const auto& [k, v] : *a.map) {
        const Value* other = b.get(k);
        if (!other || !equal(v, *other)) return false;
      }
      return true;
    default: return false;
  }
}

// -1, 0 or 1; numbers (and numeric text against numbers) by value, texts by their characters.
int order(const Value& a, const Value& b) {
  double x, y;
  // Two texts must be caught before the numeric test: '10' < '9' is true by characters, while '10'
  // < 9 is false by value.
  if (a.isText() && b.isText()) return a.str < b.str ? -1 : a.str > b.str ? 1 : 0;
  if (asNumber(a, x) && asNumber(b, y)) return x < y ? -1 : x > y ? 1 : 0;
  fail(std::string("cannot compare ") + kindName(a) + " with " + kindName(b));
}

// A list is searched with equal(), so '1' in [1] holds. For a text or a map the needle is first
// turned into text: 1 in 'a1' looks for the substring 1, and a map is asked for a key, not for a
// value.
bool contains(const Value& hay, const Value& needle) {
  switch (hay.kind) {
    case Value::Kind::List:
      for (const Value& item : *hay.list)
        if (equal(item, needle)) return true;
      return false;
    case Value::Kind::Text: return hay.str.find(valueText(needle)) != std::string::npos;
    case Value::Kind::Map: return hay.get(valueText(needle)) != nullptr;
    default: fail(std::string("'in' needs a list, text or map, not ") + kindName(hay));
  }
}

void appendText(std::string& out, const Value& v) {
  switch (v.kind) {
    case Value::Kind::Null: break;
    case Value::Kind::Bool: out += v.flag ? "true" : "false"; break;
    case Value::Kind::Number: out += numberText(v.num); break;
    case Value::Kind::Text: out += v.str; break;
    // Nested lists flatten, since the inner call writes to the same buffer: [1, [2, 3]] gives 1 2
    // 3. A null item adds nothing but still gets its separating blank.
    case Value::Kind::List:
      for (size_t i = 0; i < v.list->size(); ++i) {
        if (i) out += ' ';
        appendText(out, (*v.list)[i]);
        // Stops a huge list soon after the limit is passed; the check at the end of the function
        // then throws.
        if (out.size() > maxValueText) break;
      }
      break;
    // Text items are quoted here but bare in a list: {'a': 1, 'b': 'x'} prints as {'a': 1, 'b':
    // 'x'}, while ['x'] prints as x.
    case Value::Kind::Map: {
      out += '{';
      bool first = true;
      for (const auto& [k, item] : *v.map) {
        if (!first) out += ", ";
        first = false;
        out += "'" + k + "': ";
        if (item.isText())
          out += "'" + item.str + "'";
        else
          appendText(out, item);
        if (out.size() > maxValueText) break;
      }
      out += '}';
      break;
    }
  }
  if (out.size() > maxValueText) throw Error("xacro value too long (more than 4 MiB of text)");
}

// Halves go towards positive infinity: 2.5 becomes 3 and -2.5 becomes -2.
double roundHalfUp(double x) { return std::floor(x + 0.5); }

// Walks one compiled tree recursively. It holds only references, so the tree and the host must
// outlive it. The parser refuses trees higher than kMaxExprNesting, and that is what bounds the
// recursion here.
class Evaluator {
public:
  Evaluator(const XacroExpr& e, ExprHost& host) : e_(e), host_(host) {}

  Value eval(int n) {
    const XacroExpr::Node& node = e_.nodes[n];
    // Evaluates a child only when called, so a branch that isn't asked for never runs and can't
    // raise an error, such as an undefined name in the untaken side of a conditional.
    auto kid = [&](size_t i) { return eval(e_.kid(node, i)); };
    switch (node.op) {
      case XacroExpr::Op::Number: return Value::number(e_.numbers[node.data]);
      case XacroExpr::Op::Literal: return e_.literals[node.data];
      case XacroExpr::Op::Name: return name(e_.name(node));
      case XacroExpr::Op::List: {
        Value::List items;
        items.reserve(node.count);
        for (size_t i = 0; i < node.count; ++i) items.push_back(kid(i));
        return Value::ofList(std::move(items));
      }
      case XacroExpr::Op::Dict: return dict(node);
      case XacroExpr::Op::Neg: return Value::number(-number(kid(0), "unary -"));
      case XacroExpr::Op::Pos: return Value::number(number(kid(0), "unary +"));
      case XacroExpr::Op::Not: return Value::boolean(!kid(0).truthy());
      // And and Or yield the deciding operand itself, not a bool: a or b is a when a is truthy,
      // else b.
      case XacroExpr::Op::And: {
        Value a = kid(0);
        return a.truthy() ? kid(1) : a;
      }
      case XacroExpr::Op::Or: {
        Value a = kid(0);
        return a.truthy() ? a : kid(1);
      }
      // The parser stores the children as value, condition, alternative, in source order, so the
      // condition is child 1 and has to be evaluated first.
      case XacroExpr::Op::Cond: return kid(1).truthy() ? kid(0) : kid(2);
      // A chain of n operands has n - 1 operators. Each right operand moves on to be the next left
      // one, so b in a < b < c is evaluated once. The first false link ends the chain: in 3 < 2 <
      // x, x is never looked up.
      case XacroExpr::Op::Compare: {
        Value left = kid(0);
        for (size_t i = 0; i + 1 < node.count; ++i) {
          Value right = kid(i + 1);
          if (!compare(e_.compareOp(node, i), left, right)) return Value::boolean(false);
          left = std::move(right);
        }
        return Value::boolean(true);
      }
      case XacroExpr::Op::Binary: return binary(e_.binaryOp(node), kid(0), kid(1));
      case XacroExpr::Op::Index: return index(kid(0), kid(1));
      // The parser fills bounds that were left out with null literals, so a slice has four
      // children here: a[1:] arrives as a, 1, null, null.
      case XacroExpr::Op::Slice: return xexpr::sliceOf(kid(0), kid(1), kid(2), kid(3));
      case XacroExpr::Op::Attr: return attr(node);
      case XacroExpr::Op::Call: return call(node);
    }
    fail("unknown operation");
  }

private:
  const XacroExpr& e_;
  ExprHost& host_;

  // Throws Error, not EvalError, because the message already names the expression and the file and
  // evalExpr must not wrap it again.
  [[noreturn]] void undefined(const std::string& name) {
    throw Error("undefined name \"" + name + "\" in " + e_.source + " (" + host_.file() + ")");
  }

  // Tells whether a node is the bare name of a module. A property called math hides the module, so
  // math.x then reads key x of that property; xacro can't be hidden this way.
  bool isModule(int n, const char* module) {
    const XacroExpr::Node& node = e_.nodes[n];
    if (node.op != XacroExpr::Op::Name || e_.name(node) != module) return false;
    return std::string_view(module) == "xacro" || !host_.property(module);
  }

  static bool constant(const std::string& name, Value& out) {
    if (name == "pi") return out = Value::number(std::numbers::pi), true;
    if (name == "e") return out = Value::number(std::numbers::e), true;
    if (name == "inf") return out = Value::number(HUGE_VAL), true;
    if (name == "nan") return out = Value::number(std::nan("")), true;
    return false;
  }

  // Must stay in step with builtin(), whose last branch takes whatever name is left: a name added
  // only here would run as len.
  static bool isBuiltin(const std::string& name) {
    static const std::set<std::string, std::less<>> names = {
        "sin",   "cos",   "tan", "asin",  "acos", "atan", "atan2", "sinh",    "cosh",     "tanh", "sqrt",
        "exp",   "log",   "log10", "pow", "floor", "ceil", "fabs", "abs",  "min",     "max",      "round",
        "radians", "degrees", "copysign", "int", "float", "str", "bool", "len"};
    return names.count(name) != 0;
  }

  // The lookup order matters: a property named pi or e wins over the constant. A property named
  // like a function, say min, can be read as a value too, while min(…) still calls the function
  // because call() tests the builtins first.
  Value name(const std::string& n) {
    if (n == "xacro" || n == "load_yaml") fail(n + " cannot be used as a value");
    if (auto v = host_.property(n)) return *v;
    Value c;
    if (constant(n, c)) return c;
    if (n == "math" || isBuiltin(n)) fail(n + " cannot be used as a value");
    undefined(n);
  }

  Value attr(const XacroExpr::Node& node) {
    int obj = e_.kid(node, 0);
    const std::string& member = e_.name(node);
    // Both modules are dealt with before eval(obj), since name() refuses to give xacro a value
    // and, without a property of that name, math as well.
    if (isModule(obj, "xacro")) fail("xacro." + member + " cannot be used as a value");
    if (isModule(obj, "math")) {
      Value c;
      if (constant(member, c)) return c;
      fail("math." + member + " cannot be used as a value");
    }
    Value base = eval(obj);
    if (base.isMap()) {
      if (const Value* v = base.get(member)) return *v;
      fail("no key \"" + member + "\"");
    }
    fail(std::string(kindName(base)) + " has no member " + member);
  }

  // Map keys are looked up by their text form, so m[1] and m['1'] find the same entry.
  Value index(const Value& base, const Value& key) {
    if (base.isMap()) {
      std::string k = valueText(key);
      if (const Value* v = base.get(k)) return *v;
      fail("no key \"" + k + "\"");
    }
    if (base.isList() || base.isText()) return xexpr::itemAt(base, key);
    fail(std::string(kindName(base)) + " cannot be indexed");
  }

  // Keys are texts (numbers as they print); a later key replaces an earlier one in its place.
  Value dict(const XacroExpr::Node& node) {
    // Entries keep the order in which their keys first appear, and the side table remembers each
    // key's position: {'a': 1, 'b': 2, 'a': 3} becomes a: 3, b: 2. Children alternate key and
    // value, hence the step of two.
    Value::Map entries;
    std::unordered_map<std::string, size_t> at;
    for (size_t i = 0; i + 1 < node.count; i += 2) {
      Value key = eval(e_.kid(node, i));
      if (key.isList() || key.isMap()) fail(std::string("a ") + kindName(key) + " cannot be a key");
      std::string k = valueText(key);
      Value value = eval(e_.kid(node, i + 1));
      // The current size is the index a new entry will get. This has to come before k is moved
      // into entries.
      auto [slot, fresh] = at.try_emplace(k, entries.size());
      if (fresh)
        entries.emplace_back(std::move(k), std::move(value));
      else
        entries[slot->second].second = std::move(value);
    }
    return Value::ofMap(std::move(entries));
  }

  // Equality accepts operands of any kinds, while the ordering operators can fail in order(). For
  // in and not in the operands swap, as the container is on the right.
  bool compare(std::string_view op, const Value& a, const Value& b) {
    if (op == "==") return equal(a, b);
    if (op == "!=") return !equal(a, b);
    if (op == "in") return contains(b, a);
    if (op == "not in") return !contains(b, a);
    int o = order(a, b);
    if (op == "<") return o < 0;
    if (op == "<=") return o <= 0;
    if (op == ">") return o > 0;
    return o >= 0;
  }

  // Plus depends on both kinds: two lists are joined, two texts are concatenated, and other pairs
  // are added as numbers. So '1' + '2' is the text 12, but '1' + 2 is the number 3. The remaining
  // operators take numbers only.
  Value binary(const char* opText, const Value& a, const Value& b) {
    const std::string_view op = opText;
    if (op == "+") {
      if (a.isList() && b.isList()) {
        // The size is checked before the copy, so a too long result is refused without being
        // built. The text branch below does the same.
        if (a.list->size() + b.list->size() > kMaxListItems) throw Error("xacro list too long");
        Value::List items(*a.list);
        items.insert(items.end(), b.list->begin(), b.list->end());
        return Value::ofList(std::move(items));
      }
      if (a.isText() && b.isText()) {
        if (a.str.size() + b.str.size() > maxValueText) throw Error("xacro value too long (more than 4 MiB of text)");
        return Value::text(a.str + b.str);
      }
      double x, y;
      if (asNumber(a, x) && asNumber(b, y)) return Value::number(x + y);
      fail(std::string("cannot add ") + kindName(a) + " and " + kindName(b));
    }
    double x = number(a, opText), y = number(b, opText);
    if (op == "-") return Value::number(x - y);
    if (op == "*") return Value::number(x * y);
    if (op == "/") {
      if (y == 0) fail("division by zero");
      return Value::number(x / y);
    }
    if (op == "%") {
      if (y == 0) fail("division by zero");
      // fmod takes the sign of x, so the remainder is shifted to the sign of the divisor, as in
      // Python: -7 % 3 gives -1, then 2. Without the test for zero, 6 % -3 would give -3 instead
      // of 0.
      double r = std::fmod(x, y);
      if (r != 0 && ((r < 0) != (y < 0))) r += y;
      return Value::number(r);
    }
    return Value::number(std::pow(x, y));
  }

  // Child 0 of a call is the callee, so the arguments start at 1. They are evaluated from left to
  // right.
  std::vector<Value> args(const XacroExpr::Node& node) {
    std::vector<Value> out;
    for (size_t i = 1; i < node.count; ++i) out.push_back(eval(e_.kid(node, i)));
    return out;
  }

  // The callee is inspected as a node and not evaluated, because functions aren't values and
  // name() would refuse them. A name that is no builtin is an error either way; asking the host
  // only decides between cannot be called and undefined.
  Value call(const XacroExpr::Node& node) {
    const XacroExpr::Node& callee = e_.nodes[size_t(e_.kid(node, 0))];
    if (callee.op == XacroExpr::Op::Name) {
      const std::string& function = e_.name(callee);
      if (function == "load_yaml") return loadYaml(args(node));
      if (!isBuiltin(function)) {
        if (host_.property(function)) fail(function + " cannot be called");
        undefined(function);
      }
      return builtin(function, args(node));
    }
    if (callee.op == XacroExpr::Op::Attr) {
      int obj = e_.kid(callee, 0);
      const std::string& function = e_.name(callee);
      if (isModule(obj, "xacro")) {
        std::vector<Value> a = args(node);
        if (function == "load_yaml") return loadYaml(a);
        // Hands its argument back unchanged: attr() already reads the entries of a plain map with
        // a dot.
        if (function == "dotify") {
          if (a.size() != 1) fail("dotify takes one argument");
          return a[0];
        }
        if (function == "arg") {
          if (a.size() != 1) fail("arg takes one argument");
          return host_.arg(valueText(a[0]));
        }
        // The arguments are joined by blanks into one warning. The null result writes nothing into
        // the document.
        if (function == "warning" || function == "message") {
          std::string text;
          for (const Value& v : a) text += (text.empty() ? "" : " ") + valueText(v);
          host_.warn(text);
          return Value::null();
        }
        fail("xacro has no function " + function);
      }
      if (isModule(obj, "math")) {
        if (!isBuiltin(function)) fail("math has no function " + function);
        return builtin(function, args(node));
      }
      // Reached only when the object is no module, so it can be evaluated as an ordinary value
      // whose kind decides which functions it has.
      Value base = eval(obj);
      if (base.isText() && xexpr::isTextMethod(function)) return xexpr::textMethod(base.str, function, args(node));
      if (base.isMap() && function == "get") {
        // Unlike m['k'] and m.k, which fail on a missing key, get falls back to the default or
        // null: {'a': 1}.get('b', 5) is 5.
        std::vector<Value> a = args(node);
        if (a.empty() || a.size() > 2) fail("get takes a key and an optional default");
        if (const Value* v = base.get(valueText(a[0]))) return *v;
        return a.size() == 2 ? a[1] : Value::null();
      }
      fail(std::string(kindName(base)) + " has no function " + function);
    }
    fail("only functions can be called");
  }

  Value loadYaml(const std::vector<Value>& a) {
    if (a.size() != 1) fail("load_yaml takes one file name");
    return host_.loadYaml(valueText(a[0]));
  }

  // Both bounds are inclusive. The branches of builtin() call this before they read a[0] or a[1],
  // and they rely on it for those accesses.
  static void arity(const std::string& f, const std::vector<Value>& a, size_t lo, size_t hi) {
    if (a.size() < lo || a.size() > hi) fail(f + " takes " + std::to_string(lo) + (hi > lo ? " or more" : "") +
                                             " argument" + (lo == 1 && hi == lo ? "" : "s"));
  }

  // Expects a name that isBuiltin() accepted; the chain of tests has no branch for unknown names.
  Value builtin(const std::string& f, const std::vector<Value>& a) {
    using F1 = double (*)(double);
    // The lambdas pick the double overloads of the standard functions and convert to plain
    // function pointers because they capture nothing.
    static const std::pair<const char*, F1> unary[] = {
        {"sin", [](double x) { return std::sin(x); }},     {"cos", [](double x) { return std::cos(x); }},
        {"tan", [](double x) { return std::tan(x); }},     {"atan", [](double x) { return std::atan(x); }},
        {"sinh", [](double x) { return std::sinh(x); }},   {"cosh", [](double x) { return std::cosh(x); }},
        {"tanh", [](double x) { return std::tanh(x); }},   {"exp", [](double x) { return std::exp(x); }},
        {"floor", [](double x) { return std::floor(x); }}, {"ceil", [](double x) { return std::ceil(x); }},
        {"fabs", [](double x) { return std::fabs(x); }},   {"abs", [](double x) { return std::fabs(x); }},
        {"radians", [](double x) { return x * std::numbers::pi / 180.0; }},
        {"degrees", [](double x) { return x * 180.0 / std::numbers::pi; }},
    };
    for (const auto& [name, fn] : unary)
      if (f == name) {
        arity(f, a, 1, 1);
        return Value::number(fn(number(a[0], name)));
      }
    if (f == "asin" || f == "acos") {
      arity(f, a, 1, 1);
      double x = number(a[0], f.c_str());
      if (x < -1 || x > 1) fail("math domain error in " + f);
      return Value::number(f == "asin" ? std::asin(x) : std::acos(x));
    }
    if (f == "sqrt") {
      arity(f, a, 1, 1);
      double x = number(a[0], "sqrt");
      if (x < 0) fail("math domain error in sqrt");
      return Value::number(std::sqrt(x));
    }
    if (f == "log" || f == "log10") {
      arity(f, a, 1, f == "log" ? 2 : 1);
      double x = number(a[0], f.c_str());
      if (x <= 0) fail("math domain error in " + f);
      if (f == "log10") return Value::number(std::log10(x));
      if (a.size() == 1) return Value::number(std::log(x));
      double base = number(a[1], "log");
      // Base 1 is refused because its logarithm is 0 and would be the divisor below. With two
      // arguments, log(8, 2) is ln 8 / ln 2, that is 3.
      if (base <= 0 || base == 1) fail("math domain error in log");
      return Value::number(std::log(x) / std::log(base));
    }
    if (f == "atan2" || f == "pow" || f == "copysign") {
      arity(f, a, 2, 2);
      double x = number(a[0], f.c_str()), y = number(a[1], f.c_str());
      // x and y are just the first and second argument; for atan2 the first is the vertical part,
      // so atan2(1, 0) is pi / 2.
      if (f == "atan2") return Value::number(std::atan2(x, y));
      if (f == "pow") return Value::number(std::pow(x, y));
      return Value::number(std::copysign(x, y));
    }
    if (f == "min" || f == "max") {
      if (a.empty()) fail(f + " needs at least one argument");
      // A single list stands for its items, so min([3, 1, 2]) and min(3, 1, 2) both give 1.
      const std::vector<Value>& items = a.size() == 1 && a[0].isList() ? *a[0].list : a;
      if (items.empty()) fail(f + " of an empty list");
      Value best = items[0];
      for (size_t i = 1; i < items.size(); ++i) {
        int o = order(items[i], best);
        // The strict comparison keeps the first of equal items. The winner keeps its own kind:
        // max(2, '10') returns the text 10.
        if (f == "min" ? o < 0 : o > 0) best = items[i];
      }
      return best;
    }
    if (f == "round") {
      arity(f, a, 1, 2);
      double x = number(a[0], "round");
      if (a.size() == 1) return Value::number(roundHalfUp(x));
      double n = number(a[1], "round");
      // A negative digit count rounds left of the point: round(1234, -2) scales by 0.01 to 12.34,
      // rounds to 12 and scales back to 1200.
      double scale = std::pow(10.0, n);
      // An extreme digit count makes the scale infinite or zero, and scaling back would lose the
      // value, so x is returned as it is.
      if (!std::isfinite(scale) || scale == 0) return Value::number(x);
      double r = roundHalfUp(x * scale) / scale;
      // x * scale can overflow even with a finite scale, as for round(1e300, 20); x is kept then
      // too.
      return Value::number(std::isfinite(r) ? r : x);
    }
    if (f == "int") {
      arity(f, a, 1, 1);
      // Cuts towards zero, so int(-2.7) is -2. The result is still held as a double.
      return Value::number(std::trunc(number(a[0], "int")));
    }
    if (f == "float") {
      arity(f, a, 1, 1);
      return Value::number(number(a[0], "float"));
    }
    if (f == "str") {
      arity(f, a, 1, 1);
      return Value::text(valueText(a[0]));
    }
    if (f == "bool") {
      arity(f, a, 1, 1);
      // These two texts count as false whatever truthy() says of text. A false bool prints as
      // false, so bool(str(False)) comes back as false.
      if (a[0].isText() && (a[0].str == "false" || a[0].str == "False")) return Value::boolean(false);
      return Value::boolean(a[0].truthy());
    }
    arity(f, a, 1, 1);  // len
    const Value& v = a[0];
    // Text is measured by charCount and not by its byte size. Numbers, bools and null have no
    // length and fail below.
    if (v.isText()) return Value::number(double(charCount(v.str)));
    if (v.isList()) return Value::number(double(v.list->size()));
    if (v.isMap()) return Value::number(double(v.map->size()));
    fail(std::string("len of ") + kindName(v));
  }
};

}  // namespace

// Defined here because the header only declares XacroExpr, and destroying the unique_ptrs in the
// cache needs the complete type.
ExprCache::ExprCache() = default;
ExprCache::~ExprCache() = default;

namespace {

// An expression as messages show it: "${…}", a long one cut (never inside a character).
std::string shownSource(std::string_view text) {
  constexpr size_t kShown = 120;
  if (text.size() <= kShown) return "${" + std::string(text) + "}";
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to a byte that
  // starts one: if a two-byte character fills bytes 119 and 120, the first 119 bytes are kept.
  size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return "${" + std::string(text.substr(0, cut)) + "…}";
}

}  // namespace

// The returned reference stays valid as long as the cache, since each tree has its own allocation
// and no entry is removed. A text that fails to parse isn't stored, so it is parsed again on its
// next use and reported with the file of that use.
const XacroExpr& ExprCache::compile(std::string_view text, const std::string& file) {
  auto it = cache_.find(text);
  if (it != cache_.end()) return *it->second;
  auto expr = std::make_unique<XacroExpr>();
  expr->source = shownSource(text);
  try {
    parseExpr(text, *expr);
  } catch (const ExprCompileError& e) {
    switch (e.fault) {
      case ExprFault::refused:
        // Takes the opening ${ and the closing brace off again: ${new} has 6 characters, and the 3
        // from position 2 are new.
        throw Error("unsupported expression: " + expr->source.substr(2, expr->source.size() - 3));
      case ExprFault::tooDeep:
        throw Error("expression is nested too deeply (more than " + std::to_string(kMaxExprNesting) + " levels) in " +
                    expr->source + " (" + file + ")");
      case ExprFault::tooLong:
        throw Error("expression has more than " + std::to_string(kMaxListItems) +
                    " items in one list, call or comparison: " + expr->source + " (" + file + ")");
      // Leaves only the switch; the general parse error after it is thrown.
      case ExprFault::syntax: break;
    }
    throw Error("cannot parse expression " + expr->source + " (" + file + ")");
  }
  return *cache_.emplace(std::string(text), std::move(expr)).first->second;
}

// Adds the expression and the file to an EvalError. An Error, such as an undefined name or an
// exceeded size limit, passes through unchanged.
Value evalExpr(const XacroExpr& expr, ExprHost& host) {
  try {
    return Evaluator(expr, host).eval(expr.root);
  } catch (const EvalError& e) {
    throw Error("cannot evaluate " + expr.source + ": " + e.reason + " (" + host.file() + ")");
  }
}

// Besides output, this text form serves as map key, search needle and file name, so changing how a
// value prints also changes which map entry it finds.
std::string valueText(const Value& v) {
  if (v.isText()) return v.str;
  std::string out;
  appendText(out, v);
  return out;
}

}  // namespace vantor
