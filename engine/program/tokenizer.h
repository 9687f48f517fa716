#pragma once
// Tokens of one program line.
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

struct Token {
  enum class Type { num, id, op };
  Type t = Type::op;
  std::string v;  // id: as written; op: the operator ("<>" reads as "!=", ":=" as "="); num: as written
  std::string k;  // id: lower case
  double num = 0;
  bool is(Type type, std::string_view text) const { return t == type && (type == Type::id ? k : v) == text; }
  bool isOp(std::string_view op) const { return is(Type::op, op); }
  bool isWord(std::string_view lower) const { return is(Type::id, lower); }
};

// Throws Error "unexpected "c"" at the first character that starts no token (a whole UTF-8
// sequence, so the message stays readable).
std::vector<Token> tokenize(std::string_view line);
void tokenizeInto(std::string_view line, std::vector<Token>& out);

// How a token is quoted in messages: as the user wrote it.
std::string inQuotes(const Token& t);
std::string inQuotes(std::string_view text);

}  // namespace vantor
