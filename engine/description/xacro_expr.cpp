#include "engine/description/xacro_expr.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <set>
#include <vector>

#include "engine/core/error.h"

namespace vantor {

namespace {

// Parenthesis nesting beyond this is refused: it bounds the parser's recursion.
constexpr int kMaxNesting = 200;
constexpr size_t kMaxListItems = size_t(1) << 20;

enum class Tok { Number, String, Name, Punct, End };

struct Token {
  Tok kind;
  std::string text;  // name, punctuation, or the string literal's content
  double num = 0;
};

// Raised inside the parser; turned into the message that names the expression and the file.
struct SyntaxError {};
struct Refused {};

bool isNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::vector<Token> tokenize(std::string_view s) {
  static const std::set<std::string, std::less<>> refused = {"function", "constructor", "prototype", "import",
                                                             "new",      "eval",        "this"};
  std::vector<Token> out;
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      ++i;
    } else if (c == '`') {
      throw Refused{};
    } else if (std::isdigit(static_cast<unsigned char>(c)) ||
               (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      size_t start = i;
      while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.')) ++i;
      if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t save = i++;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
          while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        } else {
          i = save;
        }
      }
      Token t{Tok::Number, std::string(s.substr(start, i - start))};
      if (!parseNumericText(t.text, t.num)) throw SyntaxError{};
      out.push_back(std::move(t));
    } else if (isNameStart(c)) {
      size_t start = i;
      while (i < s.size() && isNameChar(s[i])) ++i;
      Token t{Tok::Name, std::string(s.substr(start, i - start))};
      if (refused.count(t.text)) throw Refused{};
      out.push_back(std::move(t));
    } else if (c == '"' || c == '\'') {
      std::string text;
      ++i;
      while (i < s.size() && s[i] != c) {
        if (s[i] == '\\' && i + 1 < s.size()) {
          char e = s[++i];
          text += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e == '0' ? '\0' : e;
          ++i;
        } else {
          text += s[i++];
        }
      }
      if (i >= s.size()) throw SyntaxError{};
      ++i;
      out.push_back({Tok::String, std::move(text)});
    } else {
      static const char* const two[] = {"**", "//", "==", "!=", "<=", ">=", "=>"};
      std::string op(1, c);
      for (const char* t : two)
        if (s.substr(i, 2) == t) op = t;
      if (op == "=>") throw Refused{};
      if (op.size() == 1 && std::string_view("()[],.:+-*/%<>").find(c) == std::string_view::npos) throw SyntaxError{};
      i += op.size();
      out.push_back({Tok::Punct, std::move(op)});
    }
  }
  out.push_back({Tok::End, ""});
  return out;
}

}  // namespace

// The compiled form: nodes in one array, children by index.
class XacroExpr {
public:
  enum class Op { Literal, Name, List, Neg, Pos, Not, Binary, And, Or, Compare, Cond, Index, Attr, Call };
  struct Node {
    Op op;
    Value literal;
    std::string name;        // Name and Attr: the name; Binary: the operator
    std::vector<int> kids;   // Compare: operands; ops holds the operators between them
    std::vector<std::string> ops;
  };
  std::vector<Node> nodes;
  int root = -1;
  std::string source;  // "${…}" as written, for messages
};

namespace {

class Parser {
public:
  Parser(std::vector<Token> tokens, XacroExpr& out) : toks_(std::move(tokens)), e_(out) {}

  void parse() {
    e_.root = conditional();
    if (peek().kind != Tok::End) throw SyntaxError{};
    // Long operator chains nest as deeply as brackets do; both bound the evaluator's recursion.
    std::vector<int> depth(e_.nodes.size(), 1);
    for (size_t n = 0; n < e_.nodes.size(); ++n)
      for (int k : e_.nodes[n].kids) depth[n] = std::max(depth[n], depth[size_t(k)] + 1);
    if (depth[size_t(e_.root)] > kMaxNesting) throw SyntaxError{};
  }

private:
  std::vector<Token> toks_;
  XacroExpr& e_;
  size_t pos_ = 0;
  int depth_ = 0;

  const Token& peek(size_t ahead = 0) const { return toks_[std::min(pos_ + ahead, toks_.size() - 1)]; }
  bool isPunct(const char* p, size_t ahead = 0) const {
    return peek(ahead).kind == Tok::Punct && peek(ahead).text == p;
  }
  bool isWord(const char* w, size_t ahead = 0) const { return peek(ahead).kind == Tok::Name && peek(ahead).text == w; }
  void expect(const char* p) {
    if (!isPunct(p)) throw SyntaxError{};
    ++pos_;
  }

  int add(XacroExpr::Op op, std::vector<int> kids = {}, std::string name = {}) {
    e_.nodes.push_back({op, Value::null(), std::move(name), std::move(kids), {}});
    return int(e_.nodes.size()) - 1;
  }

  struct Nest {
    explicit Nest(int& d) : d_(d) {
      if (++d_ > kMaxNesting) throw SyntaxError{};
    }
    ~Nest() { --d_; }
    int& d_;
  };

  int conditional() {
    Nest nest(depth_);
    int value = orExpr();
    if (!isWord("if")) return value;
    ++pos_;
    int cond = orExpr();
    if (!isWord("else")) throw SyntaxError{};
    ++pos_;
    int other = conditional();
    return add(XacroExpr::Op::Cond, {value, cond, other});
  }

  int orExpr() {
    int left = andExpr();
    while (isWord("or")) {
      ++pos_;
      left = add(XacroExpr::Op::Or, {left, andExpr()});
    }
    return left;
  }

  int andExpr() {
    int left = comparison();
    while (isWord("and")) {
      ++pos_;
      left = add(XacroExpr::Op::And, {left, comparison()});
    }
    return left;
  }

  // Python's chained comparisons: a < b < c is a < b and b < c.
  int comparison() {
    int first = arith();
    std::vector<int> operands{first};
    std::vector<std::string> ops;
    for (;;) {
      std::string op;
      if (peek().kind == Tok::Punct &&
          (peek().text == "==" || peek().text == "!=" || peek().text == "<" || peek().text == "<=" ||
           peek().text == ">" || peek().text == ">=")) {
        op = peek().text;
        ++pos_;
      } else if (isWord("in")) {
        op = "in";
        ++pos_;
      } else if (isWord("not") && isWord("in", 1)) {
        op = "not in";
        pos_ += 2;
      } else {
        break;
      }
      ops.push_back(op);
      operands.push_back(arith());
    }
    if (ops.empty()) return first;
    int node = add(XacroExpr::Op::Compare, operands);
    e_.nodes[node].ops = std::move(ops);
    return node;
  }

  int arith() {
    int left = term();
    while (isPunct("+") || isPunct("-")) {
      std::string op = toks_[pos_++].text;
      left = add(XacroExpr::Op::Binary, {left, term()}, op);
    }
    return left;
  }

  int term() {
    int left = unary();
    while (isPunct("*") || isPunct("/") || isPunct("//") || isPunct("%")) {
      std::string op = toks_[pos_++].text;
      if (op == "//") op = "/";
      left = add(XacroExpr::Op::Binary, {left, unary()}, op);
    }
    return left;
  }

  // "not" takes the operand right after it, like the unary signs.
  int unary() {
    Nest nest(depth_);
    if (isPunct("-")) return ++pos_, add(XacroExpr::Op::Neg, {unary()});
    if (isPunct("+")) return ++pos_, add(XacroExpr::Op::Pos, {unary()});
    if (isWord("not")) return ++pos_, add(XacroExpr::Op::Not, {unary()});
    int base = postfix();
    if (isPunct("**")) {
      ++pos_;
      return add(XacroExpr::Op::Binary, {base, unary()}, "**");
    }
    return base;
  }

  int postfix() {
    int node = atom();
    for (;;) {
      if (isPunct("[")) {
        ++pos_;
        int index = conditional();
        expect("]");
        node = add(XacroExpr::Op::Index, {node, index});
      } else if (isPunct(".")) {
        ++pos_;
        if (peek().kind != Tok::Name) throw SyntaxError{};
        node = add(XacroExpr::Op::Attr, {node}, toks_[pos_++].text);
      } else if (isPunct("(")) {
        ++pos_;
        std::vector<int> kids{node};
        if (!isPunct(")")) {
          for (;;) {
            kids.push_back(conditional());
            if (isPunct(")")) break;
            expect(",");
          }
        }
        expect(")");
        node = add(XacroExpr::Op::Call, kids);
      } else {
        return node;
      }
    }
  }

  int literal(Value v) {
    int n = add(XacroExpr::Op::Literal);
    e_.nodes[n].literal = std::move(v);
    return n;
  }

  int atom() {
    Nest nest(depth_);
    const Token& t = peek();
    switch (t.kind) {
      case Tok::Number: ++pos_; return literal(Value::number(t.num));
      case Tok::String: {
        std::string text = t.text;
        ++pos_;
        // Adjacent literals join, as in Python.
        while (peek().kind == Tok::String) text += toks_[pos_++].text;
        return literal(Value::text(std::move(text)));
      }
      case Tok::Name: {
        static const std::set<std::string, std::less<>> keywords = {"and", "or", "not", "in", "if", "else"};
        if (keywords.count(t.text)) throw SyntaxError{};
        ++pos_;
        if (t.text == "True") return literal(Value::boolean(true));
        if (t.text == "False") return literal(Value::boolean(false));
        if (t.text == "None") return literal(Value::null());
        return add(XacroExpr::Op::Name, {}, t.text);
      }
      case Tok::Punct:
        if (t.text == "(" || t.text == "[") {
          // Lists, and tuples read as lists.
          bool bracket = t.text == "[";
          const char* close = bracket ? "]" : ")";
          ++pos_;
          std::vector<int> items;
          bool comma = false;
          while (!isPunct(close)) {
            items.push_back(conditional());
            if (isPunct(close)) break;
            expect(",");
            comma = true;
          }
          ++pos_;
          if (!bracket && items.size() == 1 && !comma) return items[0];
          if (!bracket && items.empty()) throw SyntaxError{};
          return add(XacroExpr::Op::List, items);
        }
        throw SyntaxError{};
      case Tok::End: throw SyntaxError{};
    }
    throw SyntaxError{};
  }
};

// An evaluation failure; the caller adds the expression and the file.
struct EvalError {
  std::string reason;
};

[[noreturn]] void fail(std::string reason) { throw EvalError{std::move(reason)}; }

const char* kindName(const Value& v) {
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
bool asNumber(const Value& v, double& out) {
  if (v.kind == Value::Kind::Number) return out = v.num, true;
  if (v.kind == Value::Kind::Bool) return out = v.flag ? 1 : 0, true;
  if (v.kind == Value::Kind::Text) return parseNumericText(v.str, out);
  return false;
}

double number(const Value& v, const char* what) {
  double d;
  if (!asNumber(v, d)) fail(std::string(what) + " needs a number, not " + kindName(v));
  return d;
}

bool equal(const Value& a, const Value& b) {
  double x, y;
  bool an = a.isNumber() || a.kind == Value::Kind::Bool, bn = b.isNumber() || b.kind == Value::Kind::Bool;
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
  if (a.isText() && b.isText()) return a.str < b.str ? -1 : a.str > b.str ? 1 : 0;
  if (asNumber(a, x) && asNumber(b, y)) return x < y ? -1 : x > y ? 1 : 0;
  fail(std::string("cannot compare ") + kindName(a) + " with " + kindName(b));
}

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
    case Value::Kind::List:
      for (size_t i = 0; i < v.list->size(); ++i) {
        if (i) out += ' ';
        appendText(out, (*v.list)[i]);
        if (out.size() > maxValueText) break;
      }
      break;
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

double roundHalfUp(double x) { return std::floor(x + 0.5); }

class Evaluator {
public:
  Evaluator(const XacroExpr& e, ExprHost& host) : e_(e), host_(host) {}

  Value eval(int n) {
    const XacroExpr::Node& node = e_.nodes[n];
    switch (node.op) {
      case XacroExpr::Op::Literal: return node.literal;
      case XacroExpr::Op::Name: return name(node.name);
      case XacroExpr::Op::List: {
        Value::List items;
        for (int k : node.kids) items.push_back(eval(k));
        return Value::ofList(std::move(items));
      }
      case XacroExpr::Op::Neg: return Value::number(-number(eval(node.kids[0]), "unary -"));
      case XacroExpr::Op::Pos: return Value::number(number(eval(node.kids[0]), "unary +"));
      case XacroExpr::Op::Not: return Value::boolean(!eval(node.kids[0]).truthy());
      case XacroExpr::Op::And: {
        Value a = eval(node.kids[0]);
        return a.truthy() ? eval(node.kids[1]) : a;
      }
      case XacroExpr::Op::Or: {
        Value a = eval(node.kids[0]);
        return a.truthy() ? a : eval(node.kids[1]);
      }
      case XacroExpr::Op::Cond: return eval(node.kids[1]).truthy() ? eval(node.kids[0]) : eval(node.kids[2]);
      case XacroExpr::Op::Compare: {
        Value left = eval(node.kids[0]);
        for (size_t i = 0; i < node.ops.size(); ++i) {
          Value right = eval(node.kids[i + 1]);
          if (!compare(node.ops[i], left, right)) return Value::boolean(false);
          left = std::move(right);
        }
        return Value::boolean(true);
      }
      case XacroExpr::Op::Binary: return binary(node.name, eval(node.kids[0]), eval(node.kids[1]));
      case XacroExpr::Op::Index: return index(eval(node.kids[0]), eval(node.kids[1]));
      case XacroExpr::Op::Attr: return attr(node);
      case XacroExpr::Op::Call: return call(node);
    }
    fail("unknown operation");
  }

private:
  const XacroExpr& e_;
  ExprHost& host_;

  [[noreturn]] void undefined(const std::string& name) {
    throw Error("undefined name \"" + name + "\" in " + e_.source + " (" + host_.file() + ")");
  }

  bool isModule(int n, const char* module) {
    const XacroExpr::Node& node = e_.nodes[n];
    if (node.op != XacroExpr::Op::Name || node.name != module) return false;
    return std::string_view(module) == "xacro" || !host_.property(module);
  }

  static bool constant(const std::string& name, Value& out) {
    if (name == "pi") return out = Value::number(std::numbers::pi), true;
    if (name == "e") return out = Value::number(std::numbers::e), true;
    if (name == "inf") return out = Value::number(HUGE_VAL), true;
    if (name == "nan") return out = Value::number(std::nan("")), true;
    return false;
  }

  static bool isBuiltin(const std::string& name) {
    static const std::set<std::string, std::less<>> names = {
        "sin",   "cos",   "tan", "asin",  "acos", "atan", "atan2", "sinh",    "cosh",     "tanh", "sqrt",
        "exp",   "log",   "log10", "pow", "floor", "ceil", "fabs", "abs",  "min",     "max",      "round",
        "radians", "degrees", "copysign", "int", "float", "str", "bool", "len"};
    return names.count(name) != 0;
  }

  Value name(const std::string& n) {
    if (n == "xacro" || n == "load_yaml") fail(n + " cannot be used as a value");
    if (auto v = host_.property(n)) return *v;
    Value c;
    if (constant(n, c)) return c;
    if (n == "math" || isBuiltin(n)) fail(n + " cannot be used as a value");
    undefined(n);
  }

  Value attr(const XacroExpr::Node& node) {
    int obj = node.kids[0];
    if (isModule(obj, "xacro")) fail("xacro." + node.name + " cannot be used as a value");
    if (isModule(obj, "math")) {
      Value c;
      if (constant(node.name, c)) return c;
      fail("math." + node.name + " cannot be used as a value");
    }
    Value base = eval(obj);
    if (base.isMap()) {
      if (const Value* v = base.get(node.name)) return *v;
      fail("no key \"" + node.name + "\"");
    }
    fail(std::string(kindName(base)) + " has no member " + node.name);
  }

  Value index(const Value& base, const Value& key) {
    if (base.isMap()) {
      std::string k = valueText(key);
      if (const Value* v = base.get(k)) return *v;
      fail("no key \"" + k + "\"");
    }
    if (base.isList() || base.isText()) {
      double d = number(key, "an index");
      if (d != std::floor(d)) fail("an index must be a whole number");
      double size = double(base.isList() ? base.list->size() : base.str.size());
      if (d < 0) d += size;
      if (d < 0 || d >= size) fail("index out of range");
      size_t i = size_t(d);
      return base.isList() ? (*base.list)[i] : Value::text(std::string(1, base.str[i]));
    }
    fail(std::string(kindName(base)) + " cannot be indexed");
  }

  bool compare(const std::string& op, const Value& a, const Value& b) {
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

  Value binary(const std::string& op, const Value& a, const Value& b) {
    if (op == "+") {
      if (a.isList() && b.isList()) {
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
    double x = number(a, op.c_str()), y = number(b, op.c_str());
    if (op == "-") return Value::number(x - y);
    if (op == "*") return Value::number(x * y);
    if (op == "/") {
      if (y == 0) fail("division by zero");
      return Value::number(x / y);
    }
    if (op == "%") {
      if (y == 0) fail("division by zero");
      double r = std::fmod(x, y);
      if (r != 0 && ((r < 0) != (y < 0))) r += y;
      return Value::number(r);
    }
    return Value::number(std::pow(x, y));
  }

  std::vector<Value> args(const XacroExpr::Node& node) {
    std::vector<Value> out;
    for (size_t i = 1; i < node.kids.size(); ++i) out.push_back(eval(node.kids[i]));
    return out;
  }

  Value call(const XacroExpr::Node& node) {
    const XacroExpr::Node& callee = e_.nodes[node.kids[0]];
    if (callee.op == XacroExpr::Op::Name) {
      if (callee.name == "load_yaml") return loadYaml(args(node));
      if (!isBuiltin(callee.name)) {
        if (host_.property(callee.name)) fail(callee.name + " cannot be called");
        undefined(callee.name);
      }
      return builtin(callee.name, args(node));
    }
    if (callee.op == XacroExpr::Op::Attr) {
      int obj = callee.kids[0];
      if (isModule(obj, "xacro")) {
        std::vector<Value> a = args(node);
        if (callee.name == "load_yaml") return loadYaml(a);
        if (callee.name == "dotify") {
          if (a.size() != 1) fail("dotify takes one argument");
          return a[0];
        }
        if (callee.name == "arg") {
          if (a.size() != 1) fail("arg takes one argument");
          return host_.arg(valueText(a[0]));
        }
        fail("xacro has no function " + callee.name);
      }
      if (isModule(obj, "math")) {
        if (!isBuiltin(callee.name)) fail("math has no function " + callee.name);
        return builtin(callee.name, args(node));
      }
      Value base = eval(obj);
      if (base.isMap() && callee.name == "get") {
        std::vector<Value> a = args(node);
        if (a.empty() || a.size() > 2) fail("get takes a key and an optional default");
        if (const Value* v = base.get(valueText(a[0]))) return *v;
        return a.size() == 2 ? a[1] : Value::null();
      }
      fail(std::string(kindName(base)) + " has no function " + callee.name);
    }
    fail("only functions can be called");
  }

  Value loadYaml(const std::vector<Value>& a) {
    if (a.size() != 1) fail("load_yaml takes one file name");
    return host_.loadYaml(valueText(a[0]));
  }

  static void arity(const std::string& f, const std::vector<Value>& a, size_t lo, size_t hi) {
    if (a.size() < lo || a.size() > hi) fail(f + " takes " + std::to_string(lo) + (hi > lo ? " or more" : "") +
                                             " argument" + (lo == 1 && hi == lo ? "" : "s"));
  }

  Value builtin(const std::string& f, const std::vector<Value>& a) {
    using F1 = double (*)(double);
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
      if (base <= 0 || base == 1) fail("math domain error in log");
      return Value::number(std::log(x) / std::log(base));
    }
    if (f == "atan2" || f == "pow" || f == "copysign") {
      arity(f, a, 2, 2);
      double x = number(a[0], f.c_str()), y = number(a[1], f.c_str());
      if (f == "atan2") return Value::number(std::atan2(x, y));
      if (f == "pow") return Value::number(std::pow(x, y));
      return Value::number(std::copysign(x, y));
    }
    if (f == "min" || f == "max") {
      if (a.empty()) fail(f + " needs at least one argument");
      const std::vector<Value>& items = a.size() == 1 && a[0].isList() ? *a[0].list : a;
      if (items.empty()) fail(f + " of an empty list");
      Value best = items[0];
      for (size_t i = 1; i < items.size(); ++i) {
        int o = order(items[i], best);
        if (f == "min" ? o < 0 : o > 0) best = items[i];
      }
      return best;
    }
    if (f == "round") {
      arity(f, a, 1, 2);
      double x = number(a[0], "round");
      if (a.size() == 1) return Value::number(roundHalfUp(x));
      double n = number(a[1], "round");
      double scale = std::pow(10.0, n);
      if (!std::isfinite(scale) || scale == 0) return Value::number(x);
      double r = roundHalfUp(x * scale) / scale;
      return Value::number(std::isfinite(r) ? r : x);
    }
    if (f == "int") {
      arity(f, a, 1, 1);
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
      if (a[0].isText() && (a[0].str == "false" || a[0].str == "False")) return Value::boolean(false);
      return Value::boolean(a[0].truthy());
    }
    arity(f, a, 1, 1);  // len
    const Value& v = a[0];
    if (v.isText()) return Value::number(double(v.str.size()));
    if (v.isList()) return Value::number(double(v.list->size()));
    if (v.isMap()) return Value::number(double(v.map->size()));
    fail(std::string("len of ") + kindName(v));
  }
};

}  // namespace

ExprCache::ExprCache() = default;
ExprCache::~ExprCache() = default;

const XacroExpr& ExprCache::compile(std::string_view text, const std::string& file) {
  auto it = cache_.find(text);
  if (it != cache_.end()) return *it->second;
  auto expr = std::make_unique<XacroExpr>();
  expr->source = "${" + std::string(text) + "}";
  try {
    Parser(tokenize(text), *expr).parse();
  } catch (const Refused&) {
    throw Error("unsupported expression: " + std::string(text));
  } catch (const SyntaxError&) {
    throw Error("cannot parse expression " + expr->source + " (" + file + ")");
  }
  return *cache_.emplace(std::string(text), std::move(expr)).first->second;
}

Value evalExpr(const XacroExpr& expr, ExprHost& host) {
  try {
    return Evaluator(expr, host).eval(expr.root);
  } catch (const EvalError& e) {
    throw Error("cannot evaluate " + expr.source + ": " + e.reason + " (" + host.file() + ")");
  }
}

std::string valueText(const Value& v) {
  if (v.isText()) return v.str;
  std::string out;
  appendText(out, v);
  return out;
}

}  // namespace vantor
