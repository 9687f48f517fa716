#pragma once
// Closed kinematic loops on top of the tree (deltas and other parallel robots). Each loop is a set
// of passive joints and one rod constraint per joint: a point on one link stays at a fixed distance
// from a point on another. Forward kinematics calls solve first; it closes the loops by Newton's
// method with analytic derivatives, warm-started from where they last closed and walked in small
// continuation steps so a large move stays on the same assembly branch.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/vec3.h"
#include "engine/kin/fk.h"

namespace vantor {

class Kin;

// A joint entry's place in a loop.
struct LoopRef {
  int lp = -1;  // loop index, -1 when the joint is in no loop
  int k = -1;   // position in the loop's joints
};

struct LoopCon {
  int a = -1, b = -1;  // link indices
  V3 pa, pb;           // points in those links
  double L = 0;
  std::vector<uint8_t> ancA, ancB;  // by joint entry: 1 when the joint is above link a / b
};

struct KinLoop {
  std::vector<int> joints;  // joint entries, in the order of the definition
  std::vector<LoopCon> cons;
  std::vector<double> val;                 // current values of the loop joints
  std::vector<double> q, qOk, valOk;       // last solve, last closing joint vector and its values
  bool solved = false;                     // q holds a joint vector
  bool fail = false;
  std::vector<int> drv;   // driving joint entries
  std::vector<int> dofs;  // distinct degrees of freedom behind the drivers
  // Counters for tests and benches: continuation steps of the last solve that ran, Newton runs.
  int lastSteps = 0;
  long newtonRuns = 0;
};

class Loops {
public:
  static constexpr double STEP = 0.1;
  static constexpr double TOL = 2e-6;
  static constexpr double MAX_DX = 0.2;
  static constexpr int MAX_NEWTON = 30;
  static constexpr int MAX_STEPS = 100;

  // The built loops of kin's model, or none when no definition is valid. Dropped definitions add
  // their warning to warnings; the loop joint entries of kin get their LoopRef.
  static std::optional<Loops> build(Kin& kin, std::vector<std::string>& warnings);

  double value(int entry) const;
  int chainDofs(int entry) const;

  void solve(const Kin& kin, std::span<const double> q);
  void groupDofs(const Kin& kin, const std::vector<int>& chain, std::vector<int>& dofs) const;
  // Adds the loops' contribution to the 6 × m group Jacobian J at the world point.
  void jacobian(const Kin& kin, std::span<double> J, const Fk& fk, const V3& point);
  // True when degree of freedom d drives a loop but is not one of segmentDofs (the degrees of
  // freedom the dynamics model as bodies); such joints follow their reference directly.
  bool kinematic(int d, std::span<const int> segmentDofs) const;

  std::vector<KinLoop> loops;

private:
  bool newton(const Kin& kin, KinLoop& loop, std::span<const double> q);
  // Residuals r (m) and derivatives D (m × m, loop joints, factor 1) at the pose of fk.
  void residuals(const Kin& kin, const KinLoop& loop, const Fk& fk, std::span<double> r, std::span<double> D) const;

  std::vector<LoopRef> refs_;  // by joint entry
  Fk fk_;
  std::vector<double> qs_, startQ_, startVal_, r_, D_, inv_, work_, cq_, rate_;
};

}  // namespace vantor
