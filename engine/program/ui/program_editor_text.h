#pragma once
// What the program editor computes without widgets: the indentation Enter and insertLine give, the
// status line, the insert templates of the command pane and the command reference.
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/program/compiler.h"
#include "engine/program/program_record.h"

namespace vantor {

class RobotInstance;

// Whether the line's first word opens a block: if, elseif, else, for, while or proc (any case).
bool opensBlock(std::string_view line);
// The indentation of a new line after this one: its own, two spaces deeper after a block opener.
std::string nextIndent(std::string_view line);

struct Inserted {
  std::string text;
  std::size_t caret = 0;  // at the end of the insertion
};
// Inserts lines (one or several, '\n'-separated) after the line holding caret (the end of the text
// when none), each indented with nextIndent of that line.
Inserted insertLine(std::string_view text, std::optional<std::size_t> caret, std::string_view lines);

// runState: "running", "paused" or anything else for neither; line is 0-based.
std::string statusLine(const std::vector<CompileError>& errors, std::string_view runState, std::optional<int> line,
                       std::string_view text);

// The text the command pane inserts for a move op (movel, movej, movec, home, moveabsj, joint,
// offs), at the template's speed (at most 100 mm/s for an arc), zone and work object. joints: the
// arm joints' current reference (rad, m) with whether each slides.
struct ArmJoint {
  double value = 0;
  bool prismatic = false;
};
std::string templateFor(std::string_view op, std::string_view target, const TeachTemplate& tpl,
                        std::span<const ArmJoint> joints);

// Syntax colouring of one line, scanned left to right.
enum class TokKind { plain, comment, string, option, move, zone, io, keyword, target, number };
struct Tok {
  std::size_t start = 0, length = 0;
  TokKind kind = TokKind::plain;
};
// isTarget: whether a word is the exact name of one of the robot's targets.
std::vector<Tok> progLine(std::string_view line, const std::function<bool(std::string_view)>& isTarget);

struct CommandRef {
  std::string group, title;
  std::vector<std::string> example;  // line by line
  std::string explanation;
  std::string op;  // the insert template's op for moves; empty: the example is inserted
};
const std::vector<CommandRef>& commandReference();
// Matches title, example and explanation without regard to case; an empty query matches all.
bool commandMatches(const CommandRef& c, std::string_view query);

}  // namespace vantor
