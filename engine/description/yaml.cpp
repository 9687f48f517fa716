/*
 * Turns YAML text into a Value in two stages. The text is first cut into lines that keep their
 * indent but lose comments, blank lines and document markers; a recursive reader then walks those
 * lines with one shared index, and indent alone decides where a nested block ends. What stands
 * after a key or a dash goes through tag handling and then to the inline collection reader or the
 * plain scalar rules. The readers are lenient: a line that fits nowhere is skipped and a malformed
 * inline collection stays text, while block nesting beyond the depth limit throws.
 */
#include "engine/description/yaml.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/error.h"

namespace vantor {

namespace {

// Deeper nesting than any parameter file has; it bounds the reader's recursion on hostile input.
constexpr int kMaxDepth = 200;

struct Line {
  size_t indent;
  std::string text;
};

// The carriage return counts as blank, so files with CRLF line ends read the same as those with
// LF.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// The line without a comment: a "#" outside quotes at the start or after a blank starts one.
std::string_view cutComment(std::string_view s) {
  char quote = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      // A quote opens a string only where a value can start. The apostrophe in "it's 5 # note"
      // therefore opens nothing, and the comment after it is still cut.
      if (i == 0 || blank(s[i - 1]) || s[i - 1] == ':' || s[i - 1] == '[' || s[i - 1] == '{' || s[i - 1] == ',' ||
          s[i - 1] == '-')
        quote = c;
    } else if (c == '#' && (i == 0 || blank(s[i - 1]))) {
      return s.substr(0, i);
    }
  }
  return s;
}

std::vector<Line> splitLines(std::string_view text) {
  std::vector<Line> lines;
  size_t start = 0;
  // The bound is inclusive so that empty text or a final newline yields one last empty line, which
  // is dropped below; start then moves past the size and ends the loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(start, end - start);
    start = end + 1;
    std::string_view body = cutComment(raw);
    size_t indent = 0;
    while (indent < body.size() && (body[indent] == ' ' || body[indent] == '\t')) ++indent;
    std::string_view content = trim(body);
    if (content.empty() || content == "---" || content == "...") continue;
    // Each line owns a copy of its content because the list reader later rewrites lines in place.
    lines.push_back({indent, std::string(content)});
    if (end == text.size()) break;
  }
  return lines;
}

// The space matters: "-5" is a number and not an item.
bool isListItem(std::string_view t) { return t == "-" || t.substr(0, 2) == "- "; }

// "key: rest" (or "key:" at the end); the key quoted or everything before the first colon.
bool splitKey(std::string_view t, std::string& key, std::string_view& rest) {
  if (t.empty() || isListItem(t) || t[0] == '[' || t[0] == '{') return false;
  size_t colon;
  if (t[0] == '"' || t[0] == '\'') {
    size_t close = t.find(t[0], 1);
    if (close == std::string_view::npos || close + 1 >= t.size() || t[close + 1] != ':') return false;
    key = std::string(t.substr(1, close - 1));
    colon = close + 1;
  } else {
    colon = t.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    key = std::string(trim(t.substr(0, colon)));
  }
  // A colon counts only before a blank or the end, so "a:b" is no key. By then key may already be
  // filled, so callers must ignore it when the result is false.
  if (colon + 1 < t.size() && !blank(t[colon + 1])) return false;
  rest = trim(t.substr(colon + 1));
  return true;
}

Value plainScalar(std::string_view s) {
  if (s.empty() || s == "~" || s == "null") return Value::null();
  if (s == "true" || s == "True" || s == "yes") return Value::boolean(true);
  if (s == "false" || s == "False" || s == "no") return Value::boolean(false);
  double num;
  if (parseNumericText(s, num)) return Value::number(num);
  return Value::text(std::string(s));
}

// Inline collections: JSON-like, with single quotes, bare keys and bare words allowed.
class FlowReader {
public:
  explicit FlowReader(std::string_view s) : s_(s) {}

  // The collection must use up the whole text: "[1, 2] x" is rejected, and the caller then keeps
  // it as a string.
  bool read(Value& out) {
    if (!value(out, 0)) return false;
    skip();
    return pos_ == s_.size();
  }

private:
  std::string_view s_;
  size_t pos_ = 0;

  void skip() {
    while (pos_ < s_.size() && blank(s_[pos_])) ++pos_;
  }

  bool quoted(std::string& out) {
    char q = s_[pos_++];
    while (pos_ < s_.size() && s_[pos_] != q) {
      // Within double quotes the backslash is dropped and the next character taken as it is, so an
      // escaped quote does not end the string.
      if (q == '"' && s_[pos_] == '\\' && pos_ + 1 < s_.size()) ++pos_;
      out += s_[pos_++];
    }
    if (pos_ >= s_.size()) return false;
    ++pos_;
    return true;
  }

  // Reads one value and leaves pos_ just behind it; the separator is left for list or map to
  // check. Depth grows by one per collection, and passing the limit fails the read instead of
  // throwing.
  bool value(Value& out, int depth) {
    if (depth > kMaxDepth) return false;
    skip();
    if (pos_ >= s_.size()) return false;
    char c = s_[pos_];
    if (c == '[') return list(out, depth);
    if (c == '{') return map(out, depth);
    if (c == '"' || c == '\'') {
      std::string text;
      if (!quoted(text)) return false;
      out = Value::text(std::move(text));
      return true;
    }
    size_t start = pos_;
    while (pos_ < s_.size() && s_[pos_] != ',' && s_[pos_] != ']' && s_[pos_] != '}') ++pos_;
    out = plainScalar(trim(s_.substr(start, pos_ - start)));
    return true;
  }

  bool list(Value& out, int depth) {
    ++pos_;
    Value::List items;
    skip();
    // The empty list needs its own case, because value would read the nothing before "]" as a null
    // item.
    if (pos_ < s_.size() && s_[pos_] == ']') {
      ++pos_;
      out = Value::ofList(std::move(items));
      return true;
    }
    for (;;) {
      Value item;
      if (!value(item, depth + 1)) return false;
      items.push_back(std::move(item));
      skip();
      if (pos_ >= s_.size()) return false;
      if (s_[pos_] == ']') break;
      if (s_[pos_] != ',') return false;
      ++pos_;
    }
    ++pos_;
    out = Value::ofList(std::move(items));
    return true;
  }

  bool map(Value& out, int depth) {
    ++pos_;
    Value::Map entries;
    skip();
    if (pos_ < s_.size() && s_[pos_] == '}') {
      ++pos_;
      out = Value::ofMap(std::move(entries));
      return true;
    }
    for (;;) {
      skip();
      if (pos_ >= s_.size()) return false;
      std::string key;
      if (s_[pos_] == '"' || s_[pos_] == '\'') {
        if (!quoted(key)) return false;
      } else {
        // Here the colon needs no blank after it: "{a:1}" has the key a with the number 1, while
        // the block line "a:1" has no key.
        size_t start = pos_;
        while (pos_ < s_.size() && s_[pos_] != ':' && s_[pos_] != ',' && s_[pos_] != '}') ++pos_;
        key = std::string(trim(s_.substr(start, pos_ - start)));
      }
      skip();
      if (pos_ >= s_.size() || s_[pos_] != ':') return false;
      ++pos_;
      Value v;
      if (!value(v, depth + 1)) return false;
      // Entries keep their written order, and a repeated key is appended again, not merged.
      entries.emplace_back(std::move(key), std::move(v));
      skip();
      if (pos_ >= s_.size()) return false;
      if (s_[pos_] == '}') break;
      if (s_[pos_] != ',') return false;
      ++pos_;
    }
    ++pos_;
    out = Value::ofMap(std::move(entries));
    return true;
  }
};

Value untaggedScalar(std::string_view s) {
  // Quotes keep the content text, so "12" in quotes never becomes a number. The size test keeps a
  // lone quote character from underflowing the length.
  if (s.size() >= 2 && (s[0] == '"' || s[0] == '\'') && s.back() == s[0])
    return Value::text(std::string(s.substr(1, s.size() - 2)));
  if (!s.empty() && (s[0] == '[' || s[0] == '{')) {
    Value v;
    if (FlowReader(s).read(v)) return v;
    return Value::text(std::string(s));
  }
  return plainScalar(s);
}

// ROS parameter files tag angles: "!degrees 180" is pi, "!radians 1.5" is 1.5. Other tags are
// dropped and their value read as it stands.
Value scalar(std::string_view s) {
  s = trim(s);
  bool degrees = false;
  while (!s.empty() && s[0] == '!') {
    size_t end = 0;
    while (end < s.size() && !blank(s[end])) ++end;
    degrees = degrees || s.substr(0, end) == "!degrees";
    s = trim(s.substr(end));
  }
  Value v = untaggedScalar(s);
  // Only a number is converted; a tagged string or list passes through unchanged.
  if (degrees && v.isNumber()) v.num = v.num * std::numbers::pi / 180.0;
  return v;
}

// The methods share the index i by reference: each starts at line i and leaves i at the first line
// it does not own. Reading rewrites lines_, so a reader serves one document() call.
class BlockReader {
public:
  explicit BlockReader(std::vector<Line> lines) : lines_(std::move(lines)) {}

  Value document() {
    if (lines_.empty()) return Value::ofMap({});
    size_t i = 0;
    return block(i, lines_[0].indent, 0);
  }

private:
  std::vector<Line> lines_;

  // Line i must exist; the callers check this before they descend.
  Value block(size_t& i, size_t indent, int depth) {
    if (depth > kMaxDepth) throw Error("YAML nesting too deep");
    return isListItem(lines_[i].text) ? list(i, indent, depth) : map(i, indent, depth);
  }

  Value list(size_t& i, size_t indent, int depth) {
    Value::List items;
    while (i < lines_.size() && lines_[i].indent >= indent) {
      Line& line = lines_[i];
      // A deeper line that no item claimed is passed over, such as one following a scalar item.
      if (line.indent > indent) {
        ++i;
        continue;
      }
      // A line in the same column that is no item ends the list without being consumed. This hands
      // "b: 2" back to the map in "a:", "- 1", "b: 2" when all three share a column.
      if (!isListItem(line.text)) break;
      std::string_view rest = std::string_view(line.text).substr(1);
      // Counts the dash and the blanks after it. For "- a: 1" at indent 2 it ends at 2, so the
      // nested map sits in column 4 and a following "b: 2" at indent 4 joins it.
      size_t skipped = 1;
      while (!rest.empty() && blank(rest.front())) rest.remove_prefix(1), ++skipped;
      if (rest.empty()) {
        ++i;
        if (i < lines_.size() && lines_[i].indent > indent)
          items.push_back(block(i, lines_[i].indent, depth + 1));
        else
          items.push_back(Value::null());
        continue;
      }
      std::string key;
      std::string_view after;
      if (isListItem(rest) || splitKey(rest, key, after)) {
        // "- key: v" opens a map (and "- - v" a list) whose column is where the content starts.
        line = {indent + skipped, std::string(rest)};
        // The index stays put: the nested block reads the shortened line again as its own first
        // line and advances past it. The view rest pointed into the old text and must not be used
        // from here on.
        items.push_back(block(i, line.indent, depth + 1));
        continue;
      }
      items.push_back(scalar(rest));
      ++i;
    }
    return Value::ofList(std::move(items));
  }

  Value map(size_t& i, size_t indent, int depth) {
    Value::Map entries;
    while (i < lines_.size() && lines_[i].indent >= indent) {
      const Line& line = lines_[i];
      std::string key;
      std::string_view rest;
      if (line.indent > indent || !splitKey(line.text, key, rest)) {
        ++i;
        continue;
      }
      ++i;
      if (!rest.empty()) {
        entries.emplace_back(std::move(key), scalar(rest));
      } else if (i < lines_.size() && lines_[i].indent > indent) {
        entries.emplace_back(std::move(key), block(i, lines_[i].indent, depth + 1));
      } else if (i < lines_.size() && lines_[i].indent == indent && isListItem(lines_[i].text)) {
        // A list may stand in the same column as its key, so it is read at the map's own indent
        // and stops at the next key.
        entries.emplace_back(std::move(key), list(i, indent, depth + 1));
      } else {
        entries.emplace_back(std::move(key), Value::null());
      }
    }
    return Value::ofMap(std::move(entries));
  }
};

}  // namespace

Value parseYAML(std::string_view text) { return BlockReader(splitLines(text)).document(); }

}  // namespace vantor
