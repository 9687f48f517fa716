#pragma once
// Move lines as the path commands read and write them: the outline of main and of each path, a
// move cut into its head (instruction and targets) and its option words, and setting a speed or a
// zone on one line without touching the rest of it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

// One line of the paths tree: kind "move", "call" or "robot"; op the instruction word (lower
// case); tg the target names; ln the 0-based line.
struct OutlineItem {
  std::string kind, op, label;
  std::vector<std::string> tg;
  int ln = 0;
};

// The items of main (name empty) or of one path.
struct PathOutline {
  std::string name;
  std::vector<OutlineItem> items;
};

// Main first, then every path in text order. Read line by line, so that a half-typed program
// still has an outline; lines inside robot blocks belong to another robot and are left out.
std::vector<PathOutline> outline(std::string_view text);

// The six move words.
bool isMoveWord(std::string_view lowerWord);

// A move line's code cut after its instruction and targets (moveabsj: after the "]"; joint: after
// "N = value"); args are the remaining words, with "speed =", "zone =", "wobj =" written without
// blanks. None for a line that is no move.
struct SplitMove {
  std::string op, head;
  std::vector<std::string> args;
};
std::optional<SplitMove> splitMove(std::string_view code);

enum class MoveArg { speed, zone };
// A move line's speed as written, or its zone in lower case; none when it has none or is no move.
std::optional<std::string> argOf(std::string_view line, MoveArg kind);
// The line with speed=val (replacing the speed, else first) or the zone val (replacing a zone word
// or zone=, else after the speed, else first); indentation and comment as they were. A line that
// is no move comes back unchanged.
std::string setArg(std::string_view line, MoveArg kind, std::string_view val);

// Whether w is a zone option word ("fine", "z10", "zone=z10").
bool isZoneArg(std::string_view w);

}  // namespace vantor
