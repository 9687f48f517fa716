#pragma once
// One loaded robot: its model, kinematics and dynamics, drawable visuals and collision spheres per
// link, and its configuration (placement, planning group, tool, payload, home, gripper) with the
// current joint state. The same type serves the active robot and every other robot of a station.
//
// The instance belongs to the engine thread. rebuild() re-derives kinematics and dynamics from the
// model after every edit and keeps the joint values by name; the mesh pipeline (robot_load.h) fills
// visuals, spheres and missing.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/mat4.h"
#include "engine/core/pose.h"
#include "engine/description/fileset.h"
#include "engine/description/mesh.h"
#include "engine/description/urdf.h"
#include "engine/description/xacro.h"
#include "engine/kin/dynamics.h"
#include "engine/kin/kinematics.h"
#include "engine/robot/robot_spheres.h"

namespace vantor {

class Bus;

// One finger joint with its open and closed values.
struct GripJoint {
  std::string joint;
  double open = 0, closed = 0;
};

// The main finger joint decides open or closed; the followers move with it. Fraction f between
// closed (0) and open (1) maps to closed + f·(open − closed) for every listed joint.
struct Gripper {
  std::string joint;
  double open = 0, closed = 0;
  std::vector<GripJoint> follow;
};

// The tool-centre frame relative to the planning group's tip link, the tool's mass (kg) and its
// centre of gravity in the tool-centre frame.
struct RobotTool {
  std::string name = "tool0";
  V3 xyz, rpy;
  double mass = 0;
  V3 cog;
};

// What a creator says about the tool: each given field overrides the default of RobotTool.
struct ToolSettings {
  std::optional<std::string> name;
  std::optional<V3> xyz, rpy;
  std::optional<double> mass;
  std::optional<V3> cog;
};

// A carried part: mass (kg) and centre of gravity in the tool-centre frame.
struct RobotPayload {
  double mass = 0;
  V3 cog;
};

// Where an instance came from.
struct RobotSource {
  enum class Kind { builtin, files };
  Kind kind = Kind::builtin;
  std::string id;                            // builtin: the definition's id
  std::shared_ptr<FileSet> files;            // files: the imported file set
  std::string mainPath;                      // files: the main file's path in the set
  std::map<std::string, std::string> args;   // files: xacro argument values (empty when none)
  std::vector<ArgDecl> argDefs;              // files: the argument declarations found
  bool xacro = false;                        // files: whether the main file was xacro
};

// The configuration an instance is built with, kept up to date by rebuild and setGroup.
struct RobotConfig {
  std::string base, tip;                 // planning group; replaced by the automatic one when invalid
  std::map<std::string, double> home;    // joint name → value
  std::optional<Gripper> gripper;
  std::optional<std::string> id, name;
  ToolSettings tool;
  std::optional<Pose> placement;
  std::optional<RobotSource> source;
};

// The renderer's drawing buffers of one mesh. The engine has no GL: the renderer fills the slot on
// first draw, and every visual of every robot sharing the mesh shares the slot.
struct MeshGlSlot {
  std::shared_ptr<void> buffers;
};

// One visual of the model that could be loaded.
struct VisualEntry {
  std::string prim;                          // "box", "cyl" or "sph"; empty for a mesh
  std::shared_ptr<const TriangleSoup> mesh;  // mesh visuals
  std::shared_ptr<MeshGlSlot> gl;            // mesh visuals
  std::shared_ptr<MeshSpheres> meshSpheres;  // mesh visuals: the mesh's sphere sets, shared through the cache
  std::string key;                           // mesh visuals: the cache key
  M4 local;                                  // origin × scale (primitive: its size; mesh: its scale)
  M4 base;                                   // origin without scale
  V3 scale{1, 1, 1};                         // mesh scale
  bool embedded = false;                     // the mesh file carries colours of its own
  bool useEmbedded = false;                  // draw those instead of color
  std::array<double, 3> color{0.72, 0.74, 0.76};
  double alpha = 1;
  Geometry geom;
  bool fitted = false;  // added to the tip link by a fitted pointer or tool
};

// What fitting a pointer or tool changed on a robot, kept to undo it: the mode ("pointer" or
// "tool:" + id), the robot's own tool and gripper from before, and the mount relative to the tip link.
struct FittedEffector {
  std::string mode;
  RobotTool tool;
  std::optional<Gripper> gripper;
  M4 B;
};

class RobotInstance {
public:
  // Builds the instance and runs rebuild(true). bus (optional) receives "robot:rebuilt" and
  // "robot:group"; it must outlive the instance.
  RobotInstance(std::shared_ptr<RobotModel> model, RobotConfig cfg, Bus* bus = nullptr);
  RobotInstance(const RobotInstance&) = delete;
  RobotInstance& operator=(const RobotInstance&) = delete;

  std::shared_ptr<RobotModel> model;  // edited in place by the structure editor, then rebuild()
  RobotConfig cfg;
  std::optional<RobotSource> source;
  std::string id;    // cfg.id, else "urdf:{model name}"
  std::string name;  // cfg.name, else the model's name
  std::unique_ptr<Kin> kin;
  std::unique_ptr<Dyn> dyn;  // refers to *kin: replaced together with it
  std::map<std::string, std::vector<VisualEntry>> visuals;  // by link name, in the model's order
  std::map<std::string, std::vector<Sphere>> spheres;       // by link name, in the link frame
  std::set<std::string> hidden;
  std::vector<std::string> missing;  // mesh references that could not be loaded, each once
  Pose placement;                    // the root in the world
  RobotTool tool;
  RobotPayload payload;
  std::vector<double> home;
  std::vector<double> q, qd, qdd, tau;
  uint64_t version = 0;                  // incremented by every rebuild and group change
  std::optional<int> estimatedInertia;   // links whose inertia was estimated; absent when none
  std::optional<double> reach;           // set when the robot is attached
  // The end effector (absent in gripper mode), the links below the tip hidden while a pointer or
  // tool is fitted, the finger opening of a finger-gripper tool (1 open … 0 closed) and suction.
  std::optional<FittedEffector> ee;
  std::set<std::string> removed;
  std::optional<double> gf;
  bool vac = false;

  // Re-derives kinematics, group, dynamics, home, joint state and gripper from the model. Unless
  // first, the model is validated again and every joint keeps its value by name. On failure the
  // previous kinematics and state stay.
  void rebuild(bool first = false);
  void applyPlacement();
  M4 toolMat() const { return poseMat(tool.xyz, tool.rpy); }
  // Gives the dynamics the tool and the payload as one load.
  void syncPayload();

  Fk fk() const { return fk(q); }
  Fk fk(std::span<const double> at) const { return kin->fk(at); }
  M4 tcp() const { return tcp(q); }
  M4 tcp(std::span<const double> at) const { return kin->tcpMat(kin->fk(at), toolMat()); }

  const std::vector<int>& groupDofs() const { return kin->group.dofs; }
  // Fails with the kinematics' message; home and joint state stay.
  void setGroup(const std::string& base, const std::string& tip);

  // The current value of the gripper's main joint, when there is one.
  std::optional<double> gripperValue() const;
  // Defaults for a finger joint: prismatic fingers open at their upper limit, revolute ones at
  // their lower limit; a joint without limits uses 0 for both.
  GripJoint gripJoint(const std::string& joint) const;
  // The main joint, then the followers; empty without a gripper.
  static std::vector<GripJoint> gripList(const std::optional<Gripper>& gripper);

private:
  std::vector<double> homeFor(const Kin& k) const;
  void detectGripper();

  Bus* bus_ = nullptr;
};

}  // namespace vantor
