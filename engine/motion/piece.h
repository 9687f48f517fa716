#pragma once
// The pieces a chain of moves is made of: a stretch u0 … u1 of one segment, or a fly-by corner
// joining two segments. Time inside a piece is counted in full-speed seconds: a piece of duration tau
// takes tau seconds at the normalised speed n = 1, the programmed full speed.
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/mat4.h"
#include "engine/motion/corner_curve.h"
#include "engine/motion/segment.h"

namespace vantor {

// A quadratic Bézier corner, in space (P0, P1, P2 positions, orientations slerped from R0 to R2) or
// in joint space (P0, P1, P2 joint vectors), run along its arc length with the speed changing evenly
// from V0 at its entry to V1 at its exit. A table of N entries, evenly spaced in the curve's
// parameter, holds the arc length and full-speed time at each entry's end, and the speed cap inside
// each entry from its own curvature, so that a tight apex slows only the stretch where it lies.
struct Corner {
  static constexpr int N = 32;  // table entries

  SegPtr A, B;
  bool joint = false;
  std::vector<double> P0, P1, P2;  // 3 values in space, one per degree of freedom in joint space
  M4 R0, R2;
  CornerCurve curve;
  std::array<double, N + 1> cum{};  // arc length at t = k / N
  std::array<double, N + 1> xs{};   // full-speed time at t = k / N
  // Highest normalised speed inside entry k at a speed override of 1 (infinite where nothing caps
  // it); a lower override slows the TCP itself, so the same sideways acceleration allows more.
  std::array<double, N> cap{};
  double slowest = 0;  // the lowest of them
  double L = 0;           // total length (m, or rad in joint space)
  double V0 = 0, dV = 0;  // full-speed entry speed and its change over the corner
  double tau = 0;
  bool constant = false;  // the speed is the same at both ends

  // The Bézier point at t, written to out (P0.size() values).
  void point(double t, std::span<double> out) const;
  // Arc length after full-speed time x, and the full-speed time at arc length s.
  double sAt(double x) const;
  double xAt(double s) const;
  // The curve parameter after full-speed time x.
  double tAt(double x) const;
};

struct Piece {
  enum class Type { seg, corner };
  Type type = Type::seg;
  double tau = 0;    // duration at full speed, s
  double alpha = 1;  // normalised acceleration, 1/s
  std::optional<double> nIn;  // normalised speed at which it must be entered

  SegPtr seg;  // segment pieces: the segment and the stretch of u it runs
  double u0 = 0, u1 = 1;
  std::shared_ptr<const Corner> corner;

  // The segment this piece leads into: its own, or a corner's segment B.
  Segment& target() const { return type == Type::corner ? *corner->B : *seg; }
  // Geometry is joint values (true) or a world TCP matrix.
  bool joint() const { return type == Type::corner ? corner->joint : seg->joint; }
  // A circular segment piece (its failures speak of the arc).
  bool arc() const { return type == Type::seg && seg->path == SegPath::arc; }
  // Geometry at fraction f of the full-speed time: joint values into q (joint pieces) or M.
  void at(double f, std::span<double> q, M4& M) const;
  // Recomputes tau after u0 or u1 changed.
  void retime();
  // The highest normalised speed at full-speed time x inside the piece, at speed override ov, from
  // which every cap further on in it can still be met by braking at alpha.
  double limitFrom(double x, double ov) const;
  // The highest speed up to n at which a step of dtv full-speed seconds from x runs through no
  // stretch of the piece capped lower, at speed override ov.
  double stepLimit(double x, double n, double dtv, double ov) const;
};

// A piece running u0 … u1 of seg; nIn is the speed it must be entered at (0: from a stop).
Piece segPiece(SegPtr seg, double u0, double u1, std::optional<double> nIn);

}  // namespace vantor
