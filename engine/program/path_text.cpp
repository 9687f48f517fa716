/*
 * Cuts program text into lines and words, and finds the routines in it by the first word of each
 * line. lineParts is the base: firstWordLower and procSpans look only at the code it returns, so
 * words in comments do not count. procSpans feeds procSpan and mainEnd, and its result is what
 * inMain expects. Line numbers are 0-based throughout.
 */
#include "engine/program/path_text.h"

#include "engine/program/target.h"

namespace vantor {
namespace {

// '\r' counts as blank, so the end of a Windows line does not become part of a word or of the
// code.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool blankLine(std::string_view s) {
  for (char c : s)
    if (!blank(c)) return false;
  return true;
}

}  // namespace

Lines splitLines(std::string_view text) {
  Lines out;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      out.emplace_back(text.substr(start));
      return out;
    }
    out.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
}

std::string joinLines(const Lines& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '\n';
    out += lines[i];
  }
  return out;
}

bool wordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The character before i is checked even when i equals from, so a search begun inside a word does
// not match its tail. Digits and '_' belong to words: "p1" is not found in "p10".
size_t findWord(std::string_view s, std::string_view w, size_t from) {
  if (w.empty()) return std::string_view::npos;
  for (size_t i = from; i + w.size() <= s.size(); ++i)
    if ((i == 0 || !wordChar(s[i - 1])) && (i + w.size() == s.size() || !wordChar(s[i + w.size()])) &&
        sameName(s.substr(i, w.size()), w))
      return i;
  return std::string_view::npos;
}

std::string replaceWord(std::string_view s, std::string_view from, std::string_view to) {
  std::string out;
  size_t at = 0;
  for (size_t i = findWord(s, from); i != std::string_view::npos; i = findWord(s, from, at)) {
    out.append(s.substr(at, i - at)).append(to);
    // The search goes on behind the replaced word in s, so the new text is never searched and may
    // contain the old word.
    at = i + from.size();
  }
  out.append(s.substr(at));
  return out;
}

LineParts lineParts(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && blank(line[i])) ++i;
  size_t hash = line.find('#', i);
  if (hash == std::string_view::npos) hash = line.size();
  // The blanks before the '#' go to the comment: "  movej p1  # up" gives "  ", "movej p1" and "
  // # up". An edit of the code thus leaves the comment's spacing alone, and a trailing '\r' is
  // kept the same way.
  size_t codeEnd = hash;
  while (codeEnd > i && blank(line[codeEnd - 1])) --codeEnd;
  return {std::string(line.substr(0, i)), std::string(line.substr(i, codeEnd - i)), std::string(line.substr(codeEnd))};
}

std::string trimmed(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && blank(s[a])) ++a;
  while (b > a && blank(s[b - 1])) --b;
  return std::string(s.substr(a, b - a));
}

std::string firstWordLower(std::string_view line) {
  const std::string code = lineParts(line).code;
  size_t n = 0;
  while (n < code.size() && wordChar(code[n])) ++n;
  return lowerName(std::string_view(code).substr(0, n));
}

std::vector<ProcSpan> procSpans(const Lines& lines) {
  std::vector<ProcSpan> out;
  bool open = false;
  for (int ln = 0; ln < static_cast<int>(lines.size()); ++ln) {
    const std::string w = firstWordLower(lines[ln]);
    if (w == "proc") {
      const std::string code = lineParts(lines[ln]).code;
      size_t a = 4;
      while (a < code.size() && blank(code[a])) ++a;
      size_t b = a;
      while (b < code.size() && wordChar(code[b])) ++b;
      // A proc inside an open one is an error the compiler reports; the open one ends here.
      if (open) out.back().end = -1;
      // The end stays -1 until an endproc is met, so a routine still being typed already has a
      // span.
      out.push_back({code.substr(a, b - a), ln, -1});
      open = true;
    } else if (w == "endproc" && open) {
      out.back().end = ln;
      open = false;
    }
  }
  return out;
}

std::optional<ProcSpan> procSpan(const Lines& lines, std::string_view name) {
  for (const ProcSpan& s : procSpans(lines))
    if (sameName(s.name, name)) return s;
  return std::nullopt;
}

// A span without an end claims every line from its proc on, so nothing below it counts as main.
bool inMain(const std::vector<ProcSpan>& spans, int ln) {
  for (const ProcSpan& s : spans)
    if (ln >= s.proc && (s.end < 0 || ln <= s.end)) return false;
  return true;
}

int mainEnd(const Lines& lines) {
  const std::vector<ProcSpan> spans = procSpans(lines);
  // For "movej p1", "stop", "", "proc a" k starts at 3, goes to 2 past the blank line and to 1
  // before the stop, so a new line is still reached by the run.
  int k = spans.empty() ? static_cast<int>(lines.size()) : spans.front().proc;
  while (k > 0 && blankLine(lines[k - 1])) --k;
  // The length test accepts only a stop standing alone on its line.
  if (k > 0 && firstWordLower(lines[k - 1]) == "stop" && lineParts(lines[k - 1]).code.size() == 4) --k;
  return k;
}

Lines collapseBlanks(const Lines& lines) {
  Lines out;
  for (const std::string& l : lines) {
    if (blankLine(l) && !out.empty() && blankLine(out.back())) continue;
    out.push_back(l);
  }
  return out;
}

}  // namespace vantor
