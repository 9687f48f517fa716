// Dynamics of the planning group: Dyn against orocos-KDL on the same arms and configurations.
//   Dyn_rnea / Dyn_massMatrix           the calls the controller makes per substep, segments given
//   Dyn_segments_rnea / …_massMatrix    with the lumping of the links at the pose (fk given)
//   Dyn_fk_segments_rnea / …_massMatrix from the joint vector, like KDL
//   KDL_RNE (ChainIdSolver_RNE::CartToJnt), KDL_JntToMass (ChainDynParam::JntToMass): from the joint vector
// Arms: UR5e (URDF made from ur_description's published parameters) and Panda (panda.urdf,
// panda_link0 → panda_hand_tcp, fingers lumped on the hand for KDL).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/description/urdf.h"
#include "engine/kin/dynamics.h"
#include "engine/kin/kinematics.h"
#include "tests/support/ur5e_dyn_urdf.h"

#if defined(VANTOR_HAVE_KDL) && defined(VANTOR_HAVE_URDFDOM)
#include <kdl/chaindynparam.hpp>
#include <kdl/chainidsolver_recursive_newton_euler.hpp>

#include "tests/support/kdl_dyn_chain.h"
// One macro stands for both conditions, since the KDL chain is built from URDF text and needs the
// parser as well as KDL. The KDL fields, samples and benchmarks below test it.
#define VANTOR_DYN_KDL 1
#endif

namespace {

using namespace vantor;

// Each benchmark steps through these samples with (c + 1) % kConfigs, so c runs 0 to 255 and then
// starts again at 0. The time reported is thus an average over many poses, not the cost of one.
constexpr int kConfigs = 256;

// One arm with its inputs worked out in advance. Index c means the same configuration in every
// vector here, KDL's included. The Dyn is built from *kin, and being declared after it, is
// destroyed before it.
struct DynArm {
  std::string text;
  std::unique_ptr<Kin> kin;
  std::unique_ptr<Dyn> dyn;
  std::vector<std::vector<double>> q, qd, qdd;  // q: full joint vectors; qd, qdd: per segment
  std::vector<Segments> sg;
  std::vector<Fk> fk;
#ifdef VANTOR_DYN_KDL
  test::KdlDynChain kdl;
  std::vector<KDL::JntArray> kq, kqd, kqdd;
#endif
};

// Gives the URDF text, or nullopt when the fixture is absent. Any name other than UR5e selects the
// Panda.
std::optional<std::string> armText(const std::string& name) {
  auto robots = std::filesystem::path(VANTOR_FIXTURES_DIR) / "robots";
  if (name == "UR5e") return test::ur5eDynUrdf(robots / "ur_description");
  auto file = robots / "panda_description/urdf/panda.urdf";
  if (!std::filesystem::exists(file)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Built once per arm; nullptr when its fixture is absent.
DynArm* arm(const std::string& name) {
  static std::map<std::string, std::unique_ptr<DynArm>> arms;
  if (auto it = arms.find(name); it != arms.end()) return it->second.get();
  // The empty slot is entered before the fixture is looked up. An absent fixture therefore stays
  // in the map as null, and later calls return that null without going to the disk again.
  auto& slot = arms[name];
  auto text = armText(name);
  if (!text) return nullptr;
  slot = std::make_unique<DynArm>();
  DynArm& a = *slot;
  a.text = *text;
  const bool ur = name == "UR5e";
  const std::string base = ur ? "base_link" : "panda_link0", tip = ur ? "tool0" : "panda_hand_tcp";
  a.kin = std::make_unique<Kin>(URDF::parse(a.text));
  // The group is set before the Dyn is built, because the Dyn's size and its dofs, used for all
  // the samples below, belong to the base-to-tip group.
  a.kin->setGroup(base, tip);
  a.dyn = std::make_unique<Dyn>(*a.kin);
  a.dyn->armature = 0;
  const size_t m = a.dyn->size();

  // The generator is seeded afresh for each arm, so an arm's samples depend neither on which arm
  // was built first nor on a benchmark filter.
  std::mt19937 rng(42);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> home(a.kin->n, 0.0);
  // Every joint starts at the middle of its limits. Joints outside the group, such as the Panda's
  // fingers, keep this value in all configurations.
  for (int d = 0; d < a.kin->n; ++d) {
    auto [lo, hi] = a.kin->limits(d);
    home[d] = 0.5 * (lo + hi);
  }
  for (int c = 0; c < kConfigs; ++c) {
    auto q = home;
    std::vector<double> qd(m), qdd(m);
    for (size_t i = 0; i < m; ++i) {
      auto [lo, hi] = a.kin->limits(a.dyn->dofs[i]);
      // Maps u from [-1, 1) onto the joint's limits: with limits -2 and 4, u = 0.5 gives -2 + 6 *
      // 0.5 * 1.5 = 2.5. The position goes in at the joint's own index, while qd and qdd are
      // filled by segment index i.
      q[a.dyn->dofs[i]] = lo + (hi - lo) * 0.5 * (u(rng) + 1);
      qd[i] = 2 * u(rng);
      qdd[i] = 5 * u(rng);
    }
    // Stored here so that Dyn_rnea and Dyn_massMatrix can leave both steps out of their timing.
    // The segments must come from the fk of the same q.
    a.fk.push_back(a.kin->fk(q));
    a.sg.push_back(a.dyn->segments(a.fk.back(), M4::identity()));
    a.q.push_back(q);
    a.qd.push_back(qd);
    a.qdd.push_back(qdd);
  }
#ifdef VANTOR_DYN_KDL
  // A KDL chain has no branches, so the joints beside it are handed over by name with the value
  // they hold in every sample. The map also lists the group's own joints.
  std::map<std::string, double> side;
  for (int d = 0; d < a.kin->n; ++d) side[a.kin->dofs[d].name] = home[d];
  a.kdl = test::kdlDynChain(a.text, base, tip, side);
  for (int c = 0; c < kConfigs; ++c) {
    KDL::JntArray q(m), qd(m), qdd(m);
    for (size_t i = 0; i < m; ++i) {
      // KDL's arrays have one entry per chain joint, so q is picked out through dofs. The
      // velocities and accelerations are already in that order and are copied straight across.
      q(i) = a.q[c][a.dyn->dofs[i]];
      qd(i) = a.qd[c][i];
      qdd(i) = a.qdd[c][i];
    }
    a.kq.push_back(q);
    a.kqd.push_back(qd);
    a.kqdd.push_back(qdd);
  }
#endif
  return &a;
}

// SkipWithError only marks the benchmark and does not leave the function, so each caller has to
// return on null before it touches the arm.
DynArm* armOrSkip(benchmark::State& state, const char* name) {
  DynArm* a = arm(name);
  if (!a) state.SkipWithError("robot fixture absent");
  return a;
}

// The arm's name is a template argument, so one body can be registered once per arm. The torque
// buffer is allocated before the loop to keep the allocation out of the timing.
template <const char* Name>
void Dyn_rnea(benchmark::State& state) {
  DynArm* a = armOrSkip(state, Name);
  if (!a) return;
  std::vector<double> tau(a->dyn->size());
  int c = 0;
  for (auto _ : state) {
    a->dyn->rnea(a->sg[c], a->qd[c], a->qdd[c], true, tau);
    benchmark::DoNotOptimize(tau.data());
    c = (c + 1) % kConfigs;
  }
}

// Its time less that of Dyn_rnea is roughly what the lumping costs. The Segments object is kept
// between iterations, so its storage can be reused.
template <const char* Name>
void Dyn_segments_rnea(benchmark::State& state) {
  DynArm* a = armOrSkip(state, Name);
  if (!a) return;
  std::vector<double> tau(a->dyn->size());
  Segments sg;
  int c = 0;
  for (auto _ : state) {
    a->dyn->segments(a->fk[c], M4::identity(), sg);
    a->dyn->rnea(sg, a->qd[c], a->qdd[c], true, tau);
    benchmark::DoNotOptimize(tau.data());
    c = (c + 1) % kConfigs;
  }
}

template <const char* Name>
void Dyn_segments(benchmark::State& state) {
  DynArm* a = armOrSkip(state, Name);
  if (!a) return;
  Segments sg;
  int c = 0;
  for (auto _ : state) {
    a->dyn->segments(a->fk[c], M4::identity(), sg);
    benchmark::DoNotOptimize(sg.S.data());
    c = (c + 1) % kConfigs;
  }
}

template <const char* Name>
void Kin_fk(benchmark::State& state) {
  DynArm* a = armOrSkip(state, Name);
  if (!a) return;
  Fk fk;
  int c = 0;
  for (auto _ : state) {
    a->kin->fk(a->q[c], fk);
    benchmark::DoNotOptimize(fk.L.data());
    c = (c + 1) % kConfigs;
  }
}

// Takes the same input as KDL_RNE, the joint vector with its rates, so these two are the pair to
// compare.
template <const char* Name>
void Dyn_fk_segments_rnea(benchmark::State& state) {
  DynArm* a = armOrSkip(state, Name);
  if (!a) return;
  std::vector<double> tau(a->dyn->size());
  Segments sg;
  Fk fk;
  int c = 0;
  for (auto _ : state) {
    a->kin->fk(a->q[c], fk);
    a->dyn->segments(fk, M4::identity(), sg);
    a->dyn->rnea(sg, a->qd[c], a->qdd[c], true, tau);
    benchmark::DoNotOptimize(tau.data());
    c = (c + 1) % kConfigs;
  }
}

template <const char* Name>
void Dyn_massMatrix(benchmark::State& state) {
  DynArm* a = armOrSkip(state, Name);
  if (!a) return;
  // A flat m by m buffer: 36 numbers for the six joints of the UR5e.
  std::vector<double> M(a->dyn->size() * a->dyn->size());
  int c = 0;
  for (auto _ : state) {
    a->dyn->massMatrix(a->sg[c], M);
    benchmark::DoNotOptimize(M.data());
    c = (c + 1) % kConfigs;
  }
}

template <const char* Name>
void Dyn_fk_segments_massMatrix(benchmark::State& state) {
  DynArm* a = armOrSkip(state, Name);
  if (!a) return;
  std::vector<double> M(a->dyn->size() * a->dyn->size());
  Segments sg;
  Fk fk;
  int c = 0;
  for (auto _ : state) {
    a->kin->fk(a->q[c], fk);
    a->dyn->segments(fk, M4::identity(), sg);
    a->dyn->massMatrix(sg, M);
    benchmark::DoNotOptimize(M.data());
    c = (c + 1) % kConfigs;
  }
}

#ifdef VANTOR_DYN_KDL
template <const char* Name>
void KDL_RNE(benchmark::State& state) {
  DynArm* a = armOrSkip(state, Name);
  if (!a) return;
  KDL::ChainIdSolver_RNE rne(a->kdl.chain, KDL::Vector(0, 0, -9.81));
  KDL::JntArray tau(a->dyn->size());
  // One external wrench per segment, not per joint: fixed segments count too, and CartToJnt
  // reports a size mismatch otherwise. All are zero, so the torques come from motion and gravity
  // alone.
  KDL::Wrenches none(a->kdl.chain.getNrOfSegments(), KDL::Wrench::Zero());
  int c = 0;
  for (auto _ : state) {
    rne.CartToJnt(a->kq[c], a->kqd[c], a->kqdd[c], none, tau);
    benchmark::DoNotOptimize(tau.data.data());
    c = (c + 1) % kConfigs;
  }
}

template <const char* Name>
void KDL_JntToMass(benchmark::State& state) {
  DynArm* a = armOrSkip(state, Name);
  if (!a) return;
  // The constructor asks for gravity, but a mass matrix does not depend on it.
  KDL::ChainDynParam param(a->kdl.chain, KDL::Vector(0, 0, -9.81));
  KDL::JntSpaceInertiaMatrix M(a->dyn->size());
  int c = 0;
  for (auto _ : state) {
    param.JntToMass(a->kq[c], M);
    benchmark::DoNotOptimize(M.data.data());
    c = (c + 1) % kConfigs;
  }
}
#endif

// Named arrays are needed because a string literal cannot be a template argument.
constexpr char kUR5e[] = "UR5e";
constexpr char kPanda[] = "Panda";

// Registers a function for both arms: DYN_BENCH(Kin_fk) gives Kin_fk/UR5e and Kin_fk/Panda. The
// semicolons are inside the macro, so its uses carry none.
#define DYN_BENCH(fn)                                  \
  BENCHMARK_TEMPLATE(fn, kUR5e)->Name(#fn "/UR5e");    \
  BENCHMARK_TEMPLATE(fn, kPanda)->Name(#fn "/Panda");

// Each call from the joint vector sits beside KDL's, which also starts from the joint vector.
DYN_BENCH(Kin_fk)
DYN_BENCH(Dyn_segments)
DYN_BENCH(Dyn_rnea)
DYN_BENCH(Dyn_segments_rnea)
DYN_BENCH(Dyn_fk_segments_rnea)
#ifdef VANTOR_DYN_KDL
DYN_BENCH(KDL_RNE)
#endif
DYN_BENCH(Dyn_massMatrix)
DYN_BENCH(Dyn_fk_segments_massMatrix)
#ifdef VANTOR_DYN_KDL
DYN_BENCH(KDL_JntToMass)
#endif

}  // namespace
