/*
 * Edits the program's paths, the proc … endproc blocks, and the lines of main directly in the
 * program text. An edit splits the text into lines, changes that copy and hands it to setLines,
 * which stores it, sends the events and shows the report; a refusal throws Error before that, so
 * the program stays unchanged. Line numbers count from 0 and hold only until the next edit, so
 * positions are worked out from the current text through spot, procSpan or mainEnd. Running a path
 * works on a text of its own and leaves the program alone.
 */
#include "engine/program/paths.h"

#include <algorithm>

#include "engine/core/ask_name.h"
#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "engine/core/number_format.h"
#include "engine/program/program_context.h"

namespace vantor {
namespace {

std::string indentOf(std::string_view line) { return lineParts(line).indent; }

bool blankText(std::string_view s) { return trimmed(s).empty(); }

// Appends block to lines after one blank line, keeping a final newline when the text had one.
void appendBlock(Lines& lines, const Lines& block) {
  // A text that ends in a newline splits into a last empty line. It is taken off here and put back
  // at the end, so "a\n" becomes a, a blank line, the block and a final newline.
  const bool endsWithNewline = lines.size() > 1 && lines.back().empty();
  if (endsWithNewline) lines.pop_back();
  // An empty text is one empty line; clearing it lets the block start on the first line.
  if (lines.size() == 1 && lines.front().empty()) {
    lines.clear();
  } else if (!blankText(lines.back())) {
    lines.emplace_back();
  }
  lines.insert(lines.end(), block.begin(), block.end());
  if (endsWithNewline) lines.emplace_back();
}

bool isCallOf(std::string_view line, std::string_view name) {
  const std::string code = lineParts(line).code;
  // The test for the word call comes first because it guarantees the four characters that
  // substr(4) skips. The comment is already cut off, so a call with a remark behind it matches
  // too.
  return firstWordLower(code) == "call" && sameName(trimmed(std::string_view(code).substr(4)), name);
}

}  // namespace

Paths::Paths(ProgramContext& e) : e_(e) {}

std::vector<std::string> Paths::list() const {
  std::vector<std::string> out;
  for (const ProcSpan& s : procSpans(splitLines(e_.program.text))) out.push_back(s.name);
  return out;
}

// Takes the first free multiple of ten, so gaps are filled: with Path_10 and Path_30 taken the
// answer is Path_20. A name that differs only in case counts as taken.
std::string Paths::nextName() const {
  const std::vector<std::string> taken = list();
  for (int k = 10;; k += 10) {
    const std::string name = "Path_" + std::to_string(k);
    if (std::none_of(taken.begin(), taken.end(), [&](const std::string& t) { return sameName(t, name); })) return name;
  }
}

// The text must be stored before this is called, as listeners may read it when the events arrive.
// An empty report shows no toast.
void Paths::commit(const std::string& report, const std::string& kind) {
  e_.bus.emit(ev::programText);
  e_.bus.emit(ev::programTargets);
  if (!report.empty()) e_.toast.show(report, kind);
}

// For edits started from a dialog's answer, where a refusal should reach the user as a warning.
// Only Error is caught; other exceptions pass through.
void Paths::guarded(const std::function<void()>& edit) {
  try {
    edit();
  } catch (const Error& err) {
    e_.toast.show(err.what(), "warn");
  }
}

void Paths::setLines(const Lines& lines, const std::string& report) {
  e_.program.text = joinLines(lines);
  commit(report);
}

void Paths::createEmpty() {
  AskNameRequest req;
  req.title = "Name of the new path";
  req.value = nextName();
  req.okLabel = "Create";
  req.isNew = true;
  // Reads the list anew at each check instead of keeping a copy from when the dialog opened.
  // create tests the name again, since it can also be called directly.
  req.check = [this](const std::string& name) {
    const std::vector<std::string> taken = list();
    const bool used = std::any_of(taken.begin(), taken.end(), [&](const std::string& t) { return sameName(t, name); });
    return nameProblem(name, used ? std::optional<std::string_view>("a path") : std::nullopt);
  };
  askName(e_.dialogs, e_.toast, req, [this](std::optional<std::string> name) {
    if (name) guarded([&] { create(*name); });
  });
}

void Paths::create(const std::string& name) {
  Lines lines = splitLines(e_.program.text);
  const bool used = procSpan(lines, name).has_value();
  if (auto why = nameProblem(name, used ? std::optional<std::string_view>("a path") : std::nullopt)) throw Error(*why);
  appendBlock(lines, {"proc " + name, "  # add moves here (Teach move adds them at the cursor)", "endproc"});
  setLines(lines, "Path " + name + " created");
}

void Paths::append(const Lines& block, const std::string& report) {
  Lines lines = splitLines(e_.program.text);
  appendBlock(lines, block);
  setLines(lines, report);
}

void Paths::insert(const Lines& block, const PathDest& dest, const std::string& report) {
  // spot and the split below read the same text, so s.at fits these lines. An unknown path throws
  // here, before anything is changed.
  const PathSpot s = spot(dest);
  Lines lines = splitLines(e_.program.text);
  Lines added;
  for (const std::string& l : block) added.push_back(s.indent + l);
  lines.insert(lines.begin() + s.at, added.begin(), added.end());
  setLines(lines, report);
}

void Paths::generate(const SceneObject& o, const AutoPathOptions& opt, const std::string& name) {
  Lines lines = splitLines(e_.program.text);
  // The name is tested before the path is generated, so a bad one costs no geometry work.
  if (procSpan(lines, name)) throw Error("There is already a path called " + name);
  if (auto why = nameProblem(name)) throw Error(*why);
  AutoPathResult r = autoPathLines(o, opt);
  Lines block{"proc " + name};
  for (const std::string& l : r.lines) block.push_back("  " + l);
  block.push_back("endproc");
  appendBlock(lines, block);
  setLines(lines, "Path " + name + " generated along " + o.name);
}

void Paths::insertCall(const std::string& name) {
  Lines lines = splitLines(e_.program.text);
  lines.insert(lines.begin() + mainEnd(lines), "call " + name);
  setLines(lines, "call " + name + " added to main");
}

void Paths::rename(const std::string& old) {
  AskNameRequest req;
  req.title = "Rename the path";
  req.value = old;
  req.check = [this, old](const std::string& name) {
    const std::vector<std::string> taken = list();
    // The path's own old name does not count as taken, so a change of case only, such as path_10
    // to Path_10, is allowed.
    const bool used = std::any_of(taken.begin(), taken.end(),
                                  [&](const std::string& t) { return sameName(t, name) && !sameName(t, old); });
    return nameProblem(name, used ? std::optional<std::string_view>("a path") : std::nullopt);
  };
  askName(e_.dialogs, e_.toast, req, [this, old](std::optional<std::string> name) {
    if (name) guarded([&] { renameTo(old, *name); });
  });
}

void Paths::renameTo(const std::string& old, const std::string& name) {
  Lines lines = splitLines(e_.program.text);
  std::optional<ProcSpan> span = procSpan(lines, old);
  if (!span) throw Error("No path called " + old);
  std::optional<ProcSpan> clash = procSpan(lines, name);
  // Compares the proc lines: a clash on the same line is the path itself under another spelling.
  const bool used = clash && clash->proc != span->proc;
  if (auto why = nameProblem(name, used ? std::optional<std::string_view>("a path") : std::nullopt)) throw Error(*why);
  for (size_t ln = 0; ln < lines.size(); ++ln)
    if (static_cast<int>(ln) == span->proc || isCallOf(lines[ln], old)) {
      // Only the code of the proc line and of the calls is changed; comments on them, and the same
      // word elsewhere in the program, stay.
      LineParts p = lineParts(lines[ln]);
      lines[ln] = p.indent + replaceWord(p.code, old, name) + p.comment;
    }
  setLines(lines, "Renamed to " + name);
}

// Without sure it only asks and returns; the answer calls it again with sure set. The span is
// looked up in that second call, so it fits the text as it is then.
void Paths::remove(const std::string& name, bool sure) {
  if (!sure) {
    ConfirmRequest req{"Delete path", "Delete the path " + name + " and its calls?", "Delete", true};
    e_.dialogs.confirm(req, [this, name](bool ok) {
      if (ok) guarded([&] { remove(name, true); });
    });
    return;
  }
  const Lines lines = splitLines(e_.program.text);
  std::optional<ProcSpan> span = procSpan(lines, name);
  if (!span) throw Error("No path called " + name);
  Lines kept;
  const int last = span->last(static_cast<int>(lines.size()));
  // Besides the block itself, calls of the path are dropped wherever they stand, in main and in
  // other paths, so that none is left pointing at nothing.
  for (int ln = 0; ln < static_cast<int>(lines.size()); ++ln)
    if ((ln < span->proc || ln > last) && !isCallOf(lines[ln], name)) kept.push_back(lines[ln]);
  setLines(collapseBlanks(kept), "Path " + name + " deleted");
}

std::vector<PathOutline> Paths::outline() const { return vantor::outline(e_.program.text); }

std::optional<std::string> Paths::argOf(int ln, MoveArg kind) const {
  const Lines lines = splitLines(e_.program.text);
  if (ln < 0 || ln >= static_cast<int>(lines.size())) return std::nullopt;
  return vantor::argOf(lines[ln], kind);
}

void Paths::setArgs(const std::vector<int>& lns, MoveArg kind, const std::string& val) {
  Lines lines = splitLines(e_.program.text);
  size_t count = 0;
  for (int ln : lns) {
    // Lines outside the text and lines that are not moves are passed over and not counted, so a
    // mixed selection can be given.
    if (ln < 0 || ln >= static_cast<int>(lines.size()) || !splitMove(lineParts(lines[ln]).code)) continue;
    lines[ln] = setArg(lines[ln], kind, val);
    ++count;
  }
  setLines(lines, std::string(kind == MoveArg::speed ? "Speed" : "Zone") + " set to " + val + " on " +
                      std::to_string(count) + " move" + plural(count));
}

// Turns a destination into a line index to insert at and the indent to use there. A line number
// outside the text falls through to the end of main, while an unknown path throws.
PathSpot Paths::spot(const PathDest& dest) const {
  const Lines lines = splitLines(e_.program.text);
  const int n = static_cast<int>(lines.size());
  switch (dest.kind) {
    case PathDest::Kind::afterLn:
      // The new line takes the indent of its neighbour, so it fits inside a path as well as in
      // main.
      if (dest.ln >= 0 && dest.ln < n) return {dest.ln + 1, indentOf(lines[dest.ln])};
      break;
    case PathDest::Kind::beforeLn:
      if (dest.ln >= 0 && dest.ln < n) return {dest.ln, indentOf(lines[dest.ln])};
      break;
    case PathDest::Kind::proc:
      // The index of endproc, so new lines go in just before it. An end below zero means the block
      // was not closed, and the end of the text is used.
      if (std::optional<ProcSpan> s = procSpan(lines, dest.proc)) return {s->end < 0 ? n : s->end, "  "};
      throw Error("No path called " + dest.proc);
    case PathDest::Kind::main: break;
  }
  return {mainEnd(lines), ""};
}

std::string Paths::where(const PathDest& dest) const {
  switch (dest.kind) {
    case PathDest::Kind::afterLn: return "after line " + std::to_string(dest.ln + 1);
    case PathDest::Kind::beforeLn: return "before line " + std::to_string(dest.ln + 1);
    case PathDest::Kind::proc: return "to " + dest.proc;
    case PathDest::Kind::main: break;
  }
  return "to main";
}

void Paths::addCall(const std::string& name, const PathDest& dest) {
  const PathSpot s = spot(dest);
  Lines lines = splitLines(e_.program.text);
  lines.insert(lines.begin() + s.at, s.indent + "call " + name);
  setLines(lines, "call " + name + " added " + where(dest));
}

void Paths::moveProc(const std::string& name, const std::string& other, bool after) {
  Lines lines = splitLines(e_.program.text);
  std::optional<ProcSpan> span = procSpan(lines, name);
  if (!span) throw Error("No path called " + name);
  if (!procSpan(lines, other) || sameName(name, other)) throw Error("No other path called " + other);
  const int last = span->last(static_cast<int>(lines.size()));
  const Lines block(lines.begin() + span->proc, lines.begin() + last + 1);
  lines.erase(lines.begin() + span->proc, lines.begin() + last + 1);
  lines = collapseBlanks(lines);
  // Looked up again because taking the block out and collapsing blanks shifts the lines below. The
  // check above has shown that other exists and is not the path just removed.
  const ProcSpan o = *procSpan(lines, other);
  if (after) {
    const int at = o.last(static_cast<int>(lines.size())) + 1;
    Lines ins{""};
    ins.insert(ins.end(), block.begin(), block.end());
    // A blank line goes in only if the next line is not blank already, so the moved path does not
    // touch what follows.
    if (at < static_cast<int>(lines.size()) && !blankText(lines[at])) ins.emplace_back();
    lines.insert(lines.begin() + at, ins.begin(), ins.end());
  } else {
    Lines ins = block;
    ins.emplace_back();
    // The same care on the upper side: a line of code right above other gets a blank line before
    // the moved block.
    if (o.proc > 0 && !blankText(lines[o.proc - 1])) ins.insert(ins.begin(), "");
    lines.insert(lines.begin() + o.proc, ins.begin(), ins.end());
  }
  setLines(collapseBlanks(lines), name + " moved " + (after ? "after" : "before") + " " + other);
}

void Paths::addMoves(const std::vector<std::string>& names, const PathDest& dest) {
  const PathSpot s = spot(dest);
  Lines lines = splitLines(e_.program.text);
  const TeachTemplate& tpl = e_.program.tpl;
  Lines added;
  for (const std::string& name : names) {
    const Target* t = e_.program.target(name);
    if (!t) throw Error("No target called " + name);
    // Uses the target's stored spelling and its own work object, with the type, speed and zone of
    // the teach template. An unknown name among several throws before setLines, so none of the
    // moves is added.
    added.push_back(s.indent + tpl.op + " " + t->name + " speed=" + nf(tpl.speed) + " " + tpl.zone + " wobj=" + t->wobj);
  }
  lines.insert(lines.begin() + s.at, added.begin(), added.end());
  setLines(lines, std::to_string(added.size()) + " move" + plural(added.size()) + " added " + where(dest));
}

void Paths::moveLines(std::vector<int> lns, const PathDest& dest, bool copy) {
  Lines lines = splitLines(e_.program.text);
  // Sorted and without duplicates, so the lines keep their order in the text whatever the order of
  // selection. The binary search and the erasing from the back below depend on this.
  std::sort(lns.begin(), lns.end());
  lns.erase(std::unique(lns.begin(), lns.end()), lns.end());
  std::erase_if(lns, [&](int ln) { return ln < 0 || ln >= static_cast<int>(lines.size()); });
  if (lns.empty()) return;
  // Dropping a selection on one of its own lines does nothing, for a copy as well, because that
  // line would not be there to insert next to after a move.
  const bool onItself = (dest.kind == PathDest::Kind::afterLn || dest.kind == PathDest::Kind::beforeLn) &&
                        std::binary_search(lns.begin(), lns.end(), dest.ln);
  if (onItself) return;
  PathSpot s = spot(dest);
  Lines moved;
  for (int ln : lns) moved.push_back(s.indent + trimmed(lines[ln]));
  if (!copy) {
    const int before = static_cast<int>(std::count_if(lns.begin(), lns.end(), [&](int ln) { return ln < s.at; }));
    // From the last to the first, so that an erase does not shift the lines still to be erased.
    for (auto it = lns.rbegin(); it != lns.rend(); ++it) lines.erase(lines.begin() + *it);
    s.at -= before;
  }
  lines.insert(lines.begin() + s.at, moved.begin(), moved.end());
  setLines(lines, std::to_string(moved.size()) + " instruction" + plural(moved.size()) + " " +
                      (copy ? "copied" : "moved") + " " + where(dest));
}

void Paths::removeLines(std::vector<int> lns) {
  Lines lines = splitLines(e_.program.text);
  std::sort(lns.begin(), lns.end());
  lns.erase(std::unique(lns.begin(), lns.end()), lns.end());
  // Numbers outside the text are dropped; if none is left the program is not touched and no toast
  // appears.
  std::erase_if(lns, [&](int ln) { return ln < 0 || ln >= static_cast<int>(lines.size()); });
  if (lns.empty()) return;
  for (auto it = lns.rbegin(); it != lns.rend(); ++it) lines.erase(lines.begin() + *it);
  setLines(lines, lns.size() == 1 ? "Instruction deleted" : std::to_string(lns.size()) + " instructions deleted");
}

void Paths::removeLine(int ln) {
  Lines lines = splitLines(e_.program.text);
  if (ln < 0 || ln >= static_cast<int>(lines.size())) return;
  const std::string gone = trimmed(lines[ln]);
  lines.erase(lines.begin() + ln);
  setLines(lines, "Deleted: " + gone);
}

std::string Paths::runText(const std::string& name) const {
  Lines lines = splitLines(e_.program.text);
  const std::vector<ProcSpan> spans = procSpans(lines);
  std::optional<ProcSpan> span = procSpan(lines, name);
  if (!span) throw Error("No path called " + name);
  int first = -1;
  for (int ln = 0; ln < static_cast<int>(lines.size()); ++ln) {
    if (!inMain(spans, ln)) continue;
    if (first < 0)
      first = ln;
    else
      lines[ln].clear();
  }
  if (first >= 0) {
    lines[first] = "call " + span->name;
  } else {
    // No line of main to hold the call: the path's own lines are main for this run.
    lines[span->proc].clear();
    // The proc and endproc lines are emptied as a pair, which leaves the body at the top level.
    if (span->end >= 0) lines[span->end].clear();
  }
  return joinLines(lines);
}

bool Paths::runPath(const std::string& name) {
  if (e_.exec.state != RunState::stopped) throw Error("Stop the program first");
  const std::string text = runText(name);
  const Compiled c = compile(text, e_.exec.compileEnv());
  // A text with errors skips the test for an empty path and goes on to exec.run.
  if (c.errors.empty()) {
    // procs is keyed by the lower-case name. The path is missing from it when runText has made its
    // lines main, and then the whole code is judged instead.
    auto it = c.procs.find(lowerName(name));
    // A path whose first instruction is the return does nothing. As main, it is empty if the code
    // starts with end or holds only end and return.
    const bool empty = it != c.procs.end() ? c.code[it->second].op == Op::ret
                                           : std::all_of(c.code.begin(), c.code.end(), [&](const Ins& i) {
                                               return i.op == Op::end || i.op == Op::ret;
                                             }) || c.code.front().op == Op::end;
    if (empty) throw Error(name + " has no instructions to run");
  }
  e_.exec.run(false, text);
  // The state tells whether the start worked; if not, the caller gets false and no "Running" toast
  // is shown.
  if (e_.exec.state != RunState::running) return false;
  e_.toast.show("Running " + name, "ok");
  return true;
}

void Paths::show(const std::string& name) {
  std::optional<ProcSpan> span = procSpan(splitLines(e_.program.text), name);
  // A name that is not found shows the first line. showAt may be unset, and then nothing happens.
  if (showAt) showAt(span ? span->proc : 0);
}

void Paths::showLine(int ln) {
  if (showAt) showAt(ln);
}

}  // namespace vantor
