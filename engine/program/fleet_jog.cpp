// The multi-robot jog: while the active robot is jogged, every other loaded robot that is shown
// keeps its TCP where it was relative to the active TCP when following started. Each frame solves
// from the pose recorded at the start, so errors do not add up from frame to frame.
#include <algorithm>

#include "engine/program/fleet.h"
#include "engine/program/program_context.h"
#include "engine/robot/robot_instance.h"

namespace vantor {

namespace {

constexpr int kFollowIterations = 60;

size_t loadedRobots(const RobotLibrary& library) {
  return static_cast<size_t>(
      std::count_if(library.entries.begin(), library.entries.end(), [](const LibraryEntry& en) { return en.rb != nullptr; }));
}

}  // namespace

bool Fleet::multiJogAvailable() const { return loadedRobots(e_.library) >= 2; }

void Fleet::setMultiJog(bool on) {
  if (on && !multiJogAvailable()) return;
  multiJog = on;
  follow_.reset();
  e_.toast.show(on ? "Multi robot jog on: the other robots follow the jogged TCP" : "Multi robot jog off");
}

void Fleet::jogFollow() {
  const RobotInstance* active = e_.library.active();
  const bool programRuns = e_.exec.state == RunState::running;
  if (!multiJog || !active || !multiJogAvailable() || programRuns) {
    follow_.reset();
    return;
  }
  if (!follow_ || follow_->active != active) {
    follow_ = Follow{active, M4::invert(active->tcp()), {}};
    for (LibraryEntry& en : e_.library.entries)
      if (en.rb && en.rb.get() != active && !en.hidden) follow_->robots.push_back({en.key, en.rb.get(), en.rb->tcp()});
    return;
  }
  const M4 D = active->tcp() * follow_->inv;
  IkOptions opt;
  opt.maxIter = kFollowIterations;
  for (const Follower& f : follow_->robots) {
    const LibraryEntry* en = e_.library.entry(f.key);
    if (!en || en->rb.get() != f.rb) continue;
    RobotInstance& rb = *f.rb;
    IkResult r = rb.kin->ik(D * f.T0, rb.q, rb.toolMat(), opt);
    if (!r.ok || r.q.size() != rb.q.size()) continue;
    rb.q = r.q;
    // An executor left over from a program would put the robot back at its reference.
    if (RobotExecutor* x = find(f.key); x && x->rb == &rb) x->ref.q = r.q;
  }
}

}  // namespace vantor
