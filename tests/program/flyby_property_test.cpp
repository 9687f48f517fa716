// Seeded random programs on the built-in arm, each run with its zones and again with every zone
// fine: turns back onto the way just come, turns that nearly do, chains of short moves, speed
// changes and every zone. Every run finishes or stops with a message, zones are never slower than
// stopping, the TCP never runs faster than the programmed speed times the override, and every stop
// point is reached.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/program/zones.h"
#include "support/exec_support.h"

namespace vantor::test {
namespace {

struct RandomMove {
  V3 d;          // the target's offset from the home TCP, m
  double speed;  // mm/s
  std::string_view zone;
};

struct RandomProgram {
  V3 start;
  std::vector<RandomMove> moves;
  double override;
};

// Targets stay in a box in front of the arm, tool down, where every straight line between them is
// reachable without passing a singularity.
constexpr V3 kBoxLow{-0.02, -0.15, -0.15}, kBoxHigh{0.14, 0.15, 0.04};
bool inBox(const V3& d) {
  return d.x >= kBoxLow.x && d.x <= kBoxHigh.x && d.y >= kBoxLow.y && d.y <= kBoxHigh.y && d.z >= kBoxLow.z &&
         d.z <= kBoxHigh.z;
}

class Generator {
public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  RandomProgram next() {
    RandomProgram p;
    p.override = pick<double>({0.25, 0.5, 1.0});
    p.start = {uniform(kBoxLow.x, kBoxHigh.x), uniform(kBoxLow.y, kBoxHigh.y), uniform(kBoxLow.z, kBoxHigh.z)};
    std::vector<V3> pts = {p.start};
    const int count = 3 + static_cast<int>(uniform(0, 6));
    while (static_cast<int>(pts.size()) <= count) {
      for (const V3& d : step(pts)) {
        double speed = pick<double>({50, 100, 200, 500, 1000});
        p.moves.push_back({d, speed, ZONE_NAMES[static_cast<size_t>(uniform(0, ZONE_NAMES.size() - 1e-9))]});
        pts.push_back(d);
      }
    }
    return p;
  }

private:
  // The next targets: back to the one before, nearly back, a chain of short moves, or anywhere;
  // drawn again until they all lie in the box.
  std::vector<V3> step(const std::vector<V3>& pts) {
    const V3 here = pts.back();
    const V3 in = pts.size() > 1 ? unit(here - pts[pts.size() - 2]) : V3{0, 1, 0};
    for (;;) {
      std::vector<V3> out;
      switch (static_cast<int>(uniform(0, 4))) {
        case 0:
          if (pts.size() > 1) out = {pts[pts.size() - 2]};
          break;
        case 1: out = {here + turned(in * -1, uniform(0.2, 20)) * uniform(0.02, 0.2)}; break;
        case 2: {
          V3 p = here, dir = pts.size() > 1 && uniform(0, 1) < 0.5 ? in : randomDir();
          for (int k = 0, n = 3 + static_cast<int>(uniform(0, 6)); k < n; ++k) {
            dir = turned(dir, uniform(0, 30));
            p = p + dir * uniform(0.005, 0.02);
            out.push_back(p);
          }
          break;
        }
        default: out = {here + randomDir() * uniform(0.02, 0.25)};
      }
      bool ok = !out.empty();
      for (const V3& d : out) ok = ok && inBox(d);
      if (ok) return out;
    }
  }

  static V3 unit(const V3& v) { return v * (1 / V3::len(v)); }
  V3 randomDir() {
    V3 v;
    do v = {uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
    while (V3::len(v) < 0.1 || V3::len(v) > 1);
    return unit(v);
  }
  // dir turned by deg degrees towards a random direction across it.
  V3 turned(const V3& dir, double deg) {
    V3 across = V3::cross(dir, randomDir());
    while (V3::len(across) < 1e-3) across = V3::cross(dir, randomDir());
    const double a = deg * std::numbers::pi / 180;
    return dir * std::cos(a) + unit(across) * std::sin(a);
  }
  double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
  template <class T>
  T pick(std::initializer_list<T> options) {
    return options.begin()[static_cast<size_t>(uniform(0, static_cast<double>(options.size()) - 1e-9))];
  }

  std::mt19937 rng_;
};

struct Outcome {
  bool finished = false;
  std::string stopMsg;
  double cycle = 0;
  double worstSpeed = 0;  // the highest TCP speed against the programmed speed times the override
  double worstStop = 0;   // the farthest a stop point was missed by, m
};

// The program's text: a joint move to the start, then its linear moves to P1, P2 …
std::string textOf(const RandomProgram& p, bool zones) {
  std::string text = "movej S speed=500 fine\n";
  for (size_t k = 0; k < p.moves.size(); ++k)
    text += "movel P" + std::to_string(k + 1) + " speed=" + std::to_string(static_cast<int>(p.moves[k].speed)) + " " +
            std::string(zones ? p.moves[k].zone : "fine") + "\n";
  return text;
}

// Watches a program run frame by frame: how far the TCP is from each stop point where it stops,
// and the fastest the TCP may have gone in each frame (the programmed speed of the piece being run,
// in a corner the faster of its two moves; 0 where nothing is checked: no chain, a new chain, the
// joint move to the start).
class RunWatch {
public:
  RunWatch(const Ctl& ctl, std::map<std::string, double> speedOf) : ctl_(ctl), speedOf_(std::move(speedOf)) {}

  // After each frame, with the TCP at the reference.
  void frame(const V3& tcp) {
    const Chain* c = chainOf(ctl_);
    if (!c) {
      // The chain has ended: on its last point.
      if (chain_) missBy(tcp, last_->M1);
      chain_ = nullptr;
      limits.push_back(0);
      limit_ = 0;
      return;
    }
    const Piece& piece = c->pieces[c->i];
    const PieceId id{piece.type == Piece::Type::corner ? static_cast<const void*>(piece.corner.get()) : piece.seg.get(),
                     piece.u0};
    // A piece entered from a stop within a running chain starts where the move before it ended.
    if (c == chain_ && id != piece_ && piece.nIn == 0.0) missBy(tcp, piece.seg->M0);
    const double limit = limitOf(piece);
    limits.push_back(c == chain_ && limit > 0 && limit_ > 0 ? std::max(limit, limit_) : 0);
    limit_ = limit;
    chain_ = c;
    piece_ = id;
    last_ = c->pieces.back().seg;
  }

  std::vector<double> limits;  // per frame, m/s
  double worstStop = 0;        // m

private:
  using PieceId = std::pair<const void*, double>;

  double limitOf(const Piece& piece) const {
    auto v = [&](const Segment& s) { return s.joint ? 0.0 : speedOf_.at(s.label); };
    return piece.type == Piece::Type::corner ? std::max(v(*piece.corner->A), v(*piece.corner->B)) : v(*piece.seg);
  }
  void missBy(const V3& tcp, const M4& target) {
    worstStop = std::max(worstStop, V3::dist(tcp, M4::getTranslation(target)));
  }

  const Ctl& ctl_;
  std::map<std::string, double> speedOf_;  // m/s by target
  const Chain* chain_ = nullptr;
  PieceId piece_;
  SegPtr last_;
  double limit_ = 0;
};

class FlyByProperty : public ExecFixture {
protected:
  Outcome run(const RandomProgram& p, bool zones, double maxT) {
    attachAtHome(e, *rb);
    e.ctl.override = p.override;
    e.program.targets.clear();
    std::map<std::string, double> speedOf;
    addTarget("S", p.start);
    for (size_t k = 0; k < p.moves.size(); ++k) {
      const std::string name = "P" + std::to_string(k + 1);
      addTarget(name, p.moves[k].d);
      speedOf[name] = p.moves[k].speed / 1000;
    }
    RunWatch watch(e.ctl, std::move(speedOf));
    each = [&] { watch.frame(tcp()); };
    t = 0;
    path.clear();
    start(textOf(p, zones));
    runToEnd(maxT);
    each = nullptr;

    Outcome out;
    out.finished = e.exec.state == RunState::stopped && e.log.items().back().msg == "Program finished";
    if (e.ctl.fault) out.stopMsg = e.ctl.fault->msg;
    out.cycle = t;
    out.worstStop = watch.worstStop;
    // Speeds over three frames: a frame's TCP is only as exact as the path's IK tolerance, which is
    // a per cent of the slowest moves' travel in one frame.
    constexpr size_t span = 3;
    for (size_t k = span; k < path.size(); ++k) {
      const auto first = watch.limits.begin() + static_cast<std::ptrdiff_t>(k + 1 - span);
      const auto last = watch.limits.begin() + static_cast<std::ptrdiff_t>(k + 1);
      if (std::find(first, last, 0.0) != last) continue;
      const double limit = *std::max_element(first, last) * p.override;
      out.worstSpeed = std::max(out.worstSpeed, V3::dist(path[k], path[k - span]) / (span * dt * limit));
    }
    return out;
  }
};

TEST_F(FlyByProperty, RandomProgramsFinishAndTheirZonesNeverLoseToStopPoints) {
  Generator gen(20240611);
  int finished = 0;
  const int programs = 100;
  for (int n = 0; n < programs; ++n) {
    const RandomProgram p = gen.next();
    SCOPED_TRACE(testing::Message() << "program " << n << " at override " << p.override << ":\n" << textOf(p, true));
    const Outcome fine = run(p, false, 120);
    const Outcome zoned = run(p, true, 2 * fine.cycle + 5);
    for (const Outcome* o : {&fine, &zoned}) {
      // Finished, or stopped with a message: never still running.
      EXPECT_TRUE(o->finished || !o->stopMsg.empty()) << "cycle " << o->cycle;
      EXPECT_LT(o->worstSpeed, 1.01);
      EXPECT_LT(o->worstStop, 5e-4);
    }
    if (fine.finished && zoned.finished) {
      ++finished;
      // Cycles are counted in whole frames, and a move's last braking step may land a hair short of
      // its end in one run and on it in the other (their moves start from points a few
      // micrometres apart): one frame either way is the same time.
      EXPECT_LE(zoned.cycle, fine.cycle + dt + 1e-9);
    }
  }
  // The property holds on programs that really run.
  EXPECT_GE(finished, programs * 3 / 4);
}

}  // namespace
}  // namespace vantor::test
