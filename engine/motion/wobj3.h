#pragma once
// The three-point work object: a new work object, or one redefined, from its origin, a point on its
// X axis and a point in its XY plane (frame_from3.h). Points are picked in the view one after
// another (each click moves picking on to the next empty point), taken from the active robot's TCP
// or typed; apply creates or redefines the work object, attached to an object or fixed, and makes
// it the one teaching uses. The same points can instead set the TCP of the active robot's imported
// tool (origin at the TCP, Z normal to their plane). Every change emits "wobj3".
#include <array>
#include <optional>
#include <string>

#include "engine/core/vec3.h"
#include "engine/motion/frame_from3.h"

namespace vantor {

struct MotionContext;

class Wobj3 {
public:
  static constexpr std::array<const char*, 3> POINTS{"Origin", "Point on X axis", "Point in XY plane"};

  explicit Wobj3(MotionContext& e) : e_(e) {}

  // Opens the tool for target (a work object to redefine) or for a new one: clears the points, takes
  // target's attachment (the selected object for a new one) and starts picking the origin.
  void start(std::optional<std::string> target);
  // Opens the tool for the TCP of the active robot's imported tool; false (with a warning) without one.
  bool startTcp();
  // Closes the tool without changing any work object.
  void cancel();
  bool open() const { return open_; }
  // The work object being redefined; none for a new one.
  const std::optional<std::string>& target() const { return target_; }
  // The points set a tool's TCP rather than a work object.
  bool forTcp() const { return open_ && tcp_; }

  std::array<std::optional<V3>, 3> pts;
  std::optional<int> attach;   // the scene object the work object will ride on
  std::optional<int> picking;  // the point the next click in the view sets

  void pick(int i);
  // Esc in the view: the next click selects again.
  void stopPicking();
  // Stores point i and moves picking on to the next point not yet set, or ends it.
  void set(int i, const V3& p);
  // A typed point: stored, picking goes on as it was.
  void edit(int i, const V3& p);
  // Point i at the active robot's TCP; nothing without a robot.
  void useTCP(int i);
  void setAttach(std::optional<int> obj);

  Frame3 frame() const { return frameFrom3(pts[0], pts[1], pts[2]); }
  // Creates or redefines the work object (or sets the TCP) and closes the tool; without a frame it
  // warns with the reason (or "Set all three points first") and changes nothing. Answers the work
  // object's name, or the tool's.
  std::optional<std::string> apply();

private:
  void changed();
  void close();
  std::optional<std::string> applyTcp(const M4& M);

  MotionContext& e_;
  bool open_ = false;
  bool tcp_ = false;
  std::optional<std::string> target_;
};

}  // namespace vantor
