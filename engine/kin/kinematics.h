#pragma once
// Kinematics of one robot model, computed generically from its URDF tree: link poses, degrees of
// freedom and mimic joints, the planning group, the tool-centre frame, the geometric Jacobian,
// joint limits with linked limits, damped least-squares inverse kinematics (local and with random
// restarts), singular values and resolved-rate velocities. Closed loops and aim joints are solved
// inside forward kinematics, so every consumer sees one consistent pose.
//
// A Kin is used from one thread. Its computing operations are const but keep scratch buffers and
// the loops' warm start in the object, so forward kinematics, the Jacobian, dls and every ik
// iteration allocate nothing once the caller's result buffers have their size.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <array>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/mat4.h"
#include "engine/core/vec3.h"
#include "engine/description/urdf.h"
#include "engine/kin/fk.h"
#include "engine/kin/loops.h"

namespace vantor {

enum class KinType { fixed, revolute, continuous, prismatic };

struct KinDof {
  std::string name;
  int joint = -1;          // joint-entry index
  bool prismatic = false;  // else revolute or continuous
};

struct KinMimic {
  int dof = -1;  // -1: not a mimic
  double mul = 1, off = 0;
};

struct KinAim {
  int tl = -1;  // target link index
  V3 pt;        // target point in the target link
  V3 r0;        // the target point seen from the joint frame at the zero pose
  double off = 0;
};

// One joint of the traversal, with everything forward kinematics needs precomputed.
struct KinJoint {
  const Joint* j = nullptr;
  std::string name;
  int p = -1, c = -1;  // parent and child link indices
  KinType type = KinType::fixed;
  V3 axis;
  int dof = -1;
  KinMimic mimic;
  M4 origin;
  int ax = -1;      // 0, 1, 2 when the axis is ±x, ±y, ±z (a cheaper motion), else -1
  double axSign = 1;
  bool isAim = false;
  KinAim aim;
  LoopRef loop;
};

struct KinCouple {
  int a = -1, b = -1;  // degree-of-freedom indices: lo ≤ q[a] − q[b] ≤ hi
  double lo = 0, hi = 0;
};

struct KinGroup {
  std::string base, tip;
  std::vector<int> chain;  // joint entries from base to tip
  std::vector<int> dofs;   // degrees of freedom that move the chain
  int n = 0;
  int tipIdx = -1;
  std::vector<int> col;         // by degree of freedom: its column in the Jacobian, or -1
  std::vector<uint8_t> inChain;  // by joint entry: 1 when it is in chain
  std::vector<int> path;        // joint entries from the root to the tip, mounting included
};

struct Jacobian {
  std::vector<double> J;  // 6 × m, row-major: vx vy vz ωx ωy ωz; column k is group.dofs[k]
  int m = 0;
  M4 T;  // tool-centre frame
  Fk fk;
};

struct PoseErr {
  V3 ep, er;
};

struct IkOptions {
  enum class Mode { pose, position };
  Mode mode = Mode::pose;
  double rotWeight = 0.35;  // m per rad
  double tolP = 1e-5;
  double tolR = 1e-4;
  int maxIter = 120;
  double lambda = 0.02;
  double maxStep = 4;  // largest joint step per iteration (norm over the group, rad or m)
  int restarts = 24;  // ikGlobal only
};

struct IkResult {
  std::vector<double> q;
  bool ok = false;
  double ep = 0, er = 0;
  int iters = 0;
  double dist = 0;  // set on successful restarts of ikGlobal
};

// Default formatting of coupleWhy: degrees with one decimal and "°".
std::string degreeUnit(double radians);

class Kin {
public:
  explicit Kin(std::shared_ptr<const RobotModel> model);
  explicit Kin(RobotModel model) : Kin(std::make_shared<const RobotModel>(std::move(model))) {}

  // Everything but the group, which starts as the empty group at the root until setGroup.
  // Called by the constructor; a model edit makes a new Kin.
  void build();

  std::shared_ptr<const RobotModel> model;
  std::vector<std::string> linkNames;
  std::unordered_map<std::string, int> li;
  M4 placement;
  std::vector<KinDof> dofs;
  std::unordered_map<std::string, int> dofIndex;
  int n = 0;
  std::vector<KinJoint> J;
  std::vector<int> parentJ;  // link index → joint entry whose child it is, or -1
  mutable std::optional<Loops> loops;  // the loops' warm start changes with every pose
  std::vector<KinCouple> couples;
  std::vector<int> aims;
  KinGroup group;
  std::vector<std::string> warnings;  // problems found while building (dropped loops)

  int linkIndex(std::string_view name) const;
  // A loop joint's solved value, q[dof] for a degree of freedom, the mimic relation, else 0.
  double jointValue(int entry, std::span<const double> q) const {
    const KinJoint& e = J[entry];
    if (e.dof >= 0) return q[e.dof];
    if (e.loop.lp >= 0 && loops) return loops->value(entry);
    if (e.mimic.dof >= 0) return q[e.mimic.dof] * e.mimic.mul + e.mimic.off;
    return 0;
  }

  // Closes the loops, poses the tree, then solves the aim joints unless raw.
  void fk(std::span<const double> q, Fk& out, bool raw = false) const;
  Fk fk(std::span<const double> q, bool raw = false) const;
  // The plain tree pass with the loops' current values.
  void fkTree(std::span<const double> q, Fk& out) const;
  // The world matrix of a link; throws Error for a link that has none.
  M4 linkMat(const Fk& fk, std::string_view name) const;

  const KinGroup& setGroup(const std::string& base, const std::string& tip);
  M4 tcpMat(const Fk& fk, const M4& tool) const { return fk.L[group.tipIdx] * tool; }

  // Uses given as the forward kinematics when it is not null (copied into out.fk).
  void jacobian(std::span<const double> q, const M4& tool, Jacobian& out, const Fk* given = nullptr) const;
  Jacobian jacobian(std::span<const double> q, const M4& tool, const Fk* given = nullptr) const;

  // [lo, hi] of degree of freedom d; with q, also its linked limits.
  std::pair<double, double> limits(int d) const;
  std::pair<double, double> limits(int d, std::span<const double> q) const;
  std::span<double> clampQ(std::span<double> q) const;
  std::optional<std::string> coupleWhy(std::span<const double> q,
                                       const std::function<std::string(double)>& unit = degreeUnit) const;

  static PoseErr poseError(const M4& Tt, const M4& T);
  // Damped least-squares step for J (rows × n) and error e, written to dq (n values).
  void dls(std::span<const double> Jm, int rows, int n, std::span<const double> e, double lambda,
           std::span<double> dq) const;
  std::vector<double> dls(std::span<const double> Jm, int rows, int n, std::span<const double> e,
                          double lambda) const;

  IkResult ik(const M4& target, std::span<const double> seed, const M4& tool, const IkOptions& options = {}) const;
  IkResult ikGlobal(const M4& target, std::span<const double> seed, const M4& tool,
                    const IkOptions& options = {}) const;
  // Restart seeds come from this source: seeded from std::random_device unless seedRandom is called.
  void seedRandom(uint64_t seed) const { rng_.seed(seed); }
  void unwrap(IkResult& result, std::span<const double> seed) const;

  // Singular values of the 6 × n Jacobian, largest first.
  static std::vector<double> svd(std::span<const double> Jm, int n);
  std::vector<double> rr(std::span<const double> q, const M4& tool, std::span<const double> twist,
                         double lambda = 0.01) const;

private:
  struct Scratch {
    Fk fk, trial;
    Jacobian jac;
    std::vector<double> a, ad, b, y, inv, work, e, dq, q2, best;
  };
  std::pair<double, double> jointLimits(int d) const;
  void poseEntries(std::span<const double> q, Fk& out, const std::vector<int>* only) const;
  // What ik needs of a pose: the tool frame and the chain's joint frames. Without loops and aim
  // joints, which can move any link, only the root-to-tip path is posed.
  void fkForIk(std::span<const double> q, Fk& out) const;
  void fillJacobian(const Fk& f, const M4& T, std::vector<double>& out) const;
  void solveAims(Fk& out) const;
  void normalSystem(std::span<const double> Jm, int rows, int cols, std::span<const double> e) const;
  void dampedStep(std::span<const double> Jm, int rows, int cols, double lambda, std::span<double> dq) const;
  // A group joint that sits at a limit (its own or a linked one) and that the damped step would push
  // further out is held for this iteration: its Jacobian column is zeroed, so the other joints get a
  // step that does not count on it. Clamping such a step afterwards leaves the others with a move
  // computed for a joint that could not move, which stalls the solver at limits. True when any is held.
  bool holdAtLimits(std::span<const double> q, int rows, int m, double lambda) const;
  // Levenberg–Marquardt iterations on res.q at rotation weight w, from its pose error pe (updated)
  // and its forward kinematics in the scratch, until the tolerances are met (true), no try
  // improves, or the iteration limit is reached.
  bool descend(const M4& target, const M4& tool, const IkOptions& o, double w, IkResult& res, PoseErr& pe) const;

  int rootIdx_ = -1;
  std::vector<std::pair<double, double>> ownLimits_;  // limits(d), fixed for the life of this Kin
  mutable Scratch scratch_;
  mutable std::vector<double> trig_;  // sin, cos of each joint entry during a tree pass
  mutable std::mt19937_64 rng_;
};

// Parts of the joint names of hands, matched anywhere in any case: such joints never make an arm
// longer, and what lies below them is no candidate for the tip.
inline constexpr std::array<std::string_view, 7> GRIPPERISH{"finger", "gripper", "knuckle", "jaw",
                                                            "hand",   "claw",    "suction"};
bool gripperish(std::string_view jointName);

struct AutoGroup {
  std::string base, tip;
};
// The planning group of a robot without a stored one: the longest arm chain not below a hand,
// ending at the link named most like a tool flange.
AutoGroup autoGroup(const RobotModel& model, const Kin& kin);

// Eigenvalues of the symmetric n × n matrix A (row-major), unsorted.
std::vector<double> jacobiEig(std::span<const double> A, int n);

}  // namespace vantor
