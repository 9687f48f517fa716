#pragma once
// Expressions of the program language, compiled to a small stack program so that evaluating one
// allocates nothing and needs no recursion, however long the expression.
//
// Binding from loosest to tightest: or, and, not (prefix), one comparison (== != <= >= < >, and =
// as equality), + -, * / %, then primaries: numbers, ( … ), unary minus on the next primary, true,
// false, di0…di7, do0…do7, joint(n), the functions of FUNCS and variables.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/program/tokenizer.h"

namespace vantor {

// What an expression reads from the running program. var gives 0 for a variable without a value.
class ExprEnv {
public:
  virtual ~ExprEnv() = default;
  virtual double var(int slot) const = 0;
  virtual double di(int i) const = 0;
  virtual double dout(int i) const = 0;
  // The reference value of arm joint n (from 1) of the robot the line runs on, in degrees (mm for a
  // sliding joint); throws Error for a joint that does not exist.
  virtual double joint(int n) const = 0;
};

// The variables of one program: names (lower case) by slot.
class VarTable {
public:
  int slot(std::string_view name);
  const std::vector<std::string>& names() const { return names_; }

private:
  std::vector<std::string> names_;
  std::unordered_map<std::string, int> index_;
};

class Expr {
public:
  enum class Code : uint8_t {
    num,
    var,
    di,
    dout,
    joint,
    neg,
    lnot,
    toBool,
    jumpIfTrue,
    jumpIfFalse,
    eq,
    ne,
    lt,
    le,
    gt,
    ge,
    add,
    sub,
    mul,
    div,
    mod,
    abs,
    min,
    max,
    round,
    floor,
    ceil,
    sqrt
  };
  struct Step {
    Code code;
    int arg = 0;   // var: slot; di/dout: signal; jumps: the step to go to; min/max: 1 when it folds on
                   // into the same call
    double v = 0;  // num
  };
  // Deep enough for any expression the parser accepts.
  static constexpr int kMaxStack = 256;

  Expr() = default;
  static Expr constant(double v);

  bool empty() const { return steps_.empty(); }
  // Throws Error "division by zero", and whatever env throws.
  double eval(const ExprEnv& env) const;
  // The expression as text, with the parentheses its structure needs.
  std::string text(std::span<const std::string> varNames) const;
  const std::vector<Step>& steps() const { return steps_; }

private:
  friend class ExprParser;
  std::vector<Step> steps_;
};

// Tokens of one line being read, and the program's variables.
struct TokenStream {
  std::span<const Token> toks;
  size_t i = 0;
  VarTable& vars;

  bool done() const { return i >= toks.size(); }
  const Token* peek() const { return done() ? nullptr : &toks[i]; }
  const Token& next() { return toks[i++]; }
  bool eatOp(std::string_view op) {
    if (!done() && toks[i].isOp(op)) return ++i, true;
    return false;
  }
  bool eatWord(std::string_view lower) {
    if (!done() && toks[i].isWord(lower)) return ++i, true;
    return false;
  }
};

// Reads one expression from P, stopping before the first token that cannot continue it. The
// variables it reads are appended to refs. Throws Error with the parse message.
Expr parseExpr(TokenStream& P, std::vector<std::string>& refs);

}  // namespace vantor
