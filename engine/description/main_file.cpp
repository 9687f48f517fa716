/*
 * Chooses the file of a set that most likely describes the whole robot. bestMainFile filters the
 * paths by extension, reads the remaining texts, and keeps the one with the highest mainFileScore.
 * The tests on the text are plain substring scans without an XML parser, so they also work on
 * malformed files and count markup inside XML comments.
 */
#include "engine/description/main_file.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace vantor {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return out;
}

bool endsWith(std::string_view s, std::string_view tail) { return s.size() >= tail.size() && s.ends_with(tail); }

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'; }

}  // namespace

bool callsXacroMacro(std::string_view text) {
  // xacro's own elements are no macro calls: "<xacro:if" is passed over, while "<xacro:ur_robot"
  // answers true. Closing tags never match, as a slash follows their "<".
  constexpr std::array<std::string_view, 6> own{"macro", "property", "arg", "include", "if", "unless"};
  constexpr std::string_view open = "<xacro:";
  for (size_t at = text.find(open); at != std::string_view::npos; at = text.find(open, at + 1)) {
    size_t start = at + open.size(), end = start;
    while (end < text.size() && isNameChar(text[end])) ++end;
    std::string_view name = text.substr(start, end - start);
    if (!name.empty() && std::find(own.begin(), own.end(), name) == own.end()) return true;
  }
  return false;
}

namespace {

// Whether a <link element lies outside every <xacro:macro> … </xacro:macro>.
bool linkOutsideMacros(std::string_view text) {
  constexpr std::string_view macroOpen = "<xacro:macro", macroClose = "</xacro:macro", link = "<link";
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '<') continue;
    std::string_view rest = text.substr(i);
    if (rest.starts_with(macroOpen)) {
      size_t close = text.find('>', i);
      if (close == std::string_view::npos) break;
      // A self-closing macro has no closing tag, so counting it would leave depth too high and
      // hide every later link.
      if (text[close - 1] != '/') ++depth;
      i = close;
    } else if (rest.starts_with(macroClose)) {
      // Held at 0, so that a stray closing tag does not stop later links from being seen.
      depth = std::max(0, depth - 1);
    } else if (depth == 0 && rest.starts_with(link) && rest.size() > link.size() && !isNameChar(rest[link.size()])) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool isRobotCandidate(std::string_view path, std::string_view text) {
  const std::string p = lower(path);
  return (endsWith(p, ".urdf") || endsWith(p, ".xacro")) && text.find("<robot") != std::string_view::npos;
}

// "ur/urdf/ur5.urdf.xacro" with a link and a macro call scores 2 + 1 + 2 + 2 = 7.
// "ur/urdf/parts.xacro", whose links all sit inside macros and which calls none, scores 1 + 2 - 4
// = -1.
int mainFileScore(std::string_view path, std::string_view text) {
  const std::string p = lower(path);
  const size_t slash = p.rfind('/');
  const std::string_view file = slash == std::string::npos ? std::string_view(p) : std::string_view(p).substr(slash + 1);
  const std::string_view dirs = slash == std::string::npos ? std::string_view() : std::string_view(p).substr(0, slash);
  int score = 0;
  if (endsWith(p, ".urdf")) score += 3;
  if (endsWith(p, ".urdf.xacro")) score += 2;
  if (dirs == "urdf" || dirs.ends_with("/urdf")) score += 1;
  if (text.find("<link") != std::string_view::npos) score += 2;
  if (callsXacroMacro(text)) score += 2;
  if (text.find("<xacro:macro") != std::string_view::npos && !linkOutsideMacros(text)) score -= 4;
  for (std::string_view word : {"gazebo", "transmission", "ros2_control", "test"})
    if (file.find(word) != std::string_view::npos) {
      // Taken off once, however many of the words occur; folder names are not looked at.
      score -= 2;
      break;
    }
  return score;
}

std::optional<std::string> bestMainFile(const FileSet& files) {
  std::optional<std::string> best;
  int bestScore = 0;
  for (const std::string& path : files.paths()) {
    const std::string p = lower(path);
    // Tested before the entry is read, so that a handle to a mesh or image is not loaded from
    // disk.
    if (!endsWith(p, ".urdf") && !endsWith(p, ".xacro")) continue;
    const FileSet::Entry* entry = files.get(path);
    std::optional<std::string> text = entry ? entry->readText() : std::nullopt;
    if (!text || !isRobotCandidate(path, *text)) continue;
    const int score = mainFileScore(path, *text);
    // Scores can be negative, so the first candidate is taken whatever its score. Ties go to the
    // smaller path, which makes the choice independent of the order in which files were added.
    if (!best || score > bestScore || (score == bestScore && path < *best)) {
      best = path;
      bestScore = score;
    }
  }
  return best;
}

}  // namespace vantor
