#pragma once
// The path planner: turns moves into motion of a drive's joint reference. A move is a segment
// (segment.h); segments run as a chain of pieces (piece.h), fly-by moves joined by corners
// (corner.h). One speed controller drives the whole chain, looking ahead to every place where it
// must be slower (a stop point, the end, a corner too tight for full speed) and braking just in time,
// so that fly-by points are passed at speed.
//
// Every operation acts on one RobotDrive that has a robot: the active controller, or the drive of
// another robot of the station, which shares the controller's operating state, speed override and
// simulated time.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/mat4.h"
#include "engine/kin/kinematics.h"
#include "engine/motion/controller.h"
#include "engine/motion/corner.h"
#include "engine/motion/piece.h"
#include "engine/motion/segment.h"

namespace vantor {

// Limits of the chain's look-ahead, in pieces beyond the current one.
inline constexpr int LOOK_AHEAD = 11;

// A chain of pieces: the drive's motion while moves run. Its kind and label are those of the
// segment being run.
class Chain : public Motion {
public:
  Chain(RobotDrive& drive, Piece first);

  bool update(double dt) override;
  std::string trackedWobj() const override;

  std::vector<Piece> pieces;  // the current piece, a few finished ones, and those ahead
  size_t i = 0;   // the current piece
  double x = 0;   // full-speed time already run inside it
  double n = 0;   // normalised speed

private:
  // Highest speed allowed now at speed override ov for a step of dtv full-speed seconds, so that
  // every slower place ahead can still be reached in time.
  double allowance(double ov, double dtv) const;
  // Moves on through pieces that x has run past; true when the chain is complete.
  bool advance();
  // The reference at the geometry now; false after a protective stop.
  bool follow(double dt);

  RobotDrive& d_;
  std::vector<double> q_, qd_;
  M4 M_;
  IkOptions ik_;
};

// The drive's robot as segment builders need it (kinematics, tool, joint limits).
class DriveRobot {
public:
  explicit DriveRobot(const RobotDrive& d);
  SegRobot robot() const;

private:
  const RobotDrive& d_;
  std::vector<double> vmax_, amax_;
};

// The state at the drive's reference now.
SegStart here(const RobotDrive& d);
// Where the running chain ends (its last piece's segment's end), else here(): the start of a move
// queued behind it.
SegStart planEnd(const RobotDrive& d);
// The chain the drive runs, or null.
Chain* chainOf(const RobotDrive& d);

// Segment builders for the drive's robot; a null result leaves its reason in d.segErr.
SegPtr segJ(RobotDrive& d, const SegStart& start, std::span<const double> qT, const SegOptions& opt);
SegPtr segL(RobotDrive& d, const SegStart& start, const M4& T1, const SegOptions& opt);
SegPtr segC(RobotDrive& d, const SegStart& start, const M4& Tvia, const M4& T1, const SegOptions& opt);
// Makes seg follow a moving conveyor work object when opt.track is given and conveyor tracking
// exists; else returns seg unchanged.
SegPtr tracked(RobotDrive& d, SegPtr seg, const SegOptions& opt);

// Starts seg now, replacing any motion; false (with a warning) when the drive may not move or seg
// is null.
bool runSeg(RobotDrive& d, SegPtr seg);
// Appends seg behind the running chain, through a corner when the chain's last move has a zone and
// the TCP has not entered it yet; false when there is no seg, no chain, or a tracked move on
// either side.
bool queueSeg(RobotDrive& d, SegPtr seg);
// Whether the chain has entered seg or the corner into it.
inline bool segStarted(const Segment& seg) { return seg.started; }

bool moveJ(RobotDrive& d, std::span<const double> qT, const SegOptions& opt);
bool moveL(RobotDrive& d, const M4& T1, const SegOptions& opt);
bool moveC(RobotDrive& d, const M4& Tvia, const M4& T1, const SegOptions& opt);

}  // namespace vantor
