#pragma once
// The fastest way through a run of stretches for the chain's speed controller: the normalised speed
// n may change at each stretch's alpha (dn/dt ≤ alpha, so n² changes by at most 2·alpha per
// full-speed second), never exceeds the stretch's cap, and falls to 0 after a stretch that ends in a
// stop. Used to tell whether a fly-by corner is faster than stopping at its point.
#include <span>

namespace vantor {

struct Stretch {
  double tau;    // full-speed duration, s
  double cap;    // highest normalised speed inside it
  double alpha;  // normalised acceleration, 1/s
  bool stop = false;  // the speed is 0 at its end
};

// How the run is entered and left: the speed the chain comes with (nIn) and may leave with (nOut),
// and the acceleration before and after it. Where the run is slower at either end, the braking
// before it or the speeding up after it counts as time lost.
struct RunEnds {
  double nIn = 0, alphaIn = 1;
  double nOut = 0, alphaOut = 1;
};

// The time the run takes at best, including the time lost at its ends; infinite when a cap of 0
// holds the chain inside it.
double fastestTime(std::span<const Stretch> run, const RunEnds& ends);

}  // namespace vantor
