#pragma once
// The compiled form of a xacro expression, shared by its parser and its evaluator: nodes in one
// array, children by index into another. A node is 16 bytes and numbers are stored as doubles, so a
// long expression compiles to a small multiple of its text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/description/value.h"

namespace vantor {

class XacroExpr {
public:
  enum class Op : uint8_t {
    Number, Literal, Name, List, Dict, Neg, Pos, Not, Binary, And, Or, Compare, Cond, Index, Slice, Attr, Call
  };
  // Dict: key, value, key, value, …; Slice: the sequence and its three bounds (None when not written).
  struct Node {
    Op op;
    uint8_t code = 0;    // Binary: index into BINARY_OPS
    uint32_t first = 0;  // children: kids[first … first + count)
    uint32_t count = 0;
    uint32_t data = 0;   // Number: numbers[data]; Literal: literals[data]; Name, Attr: names[data];
                         // Compare: its count − 1 operators from compareOps[data] on
  };
  static constexpr const char* BINARY_OPS[] = {"+", "-", "*", "/", "%", "**"};
  static constexpr const char* COMPARE_OPS[] = {"==", "!=", "<", "<=", ">", ">=", "in", "not in"};

  std::vector<Node> nodes;
  std::vector<uint32_t> kids;
  std::vector<double> numbers;
  std::vector<Value> literals;  // texts, booleans and None
  std::vector<std::string> names;
  std::vector<uint8_t> compareOps;  // indices into COMPARE_OPS
  int root = -1;
  std::string source;  // "${…}" as written (long ones cut), for messages

  int kid(const Node& n, size_t i) const { return int(kids[n.first + i]); }
  const std::string& name(const Node& n) const { return names[n.data]; }
  const char* binaryOp(const Node& n) const { return BINARY_OPS[n.code]; }
  const char* compareOp(const Node& n, size_t i) const { return COMPARE_OPS[compareOps[n.data + i]]; }
};

// Nesting deeper than this is refused: brackets, unary operators and long chains of binary ones
// all nest, and the nesting bounds the parser's and the evaluator's recursion.
inline constexpr int kMaxExprNesting = 200;
// More items than this in one list, call or comparison are refused.
inline constexpr size_t kMaxListItems = size_t(1) << 20;

// Why a text does not compile.
enum class ExprFault { syntax, refused, tooDeep, tooLong };
struct ExprCompileError {
  ExprFault fault;
};

// Compiles text into out (whose source the caller sets); throws ExprCompileError.
void parseExpr(std::string_view text, XacroExpr& out);

}  // namespace vantor
