/*
 * Reads move lines by scanning their words, without the compiler, and rewrites single lines.
 * splitMove cuts a line's code into a head and a list of option words; argOf and setArg work on
 * that list, while outline walks the whole text and builds the items of main and of each path.
 * Both ways rely on targetWords to tell where the targets of movej, movel and movec end, so the
 * outline and the edits agree on it. The callers here strip the comment with lineParts first, so
 * words behind a '#' are not taken for options.
 */
#include "engine/program/path_moves.h"

#include <algorithm>

#include "engine/program/path_text.h"
#include "engine/program/target.h"
#include "engine/program/zones.h"

namespace vantor {
namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

void skipBlanks(std::string_view s, size_t& i) {
  while (i < s.size() && blank(s[i])) ++i;
}

size_t wordEnd(std::string_view s, size_t i) {
  while (i < s.size() && wordChar(s[i])) ++i;
  return i;
}

// One target of a move from i: a name, or offs( … ) to its matching bracket. Empty when none.
std::string_view targetAt(std::string_view s, size_t& i) {
  skipBlanks(s, i);
  const size_t a = i, e = wordEnd(s, i);
  if (e == a) return {};
  size_t j = e;
  skipBlanks(s, j);
  if (sameName(s.substr(a, e - a), "offs") && j < s.size() && s[j] == '(') {
    // Brackets are counted so that a nested pair does not end the target: in "offs(p1, 0, 0, (5))"
    // the depth goes 1, 2, 1, 0, and only the last bracket closes it.
    int depth = 0;
    for (; j < s.size(); ++j) {
      if (s[j] == '(') ++depth;
      if (s[j] == ')' && --depth == 0) {
        i = j + 1;
        return s.substr(a, i - a);
      }
    }
    // Without a matching bracket, as in a half-typed line, the rest of the code is the target and
    // nothing is left for options.
    i = s.size();
    return s.substr(a);
  }
  i = e;
  return s.substr(a, e - a);
}

// The bare keys count as well, because targetAt stops at the '=' and hands over "speed" alone for
// "speed=100".
bool isOptionWord(std::string_view w) {
  return w.find('=') != std::string_view::npos || isZoneArg(w) || sameName(w, "speed") || sameName(w, "zone") ||
         sameName(w, "wobj");
}

// The target words of movej / movel / movec from i, at most max, stopping at the first option.
std::vector<std::string> targetWords(std::string_view s, size_t& i, int max) {
  // i moves on only past an accepted word, so on return it stands right behind the last target,
  // where the options begin. The comma is optional: "movec p1 p2" and "movec p1, p2" both give two
  // targets.
  std::vector<std::string> out;
  for (int k = 0; k < max; ++k) {
    size_t j = i;
    skipBlanks(s, j);
    if (k > 0 && j < s.size() && s[j] == ',') ++j;
    std::string_view t = targetAt(s, j);
    if (t.empty() || isOptionWord(t)) break;
    size_t after = j;
    skipBlanks(s, after);
    if (after < s.size() && s[after] == '=') break;  // "speed = 100" read as a name
    out.emplace_back(t);
    i = j;
  }
  return out;
}

// The option words after the head: blanks and commas separate them; "speed = 100" is one word.
std::vector<std::string> optionWords(std::string_view s) {
  std::vector<std::string> raw;
  std::string cur;
  for (char c : s) {
    if (blank(c) || c == ',') {
      if (!cur.empty()) raw.push_back(std::move(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) raw.push_back(std::move(cur));
  // The second pass joins what the blanks split around a '='. "speed = 100" arrives as three
  // words, "speed =100" and "speed= 100" as two, and each leaves as "speed=100".
  std::vector<std::string> out;
  for (size_t k = 0; k < raw.size(); ++k) {
    std::string w = raw[k];
    if (w == "=" && !out.empty()) {
      out.back() += "=";
      if (k + 1 < raw.size()) out.back() += raw[++k];
      continue;
    }
    if (w.front() == '=' && !out.empty() && out.back().find('=') == std::string::npos) {
      out.back() += w;
      continue;
    }
    if (w.back() == '=' && k + 1 < raw.size()) w += raw[++k];
    out.push_back(std::move(w));
  }
  return out;
}

// Gives "" for a word without '=', so a bare "z10" matches no key and is recognised by zoneRadius
// instead.
std::string optionKey(std::string_view w) {
  const size_t eq = w.find('=');
  return eq == std::string_view::npos ? "" : lowerName(w.substr(0, eq));
}

std::string label(std::string_view op, const std::vector<std::string>& tg) {
  static constexpr std::pair<std::string_view, std::string_view> names[] = {
      {"movej", "MoveJ"}, {"movel", "MoveL"}, {"movec", "MoveC"}, {"moveabsj", "MoveAbsJ"}, {"home", "Home"},
      {"joint", "Joint"}};
  std::string out;
  for (const auto& [k, v] : names)
    if (k == op) out = v;
  for (size_t i = 0; i < tg.size(); ++i) out += (i ? ", " : " ") + tg[i];
  return out;
}

}  // namespace

bool isMoveWord(std::string_view w) {
  return w == "movej" || w == "movel" || w == "movec" || w == "home" || w == "moveabsj" || w == "joint";
}

bool isZoneArg(std::string_view w) {
  const std::string k = lowerName(w);
  if (optionKey(k) == "zone") return true;
  return zoneRadius(k).has_value();
}

std::optional<SplitMove> splitMove(std::string_view code) {
  size_t i = 0;
  skipBlanks(code, i);
  const size_t opEnd = wordEnd(code, i);
  SplitMove out;
  out.op = lowerName(code.substr(i, opEnd - i));
  if (!isMoveWord(out.op)) return std::nullopt;
  size_t at = opEnd;
  if (out.op == "movej" || out.op == "movel" || out.op == "movec") {
    targetWords(code, at, out.op == "movec" ? 2 : 1);
  } else if (out.op == "moveabsj") {
    // The joint values hold commas and blanks of their own, so the head runs to the bracket;
    // without one it takes the whole line and there are no options.
    const size_t close = code.find(']', at);
    at = close == std::string_view::npos ? code.size() : close + 1;
  } else if (out.op == "joint") {
    // For "joint 2 = 30 speed=100" j passes the 2, the '=' and the 30, and the head becomes "joint
    // 2 = 30". at moves only once the '=' is found.
    size_t j = at;
    skipBlanks(code, j);
    j = wordEnd(code, j);
    skipBlanks(code, j);
    if (j < code.size() && code[j] == '=') {
      ++j;
      skipBlanks(code, j);
      while (j < code.size() && !blank(code[j]) && code[j] != ',') ++j;
      at = j;
    }
  }
  out.head = trimmed(code.substr(0, at));
  out.args = optionWords(code.substr(at));
  return out;
}

std::vector<PathOutline> outline(std::string_view text) {
  // Main's entry exists from the start, so the result has at least one element even for an empty
  // text, and main is always the first.
  std::vector<PathOutline> out(1);
  PathOutline* cur = &out.front();
  int depth = 0;  // braces of robot blocks
  const Lines lines = splitLines(text);
  for (int ln = 0; ln < static_cast<int>(lines.size()); ++ln) {
    const std::string code = lineParts(lines[ln]).code;
    // Counted on the code alone, so a brace in a comment does not change the depth.
    const int opens = static_cast<int>(std::count(code.begin(), code.end(), '{'));
    const int closes = static_cast<int>(std::count(code.begin(), code.end(), '}'));
    if (depth > 0) {
      depth = std::max(0, depth + opens - closes);
      continue;
    }
    const std::string w = firstWordLower(code);
    if (w == "proc") {
      size_t a = 4;
      skipBlanks(code, a);
      out.push_back({code.substr(a, wordEnd(code, a) - a), {}});
      // push_back may move the elements and leave cur dangling, so it is set anew right after; the
      // endproc branch likewise takes the address of front() afresh.
      cur = &out.back();
    } else if (w == "endproc") {
      cur = &out.front();
    } else if (w == "robot" && opens > 0) {
      std::string name = trimmed(code.substr(code.find('=') == std::string::npos ? 5 : code.find('=') + 1));
      name = trimmed(name.substr(0, name.find('{')));
      if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'')) name = name.substr(1, name.size() - 2);
      cur->items.push_back({"robot", "robot", "robot = " + name, {}, ln});
      // A block closed on its own line gives 0, and the next line is read as usual. Otherwise
      // lines are skipped until the closing braces bring the depth back to 0.
      depth = opens - closes;
    } else if (w == "call") {
      size_t a = 4;
      skipBlanks(code, a);
      const std::string name = code.substr(a, wordEnd(code, a) - a);
      cur->items.push_back({"call", "call", name, {}, ln});
    } else if (isMoveWord(w)) {
      OutlineItem item{"move", w, "", {}, ln};
      // lineParts has removed the indentation, so the code begins with the instruction word and
      // its length is where the targets start.
      size_t at = w.size();
      if (w == "movej" || w == "movel" || w == "movec") {
        item.tg = targetWords(code, at, w == "movec" ? 2 : 1);
        item.label = label(w, item.tg);
      } else if (w == "home") {
        item.label = label(w, {});
      } else {
        // These two have no target names, so the label shows the written values up to the word
        // speed, or the whole rest when there is none.
        std::string rest = code.substr(w.size());
        const size_t sp = findWord(rest, "speed");
        item.label = label(w, {}) + " " + trimmed(rest.substr(0, sp));
        item.label = trimmed(item.label);
      }
      cur->items.push_back(std::move(item));
    }
  }
  return out;
}

std::optional<std::string> argOf(std::string_view line, MoveArg kind) {
  std::optional<SplitMove> m = splitMove(lineParts(line).code);
  if (!m) return std::nullopt;
  for (const std::string& w : m->args) {
    // The key is exactly "speed", so the value starts behind the six characters of "speed=",
    // whatever case the key was typed in.
    if (kind == MoveArg::speed && optionKey(w) == "speed") return w.substr(6);
    if (kind == MoveArg::zone && isZoneArg(w)) return optionKey(w) == "zone" ? lowerName(w.substr(5)) : lowerName(w);
  }
  return std::nullopt;
}

std::string setArg(std::string_view line, MoveArg kind, std::string_view val) {
  const LineParts parts = lineParts(line);
  std::optional<SplitMove> m = splitMove(parts.code);
  if (!m) return std::string(line);
  std::vector<std::string>& a = m->args;
  if (kind == MoveArg::speed) {
    const std::string word = "speed=" + std::string(val);
    auto it = std::find_if(a.begin(), a.end(), [](const std::string& w) { return optionKey(w) == "speed"; });
    if (it != a.end())
      *it = word;
    else
      a.insert(a.begin(), word);
  } else {
    auto it = std::find_if(a.begin(), a.end(), [](const std::string& w) { return isZoneArg(w); });
    if (it != a.end()) {
      *it = std::string(val);
    } else {
      auto speed = std::find_if(a.begin(), a.end(), [](const std::string& w) { return optionKey(w) == "speed"; });
      // With a speed the zone goes right behind it, otherwise it becomes the first option.
      a.insert(speed == a.end() ? a.begin() : speed + 1, std::string(val));
    }
  }
  // The options are written again with one blank between them, and commas between them are
  // dropped. Setting speed 200 on "movej p1 z10 # up" gives "movej p1 speed=200 z10 # up".
  std::string out = parts.indent + m->head;
  for (const std::string& w : a) out += " " + w;
  return out + parts.comment;
}

}  // namespace vantor
