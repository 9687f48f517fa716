// The automatic planning group of a robot nobody has configured: the longest arm chain that does
// not pass a hand, ending at the link whose name looks most like a tool flange.
#include <algorithm>
#include <cctype>
#include <regex>

#include "engine/kin/kinematics.h"

namespace vantor {

namespace {

// Tested against joint names, matching anywhere in the name and in either case.
const std::regex GRIPPERISH("finger|gripper|knuckle|jaw|hand|claw|suction", std::regex::icase);

std::string lower(std::string s) {
  // The unsigned char parameter is needed because tolower is undefined for negative char values.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Tip patterns, best first; each tests a link name as written and lower-cased.
using TipPattern = bool (*)(const std::string& name, const std::string& low);
const std::vector<TipPattern>& tipPatterns() {
  static const std::vector<TipPattern> patterns = {
      [](const std::string& s, const std::string&) { return s == "tool0"; },
      [](const std::string&, const std::string& l) { return l.find("tcp") != std::string::npos; },
      [](const std::string& s, const std::string&) { return s == "flange"; },
      [](const std::string&, const std::string& l) {
        // The pattern runs on the lower-cased name, so it needs no case flag.
        static const std::regex eef("ee_?link|end_?effector|eef");
        return std::regex_search(l, eef);
      },
      [](const std::string&, const std::string& l) { return l.find("tool") != std::string::npos; },
      [](const std::string&, const std::string& l) {
        static const std::regex wrist("wrist_?3|link_?6");
        return std::regex_search(l, wrist);
      },
  };
  return patterns;
}

}  // namespace

// Walks the joints once, giving each child link its count of arm freedoms from the root, then
// picks the tip among the links with the highest count and the base last.
AutoGroup autoGroup(const RobotModel& model, const Kin& kin) {
  struct Rec {
    int link, count, depth;
    bool grip;
  };
  const int root = kin.linkIndex(model.root);
  std::vector<Rec> recs{{root, 0, 0, false}};
  std::vector<int> last(kin.linkNames.size(), -1);  // latest record of each link: its place in the walk
  if (root >= 0) last[root] = 0;
  for (int e = 0; e < static_cast<int>(kin.J.size()); ++e) {
    const KinJoint& j = kin.J[e];
    if (j.c < 0) continue;
    // The parent's record must already exist, so parents need to precede children in kin.J;
    // otherwise the root's record is used.
    Rec parent = j.p >= 0 && last[j.p] >= 0 ? recs[last[j.p]] : recs[0];
    bool inLoop = j.loop.lp >= 0;
    bool finger = std::regex_search(j.name, GRIPPERISH);
    int gain = inLoop ? kin.loops->chainDofs(e) : (j.dof >= 0 && !finger ? 1 : 0);
    bool mimic = !inLoop && j.dof < 0 && j.j->mimic && isMoving(j.j->type);
    // The mark passes to everything below. A fixed joint with a gripper-like name does not set it,
    // so a link mounted that way stays eligible.
    bool grip = parent.grip || (finger && j.dof >= 0) || mimic;
    last[j.c] = static_cast<int>(recs.size());
    recs.push_back({j.c, parent.count + gain, parent.depth + 1, grip});
  }

  int best = 0;
  // Fixed joints add nothing, so on a six-axis arm the last link and a tool0 frame fixed to it
  // both count 6 and compete by name.
  for (const Rec& r : recs) best = std::max(best, r.count);
  std::vector<const Rec*> cands;
  for (const Rec& r : recs)
    if (r.count == best && !r.grip) cands.push_back(&r);
  // If each of the longest chains passes a gripper, they are accepted after all, so there is a
  // candidate to choose from.
  if (cands.empty())
    for (const Rec& r : recs)
      if (r.count == best) cands.push_back(&r);

  auto name = [&](const Rec* r) { return r->link >= 0 ? kin.linkNames[r->link] : model.root; };
  std::string tip;
  // Patterns form the outer loop, so a better pattern wins over an earlier link; within one
  // pattern the first link in the walk wins.
  for (const auto& matches : tipPatterns()) {
    for (const Rec* r : cands)
      if (matches(name(r), lower(name(r)))) {
        tip = name(r);
        break;
      }
    if (!tip.empty()) break;
  }
  if (tip.empty()) {
    const Rec* closest = nullptr;
    for (const Rec* r : cands)
      if (!closest || r->depth < closest->depth) closest = r;
    tip = closest ? name(closest) : model.root;
  }

  std::string base = model.root;
  // A root named world with a single fixed child gives way to that child. With two children, or a
  // moving one, the root stays the base.
  if (lower(model.root) == "world") {
    int children = 0, child = -1;
    for (const KinJoint& j : kin.J)
      if (j.p == root) {
        ++children;
        child = j.j->type == JointType::fixed ? j.c : -1;
      }
    if (children == 1 && child >= 0) base = kin.linkNames[child];
  }
  // If the base moved onto the very link chosen as tip, it returns to the root.
  if (base == tip) base = model.root;
  return {base, tip};
}

}  // namespace vantor
