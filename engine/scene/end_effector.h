#pragma once
// What a robot carries at its planning tip: its own gripper (the model's links below the tip), a
// pointer (a stylus for tracing) or an imported tool. Fitting a pointer or tool hides the links
// below the tip, mounts the tool past the tip link's own body and makes the tool's TCP the robot's.
// The station's imported tools live here for the whole station; a tool is on one robot or loose.
//
//   tool.h          the tool record, unit guess, its JSON form
//   tcp_guess.h     guessTcp
//   pointer.h       the pointer's pieces and size
//   hand_models.h   finger-gripper models for tools with a hand
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/mat4.h"
#include "engine/scene/tool.h"

namespace vantor {

struct SceneContext;
class RobotInstance;
struct RobotTool;

class EndEffector {
public:
  explicit EndEffector(SceneContext& e);
  EndEffector(const EndEffector&) = delete;
  EndEffector& operator=(const EndEffector&) = delete;

  // A list, so that a tool stays where it is in memory while others come and go.
  std::list<Tool> tools;
  std::optional<double> ptrSize;  // pointer size factor; none = automatic from the robot's reach
  std::string tcpRef = "world";   // "world" or "flange": how the TCP fields are shown
  int nextId = 1;
  // Rebuilds the safety monitor after the active robot's fitting changed; filled by the motion floor.
  std::function<void(RobotInstance&)> fittedActive;

  // "gripper", "pointer" or "tool:" + id.
  static std::string mode(const RobotInstance& rb);
  Tool* tool(const RobotInstance& rb);
  const Tool* tool(const RobotInstance& rb) const;
  // A suction tool is fitted.
  bool vacuum(const RobotInstance& rb) const;
  // The fitted tool when it has a finger-gripper model.
  const Tool* hand(const RobotInstance& rb) const;

  // Fits mode on rb; nothing when it is already fitted, unless forced. An unknown tool or mode
  // falls back to the gripper. An imported tool left for another mode stands where it was.
  void set(RobotInstance& rb, std::string_view mode, bool force = false);
  // Refits after a tool setting changed.
  void refresh(RobotInstance& rb) { set(rb, mode(rb), true); }
  // The largest distance of a link origin from the root at the zero pose.
  static double reach(const RobotInstance& rb);
  // The pointer's size factor on rb: ptrSize, else reach / 0.75 rounded to 0.1, within 1 … 8.
  double pointerFactor(const RobotInstance& rb) const;
  // The mount relative to the tip link: own tool's rotation, pushed past the tip link's spheres.
  static M4 mountMat(const RobotInstance& rb, const RobotTool& own);

  Tool* find(int id);
  const Tool* find(int id) const;
  // Reads a tool file and adds it. Throws vantor::Error with the loader's message.
  Tool& importFile(std::string_view file, std::string bytes);
  // Adds a tool read elsewhere (a station, the tool maker), giving it an id and a key.
  Tool& add(Tool t);
  // Re-guesses the TCP and forgets the picked point.
  void guess(Tool& t);
  // Unfits it from its robot and drops it.
  void remove(int id);
  // The robot carrying the tool; null when it stands loose.
  RobotInstance* holder(const Tool& t) const;

  // The file frame in the world (tip link × mount × scale) at rb's current joints.
  M4 toolWorld(const RobotInstance& rb, const Tool& t) const;
  V3 tcpWorld(const RobotInstance& rb, const Tool& t) const;
  void setTcpWorld(RobotInstance& rb, Tool& t, const V3& p);
  // A world frame becomes the TCP (position and axes); the picked point is forgotten, since the
  // offset from it no longer says where the TCP is.
  void setTcpFrame(RobotInstance& rb, Tool& t, const M4& M);
  void applyPickOffset(RobotInstance& rb, Tool& t);
  void setOffsetRef(RobotInstance& rb, Tool& t, std::string_view ref);

  // Poses a finger-gripper tool's pieces at the robot's finger opening.
  void poseHand(RobotInstance& rb);
  // Moves the opening toward target at the hand's speed; true when it is there.
  bool stepHand(RobotInstance& rb, double target, double dt);
  void setSuction(RobotInstance& rb, bool on);

  // Tools as the station keeps them, and back (every tool replaced).
  nlohmann::json toJson() const;
  void fromJson(const nlohmann::json& j);

private:
  void unfit(RobotInstance& rb);
  void fit(RobotInstance& rb, const std::string& mode);
  void addToolVisuals(RobotInstance& rb, const Tool& t);
  void finish(RobotInstance& rb);
  std::vector<RobotInstance*> robots() const;

  SceneContext& e_;
  int created_ = 0;  // keeps mesh keys apart when two tools share a file name
};

}  // namespace vantor
