/*
 * Turns a line's tokens into a flat list of stack steps, then runs that list or prints it back as
 * text. ExprParser descends from the loosest binding level to the tightest and writes operands
 * before their operator, so 1 + 2 * 3 becomes 1, 2, 3, mul, add. While writing, it counts the
 * stack places the steps will need, and eval relies on that count. eval and text walk the same
 * steps, one stacking numbers and the other pieces of text, so a new code has to be handled in
 * emit, eval and text alike.
 */
#include "engine/program/expr.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/core/error.h"
#include "engine/core/number_format.h"
#include "engine/program/keywords.h"

namespace vantor {

// A slot is the name's position in names_, so slots run from 0 without gaps and never change once
// given. Both containers have to grow together for that to hold. The name is matched exactly as
// passed, with no case folding here.
int VarTable::slot(std::string_view name) {
  auto it = index_.find(std::string(name));
  if (it != index_.end()) return it->second;
  int s = static_cast<int>(names_.size());
  names_.emplace_back(name);
  index_.emplace(names_.back(), s);
  return s;
}

Expr Expr::constant(double v) {
  Expr e;
  e.steps_.push_back({Code::num, 0, v});
  return e;
}

// Recursive descent over the binding levels, writing the stack program as it goes.
class ExprParser {
public:
  ExprParser(TokenStream& P, std::vector<std::string>& refs) : P_(P), refs_(refs) {}

  // Moves the program out, so one parser object reads one expression. Tokens left over are the
  // caller's to judge.
  Expr run() {
    orLevel();
    return std::move(out_);
  }

private:
  using Code = Expr::Code;
  // Nesting deeper than this is refused, so that reading it cannot exhaust the thread's stack.
  static constexpr int kMaxDepth = 100;

  struct Nest {
    explicit Nest(int& depth) : depth_(depth) {
      // A throw here skips the destructor, so the count is not wound back; that does no harm
      // because parseExpr makes a new parser for each expression.
      if (++depth_ > kMaxDepth) throw Error("expression is nested too deeply");
    }
    ~Nest() { --depth_; }
    int& depth_;
  };

  // sp_ follows the height eval's stack will have after this step. The steps under default replace
  // the top value in place and leave it unchanged.
  void emit(Code code, int arg = 0, double v = 0) {
    out_.steps_.push_back({code, arg, v});
    switch (code) {
      case Code::num:
      case Code::var:
      case Code::di:
      case Code::dout: ++sp_; break;
      case Code::jumpIfTrue:
      case Code::jumpIfFalse: --sp_; break;  // the right side pushes it again
      case Code::eq:
      case Code::ne:
      case Code::lt:
      case Code::le:
      case Code::gt:
      case Code::ge:
      case Code::add:
      case Code::sub:
      case Code::mul:
      case Code::div:
      case Code::mod:
      case Code::min:
      case Code::max: --sp_; break;
      default: break;
    }
    // eval writes to an array of kMaxStack values without checking the index, so this limit is
    // what keeps it in bounds.
    if (sp_ > Expr::kMaxStack) throw Error("expression is nested too deeply");
  }

  void orLevel() {
    // Parentheses, function arguments and joint( all come back through here, which makes this the
    // place to count them. Prefix not and unary minus recurse without passing it and therefore
    // count themselves.
    Nest nest(depth_);
    andLevel();
    while (P_.eatWord("or")) logic(Code::jumpIfTrue, &ExprParser::andLevel);
  }
  void andLevel() {
    notLevel();
    while (P_.eatWord("and")) logic(Code::jumpIfFalse, &ExprParser::notLevel);
  }
  // The right side runs only when the left one leaves the answer open.
  void logic(Code jump, void (ExprParser::*side)()) {
    // Kept as an index, not a reference, because the right side appends steps and may reallocate
    // the vector.
    size_t at = out_.steps_.size();
    emit(jump);
    (this->*side)();
    // Makes the result 0 or 1 whichever side decided it: 2 and 3 gives 1, not 3.
    emit(Code::toBool);
    // The target is the step after toBool. For a or b the steps are var, jumpIfTrue, var, toBool,
    // so the jump at 1 gets target 4.
    out_.steps_[at].arg = static_cast<int>(out_.steps_.size());
  }
  // The operand is a whole comparison or another not, so not a == b means not (a == b).
  void notLevel() {
    if (P_.eatWord("not")) {
      Nest nest(depth_);
      notLevel();
      emit(Code::lnot);
      return;
    }
    comparison();
  }
  // Takes one comparison at most: in a < b < c the second < is left unread for the caller.
  void comparison() {
    sum();
    static constexpr std::pair<std::string_view, Code> kOps[] = {{"==", Code::eq}, {"=", Code::eq},  {"!=", Code::ne},
                                                                 {"<=", Code::le}, {">=", Code::ge}, {"<", Code::lt},
                                                                 {">", Code::gt}};
    for (const auto& [op, code] : kOps)
      if (P_.eatOp(op)) {
        sum();
        emit(code);
        return;
      }
  }
  // One left-associative level: next() reads an operand, ops the operators of this level.
  void leftChain(void (ExprParser::*next)(), std::initializer_list<std::pair<std::string_view, Code>> ops) {
    (this->*next)();
    for (;;) {
      // The search itself consumes the operator, since eatOp advances on a match and find_if stops
      // there. Emitting after each operand groups to the left: 7 - 2 - 1 becomes 7, 2, sub, 1, sub
      // and gives 4.
      auto op = std::find_if(ops.begin(), ops.end(), [&](const auto& o) { return P_.eatOp(o.first); });
      if (op == ops.end()) return;
      (this->*next)();
      emit(op->second);
    }
  }
  void sum() { leftChain(&ExprParser::product, {{"+", Code::add}, {"-", Code::sub}}); }
  void product() { leftChain(&ExprParser::primary, {{"*", Code::mul}, {"/", Code::div}, {"%", Code::mod}}); }
  void primary() {
    // next() does not check for the end of the tokens, so it has to be ruled out first.
    if (P_.done()) throw Error("expression ends too early");
    const Token& t = P_.next();
    if (t.t == Token::Type::num) return emit(Code::num, 0, t.num);
    if (t.t == Token::Type::op) {
      if (t.v == "(") {
        orLevel();
        if (!P_.eatOp(")")) throw Error("missing )");
        return;
      }
      // Negates just the next primary, so -a * b is read as (-a) * b.
      if (t.v == "-") {
        Nest nest(depth_);
        primary();
        return emit(Code::neg);
      }
      throw Error("unexpected " + inQuotes(t));
    }
    word(t);
  }
  void word(const Token& t) {
    const std::string& k = t.k;
    if (k == "true" || k == "false") return emit(Code::num, 0, k == "true" ? 1 : 0);
    // Exactly one digit from 0 to 7 makes a signal: do3 gives signal 3, while do8 and di10 go on
    // to the checks below.
    if (k.size() == 3 && (k[0] == 'd' && (k[1] == 'i' || k[1] == 'o')) && k[2] >= '0' && k[2] <= '7')
      return emit(k[1] == 'i' ? Code::di : Code::dout, k[2] - '0');
    bool call = P_.peek() && P_.peek()->isOp("(");
    if (k == "joint" && call) {
      P_.next();
      orLevel();
      if (!P_.eatOp(")")) throw Error("missing ) after joint(");
      return emit(Code::joint);
    }
    if (isKeyword(k)) throw Error(inQuotes(t) + " can't be used as a value");
    if (call) return function(t);
    // Added once per occurrence, so x + x lists x twice although both reads share one slot.
    refs_.push_back(k);
    emit(Code::var, P_.vars.slot(k));
  }
  void function(const Token& t) {
    static constexpr std::pair<std::string_view, Code> kFuncs[] = {
        {"abs", Code::abs},     {"min", Code::min},   {"max", Code::max},  {"round", Code::round},
        {"floor", Code::floor}, {"ceil", Code::ceil}, {"sqrt", Code::sqrt}};
    const auto* f = std::find_if(std::begin(kFuncs), std::end(kFuncs), [&](const auto& e) { return e.first == t.k; });
    if (f == std::end(kFuncs)) throw Error("unknown function " + t.v + "()");
    P_.next();
    orLevel();
    // With a single argument the loop emits nothing and min(5) is simply 5. min(1, 2, 3) becomes
    // 1, 2, min 0, 3, min 1.
    if (f->second == Code::min || f->second == Code::max) {
      // Folded pairwise, so any number of arguments needs two stack places; arg 1 marks a step that
      // continues the same call.
      for (int more = 0; P_.eatOp(","); more = 1) orLevel(), emit(f->second, more);
    } else {
      emit(f->second);
    }
    if (!P_.eatOp(")")) throw Error("missing )");
  }

  TokenStream& P_;
  std::vector<std::string>& refs_;
  Expr out_;
  int depth_ = 0;
  int sp_ = 0;
};

Expr parseExpr(TokenStream& P, std::vector<std::string>& refs) { return ExprParser(P, refs).run(); }

double Expr::eval(const ExprEnv& env) const {
  double st[kMaxStack];
  int sp = 0;
  const size_t n = steps_.size();
  for (size_t pc = 0; pc < n; ++pc) {
    const Step& s = steps_[pc];
    switch (s.code) {
      case Code::num: st[sp++] = s.v; break;
      case Code::var: st[sp++] = env.var(s.arg); break;
      case Code::di: st[sp++] = env.di(s.arg); break;
      case Code::dout: st[sp++] = env.dout(s.arg); break;
      case Code::joint: {
        // Rounds halves upward, so 2.5 asks for joint 3. The clamp comes before the cast because
        // converting a double outside the range of int is undefined; NaN and infinity ask for
        // joint 0.
        double j = std::floor(st[sp - 1] + 0.5);
        st[sp - 1] = env.joint(std::isfinite(j) ? static_cast<int>(std::clamp(j, -1e9, 1e9)) : 0);
        break;
      }
      case Code::neg: st[sp - 1] = -st[sp - 1]; break;
      case Code::lnot: st[sp - 1] = st[sp - 1] == 0 ? 1 : 0; break;
      case Code::toBool: st[sp - 1] = st[sp - 1] != 0 ? 1 : 0; break;
      case Code::jumpIfTrue:
        if (st[sp - 1] != 0) {
          st[sp - 1] = 1;
          // One less than the target, because the loop's ++pc runs before the next step. The
          // deciding value stays on the stack as 1, in place of the skipped right side's result.
          pc = static_cast<size_t>(s.arg) - 1;
        } else {
          --sp;
        }
        break;
      case Code::jumpIfFalse:
        if (st[sp - 1] == 0) {
          st[sp - 1] = 0;
          pc = static_cast<size_t>(s.arg) - 1;
        } else {
          --sp;
        }
        break;
      case Code::abs: st[sp - 1] = std::fabs(st[sp - 1]); break;
      // Halves go upward, also below zero: -2.5 gives -2, where std::round would give -3.
      case Code::round: st[sp - 1] = std::floor(st[sp - 1] + 0.5); break;
      case Code::floor: st[sp - 1] = std::floor(st[sp - 1]); break;
      case Code::ceil: st[sp - 1] = std::ceil(st[sp - 1]); break;
      case Code::sqrt: st[sp - 1] = std::sqrt(st[sp - 1]); break;
      // The two-operand steps: the right operand is on top and is popped, and the result
      // overwrites the left one.
      default: {
        double b = st[--sp];
        double& a = st[sp - 1];
        switch (s.code) {
          case Code::eq: a = a == b; break;
          case Code::ne: a = a != b; break;
          case Code::lt: a = a < b; break;
          case Code::le: a = a <= b; break;
          case Code::gt: a = a > b; break;
          case Code::ge: a = a >= b; break;
          case Code::add: a += b; break;
          case Code::sub: a -= b; break;
          case Code::mul: a *= b; break;
          case Code::div:
            if (b == 0) throw Error("division by zero");
            a /= b;
            break;
          case Code::mod:
            if (b == 0) throw Error("division by zero");
            // The result takes the sign of the dividend: -7 % 3 gives -1.
            a = std::fmod(a, b);
            break;
          case Code::min: a = std::min(a, b); break;
          case Code::max: a = std::max(a, b); break;
          default: break;
        }
      }
    }
  }
  // An expression without steps evaluates to 0.
  return sp > 0 ? st[sp - 1] : 0;
}

namespace {

// Larger binds tighter, in the same order as the parser's levels; text compares these values to
// decide on parentheses.
enum Prec { pOr = 1, pAnd, pNot, pCmp, pSum, pProduct, pUnary, pPrimary };

struct Piece {
  std::string s;
  int prec;
};

std::string wrap(const Piece& p, bool paren) { return paren ? "(" + p.s + ")" : p.s; }

}  // namespace

std::string Expr::text(std::span<const std::string> varNames) const {
  std::vector<Piece> st;
  std::vector<Code> logic;  // the and / or whose right side is being read
  auto binary = [&](std::string_view op, int prec, bool chain) {
    Piece b = std::move(st.back());
    st.pop_back();
    Piece& a = st.back();
    // Appended in place: a long chain of the same operator prints in linear time.
    if (a.prec < prec || (!chain && a.prec == prec)) a.s = "(" + a.s + ")";
    a.s += ' ';
    a.s += op;
    a.s += ' ';
    // The right operand is wrapped at equal binding too, because the parser groups to the left: a
    // - (b - c) keeps its parentheses, (a - b) - c prints without them.
    a.s += wrap(b, b.prec <= prec);
    a.prec = prec;
  };
  auto unary = [&](std::string_view fn) {
    st.back().s = std::string(fn) + "(" + st.back().s + ")";
    st.back().prec = pPrimary;
  };
  for (const Step& s : steps_) {
    switch (s.code) {
      case Code::num: st.push_back({nf(s.v), pPrimary}); break;
      case Code::var:
        // A slot outside the given names prints as ?.
        st.push_back({s.arg >= 0 && static_cast<size_t>(s.arg) < varNames.size() ? varNames[s.arg] : "?", pPrimary});
        break;
      case Code::di: st.push_back({"di" + std::to_string(s.arg), pPrimary}); break;
      case Code::dout: st.push_back({"do" + std::to_string(s.arg), pPrimary}); break;
      case Code::joint: unary("joint"); break;
      // A second minus is wrapped as well, giving -(-x).
      case Code::neg: st.back().s = "-" + wrap(st.back(), st.back().prec < pPrimary), st.back().prec = pUnary; break;
      case Code::lnot: st.back().s = "not " + wrap(st.back(), st.back().prec < pNot), st.back().prec = pNot; break;
      case Code::jumpIfTrue:
      case Code::jumpIfFalse: logic.push_back(s.code); break;
      case Code::toBool: {
        // toBool does not say which operator it closes, so the innermost open jump tells. In a or
        // (b and c) the first toBool closes the and, the second the or.
        bool isOr = logic.back() == Code::jumpIfTrue;
        logic.pop_back();
        binary(isOr ? "or" : "and", isOr ? pOr : pAnd, true);
        break;
      }
      case Code::eq: binary("==", pCmp, false); break;
      case Code::ne: binary("!=", pCmp, false); break;
      case Code::lt: binary("<", pCmp, false); break;
      case Code::le: binary("<=", pCmp, false); break;
      case Code::gt: binary(">", pCmp, false); break;
      case Code::ge: binary(">=", pCmp, false); break;
      case Code::add: binary("+", pSum, true); break;
      case Code::sub: binary("-", pSum, true); break;
      case Code::mul: binary("*", pProduct, true); break;
      case Code::div: binary("/", pProduct, true); break;
      case Code::mod: binary("%", pProduct, true); break;
      case Code::min:
      case Code::max: {
        Piece b = std::move(st.back());
        st.pop_back();
        Piece& a = st.back();
        // Continues the call already printed by inserting before its closing parenthesis: min(1,
        // 2) becomes min(1, 2, 3). A nested min(min(1, 2), 3) has arg 0 and gets its own call.
        if (s.arg == 1)
          a.s.insert(a.s.size() - 1, ", " + b.s);
        else
          a.s = (s.code == Code::min ? "min(" : "max(") + a.s + ", " + b.s + ")";
        a.prec = pPrimary;
        break;
      }
      case Code::abs: unary("abs"); break;
      case Code::round: unary("round"); break;
      case Code::floor: unary("floor"); break;
      case Code::ceil: unary("ceil"); break;
      case Code::sqrt: unary("sqrt"); break;
    }
  }
  return st.empty() ? "" : st.back().s;
}

}  // namespace vantor
