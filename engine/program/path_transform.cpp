// The path commands that change where a path goes: reversed, translated, rotated, and its targets
// renamed in the order the path visits them.
#include <algorithm>
#include <cmath>
#include <regex>

#include "engine/core/bus_events.h"
#include "engine/core/error.h"
#include "engine/core/name_list.h"
#include "engine/core/pose.h"
#include "engine/core/units.h"
#include "engine/program/path_tools.h"
#include "engine/program/program_context.h"
#include "engine/program/target_pose.h"

namespace vantor {
namespace {

// A move to targets cut for reversing: where it ends, its via point (movec) and its options.
struct Leg {
  // For movej and movel the via point stays empty. The end is kept as written in the program, so
  // it may still be an offs(T, …) around a target.
  std::string op, end, via;
  // The option words splitMove found, kept in order so that write can put them back.
  std::vector<std::string> args;
};

// Builds only the code part of a line; reverse adds the indent and the comment. The via point is
// written for movec alone, so a leg whose op was changed to movel drops it without being cleared.
std::string write(const Leg& l) {
  std::string out = l.op + " " + (l.op == "movec" ? l.via + " " : "") + l.end;
  for (const std::string& a : l.args) out += " " + a;
  return out;
}

}  // namespace

// Turns the order of the targets round while the move between two neighbours keeps its type, via
// point and options. The checks work on a copy of the lines, so a refusal leaves the program as it
// was.
void PathTools::reverse(const std::string& name) {
  const std::string lab = label(name);
  const std::vector<OutlineItem> list = items(name);
  for (const OutlineItem& it : list)
    if (it.kind != "move" || (it.op != "movej" && it.op != "movel" && it.op != "movec"))
      throw Error("Reverse path works on moves to targets only: " + lab + " also has " + it.label);
  if (list.size() < 2) throw Error(lab + " needs at least two moves to reverse");
  Lines lines = splitLines(e_.program.text);
  // A wait or an output is no outline item, yet it would run at another point of the reversed
  // path: it is refused too, named by its line.
  const std::vector<ProcSpan> spans = procSpans(lines);
  const std::optional<ProcSpan> own = name.empty() ? std::nullopt : procSpan(lines, name);
  for (int ln = 0; ln < static_cast<int>(lines.size()); ++ln) {
    // The lines of main are those outside the spans of all paths, so they need not lie in one
    // piece.
    if (own ? !own->contains(ln) : !inMain(spans, ln)) continue;
    const std::string code = lineParts(lines[ln]).code;
    if (code.empty() || std::any_of(list.begin(), list.end(), [&](const OutlineItem& it) { return it.ln == ln; }))
      continue;
    throw Error("Reverse path works on moves to targets only: " + lab + " also has " + code);
  }
  std::vector<Leg> legs;
  for (const OutlineItem& it : list) {
    // Relies on the first loop, which lets through only movej, movel and movec items; a further
    // kind accepted there must also be one that splitMove can cut.
    const SplitMove m = *splitMove(lineParts(lines[it.ln]).code);
    if (it.tg.empty() || (it.op == "movec" && it.tg.size() < 2))
      throw Error("Reverse path works on moves to targets only: " + lab + " also has " + it.label);
    legs.push_back({it.op, it.tg.back(), it.op == "movec" ? it.tg.front() : "", m.args});
  }
  std::vector<Leg> out;
  // The robot must first get to the old last target, a stretch the old path had no move for. The
  // old first move serves, with its options. If it was a movec, its via point belonged to the way
  // to the old first target, so it becomes a straight movel.
  Leg first = legs.front();
  if (first.op == "movec") first.op = "movel";
  first.end = legs.back().end;
  out.push_back(first);
  // Leg k ran from target k - 1 to target k, so backwards it ends at k - 1. For example movej A,
  // movel B, movec V C becomes movej C, movec V B, movel A. Leg 0 is already used above, so k
  // stops at 1.
  for (size_t k = legs.size() - 1; k >= 1; --k) {
    Leg l = legs[k];
    l.end = legs[k - 1].end;
    out.push_back(l);
  }
  for (size_t k = 0; k < out.size(); ++k) {
    // A wobj= option follows its new target into that target's own work object.
    const Target* t = e_.program.target(base(out[k].end));
    for (std::string& a : out[k].args)
      if (t && t->pose && lowerName(a.substr(0, 5)) == "wobj=") a = "wobj=" + t->wobj;
    const LineParts p = lineParts(lines[list[k].ln]);
    // out has one leg for each item, so leg k goes on the line of item k. The indent and the
    // comment stay with the line and do not follow the move.
    lines[list[k].ln] = p.indent + write(out[k]) + p.comment;
  }
  e_.program.text = joinLines(lines);
  commit(lab + " reversed");
}

std::string PathTools::moveNote(const std::string& name) const {
  std::string note = "Moves the path's targets along the axes of their work objects.";
  const std::vector<std::string> all = targets(name);
  size_t joints = 0;
  std::vector<std::string> shared;
  const std::vector<PathOutline> tree = outline(e_.program.text);
  for (const std::string& n : all) {
    const Target* t = e_.program.target(n);
    // A target without a pose is a joint target, which translate and rotate skip. targets() lists
    // existing targets only, so t is not null here.
    if (!t->pose) {
      ++joints;
      continue;
    }
    for (const PathOutline& p : tree) {
      // Skips the path itself; main is the outline entry with an empty name.
      if (name.empty() ? p.name.empty() : sameName(p.name, name)) continue;
      bool uses = false;
      for (const OutlineItem& it : p.items)
        for (const std::string& w : it.tg) uses = uses || sameName(base(w), n);
      if (uses && std::find(shared.begin(), shared.end(), n) == shared.end()) shared.push_back(n);
    }
  }
  if (joints) note += " " + std::to_string(joints) + " joint target" + plural(joints) + " stay" + (joints == 1 ? "s" : "") + " as " + (joints == 1 ? "it is" : "they are") + ".";
  if (!shared.empty()) note += " Also used elsewhere, so moving there too: " + joinNames(shared) + ".";
  return note;
}

// Called after commit, with the names of the pose targets just moved. Without a robot nothing is
// checked and the old highlighting stays.
void PathTools::recheck(const std::vector<std::string>& names) {
  const RobotInstance* rb = e_.ctl.rb;
  if (!rb) return;
  std::vector<std::string> bad;
  for (const std::string& n : names) {
    Target* t = tgt(e_.program.targets, n);
    std::optional<std::vector<double>> q = targetQ(*t, std::nullopt, e_.frames, *rb, e_.ctl.ref.q);
    if (!q) {
      bad.push_back(n);
      continue;
    }
    // The stored joints belonged to the old pose, so the solved ones replace them, for the joints
    // of the robot's group only. An unreachable target keeps its old joints.
    for (int d : rb->groupDofs()) t->q.set(rb->kin->dofs[d].name, (*q)[d]);
  }
  // Assigned even when bad is empty, which clears the marks of an earlier check.
  highlighted = {bad.begin(), bad.end()};
  if (!bad.empty()) e_.toast.show("Now out of reach: " + joinNames(bad) + ". Undo (Ctrl+Z) puts the path back.", "warn");
}

void PathTools::translate(const std::string& name, const V3& mm) {
  if (mm.x == 0 && mm.y == 0 && mm.z == 0) return;
  const std::string lab = label(name);
  std::vector<std::string> moved;
  for (const std::string& n : targets(name)) {
    Target* t = tgt(e_.program.targets, n);
    if (!t->pose) continue;
    // The form gives mm and poses are in metres: 250 becomes 0.25. The pose is in work object
    // coordinates, so the offset is added without turning it first.
    t->pose->xyz = V3::add(t->pose->xyz, V3::scale(mm, 0.001));
    moved.push_back(t->name);
  }
  commit(lab + " moved by " + fmt(mm.x, 1) + ", " + fmt(mm.y, 1) + ", " + fmt(mm.z, 1) + " mm");
  recheck(moved);
}

void PathTools::rotate(const std::string& name, double deg, int axis, RotateThrough through) {
  if (deg == 0) return;
  if (axis < 0 || axis > 2) throw Error("The axis is X, Y or Z of the work object");
  const std::string lab = label(name);
  std::vector<Target*> list;
  for (const std::string& n : targets(name))
    if (Target* t = tgt(e_.program.targets, n); t->pose) list.push_back(t);
  // Must come before the centre is worked out: front() and the division by the size both need at
  // least one target.
  if (list.empty()) throw Error(lab + " has no pose targets to rotate");
  // Stays zero for RotateThrough::origin, the origin of the work object. It is a copy, so turning
  // the first target does not shift the centre for the rest.
  V3 c{};
  if (through == RotateThrough::first) {
    c = list.front()->pose->xyz;
  } else if (through == RotateThrough::centre) {
    for (const Target* t : list) c = V3::add(c, t->pose->xyz);
    c = V3::scale(c, 1.0 / static_cast<double>(list.size()));
  }
  const V3 ax = axis == 0 ? V3{1, 0, 0} : axis == 1 ? V3{0, 1, 0} : V3{0, 0, 1};
  const M4 R = axisAngleMat(ax, rad(deg));
  std::vector<std::string> moved;
  for (Target* t : list) {
    // Turns the offset from the centre and adds the centre back. With centre (1, 0, 0) and 90
    // degrees about Z, the point (2, 0, 0) has offset (1, 0, 0), turned to (0, 1, 0), and ends at
    // (1, 1, 0).
    t->pose->xyz = V3::add(c, M4::transformDirection(R, V3::sub(t->pose->xyz, c)));
    // R stands on the left, so the orientation turns about the axes of the work object and not
    // about the target's own.
    t->pose->rpy = matToRpy(R * rpyToMat(t->pose->rpy));
    moved.push_back(t->name);
  }
  commit(lab + " rotated " + fmt(deg, 1) + "\xC2\xB0 about " + std::string(1, "XYZ"[axis]));
  recheck(moved);
}

void PathTools::renameTargets(const std::string& name, const std::string& prefix, double start, double step) {
  const std::string lab = label(name);
  static const std::regex word("[A-Za-z_][A-Za-z0-9_]*");
  if (!std::regex_match(prefix, word)) throw Error("The prefix must start with a letter and use letters, digits and _ only");
  // Written as !(start >= 0) so that NaN is refused too.
  if (!(start >= 0) || start != std::floor(start) || start > 1e9) throw Error("Start at a whole number");
  if (!(step >= 1) || step != std::floor(step) || step > 1e9) throw Error("The step is a whole number from 1");
  const std::vector<std::string> olds = targets(name);
  std::vector<std::string> news;
  // Prefix P, start 10 and step 10 give P10, P20, P30 in the order of first use. A step of at
  // least 1 keeps the new names distinct.
  for (size_t i = 0; i < olds.size(); ++i)
    news.push_back(prefix + std::to_string(static_cast<long long>(start + static_cast<double>(i) * step)));
  for (const std::string& n : news) {
    const Target* clash = e_.program.target(n);
    // A new name may equal an old name of this same path, since that one is renamed as well; only
    // a target outside the path is a clash.
    const bool outside = clash && std::none_of(olds.begin(), olds.end(),
                                               [&](const std::string& o) { return sameName(o, clash->name); });
    if (auto why = nameProblem(n, outside ? std::optional<std::string_view>("a target") : std::nullopt))
      throw Error(n + ": " + *why);
  }
  // Through temporary words, so that swapping names (P10 → P20 while P20 → P10) cannot clash. The
  // language matches target names in any case, so every spelling of an old name is renamed.
  std::string text = e_.program.text;
  std::string tmp = "__rename";
  while (text.find(tmp) != std::string::npos) tmp += "_";
  for (size_t i = 0; i < olds.size(); ++i) text = replaceWord(text, olds[i], tmp + std::to_string(i));
  for (size_t i = 0; i < olds.size(); ++i) text = replaceWord(text, tmp + std::to_string(i), news[i]);
  std::vector<Target*> ts;
  // All targets are looked up before the first one is renamed. With P10 → P20 and P20 → P30, a
  // lookup in between would find two targets called P20.
  for (const std::string& o : olds) ts.push_back(tgt(e_.program.targets, o));
  for (size_t i = 0; i < ts.size(); ++i) ts[i]->name = news[i];
  e_.program.text = std::move(text);
  commit(std::to_string(olds.size()) + " target" + plural(olds.size()) + " of " + lab + " renamed");
}

}  // namespace vantor
