#pragma once
// The robots that ship with the system. A built-in robot is no special case: its definition carries
// URDF text written by the generator below, and that text goes through the same parser and load
// pipeline as an imported robot, so it can be inspected, edited and exported like any other.
//
// BUILTIN() returns the table of definitions. The table is immutable data, built once on first use
// (a function-local static, whose initialisation the language makes thread-safe) and never changed
// afterwards: it holds no state and no behaviour of a module, so every Engine in a process can share
// it. A constexpr table is not possible because the definitions own their generated URDF text.
#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/pose.h"

namespace vantor {

// A material of generated URDF: the fallback colour of the links that name it.
struct BuiltinMaterial {
  std::string name;
  std::array<double, 4> rgba{};
};

// One link of generated URDF and the joint that attaches it to its parent (none for the root).
struct BuiltinRow {
  struct Inertial {
    double mass = 0;
    V3 com;   // centre of mass in the link frame
    V3 diag;  // ixx, iyy, izz; the products of inertia are zero
  };
  struct Mimic {
    std::string joint;
    double multiplier = 1;
  };
  struct Joint {
    std::string name;
    std::string type;  // "revolute", "prismatic", "fixed", ...
    std::string parent;
    Pose origin;
    // Written unless the joint is fixed.
    V3 axis;
    double lower = 0, upper = 0, effort = 0, velocity = 0;
    // Written when damping is non-zero.
    double damping = 0, friction = 0;
    std::optional<Mimic> mimic;
  };

  std::string link;
  std::optional<Inertial> inertial;
  std::string mesh;  // path below "package://tolvar/meshes/"; empty: the link has no visual
  std::string material;
  std::optional<Pose> visualOrigin;  // absent: the link frame
  std::optional<double> scale;       // uniform mesh scale; absent: none written
  std::optional<Joint> joint;
};

// URDF text of a robot: the materials, then per row its link followed by the joint that attaches it.
// Lines end with a line feed; every number is written with nf. Names and paths are written as given:
// the rows are the system's own tables, not user input.
std::string urdf(std::string_view name, std::span<const BuiltinMaterial> materials, std::span<const BuiltinRow> rows);

struct BuiltinDef {
  struct Tool {
    std::string name;
    V3 xyz, rpy;  // the tool-centre frame relative to the planning group's tip link
    double mass = 0;
    V3 cog;  // in the tool-centre frame
  };
  struct Gripper {
    std::string joint;
    double open = 0, closed = 0;
  };

  std::string id;  // the library key is "builtin:{id}"; stations store it as the robot's source
  std::string name;
  std::string urdf;
  std::string base, tip;  // planning group
  Tool tool;
  Gripper gripper;
  std::vector<std::pair<std::string, double>> home;  // joint name → value, in this order
  std::optional<Pose> placement;                     // absent: the root stays at the world origin
  bool estimateInertia = false;                      // the URDF has no inertials: they are estimated from the meshes
};

struct BuiltinTable {
  std::vector<BuiltinDef> offered;  // what the user can add, in the order shown
  // Definitions no longer offered that stations saved with them still open with.
  std::vector<BuiltinDef> legacy;
  // Robots that used to be built in: id → display name, for the message when a station holds one.
  std::map<std::string, std::string, std::less<>> retired;

  // The offered definition with this id, else the legacy one, else none.
  const BuiltinDef* byId(std::string_view id) const;

  auto begin() const { return offered.begin(); }
  auto end() const { return offered.end(); }
};

const BuiltinTable& BUILTIN();

}  // namespace vantor
