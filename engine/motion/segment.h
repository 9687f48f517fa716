#pragma once
// Motion segments: one move as a geometric path from a start state to a target, parameterised by u
// from 0 to 1, with its full-speed rate of u and the acceleration of u taken from the programmed
// speed. Joint segments interpolate the joints; Cartesian segments (straight lines and circular
// arcs) move the TCP along a world path and solve the end pose before anything moves.
//
// Segments are built for running (the chain of pieces, chain.h), for the program-path preview and for
// the configuration analysis, so building needs only a robot's kinematics, tool and joint limits.
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/mat4.h"
#include "engine/kin/fk.h"
#include "engine/kin/kinematics.h"

namespace vantor {

// Tool reorientation speed that bounds a joint move with a TCP speed: 500 °/s.
inline constexpr double V_ORI = 500 * std::numbers::pi / 180;

inline constexpr double kInfRate = std::numeric_limits<double>::infinity();

// What building a segment needs of a robot: its kinematics, the tool-centre frame on the group's
// tip, and each degree of freedom's velocity and acceleration limit.
struct SegRobot {
  const Kin& kin;
  M4 tool;
  std::span<const double> vmax, amax;
};

// Where a segment starts: the joints, and the TCP there when the caller already knows it.
struct SegStart {
  std::vector<double> q;
  std::optional<M4> M;
};

struct SegOptions {
  std::optional<double> v;      // TCP speed, m/s
  std::optional<double> w;      // TCP rotation speed, rad/s (Cartesian)
  std::optional<double> a;      // TCP acceleration, m/s² (Cartesian)
  std::optional<double> aw;     // TCP angular acceleration, rad/s² (Cartesian)
  std::optional<double> speed;  // fraction of the joints' top speed (joint moves without v)
  std::optional<double> accel;  // fraction of the joints' acceleration limits (joint moves without v)
  std::string label;
  double zone = 0;  // fly-by radius, m; 0: stop point
  std::optional<std::string> track;  // conveyor work object followed
  std::optional<M4> T1rel;           // the target relative to that work object's frame
};

enum class SegPath { joint, line, arc };

struct Segment {
  std::string kind;  // "movej", "movel" or "movec"
  std::string label;
  bool joint = false;
  double zone = 0;
  std::vector<double> q0, q1;
  M4 M0, M1;
  double vs = kInfRate;  // full-speed rate of u, 1/s
  double as = kInfRate;  // acceleration of u at full speed, 1/s²
  double len = 0;        // TCP path length, m (joint segments: start-to-end straight distance)
  double qlen = 0;       // joint segments: joint-space distance from q0 to q1
  std::optional<std::string> track;
  std::optional<M4> T1rel;
  bool started = false;

  SegPath path = SegPath::joint;
  // Arc: centre, in-plane axes, radius and swept angle.
  V3 centre, e1, e2;
  double radius = 0, sweep = 0;

  bool tracked() const { return track.has_value(); }
  // Joint segments: the joints at u, written to out (q0.size() values).
  void q(double u, std::span<double> out) const;
  // Cartesian segments: the world TCP matrix at u.
  M4 M(double u) const;
  // The TCP position at u, either kind.
  V3 tcp(double u) const;

  // Joint segments evaluate the TCP through these; set when the segment is built.
  const Kin* kin = nullptr;
  M4 tool;

  // Conveyor-tracked segments: the frame of the work object followed as it is now, none once it
  // has gone. Set by tracked().
  std::function<std::optional<M4>()> trackFrame;
  // Re-derives a tracked path from the frame as it is at this step. At the first step the start is
  // taken from the reference (a joint segment's start joints, a Cartesian segment's start pose
  // relative to the frame); a joint segment's end is solved again once per simulated instant.
  // While the frame is missing the path stays as it was.
  void trackStep(std::span<const double> refQ, double simTime);

private:
  mutable std::vector<double> qs_;
  mutable Fk fk_;
  bool trackBegun_ = false;
  double solvedAt_ = std::numeric_limits<double>::quiet_NaN();
  M4 W_, T0rel_;
};

using SegPtr = std::shared_ptr<Segment>;

// The segment builders. Cartesian ones return null with err set when the end pose is out of reach
// or the arc's points are collinear.
SegPtr segJ(const SegRobot& robot, const SegStart& start, std::span<const double> qT, const SegOptions& opt);
SegPtr segL(const SegRobot& robot, const SegStart& start, const M4& T1, const SegOptions& opt, std::string& err);
SegPtr segC(const SegRobot& robot, const SegStart& start, const M4& Tvia, const M4& T1, const SegOptions& opt,
            std::string& err);

// The u at which the TCP is at distance z from the segment's end (fromEnd) or its start.
double uAtDist(const Segment& seg, double z, bool fromEnd);

}  // namespace vantor
