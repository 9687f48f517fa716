/*
 * Turns parser errors into short "line L, column C: message" texts, escapes text for XML and
 * repairs invalid UTF-8 in a parsed tree. Error text is first folded to single spaces and searched
 * in a lower-case copy, then cut from the original so its case survives. The overload for a parse
 * result works out line and column from the byte offset and goes through the same formatter.
 */
#include "engine/core/xml_text.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "engine/core/utf8_text.h"

namespace vantor {

namespace {

constexpr std::size_t kMaxPlainLength = 200;
constexpr std::string_view kPageHeader = "this page contains the following errors";
constexpr std::string_view kRenderingTail = "below is a rendering";

// These tests cover ASCII only and ignore the locale; bytes of multi-byte characters match none of
// them, even where char is signed.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlnum(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string foldSpaces(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  bool inRun = false;
  for (char c : s) {
    if (isSpace(c)) {
      if (!inRun) out += ' ';
      inRun = true;
    } else {
      out += c;
      inRun = false;
    }
  }
  return out;
}

// Changes bytes one for one, so an offset found in the lowered copy is valid in the original text.
std::string lowered(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Digits starting at pos; empty when there are none.
std::string_view digitsAt(std::string_view s, std::size_t pos) {
  std::size_t end = pos;
  while (end < s.size() && isDigit(s[end])) ++end;
  return s.substr(pos, end - pos);
}

// The views point into the text given to findLocation, which must outlive the Location.
struct Location {
  std::string_view line, column;
  std::size_t begin, end;  // the span of the location phrase in the text
};

// The first "line L at column C" or "line L, column C" of a folded text (matched without case), the
// phrase taken with the "error on " browsers put before it.
std::optional<Location> findLocation(std::string_view text, std::string_view low) {
  for (std::size_t p = low.find("line "); p != std::string_view::npos; p = low.find("line ", p + 1)) {
    // Requires a word start, so "baseline 3" is not taken for a location.
    if (p > 0 && isAlnum(low[p - 1])) continue;
    std::size_t q = p + 5;
    std::string_view line = digitsAt(text, q);
    if (line.empty()) continue;
    q += line.size();
    std::string_view rest = low.substr(q);
    std::size_t sep = 0;
    for (std::string_view s : {std::string_view(" at column "), std::string_view(", column ")}) {
      if (rest.starts_with(s)) sep = s.size();
    }
    if (sep == 0) continue;
    q += sep;
    std::string_view column = digitsAt(text, q);
    if (column.empty()) continue;
    constexpr std::string_view lead = "error on ";
    // Including the lead in the span keeps "error on" out of the message when the text before the
    // location is used.
    const std::size_t begin = low.substr(0, p).ends_with(lead) ? p - lead.size() : p;
    return Location{line, column, begin, q + column.size()};
  }
  return std::nullopt;
}

// The text without the header line and the trailing rendering note that browsers wrap around
// their parser's message.
std::string withoutBoilerplate(std::string_view text) {
  std::string out(text);
  // Both copies are cut at the same places, so positions found in low keep fitting out.
  std::string low = lowered(out);
  if (std::size_t tail = low.find(kRenderingTail); tail != std::string::npos) {
    out.erase(tail);
    low.erase(tail);
  }
  // The search resumes at h, not after it, because the erase has moved the following text there; a
  // repeated header is removed too.
  for (std::size_t h = low.find(kPageHeader); h != std::string::npos; h = low.find(kPageHeader, h)) {
    std::size_t n = kPageHeader.size();
    if (h + n < low.size() && low[h + n] == ':') ++n;
    out.erase(h, n);
    low.erase(h, n);
  }
  return out;
}

// The first n characters (code points) of UTF-8 text, never splitting a character.
std::string_view firstChars(std::string_view s, std::size_t n) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Continuation bytes are not counted. The cut falls on the lead byte of the character after
    // the nth, so two characters of 2 and 3 bytes give 5 bytes.
    if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
    if (count == n) return s.substr(0, i);
    ++count;
  }
  return s;
}

std::string_view stripLeadingColon(std::string_view s) {
  s = trim(s);
  if (!s.empty() && s.front() == ':') s.remove_prefix(1);
  return trim(s);
}

// Text before the location phrase, for parsers that put the message first ("... at line 3, column 4").
std::string_view stripTrailingLink(std::string_view s) {
  s = trim(s);
  // The leading space makes the link a whole word, so "bad format" keeps its ending. At most one
  // link is removed.
  for (std::string_view tail : {std::string_view(" at"), std::string_view(" on")}) {
    if (s.size() >= tail.size() && lowered(s.substr(s.size() - tail.size())) == tail) {
      s.remove_suffix(tail.size());
      break;
    }
  }
  s = trim(s);
  while (!s.empty() && (s.back() == ':' || s.back() == ',')) s.remove_suffix(1);
  return trim(s);
}

}  // namespace

// Each input character is looked at once, so inserted ampersands are not escaped again, but text
// that is already escaped will be. The single quote passes unchanged: attribute values need double
// quotes.
std::string escXml(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string xmlErr(std::string_view parserError) {
  const std::string text = foldSpaces(parserError);
  const std::string low = lowered(text);
  if (std::optional<Location> at = findLocation(text, low)) {
    const std::string_view view(text);
    std::string message(trim(withoutBoilerplate(stripLeadingColon(view.substr(at->end)))));
    if (message.empty()) {
      const std::string before = withoutBoilerplate(view.substr(0, at->begin));
      message = stripTrailingLink(before);
    }
    std::string out = "line " + std::string(at->line) + ", column " + std::string(at->column);
    if (!message.empty()) out += ": " + message;
    return out;
  }
  // Without a location the cleaned text itself is the answer, cut to kMaxPlainLength characters.
  return std::string(firstChars(trim(withoutBoilerplate(text)), kMaxPlainLength));
}

std::string xmlErr(const pugi::xml_parse_result& result, std::string_view source) {
  const std::size_t end =
      result.offset <= 0 ? 0 : std::min(static_cast<std::size_t>(result.offset), source.size());
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < end; ++i) {
    const char c = source[i];
    // A lone CR ends a line; in a CR LF pair only the LF does, so the pair counts once.
    if (c == '\n' || (c == '\r' && (i + 1 >= source.size() || source[i + 1] != '\n'))) {
      ++line;
      column = 1;
    } else if (c != '\r' && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++column;
    }
  }
  return xmlErr("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
                result.description());
}

// Visits node and everything below it, checking names, values and attributes, and answers whether
// anything was changed. A null node gives false.
bool replaceInvalidUtf8(pugi::xml_node node) {
  bool replaced = false;
  auto repair = [&replaced](const char* text, auto set) {
    // Valid text is left alone, so the setters run only where a replacement is needed.
    if (isValidUtf8(text)) return;
    set(validUtf8(text).c_str());
    replaced = true;
  };
  // Iterative, so that a deeply nested document cannot exhaust the stack.
  for (pugi::xml_node n = node; n;) {
    repair(n.name(), [&](const char* v) { n.set_name(v); });
    repair(n.value(), [&](const char* v) { n.set_value(v); });
    for (pugi::xml_attribute a : n.attributes()) {
      repair(a.name(), [&](const char* v) { a.set_name(v); });
      repair(a.value(), [&](const char* v) { a.set_value(v); });
    }
    // Depth first: children come before siblings. Without a child, the loop below climbs to the
    // nearest ancestor that has a next sibling.
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && n != node && !n.next_sibling()) n = n.parent();
    // Stopping at node keeps the walk inside its subtree; its own siblings are not touched.
    n = n && n != node ? n.next_sibling() : pugi::xml_node();
  }
  return replaced;
}

}  // namespace vantor
