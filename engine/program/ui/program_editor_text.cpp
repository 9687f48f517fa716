/*
 * Holds the text logic of the program editor as functions over UTF-8 strings: splitting a line
 * into tokens for colouring, indenting and inserting lines, wording the status line, and the
 * command reference with its search. templateFor writes a command line, and insertLine places
 * lines below the caret's line with the indentation from nextIndent, which Enter uses as well.
 * progLine serves both the highlighter and the reference's example lines. Offsets are in bytes,
 * and nothing is kept between calls except the constant reference table.
 */
#include "engine/program/ui/program_editor_text.h"

#include <algorithm>
#include <cctype>

#include "engine/core/pose.h"
#include "engine/core/units.h"
#include "engine/program/keywords.h"

namespace vantor {

namespace {

// Works byte by byte; the cast matters because tolower is undefined for negative char values,
// which bytes of non-ASCII text can be.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A line of nothing but blanks counts wholly as indentation, so the next line keeps it.
std::string_view leading(std::string_view line) {
  const std::size_t n = line.find_first_not_of(" \t");
  return line.substr(0, n == std::string_view::npos ? line.size() : n);
}

// One decimal with trailing zeros dropped: 90, -12.5.
std::string short1(double v) {
  std::string s = fmt(v, 1);
  if (s.ends_with(".0")) s.resize(s.size() - 2);
  return s;
}

std::string fmtSpeed(double v) { return short1(v); }

}  // namespace

// Compares the whole first word without regard to case: "IF di1" opens a block, while "endif" and
// "iffy" don't.
bool opensBlock(std::string_view line) {
  const std::string_view rest = line.substr(leading(line).size());
  std::size_t n = 0;
  while (n < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[n])) || rest[n] == '_')) ++n;
  const std::string word = lower(rest.substr(0, n));
  return word == "if" || word == "elseif" || word == "else" || word == "for" || word == "while" || word == "proc";
}

std::string nextIndent(std::string_view line) {
  std::string indent(leading(line));
  if (opensBlock(line)) indent += "  ";
  return indent;
}

// Puts the lines below the caret's line, never inside it, each with the indentation Enter would
// give there on top of its own. No caret means the end of the text, and one past the end is
// clamped. With text "if a", caret 2 and lines "wait 1", the second line becomes "  wait 1" and
// the new caret is 4 + 9 = 13, at its end.
Inserted insertLine(std::string_view text, std::optional<std::size_t> caret, std::string_view lines) {
  const std::size_t at = std::min(caret.value_or(text.size()), text.size());
  // Searching from at - 1 keeps a caret that sits on a line's closing newline in that line; at 0
  // the subtraction would wrap, so it is handled first.
  const std::size_t lineStart = at == 0 ? 0 : text.rfind('\n', at - 1) == std::string_view::npos ? 0 : text.rfind('\n', at - 1) + 1;
  std::size_t lineEnd = text.find('\n', at);
  if (lineEnd == std::string_view::npos) lineEnd = text.size();
  const std::string indent = nextIndent(text.substr(lineStart, lineEnd - lineStart));
  std::string block;
  std::size_t from = 0;
  // The <= gives one round even to empty lines, which adds a blank indented line; a trailing
  // newline in lines adds one too.
  while (from <= lines.size()) {
    std::size_t to = lines.find('\n', from);
    if (to == std::string_view::npos) to = lines.size();
    block += "\n" + indent + std::string(lines.substr(from, to - from));
    from = to + 1;
  }
  Inserted out;
  const bool emptyText = text.empty();
  // An empty program has no line to break away from, so the leading newline goes.
  if (emptyText) block.erase(0, 1);
  out.text = std::string(text.substr(0, lineEnd)) + block + std::string(text.substr(lineEnd));
  out.caret = lineEnd + block.size();
  return out;
}

// The first case that applies wins: errors hide the run state, and the run state hides the line
// count. Three errors, the first being "unknown word", give "Unknown word +2 more".
std::string statusLine(const std::vector<CompileError>& errors, std::string_view runState, std::optional<int> line,
                       std::string_view text) {
  // Counts as the editor numbers its lines: a closing newline starts one more, so one command
  // followed by a newline makes 2.
  const int lines = text.empty() ? 0 : static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  if (!errors.empty()) {
    std::string first = errors.front().msg;
    if (!first.empty()) first[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(first[0])));
    if (errors.size() > 1) first += " +" + std::to_string(errors.size() - 1) + " more";
    return first;
  }
  if ((runState == "running" || runState == "paused") && line)
    return std::string(runState == "running" ? "Running" : "Paused") + " \u00b7 line " + std::to_string(*line + 1) +
           " of " + std::to_string(lines);
  if (text.empty()) return "No program yet";
  return "Ready to run \u00b7 " + std::to_string(lines) + (lines == 1 ? " line" : " lines");
}

// Writes a ready command line for op; an op it doesn't know gives an empty string. For movel with
// P1, speed 200 and neither zone nor work object set, the result is "movel P1 speed=200 fine
// wobj=wobj0".
std::string templateFor(std::string_view op, std::string_view target, const TeachTemplate& tpl,
                        std::span<const ArmJoint> joints) {
  const std::string T(target), w = tpl.wobj.empty() ? "wobj0" : tpl.wobj, z = tpl.zone.empty() ? "fine" : tpl.zone;
  const double s = tpl.speed;
  const std::string sp = "speed=" + fmtSpeed(s);
  // Joint values come in metres or radians and are written in millimetres or degrees: a sliding
  // joint at 0.25 becomes 250, a turning one at a quarter turn becomes 90.
  auto shown = [](const ArmJoint& j) { return short1(j.prismatic ? j.value * 1000 : deg(j.value)); };
  if (op == "movel" || op == "movej") return std::string(op) + " " + T + " " + sp + " " + z + " wobj=" + w;
  // The one target fills both points of the arc, and the speed is capped: 500 becomes 100, while
  // 50 stays.
  if (op == "movec") return "movec " + T + " " + T + " speed=" + fmtSpeed(std::min(s, 100.0)) + " " + z + " wobj=" + w;
  if (op == "home") return "home " + sp + " fine";
  if (op == "moveabsj") {
    std::string list;
    for (const ArmJoint& j : joints) list += (list.empty() ? "" : ", ") + shown(j);
    return "moveabsj [" + list + "] " + sp + " " + z;
  }
  if (op == "joint") return "joint 1 = " + (joints.empty() ? std::string("0") : shown(joints.front())) + " " + sp + " " + z;
  if (op == "offs") return "movel offs(" + T + ", 0, 0, 50) " + sp + " fine wobj=" + w;
  return {};
}

// Scans left to right and returns tokens in order, without overlap; callers that need the full
// text fill the gaps themselves. A string is taken whole, so a # inside quotes starts no comment.
// isTarget may be empty, and targets then stay plain. With P1 a target, "movel P1 speed=200" gives
// a move, a target, the option "speed=" and the number 200.
std::vector<Tok> progLine(std::string_view line, const std::function<bool(std::string_view)>& isTarget) {
  std::vector<Tok> out;
  auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  auto digitsAfter = [](std::string_view w, std::size_t from) {
    return w.size() > from && std::all_of(w.begin() + from, w.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  };
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == '#') {
      out.push_back({i, line.size() - i, TokKind::comment});
      break;
    }
    if (c == '"') {
      const std::size_t end = line.find('"', i + 1);
      const std::size_t len = end == std::string_view::npos ? line.size() - i : end + 1 - i;
      out.push_back({i, len, TokKind::string});
      i += len;
      continue;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      std::size_t j = i + 1;
      while (j < line.size() && word(line[j])) ++j;
      // Takes the star into the word, so that robot* can be matched as one keyword.
      if (j < line.size() && line[j] == '*') ++j;
      const std::string_view w = line.substr(i, j - i);
      const std::string lw = lower(w);
      // A single = directly behind the word makes it an option, with the = inside the token. A
      // double one is a comparison, so in "di1==1" the word goes on to the tests below and becomes
      // io.
      if (j < line.size() && line[j] == '=' && (j + 1 >= line.size() || line[j + 1] != '=')) {
        out.push_back({i, j + 1 - i, TokKind::option});
        i = j + 1;
        continue;
      }
      // The order decides: built-in words are tested before targets, so a target named z10 is
      // coloured as a zone. Built-in words are compared in lower case, while isTarget gets the
      // word as typed. A "z" or "di" without digits falls through to the later tests.
      TokKind kind = TokKind::plain;
      if (lw == "movej" || lw == "movel" || lw == "movec" || lw == "moveabsj" || lw == "home" || lw == "joint")
        kind = TokKind::move;
      else if (lw == "fine" || (lw[0] == 'z' && digitsAfter(lw, 1)))
        kind = TokKind::zone;
      else if ((lw.starts_with("di") || lw.starts_with("do")) && digitsAfter(lw, 2))
        kind = TokKind::io;
      else if (isKeyword(lw) || lw == "robot" || lw == "robot*")
        kind = TokKind::keyword;
      else if (isTarget && isTarget(w))
        kind = TokKind::target;
      out.push_back({i, j - i, kind});
      i = j;
      continue;
    }
    // A sign is not part of the number: "-12.5" gives the token 12.5. A dot starts a number only
    // when a digit follows it.
    if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && i + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[i + 1])))) {
      std::size_t j = i + 1;
      while (j < line.size() && (std::isdigit(static_cast<unsigned char>(line[j])) || line[j] == '.')) ++j;
      out.push_back({i, j - i, TokKind::number});
      i = j;
      continue;
    }
    ++i;
  }
  return out;
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The last string of an entry is either empty or an op that templateFor knows; a new op needs a
// case there too, or it yields an empty line.
const std::vector<CommandRef>& commandReference() {
  static const std::vector<CommandRef> all{
      {"Moving", "Joint move", {"movej P1 speed=500 fine wobj=wobj0"}, "All joints turn together to reach P1: the quickest way there, but the tool path curves. Speed is the TCP speed in mm/s, as for movel; the joints never go past their top speed.", "movej"},
      {"Moving", "Straight line", {"movel P2 speed=200 fine wobj=wobj0"}, "The tool travels in a straight line to P2. Use it to approach, pick and place. Speed is in mm/s.", "movel"},
      {"Moving", "Arc", {"movec P3 P4 speed=100 fine wobj=wobj0"}, "The tool follows a circular arc through P3 and ends at P4.", "movec"},
      {"Moving", "Home", {"home speed=500 fine"}, "Returns the robot to its home pose.", "home"},
      {"Moving", "Joint angles", {"moveabsj [90, -90, 90, -90, -90, 0] speed=500 fine"}, "Moves every arm joint to the given angle in degrees (mm for sliding joints), in order J1, J2 … Insert fills in the angles the robot has now.", "moveabsj"},
      {"Moving", "One joint", {"joint 1 = 90 speed=500 fine"}, "Moves only joint 1 to 90°; the others stay. The value can be a calculation, e.g. joint 1 = joint(1) + 15.", "joint"},
      {"Moving", "Zone", {"movel P2 speed=200 z10 wobj=wobj0"}, "fine stops exactly on P2. z10 flies by within 10 mm and rounds the corner into the next move. Zones: z0 z1 z5 z10 z15 z20 z30 z40 z50 z60 z80 z100 z150 z200 (mm). A wait, wait_di or gripper next makes it a stop point.", ""},
      {"Moving", "Work object", {"movel P2 speed=200 fine wobj=wobj1"}, "The target is taken in work object wobj1, so the path follows it when it is moved. wobj0 is the world.", ""},
      {"Moving", "Offset", {"movel offs(P2, 0, 0, 50) speed=200 fine wobj=wobj0"}, "Goes to P2 shifted by x, y, z mm in its work object: here 50 mm above it. Values can be variables, e.g. offs(P2, 0, i * 40, 0).", "offs"},
      {"Gripper and I/O", "Gripper", {"gripper close"}, "Closes the gripper and waits until it has. Use gripper open to release.", ""},
      {"Gripper and I/O", "Set output", {"set_do 1 1"}, "Turns digital output 1 on (0 turns it off). The robot doesn’t stop for it.", ""},
      {"Gripper and I/O", "Wait for input", {"wait_di 1 1 timeout=5"}, "Waits until digital input 1 is on. Stops with an error after 5 s.", ""},
      {"Gripper and I/O", "Wait", {"wait 0.5"}, "Pauses for 0.5 seconds.", ""},
      {"Conveyor tracking", "Wait for a part", {"wait_wobj cnv1"}, "Waits until a part on the conveyor reaches the start window, then the conveyor work object cnv1 moves with the belt. Make cnv1 in Conveyor settings › Conveyor tracking.", ""},
      {"Conveyor tracking", "Follow the belt", {"movel P1 speed=200 fine wobj=cnv1"}, "A move to a target taught in cnv1 follows the belt while it moves; the robot keeps following until drop_wobj.", ""},
      {"Conveyor tracking", "Let go of it", {"drop_wobj cnv1"}, "Stops following: cnv1 goes back to the start window.", ""},
      {"Program flow", "Variable", {"var n = 0"}, "Makes a variable. Change it with n = n + 1. Use it in speeds, offsets and conditions.", ""},
      {"Program flow", "If", {"if di1 == 1", "  wait 0.1", "else", "  wait 0.2", "endif"}, "Runs the first block when the condition is true, else the second. Add elseif <cond> for more cases. Conditions: == != < > <= >=, and, or, not; di0…di7 and do0…do7 read the I/O.", ""},
      {"Program flow", "Repeat", {"for i = 1 to 3", "  wait 0.1", "endfor"}, "Runs the block 3 times with i = 1, 2, 3. Add step 2 to count in twos.", ""},
      {"Program flow", "While", {"while di1 == 0", "  wait 0.1", "endwhile"}, "Repeats the block as long as the condition is true. break leaves a loop early.", ""},
      {"Program flow", "Routine", {"proc pick", "  gripper close", "endproc"}, "A named block of lines. Run it from anywhere with call pick; return leaves it early.", ""},
      {"Program flow", "Call", {"call pick"}, "Runs the routine pick, then carries on with the next line.", ""},
      {"Program flow", "Stop", {"stop"}, "Ends the program here.", ""},
      {"Program flow", "Comment", {"# open the gripper first"}, "Anything after # is a note and is skipped when running.", ""},
      {"Several robots", "One robot", {"robot = R2 {", "  movej P1 speed=500 fine", "}"}, "Runs the lines inside on robot R2, with R2’s own targets, then carries on. Teach R2’s targets after clicking R2 (or picking it in Home › Task).", ""},
      {"Several robots", "Together", {"robot* = R1 {", "  movel P1 speed=200 fine", "}", "robot* = R2 {", "  movel P1 speed=200 fine", "}"}, "robot* blocks next to each other run at the same time; the program carries on when all of them are done.", ""},
      {"Several robots", "Names", {"robot = \"MX58 left\" {", "  home", "}"}, "Use the robot’s name from the station tree (case and punctuation don’t matter, the start of the name is enough). Quote names with spaces.", ""},
  };
  return all;
}

// A plain substring search without regard to case. Example lines are searched one at a time, so a
// query can't span two of them, and blanks in the query count.
bool commandMatches(const CommandRef& c, std::string_view query) {
  const std::string q = lower(query);
  if (q.empty()) return true;
  if (lower(c.title).find(q) != std::string::npos || lower(c.explanation).find(q) != std::string::npos) return true;
  return std::any_of(c.example.begin(), c.example.end(), [&](const std::string& l) { return lower(l).find(q) != std::string::npos; });
}

}  // namespace vantor
