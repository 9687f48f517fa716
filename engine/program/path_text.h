#pragma once
// The program text as the path commands see it: lines, words, routines (paths) and the lines
// outside them (main). Every function here is pure, and every edit that goes through them keeps
// each line it does not change byte for byte: splitLines and joinLines round-trip any text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

using Lines = std::vector<std::string>;

// The text cut at every '\n' (a text of n newlines has n + 1 lines); joinLines puts it back.
Lines splitLines(std::string_view text);
std::string joinLines(const Lines& lines);

bool wordChar(char c);
// Where the whole word w (any case) first stands in s from from, or npos.
size_t findWord(std::string_view s, std::string_view w, size_t from = 0);
// s with every whole-word occurrence of from (any case) replaced by to as written.
std::string replaceWord(std::string_view s, std::string_view from, std::string_view to);

// A line cut into its indentation, its code and its comment (from the '#', with the blanks before
// it): indent + code + comment == line.
struct LineParts {
  std::string indent, code, comment;
};
LineParts lineParts(std::string_view line);
// The first word of the line's code in lower case ("" for a blank or comment line).
std::string firstWordLower(std::string_view line);
std::string trimmed(std::string_view s);

// A routine: its name as written, its proc line and its endproc line (-1 when it has none, so that
// it runs to the end of the text).
struct ProcSpan {
  std::string name;
  int proc = -1, end = -1;
  bool contains(int ln) const { return ln > proc && (end < 0 || ln < end); }
  int last(int lineCount) const { return end < 0 ? lineCount - 1 : end; }
};
std::vector<ProcSpan> procSpans(const Lines& lines);
// The routine of that name (any case).
std::optional<ProcSpan> procSpan(const Lines& lines, std::string_view name);
// Whether line ln lies outside every routine (and is no proc or endproc line).
bool inMain(const std::vector<ProcSpan>& spans, int ln);

// Where a line added to the end of main goes: before the first proc line, before the blank lines
// that end main there, and before a final stop.
int mainEnd(const Lines& lines);

// Collapses every run of more than one blank line into one.
Lines collapseBlanks(const Lines& lines);

}  // namespace vantor
