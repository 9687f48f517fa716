/*
 * Keeps the active robot's targets, program text and teach template consistent with the station's
 * work objects. The hooks set by the constructor carry a work object's rename into all three,
 * while moveToWobj recomputes the target poses first and then rewrites the move lines that use
 * them. Each change is complete before its events are emitted, so a listener reads the new state.
 * The text rewriting is plain string work that copies through every line it does not match.
 */
#include "engine/program/program.h"

#include "engine/core/bus_events.h"
#include "engine/program/path_text.h"
#include "engine/program/program_context.h"
#include "engine/program/target_pose.h"
#include "engine/robot/robot_instance.h"

namespace vantor {

// The hooks capture this, so the program must stay at its address for as long as e.frames may call
// them.
Program::Program(ProgramContext& e) : e_(e) {
  e_.frames.targetsIn = [this](const std::string& name) {
    int n = 0;
    for (const Target& t : targets) n += sameName(t.wobj, name);
    return n;
  };
  e_.frames.renamed = [this](const std::string& from, const std::string& to) {
    for (Target& t : targets)
      if (sameName(t.wobj, from)) t.wobj = to;
    text = renameWobjInText(text, from, to);
    if (sameName(tpl.wobj, from)) tpl.wobj = to;
    e_.bus.emit(ev::programTargets);
    e_.bus.emit(ev::programText);
  };
  e_.frames.useForTeaching = [this](const std::string& name) { tpl.wobj = name; };
}

ProgramRecord Program::serialize(nlohmann::ordered_json frames) const {
  return {text, targets, std::move(frames), loop};
}

// A record without text or targets leaves the current ones in place, but loop is overwritten
// either way and becomes false when the record has none.
void Program::load(const nlohmann::ordered_json& o) {
  RecordLoad r = readRecord(o);
  for (const std::string& problem : r.problems) e_.log.warn("Program record: " + problem + " (left out)");
  if (r.text) text = std::move(*r.text);
  if (r.targets) targets = std::move(*r.targets);
  loop = r.loop;
  e_.bus.emit(ev::programTargets);
  e_.bus.emit(ev::programText);
}

std::string Program::teach(const RobotInstance& rb, std::optional<std::string> name, std::optional<std::string> wobj) {
  std::string n = name ? *name : nextName();
  Target* existing = tgt(targets, n);
  std::string w = wobj ? *wobj : existing ? existing->wobj : !tpl.wobj.empty() ? tpl.wobj : "wobj0";
  Target t;
  // An existing target keeps its own spelling: teaching "p1" over "P1" still writes and returns
  // "P1".
  t.name = existing ? existing->name : n;
  for (size_t d = 0; d < rb.kin->dofs.size() && d < rb.q.size(); ++d) t.q.set(rb.kin->dofs[d].name, rb.q[d]);
  t.wobj = w;
  // An unknown work object counts as the identity, so the pose is then the TCP's own, though the
  // target still stores the name w.
  const M4 W = e_.frames.wobj(w).value_or(M4::identity());
  t.pose = matToPose(matT(W) * rb.tcp());
  t.wref = matToRpy(W);
  n = t.name;
  if (existing)
    *existing = std::move(t);
  else
    targets.push_back(std::move(t));
  e_.bus.emit(ev::programTargets);
  e_.log.info("Taught " + n + " in " + w);
  return n;
}

int Program::moveToWobj(const std::vector<std::string>& names, const std::string& wobj) {
  std::optional<M4> W = e_.frames.wobj(wobj);
  if (!W) return 0;
  const M4 Winv = matT(*W);
  std::vector<std::string> moved;
  for (const std::string& name : names) {
    Target* t = tgt(targets, name);
    // A name listed twice moves and counts once, since by its second turn the target is already in
    // wobj.
    if (!t || sameName(t->wobj, wobj)) continue;
    std::optional<M4> M = posePose(*t, std::nullopt, e_.frames);
    if (!M) continue;
    // With W shifted by 1 along x and not turned, a target at x = 3 in the world is stored at x =
    // 2.
    t->pose = matToPose(Winv * *M);
    t->wobj = wobj;
    t->wref = matToRpy(*W);
    t->taught.reset();
    moved.push_back(t->name);
  }
  if (moved.empty()) return 0;
  text = retargetWobjInText(text, moved, wobj);
  e_.bus.emit(ev::programTargets);
  e_.bus.emit(ev::programText);
  return static_cast<int>(moved.size());
}

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string retargetLine(std::string_view line, const std::vector<std::string>& targets, std::string_view wobj) {
  size_t start = 0;
  while (start < line.size() && blank(line[start])) ++start;
  // code is a prefix of line, so positions found in it also index line, and the comment after # is
  // never searched but is kept.
  std::string_view code = line.substr(0, line.find('#'));
  std::string_view head = code.substr(start);
  bool move = false;
  for (std::string_view w : {"movej", "movel", "movec"}) move = move || findWord(head, w) == 0;
  if (!move) return std::string(line);
  bool names = false;
  for (const std::string& t : targets) names = names || findWord(code, t) != std::string_view::npos;
  if (!names) return std::string(line);
  for (size_t at = findWord(code, "wobj"); at != std::string_view::npos; at = findWord(code, "wobj", at + 4)) {
    size_t j = at + 4;
    while (j < code.size() && blank(code[j])) ++j;
    // A wobj without = after it is passed over and the search goes on behind it. In "movel P1 wobj
    // = a" the span from wobj to the end of a becomes "wobj=b", without the spaces.
    if (j >= code.size() || code[j] != '=') continue;
    ++j;
    while (j < code.size() && blank(code[j])) ++j;
    size_t e = j;
    while (e < code.size() && wordChar(code[e])) ++e;
    if (e == j) continue;
    return std::string(line.substr(0, at)) + "wobj=" + std::string(wobj) + std::string(line.substr(e));
  }
  return std::string(line);
}

}  // namespace

std::string retargetWobjInText(std::string_view text, const std::vector<std::string>& targets, std::string_view wobj) {
  std::string out;
  out.reserve(text.size());
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    out += retargetLine(line, targets, wobj);
    if (end == std::string_view::npos) break;
    // A newline is written only where one was found, so a text keeps its number of lines and its
    // ending.
    out += '\n';
    start = end + 1;
  }
  return out;
}

}  // namespace vantor
