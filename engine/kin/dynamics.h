#pragma once
// Rigid-body dynamics of one robot's planning group. The links are lumped, at the current forward
// kinematics, into one rigid segment per moving joint of the chain (side branches such as fingers ride
// on the segment above them); joint efforts come from a world-frame recursive Newton–Euler pass and
// the joint-space mass matrix from the composite inertia of the outer segments.
//
// Everything is in the world frame, so one segments result serves several rnea and massMatrix calls
// at the same pose. The per-call work allocates nothing once the buffers have their size: rnea and
// massMatrix use scratch storage held by the object, which makes a Dyn single-threaded (one per robot,
// on the engine thread).
#include <array>
#include <span>
#include <string>
#include <vector>

#include "engine/core/mat4.h"
#include "engine/core/vec3.h"
#include "engine/kin/kinematics.h"

namespace vantor {

// Row-major 3×3 (inertia tensors).
using M3 = std::array<double, 9>;

// One lumped segment: total mass, world centre of mass, world inertia about that centre.
struct SegmentInertia {
  double m = 0;
  V3 c;
  M3 I{};
};

// A segments result, indexed by segment (position in Dyn::chainMov).
struct Segments {
  std::vector<SegmentInertia> S;
  std::vector<V3> ax;      // the joint's world axis (unit)
  std::vector<V3> pts;     // world origin of the joint's child link
  std::vector<bool> typ;   // true for a prismatic joint
};

// Tool and payload lumped into one point mass; cog in the tool-centre frame.
struct Payload {
  double mass = 0;  // kg
  V3 cog;           // m
};

class Dyn {
public:
  // Defaults, then build().
  explicit Dyn(const Kin& kin);

  const Kin& kin;
  V3 gravity{0, 0, -9.81};  // world, m/s²
  Payload payload;
  double armature = 0.02;   // added to every diagonal entry of the mass matrix; a negative value counts as 0

  std::vector<int> chainMov;   // joint-entry indices of the moving chain joints that are degrees of freedom
  std::vector<int> dofs;       // their degree-of-freedom indices; dynamics vectors follow this order
  std::vector<int> linkSeg;    // per link index: its segment, or −1 above the first moving chain joint
  std::vector<std::string> missingInertia;  // links with a segment whose model has no positive mass

  // Recomputes the segment table and the cached link inertias from the kinematics' model and group.
  // Called again after inertia was estimated or edited.
  void build();

  size_t size() const { return chainMov.size(); }

  // Segments at a forward-kinematics result and a tool matrix. The form with out reuses its storage.
  void segments(const Fk& fk, const M4& tool, Segments& out) const;
  Segments segments(const Fk& fk, const M4& tool) const;

  // Joint efforts (N·m or N), one per segment, for velocities qd and accelerations qdd (one per
  // segment); gravity true includes the weight. tau holds size() values. Vectors of another length,
  // or segments of another group, throw vantor::Error.
  void rnea(const Segments& sg, std::span<const double> qd, std::span<const double> qdd, bool gravity,
            std::span<double> tau) const;
  std::vector<double> rnea(const Segments& sg, std::span<const double> qd, std::span<const double> qdd,
                           bool gravity) const;

  // Flat row-major m×m joint-space mass matrix (m = size()), armature on the diagonal. Equal to the
  // columns of rnea at zero velocity, unit acceleration of one joint and no gravity, computed from
  // the composite inertias in O(m²). out holds m·m values.
  void massMatrix(const Segments& sg, std::span<double> out) const;
  std::vector<double> massMatrix(const Segments& sg) const;
  // Only the diagonal of massMatrix (each joint's own effective inertia), in O(m): out holds m values.
  void massDiagonal(const Segments& sg, std::span<double> out) const;

private:
  // A link's inertial, cached in its link frame by build().
  struct Part {
    int link = -1;
    int seg = -1;
    double m = 0;
    V3 com;   // centre of mass in the link frame
    M3 I{};   // inertia about the centre, axes of the link frame
  };

  void checkSize(const Segments& sg) const;
  // For each segment j, into force_[j] and moment_[j]: what a unit acceleration of joint j asks of
  // the composite body of segments j … m−1 (moment about the joint point).
  void compositeForces(const Segments& sg) const;

  std::vector<Part> parts_;
  // Scratch for the per-call passes, sized by build().
  mutable std::vector<V3> force_, moment_;
  mutable std::vector<SegmentInertia> composite_;
};

// Row-major 3×3 times a vector.
V3 m3v(const M3& I, const V3& v);
// R·I·Rᵀ for the rotation R of T and a row-major inertia I.
M3 rotInertia(const M4& T, const M3& I);

}  // namespace vantor
