/*
 * Feeds expression texts through the tokenizer and parser, evaluates the result against a fake
 * robot environment, and compares values, error messages and printed text. parse() turns text into
 * a Parsed, and evalText() adds a check that every token was used before it evaluates. Variables
 * reach the environment as slots, which it turns back into names through the VarTable filled while
 * parsing. A random generator computes expected values on its own, so that parsing, evaluating and
 * printing are checked against each other.
 */
#include "engine/program/expr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "engine/core/error.h"
#include "engine/program/tokenizer.h"
#include "support/alloc_counter.h"

namespace vantor {
namespace {

// Inputs di i = i % 2, outputs do i = 1 for i ≥ 4, variables by name, a 6-joint arm whose joint n
// stands at 10·n degrees.
class TestEnv : public ExprEnv {
public:
  // Only a reference to the table is kept, so the Parsed that owns it must outlive the
  // environment.
  explicit TestEnv(const VarTable& vars) : vars_(vars) {}
  std::map<std::string, double> values;
  // A name without an entry in values reads as 0; a slot outside the table throws from at().
  double var(int slot) const override {
    auto it = values.find(vars_.names().at(slot));
    return it == values.end() ? 0 : it->second;
  }
  double di(int i) const override { return i % 2; }
  double dout(int i) const override { return i >= 4; }
  double joint(int n) const override {
    if (n < 1 || n > 6) throw Error("joint " + std::to_string(n) + " doesn't exist (1 … 6)");
    return 10.0 * n;
  }

private:
  const VarTable& vars_;
};

struct Parsed {
  VarTable vars;
  std::vector<Token> toks;
  std::vector<std::string> refs;
  Expr e;
  size_t used = 0;
};

// Leftover tokens are no error here: used tells the caller how many tokens the expression took.
Parsed parse(std::string_view text) {
  Parsed p;
  p.toks = tokenize(text);
  TokenStream P{p.toks, 0, p.vars};
  p.e = parseExpr(P, p.refs);
  p.used = P.i;
  return p;
}

// The EXPECT does not end the function, so a partly read text is still evaluated; errors from
// parsing or evaluating reach the caller.
double evalText(std::string_view text, std::map<std::string, double> values = {}) {
  Parsed p = parse(text);
  EXPECT_EQ(p.used, p.toks.size()) << text;
  TestEnv env(p.vars);
  env.values = std::move(values);
  return p.e.eval(env);
}

TEST(Expr, ValuesFollowTheBindingOfEachLevel) {
  // Some rows tell two readings apart: "not 1 == 2" is not (1 == 2) = 1, where (not 1) == 2 would
  // give 0. The remainder takes the sign of the left side, round() sends halves upwards (-2.5
  // gives -2, where std::round gives -3), and joint(2.5) reads joint 3.
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"-2 * 3", -6},
      {"7 % 3", 1},
      {"-7 % 3", -1},
      {"7.5 % -2", 1.5},
      {"1 + 2 * 3", 7},
      {"(1 + 2) * 3", 9},
      {"10 - 4 - 3", 3},
      {"24 / 4 / 3", 2},
      {"-(2 + 3)", -5},
      {"- -4", 4},
      {"2 * -3", -6},
      {".5 + 1.25", 1.75},
      {"not 1 == 2", 1},
      {"not 2 == 2", 0},
      {"not not 3", 1},
      {"not 0 + 1", 0},
      {"1 = 1", 1},
      {"1 == 2", 0},
      {"1 <> 2", 1},
      {"1 != 1", 0},
      {"2 <= 2", 1},
      {"3 >= 4", 0},
      {"1 < 2", 1},
      {"1 > 2", 0},
      {"0 or 0", 0},
      {"0 or 5", 1},
      {"2 and 3", 1},
      {"2 and 0", 0},
      {"1 or 0 and 0", 1},
      {"(1 or 0) and 0", 0},
      {"not 0 and 0", 0},
      {"1 + 1 == 2 and 3 > 2", 1},
      {"true + true", 2},
      {"false", 0},
      {"TRUE", 1},
      {"di1 + di2 + di3", 2},
      {"do3 + do4", 1},
      {"joint(2)", 20},
      {"joint(2.5)", 30},
      {"joint(1 + 1) / 2", 10},
      {"abs(-4)", 4},
      {"min(3, 1, 2)", 1},
      {"max(3, 1, 7, 2)", 7},
      {"min(4)", 4},
      {"round(2.5)", 3},
      {"round(-2.5)", -2},
      {"round(-2.6)", -3},
      {"floor(-1.5)", -2},
      {"ceil(1.2)", 2},
      {"sqrt(9) * 2", 6},
      {"ABS(-1)", 1},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(evalText(c.text), c.value) << c.text;
}

// Names are folded to lower case. refs gets one entry per use, while the table holds each name
// once; missing reads as 0, so the sum is 4 * 2 + 0 + 4 = 12.
TEST(Expr, VariablesReadTheirValueOrZeroAndAreReported) {
  Parsed p = parse("Count * 2 + missing + count");
  EXPECT_EQ(p.refs, (std::vector<std::string>{"count", "missing", "count"}));
  EXPECT_EQ(p.vars.names(), (std::vector<std::string>{"count", "missing"}));
  TestEnv env(p.vars);
  env.values["count"] = 4;
  EXPECT_DOUBLE_EQ(p.e.eval(env), 12);
}

TEST(Expr, TheRightSideOfAndOrRunsOnlyWhenNeeded) {
  // joint(9) throws when it runs.
  EXPECT_DOUBLE_EQ(evalText("0 and joint(9)"), 0);
  EXPECT_DOUBLE_EQ(evalText("1 or joint(9)"), 1);
  // Here the left side does not settle the result, so the right side has to run and its error
  // comes through.
  EXPECT_THROW(evalText("1 and joint(9)"), Error);
  try {
    evalText("joint(0)");
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "joint 0 doesn't exist (1 … 6)");
  }
}

// The second text has a divisor that is zero only after arithmetic, and % must fail like / instead
// of yielding NaN as fmod would.
TEST(Expr, DivisionByExactlyZeroFailsWhenRun) {
  for (const char* text : {"1 / 0", "1 / (2 - 2)", "5 % 0"}) {
    try {
      evalText(text);
      ADD_FAILURE() << text;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "division by zero") << text;
    }
  }
  EXPECT_DOUBLE_EQ(evalText("1 / 4"), 0.25);
}

// These come from parse() alone, before anything is evaluated. There is no unary plus, min() needs
// at least one argument, and a reserved word is quoted as typed, not in lower case.
TEST(Expr, ParseErrors) {
  struct Case {
    const char* text;
    const char* msg;
  } cases[] = {
      {"", "expression ends too early"},
      {"1 +", "expression ends too early"},
      {"(1 + 2", "missing )"},
      {"abs(1, 2)", "missing )"},
      {"joint(1", "missing ) after joint("},
      {"foo(1)", "unknown function foo()"},
      {")", "unexpected \")\""},
      {"+1", "unexpected \"+\""},
      {"movel", "\"movel\" can't be used as a value"},
      {"1 + Speed", "\"Speed\" can't be used as a value"},
      {"min()", "unexpected \")\""},
  };
  for (const Case& c : cases) {
    try {
      parse(c.text);
      ADD_FAILURE() << c.text;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), c.msg) << c.text;
    }
  }
}

TEST(Expr, StopsBeforeTheFirstTokenThatCannotContinueIt) {
  Parsed p = parse("1 + 2 to 5");
  // The tokens 1, + and 2 are taken; "to" stays for the caller.
  EXPECT_EQ(p.used, 3u);
  Parsed c = parse("a < b < c");  // one comparison, not chained
  EXPECT_EQ(c.used, 3u);
}

// Nesting must end in an Error before it exhausts the stack, whether it comes from parentheses,
// minus signs or "not". Length alone is no reason to refuse: 20000 additions and 3001 arguments
// have to work.
TEST(Expr, DeepOrLongExpressionsNeitherOverflowNorCrash) {
  std::string deep(5000, '(');
  deep += "1" + std::string(5000, ')');
  EXPECT_THROW(parse(deep), Error);
  std::string negs(5000, '-');
  EXPECT_THROW(parse(negs + "1"), Error);
  std::string nots;
  for (int i = 0; i < 5000; ++i) nots += "not ";
  EXPECT_THROW(parse(nots + "1"), Error);
  std::string sum = "1";
  for (int i = 0; i < 20000; ++i) sum += " + 1";
  EXPECT_DOUBLE_EQ(evalText(sum), 20001);
  EXPECT_EQ(parse(sum).e.text({}), sum);
  std::string args = "max(0";
  for (int i = 1; i <= 3000; ++i) args += ", " + std::to_string(i);
  EXPECT_DOUBLE_EQ(evalText(args + ")"), 3000);
}

// Random fully parenthesised expressions: their value computed here, the parse evaluated, then the
// text the parse prints read again and evaluated.
struct Gen {
  // The fixed seed repeats the same expressions from run to run, so a failure can be reproduced.
  std::mt19937 rng{20261230};
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
  // Returns a text with its expected value. Leaves are 1 to 9 or x, which counts as 3 and must be
  // given that value by the caller. Division is left out, so no generated text can fail with a
  // division by zero.
  std::pair<std::string, double> make(int depth) {
    if (depth == 0 || pick(4) == 0) {
      int v = pick(9) + 1;
      if (pick(3) == 0) return {"x", 3};
      return {std::to_string(v), double(v)};
    }
    // Both operands are drawn even where the chosen form uses only the first.
    auto [a, va] = make(depth - 1);
    auto [b, vb] = make(depth - 1);
    switch (pick(12)) {
      case 0: return {"(" + a + " + " + b + ")", va + vb};
      case 1: return {"(" + a + " - " + b + ")", va - vb};
      case 2: return {"(" + a + " * " + b + ")", va * vb};
      case 3: return {"(" + a + " == " + b + ")", double(va == vb)};
      case 4: return {"(" + a + " < " + b + ")", double(va < vb)};
      case 5: return {"(" + a + " or " + b + ")", double(va != 0 || vb != 0)};
      case 6: return {"(" + a + " and " + b + ")", double(va != 0 && vb != 0)};
      case 7: return {"(not " + a + ")", double(va == 0)};
      case 8: return {"(-" + a + ")", -va};
      case 9: return {"min(" + a + ", " + b + ", 4)", std::min({va, vb, 4.0})};
      case 10: return {"abs(" + a + ")", std::fabs(va)};
      default: return {"(" + a + " >= " + b + ")", double(va >= vb)};
    }
  }
};

TEST(Expr, PrintedTextReadsBackToTheSameValue) {
  Gen g;
  for (int i = 0; i < 400; ++i) {
    auto [text, value] = g.make(5);
    Parsed p = parse(text);
    TestEnv env(p.vars);
    env.values["x"] = 3;
    ASSERT_DOUBLE_EQ(p.e.eval(env), value) << text;
    std::string printed = p.e.text(p.vars.names());
    EXPECT_DOUBLE_EQ(evalText(printed, {{"x", 3}}), value) << text << " printed as " << printed;
  }
  // Printing drops only parentheses that change nothing: those around 4 - 5 must stay, since -9 -
  // (4 - 5) is -8 but -9 - 4 - 5 is -18.
  EXPECT_EQ(parse("(1 + 2) * -(3) - (4 - 5)").e.text({}), "(1 + 2) * -3 - (4 - 5)");
  EXPECT_EQ(parse("not (a == b) or max(1, 2, 3)").e.text(std::vector<std::string>{"a", "b"}),
            "not a == b or max(1, 2, 3)");
}

// Parsing and filling the environment may allocate, so both are done before the count starts.
TEST(Expr, EvaluatingAllocatesNothing) {
  Parsed p = parse("max(a, 2, 3) * -joint(2) + (di1 or b / 4) % 3 - round(sqrt(abs(a - 9)))");
  TestEnv env(p.vars);
  env.values["a"] = 5;
  double sum = 0;
  EXPECT_EQ(test::countAllocations([&] {
              for (int i = 0; i < 100; ++i) sum += p.e.eval(env);
            }),
            0);
  // With a = 5 and b unset: max is 5, -joint(2) is -20, the "or" gives 1 through di1 and 1 % 3 =
  // 1, and round(sqrt(4)) = 2.
  EXPECT_DOUBLE_EQ(sum, 100 * (5 * -20.0 + 1 - 2));
}

// ":=" comes out as "=" and "<>" as "!=", so the parser sees one spelling. v keeps the letter case
// as typed, while k is the lower-case form.
TEST(Tokenizer, TokensAndTheirErrors) {
  auto toks = tokenize("Movel p1, speed:=1.5 .25 a<>b <= >= == !=");
  std::vector<std::string> v;
  for (const Token& t : toks) v.push_back(t.v);
  EXPECT_EQ(v, (std::vector<std::string>{"Movel", "p1", ",", "speed", "=", "1.5", ".25", "a", "!=", "b",
                                         "<=", ">=", "==", "!="}));
  EXPECT_EQ(toks[0].k, "movel");
  EXPECT_EQ(toks[0].t, Token::Type::id);
  EXPECT_DOUBLE_EQ(toks[6].num, 0.25);
  // A number ends at the first letter without an error, leaving two tokens.
  auto split = tokenize("12abc");
  ASSERT_EQ(split.size(), 2u);
  EXPECT_EQ(split[0].t, Token::Type::num);
  EXPECT_EQ(split[1].v, "abc");
  struct Case {
    const char* text;
    const char* msg;
  } bad[] = {{"1.", "unexpected \".\""},
             {"a ! b", "unexpected \"!\""},
             {"x = \"a\"", "unexpected \"\"\""},
             {"x = é", "unexpected \"é\""},
             {"a : b", "unexpected \":\""},
             {"x = \xC3(", "unexpected \"\xEF\xBF\xBD\""}};  // a broken sequence: the replacement character
  for (const Case& c : bad) {
    try {
      tokenize(c.text);
      ADD_FAILURE() << c.text;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), c.msg) << c.text;
    }
  }
}

}  // namespace
}  // namespace vantor
