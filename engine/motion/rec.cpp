/*
 * Samples the active robot's joint state into a ring through the main loop's record hook, which
 * the constructor installs and the destructor removes. head_ marks the oldest sample and size_ how
 * many are held; a clear resets these but leaves the slots allocated for reuse. Joint names and
 * plotted joints are captured apart from the samples.
 */
#include "engine/motion/rec.h"

#include <algorithm>

#include "engine/core/bus_events.h"
#include "engine/motion/motion_context.h"

namespace vantor {

namespace {

constexpr std::size_t maxSeries = 8;

// The result has n values whatever the source holds: with n = 6 and four values, the last two
// become 0.
void copyInto(std::vector<double>& to, const std::vector<double>& from, std::size_t n) {
  to.assign(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(std::min(n, from.size())));
  to.resize(n, 0.0);
}

}  // namespace

std::vector<int> seriesJoints(const RobotInstance& rb) {
  std::vector<int> out;
  const std::vector<int>& group = rb.groupDofs();
  for (int d : group)
    if (out.size() < maxSeries) out.push_back(d);
  // The remaining joints follow in index order: a group {2, 3} of five joints gives 2, 3, 0, 1, 4.
  for (int d = 0; d < rb.kin->n && out.size() < maxSeries; ++d)
    if (std::find(group.begin(), group.end(), d) == group.end()) out.push_back(d);
  return out;
}

Rec::Rec(MotionContext& e) : e_(e) {
  e.steps.record = [this](double t) { push(t); };
  onLoaded_ = ScopedSubscription(e.bus.on(ev::robotLoaded, [this](const BusArgs&) { clear(); }));
}

Rec::~Rec() { e_.steps.record = nullptr; }

void Rec::push(double t) {
  const RobotInstance* rb = e_.ctl.rb;
  if (!rb || paused) return;
  if (rb != from_) clear();
  const std::size_t n = static_cast<std::size_t>(rb->kin->n);
  if (size_ == 0) capture(*rb);
  RecSample* slot;
  if (max && size_ >= max) {
    // Full: the oldest slot takes the new sample, its vectors keep their storage.
    slot = &ring_[head_];
    head_ = (head_ + 1) % ring_.size();
  } else {
    // Slots left over from before a clear are filled first: with five slots, head_ 0 and three
    // samples, the new one goes into slot 3, and the ring grows only when all five are in use.
    if (size_ == ring_.size()) {
      // Growing (before the cap, or without one): unroll so the ring stays oldest first from 0.
      std::rotate(ring_.begin(), ring_.begin() + static_cast<std::ptrdiff_t>(head_), ring_.end());
      head_ = 0;
      ring_.emplace_back();
    }
    slot = &ring_[(head_ + size_) % ring_.size()];
    ++size_;
  }
  slot->t = t;
  copyInto(slot->q, rb->q, n);
  copyInto(slot->qd, rb->qd, n);
  copyInto(slot->qdd, rb->qdd, n);
  copyInto(slot->tau, rb->tau, n);
  copyInto(slot->ref, e_.ctl.ref.q, n);
  slot->tcp = M4::getTranslation(rb->tcp());
  ++version_;
}

void Rec::capture(const RobotInstance& rb) {
  from_ = &rb;
  joints_ = {};
  for (const KinDof& d : rb.kin->dofs) {
    joints_.names.push_back(d.name);
    joints_.prismatic.push_back(d.prismatic);
  }
  joints_.series = seriesJoints(rb);
}

void Rec::toggle() {
  if (size_ == 0 && e_.ctl.rb) capture(*e_.ctl.rb);
  started = true;
  paused = !paused;
  ++version_;
}

void Rec::clear() {
  size_ = 0;
  head_ = 0;
  from_ = nullptr;
  joints_ = {};
  if (e_.ctl.rb) capture(*e_.ctl.rb);
  ++version_;
}

std::string Rec::buttonLabel() const {
  if (!started) return "Start";
  return paused ? "Resume" : "Pause";
}

}  // namespace vantor
