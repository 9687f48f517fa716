/*
 * Splits one program line into numbers, words and operators in a single left-to-right pass.
 * tokenizeInto does the work in the caller's vector, and tokenize wraps it with a new one. Blanks
 * separate tokens and are dropped; a character that fits no class ends the pass with an Error.
 */
#include "engine/program/tokenizer.h"

#include <charconv>
#include <cmath>

#include "engine/core/error.h"
#include "engine/core/utf8_text.h"

namespace vantor {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }
std::string inQuotes(const Token& t) { return inQuotes(t.v); }

// After a throw, out still holds the tokens read so far plus an empty one for the offending
// character, so callers should not use it then.
void tokenizeInto(std::string_view s, std::vector<Token>& out) {
  out.clear();
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (isSpace(c)) {
      ++i;
      continue;
    }
    Token& t = out.emplace_back();
    size_t start = i;
    if (isDigit(c) || (c == '.' && i + 1 < s.size() && isDigit(s[i + 1]))) {
      while (i < s.size() && isDigit(s[i])) ++i;
      // The point belongs to the number only when a digit follows. "1.5" is one token, "1.2.3"
      // gives 1.2 and .3, and "1e5" gives the number 1 and the word e5, since exponents are not
      // read.
      if (i + 1 < s.size() && s[i] == '.' && isDigit(s[i + 1])) {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i;
      }
      t.t = Token::Type::num;
      t.v.assign(s.substr(start, i - start));
      if (t.v.front() == '.') {
        // from_chars wants a digit before the point; the value is the same.
        std::string text = "0" + t.v;
        std::from_chars(text.data(), text.data() + text.size(), t.num);
      } else {
        // On a value out of range from_chars leaves num at its initial 0, which the check below
        // relies on.
        std::from_chars(t.v.data(), t.v.data() + t.v.size(), t.num);
      }
      // Only a run of digits too long for a double fails to read: its value is that large.
      if (t.num == 0 && t.v.find_first_not_of("0.") != std::string::npos) t.num = HUGE_VAL;
      continue;
    }
    if (isAlpha(c)) {
      while (i < s.size() && (isAlpha(s[i]) || isDigit(s[i]))) ++i;
      t.t = Token::Type::id;
      t.v.assign(s.substr(start, i - start));
      t.k.resize(t.v.size());
      for (size_t j = 0; j < t.v.size(); ++j) t.k[j] = lower(t.v[j]);
      continue;
    }
    t.t = Token::Type::op;
    // Pairs are tried before single characters, otherwise "<=" would split into "<" and "=". At
    // the end of the line substr returns just one character, which matches no pair.
    std::string_view two = s.substr(i, 2);
    if (two == "==" || two == "!=" || two == "<=" || two == ">=") {
      t.v.assign(two);
      i += 2;
    } else if (two == "<>") {
      t.v = "!=";
      i += 2;
    } else if (two == ":=") {
      // "a := 1" and "a = 1" therefore give the same tokens.
      t.v = "=";
      i += 2;
    } else if (std::string_view("-+*/%()<>=,[]").find(c) != std::string_view::npos) {
      t.v.assign(1, c);
      ++i;
    } else {
      // The whole character, or the replacement character for a byte that starts none.
      size_t n = utf8SequenceLength(s, i);
      throw Error("unexpected " + inQuotes(n ? s.substr(i, n) : std::string_view("\xEF\xBF\xBD")));
    }
  }
}

std::vector<Token> tokenize(std::string_view line) {
  std::vector<Token> out;
  tokenizeInto(line, out);
  return out;
}

}  // namespace vantor
