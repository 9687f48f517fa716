// Compiling xacro expressions: a lexer that hands out one token at a time and a recursive-descent
// parser that writes the compact tree of xacro_expr_tree.h. Tokens are never all held at once, and
// nesting and list lengths are checked as the tree grows, so a hostile text of megabytes is refused
// after reading as much of it as it takes to see the fault.
#include <algorithm>
#include <array>
#include <cctype>
#include <deque>
#include <optional>
#include <set>
#include <span>

#include "engine/description/xacro_expr_tree.h"

namespace vantor {

namespace {

enum class Tok { Number, String, Name, Punct, End };

struct Token {
  Tok kind;
  std::string_view text;  // a name, number or punctuation, in the expression's text
  double num;
  std::string str;  // a string literal's content
};

[[noreturn]] void fault(ExprFault f) { throw ExprCompileError{f}; }

bool isNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

class Lexer {
public:
  explicit Lexer(std::string_view s) : s_(s) {}

  Token next() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
    if (i_ >= s_.size()) return {Tok::End, {}, 0, {}};
    const char c = s_[i_];
    if (c == '`') fault(ExprFault::refused);
    if (isDigit(c) || (c == '.' && i_ + 1 < s_.size() && isDigit(s_[i_ + 1]))) return number();
    if (isNameStart(c)) return name();
    if (c == '"' || c == '\'') return string(c);
    return punct(c);
  }

private:
  std::string_view s_;
  size_t i_ = 0;

  Token number() {
    size_t start = i_;
    while (i_ < s_.size() && (isDigit(s_[i_]) || s_[i_] == '.')) ++i_;
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      size_t save = i_++;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (i_ < s_.size() && isDigit(s_[i_])) {
        while (i_ < s_.size() && isDigit(s_[i_])) ++i_;
      } else {
        i_ = save;
      }
    }
    Token t{Tok::Number, s_.substr(start, i_ - start), 0, {}};
    if (!parseNumericText(t.text, t.num)) fault(ExprFault::syntax);
    return t;
  }

  Token name() {
    static const std::set<std::string, std::less<>> refused = {"function", "constructor", "prototype", "import",
                                                               "new",      "eval",        "this"};
    size_t start = i_;
    while (i_ < s_.size() && isNameChar(s_[i_])) ++i_;
    Token t{Tok::Name, s_.substr(start, i_ - start), 0, {}};
    if (refused.count(t.text)) fault(ExprFault::refused);
    return t;
  }

  Token string(char quote) {
    std::string text;
    ++i_;
    while (i_ < s_.size() && s_[i_] != quote) {
      if (s_[i_] == '\\' && i_ + 1 < s_.size()) {
        char e = s_[++i_];
        text += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e == '0' ? '\0' : e;
        ++i_;
      } else {
        text += s_[i_++];
      }
    }
    if (i_ >= s_.size()) fault(ExprFault::syntax);
    ++i_;
    return {Tok::String, {}, 0, std::move(text)};
  }

  Token punct(char c) {
    static constexpr std::string_view two[] = {"**", "//", "==", "!=", "<=", ">=", "=>"};
    std::string_view op = s_.substr(i_, 1);
    if (std::find(std::begin(two), std::end(two), s_.substr(i_, 2)) != std::end(two)) op = s_.substr(i_, 2);
    if (op == "=>") fault(ExprFault::refused);
    if (op.size() == 1 && std::string_view("()[]{},.:+-*/%<>").find(c) == std::string_view::npos)
      fault(ExprFault::syntax);
    i_ += op.size();
    return {Tok::Punct, op, 0, {}};
  }
};

template <size_t N>
uint8_t indexOf(const char* const (&table)[N], std::string_view op) {
  return uint8_t(std::find(std::begin(table), std::end(table), op) - std::begin(table));
}

class Parser {
public:
  Parser(std::string_view text, XacroExpr& out) : lex_(text), e_(out) {}

  void parse() {
    e_.root = conditional();
    if (peek().kind != Tok::End) fault(ExprFault::syntax);
  }

private:
  Lexer lex_;
  std::deque<Token> ahead_;  // at most two tokens of lookahead
  XacroExpr& e_;
  std::vector<int> depth_;  // by node: the height of its subtree
  int nesting_ = 0;         // the parser's own recursion

  const Token& peek(size_t ahead = 0) {
    while (ahead_.size() <= ahead) ahead_.push_back(lex_.next());
    return ahead_[ahead];
  }
  Token take() {
    peek();
    Token t = std::move(ahead_.front());
    ahead_.pop_front();
    return t;
  }
  bool isPunct(const char* p, size_t ahead = 0) { return peek(ahead).kind == Tok::Punct && peek(ahead).text == p; }
  bool isWord(const char* w, size_t ahead = 0) { return peek(ahead).kind == Tok::Name && peek(ahead).text == w; }
  void expect(const char* p) {
    if (!isPunct(p)) fault(ExprFault::syntax);
    take();
  }

  // A node over kids; long chains of operators nest as deeply as brackets do, so the depth is
  // checked here, as each node is made.
  int add(XacroExpr::Op op, std::initializer_list<int> kids, uint32_t data = 0, uint8_t code = 0) {
    return add(op, std::span<const int>(kids.begin(), kids.size()), data, code);
  }
  int add(XacroExpr::Op op, std::span<const int> kids, uint32_t data = 0, uint8_t code = 0) {
    int depth = 1;
    for (int k : kids) depth = std::max(depth, depth_[size_t(k)] + 1);
    if (depth > kMaxExprNesting) fault(ExprFault::tooDeep);
    e_.nodes.push_back({op, code, uint32_t(e_.kids.size()), uint32_t(kids.size()), data});
    e_.kids.insert(e_.kids.end(), kids.begin(), kids.end());
    depth_.push_back(depth);
    return int(e_.nodes.size()) - 1;
  }
  static void push(std::vector<int>& items, int item) {
    if (items.size() >= kMaxListItems) fault(ExprFault::tooLong);
    items.push_back(item);
  }

  struct Nest {
    explicit Nest(int& d) : d_(d) {
      if (++d_ > kMaxExprNesting) fault(ExprFault::tooDeep);
    }
    ~Nest() { --d_; }
    int& d_;
  };

  int conditional() {
    Nest nest(nesting_);
    int value = orExpr();
    if (!isWord("if")) return value;
    take();
    int cond = orExpr();
    if (!isWord("else")) fault(ExprFault::syntax);
    take();
    int other = conditional();
    return add(XacroExpr::Op::Cond, {value, cond, other});
  }

  int orExpr() {
    int left = andExpr();
    while (isWord("or")) {
      take();
      left = add(XacroExpr::Op::Or, {left, andExpr()});
    }
    return left;
  }

  int andExpr() {
    int left = comparison();
    while (isWord("and")) {
      take();
      left = add(XacroExpr::Op::And, {left, comparison()});
    }
    return left;
  }

  // The comparison operator being looked at, taken; none when there is none.
  std::optional<uint8_t> takeCompareOp() {
    const Token& t = peek();
    std::string_view op;
    if (t.kind == Tok::Punct &&
        (t.text == "==" || t.text == "!=" || t.text == "<" || t.text == "<=" || t.text == ">" || t.text == ">="))
      op = t.text;
    else if (isWord("in"))
      op = "in";
    else if (isWord("not") && isWord("in", 1))
      op = "not in";
    else
      return std::nullopt;
    const uint8_t code = indexOf(XacroExpr::COMPARE_OPS, op);
    take();
    if (op == "not in") take();
    return code;
  }

  // Python's chained comparisons: a < b < c is a < b and b < c.
  int comparison() {
    int first = arith();
    std::optional<uint8_t> op = takeCompareOp();
    if (!op) return first;
    std::vector<int> operands{first};
    std::vector<uint8_t> ops;  // kept apart until the end: operands may hold comparisons of their own
    for (; op; op = takeCompareOp()) {
      ops.push_back(*op);
      push(operands, arith());
    }
    const uint32_t opsAt = uint32_t(e_.compareOps.size());
    e_.compareOps.insert(e_.compareOps.end(), ops.begin(), ops.end());
    return add(XacroExpr::Op::Compare, operands, opsAt);
  }

  // The operator token being looked at, taken, as its index into BINARY_OPS; "//" is "/".
  uint8_t takeBinaryOp() {
    const uint8_t code = indexOf(XacroExpr::BINARY_OPS, isPunct("//") ? std::string_view("/") : peek().text);
    take();
    return code;
  }

  int arith() {
    int left = term();
    while (isPunct("+") || isPunct("-")) {
      const uint8_t op = takeBinaryOp();
      left = add(XacroExpr::Op::Binary, {left, term()}, 0, op);
    }
    return left;
  }

  int term() {
    int left = unary();
    while (isPunct("*") || isPunct("/") || isPunct("//") || isPunct("%")) {
      const uint8_t op = takeBinaryOp();
      left = add(XacroExpr::Op::Binary, {left, unary()}, 0, op);
    }
    return left;
  }

  // "not" takes the operand right after it, like the unary signs.
  int unary() {
    Nest nest(nesting_);
    if (isPunct("-")) return take(), add(XacroExpr::Op::Neg, {unary()});
    if (isPunct("+")) return take(), add(XacroExpr::Op::Pos, {unary()});
    if (isWord("not")) return take(), add(XacroExpr::Op::Not, {unary()});
    int base = postfix();
    if (isPunct("**")) {
      const uint8_t op = takeBinaryOp();
      return add(XacroExpr::Op::Binary, {base, unary()}, 0, op);
    }
    return base;
  }

  int postfix() {
    int node = atom();
    for (;;) {
      if (isPunct("[")) {
        node = subscript(node);
      } else if (isPunct(".")) {
        take();
        if (peek().kind != Tok::Name) fault(ExprFault::syntax);
        node = add(XacroExpr::Op::Attr, {node}, nameIndex(std::string(take().text)));
      } else if (isPunct("(")) {
        take();
        std::vector<int> kids{node};
        if (!isPunct(")")) {
          for (;;) {
            push(kids, conditional());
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

  // a[i], or a slice a[lo:hi] / a[lo:hi:step] with any bound left out.
  int subscript(int base) {
    take();
    std::array<int, 3> bounds{-1, -1, -1};
    if (!isPunct(":")) bounds[0] = conditional();
    if (!isPunct(":")) {
      if (bounds[0] < 0) fault(ExprFault::syntax);
      expect("]");
      return add(XacroExpr::Op::Index, {base, bounds[0]});
    }
    for (size_t part = 1; part < 3 && isPunct(":"); ++part) {
      take();
      if (!isPunct(":") && !isPunct("]")) bounds[part] = conditional();
    }
    expect("]");
    for (int& b : bounds)
      if (b < 0) b = literal(Value::null());
    return add(XacroExpr::Op::Slice, {base, bounds[0], bounds[1], bounds[2]});
  }

  uint32_t nameIndex(std::string name) {
    e_.names.push_back(std::move(name));
    return uint32_t(e_.names.size() - 1);
  }

  int literal(Value v) {
    e_.literals.push_back(std::move(v));
    return add(XacroExpr::Op::Literal, {}, uint32_t(e_.literals.size() - 1));
  }

  int atom() {
    Nest nest(nesting_);
    const Token& t = peek();
    switch (t.kind) {
      case Tok::Number:
        e_.numbers.push_back(take().num);
        return add(XacroExpr::Op::Number, {}, uint32_t(e_.numbers.size() - 1));
      case Tok::String: {
        std::string text = take().str;
        // Adjacent literals join, as in Python.
        while (peek().kind == Tok::String) text += take().str;
        return literal(Value::text(std::move(text)));
      }
      case Tok::Name: {
        static const std::set<std::string, std::less<>> keywords = {"and", "or", "not", "in", "if", "else"};
        if (keywords.count(t.text)) fault(ExprFault::syntax);
        std::string name(take().text);
        if (name == "True") return literal(Value::boolean(true));
        if (name == "False") return literal(Value::boolean(false));
        if (name == "None") return literal(Value::null());
        return add(XacroExpr::Op::Name, {}, nameIndex(std::move(name)));
      }
      case Tok::Punct:
        if (t.text == "(" || t.text == "[") return sequence(t.text == "[");
        if (t.text == "{") return dict();
        fault(ExprFault::syntax);
      case Tok::End: fault(ExprFault::syntax);
    }
    fault(ExprFault::syntax);
  }

  // {key: value, …}
  int dict() {
    take();
    std::vector<int> kids;
    while (!isPunct("}")) {
      push(kids, conditional());
      expect(":");
      push(kids, conditional());
      if (isPunct("}")) break;
      expect(",");
    }
    take();
    return add(XacroExpr::Op::Dict, kids);
  }

  // Lists, and tuples read as lists; a parenthesised single item is just that item.
  int sequence(bool bracket) {
    const char* close = bracket ? "]" : ")";
    take();
    std::vector<int> items;
    bool comma = false;
    while (!isPunct(close)) {
      push(items, conditional());
      if (isPunct(close)) break;
      expect(",");
      comma = true;
    }
    take();
    if (!bracket && items.size() == 1 && !comma) return items[0];
    if (!bracket && items.empty()) fault(ExprFault::syntax);
    return add(XacroExpr::Op::List, items);
  }
};

}  // namespace

void parseExpr(std::string_view text, XacroExpr& out) {
  // Words that are refused anywhere in the text are refused before any syntax error after them is
  // seen; the first pass keeps no tokens.
  for (Lexer scan(text); scan.next().kind != Tok::End;) {
  }
  Parser(text, out).parse();
}

}  // namespace vantor
