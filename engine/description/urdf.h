#pragma once
// The robot model: a plain, editable record of links, joints and materials read from URDF text (or
// from an XML document the xacro processor made), validated and completed with defaults. Every repair
// is recorded as a warning; only text that is not XML, a root element other than <robot>, or a model
// whose links all have parents is rejected. The model is the one source of kinematics, dynamics,
// closed loops, meshes and collision spheres; editors change it in place and run finish() again.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/pose.h"
#include "engine/description/ordered_map.h"

namespace vantor {

// r, g, b, a in 0…1.
using Color = std::array<double, 4>;

enum class GeometryType { box, cylinder, sphere, mesh };

// One shape; only the fields of its type are meaningful.
struct Geometry {
  GeometryType type = GeometryType::box;
  V3 size{0.1, 0.1, 0.1};  // box: full edge lengths, metres
  double radius = 0.05;    // cylinder (axis along local Z, centred), sphere
  double length = 0.1;     // cylinder
  std::string filename;    // mesh: as written in the file (package URL or relative path)
  V3 scale{1, 1, 1};       // mesh
};

struct VisualMaterial {
  std::string name;  // empty when absent
  std::optional<Color> color;
};

struct Visual {
  std::string name;  // empty when absent
  Pose origin;
  Geometry geom;
  std::optional<VisualMaterial> material;
};

struct Collision {
  std::string name;
  Pose origin;
  Geometry geom;
};

struct Inertial {
  Pose origin;                      // centre of mass and inertia frame, in the link frame
  double mass = 0;                  // kg
  std::array<double, 6> inertia{};  // ixx, ixy, ixz, iyy, iyz, izz (kg·m², about the centre of mass)
  bool estimated = false;           // filled in from geometry by the loader; not exported
};

struct Link {
  std::string name;
  std::vector<Visual> visuals;
  std::vector<Collision> collisions;
  std::optional<Inertial> inertial;
};

enum class JointType { revolute, continuous, prismatic, fixed, floating, planar };
// The type names as URDF writes them, indexed by JointType.
inline constexpr std::array<std::string_view, 6> JOINT_TYPES{"revolute", "continuous", "prismatic",
                                                             "fixed",    "floating",   "planar"};
constexpr std::string_view jointTypeName(JointType t) { return JOINT_TYPES[static_cast<int>(t)]; }
std::optional<JointType> jointTypeFromName(std::string_view name);
// Revolute, continuous and prismatic joints move; floating and planar joints are simulated as fixed.
constexpr bool isMoving(JointType t) {
  return t == JointType::revolute || t == JointType::continuous || t == JointType::prismatic;
}

struct Limit {
  double lower = 0, upper = 0;  // rad or m
  double effort = 0;            // N·m or N
  double velocity = 0;          // rad/s or m/s
  double accel = 0;             // rad/s² or m/s²; 0 until finish() sets 4 × velocity
  bool continuous = false;      // set by finish() for continuous joints
};

// value = multiplier × value of joint + offset
struct Mimic {
  std::string joint;
  double multiplier = 1;
  double offset = 0;
};

struct Dynamics {
  double damping = 0;
  double friction = 0;
};

// Soft limits of safety_controller.
struct SoftLimits {
  double lower = 0, upper = 0;
};

struct Joint {
  std::string name;
  JointType type = JointType::fixed;
  std::string parent, child;  // link names
  Pose origin;                // joint frame in the parent link frame
  V3 axis{1, 0, 0};           // unit vector in the joint frame (a zero vector stays zero)
  std::optional<Limit> limit;
  std::optional<Mimic> mimic;
  std::optional<Dynamics> dynamics;
  std::optional<SoftLimits> safety;  // only read when the joint has a limit
};

// wb_aim: the passive revolute `joint` turns so that its child keeps pointing at `xyz` (in the frame of
// `link`); `offset` (m, signed about the joint axis) lets the child's line pass that far from the point.
struct Aim {
  std::string joint;
  std::string link;
  V3 xyz;
  double offset = 0;
};

// wb_couple: lower ≤ q(joint) − q(ref) ≤ upper on top of each joint's own limits.
struct Couple {
  std::string joint;
  std::string ref;
  double lower = 0, upper = 0;
};

// wb_loop: one length constraint between a point on link1 and a point on link2.
struct LoopDistance {
  std::string link1;
  V3 xyz1;
  std::string link2;
  V3 xyz2;
  double length = 0;
};

// wb_loop: the passive mimic joints `joints` are solved so that every distance holds.
struct Loop {
  std::vector<std::string> joints;
  std::vector<LoopDistance> distances;
};

// Counts of top-level elements whose content the model does not use.
struct Extras {
  int transmissions = 0;
  int gazebo = 0;
  int ros2_control = 0;
};

struct RobotModel {
  std::string name = "robot";
  OrderedMap<Link> links;             // in the order of first declaration
  OrderedMap<Joint> joints;           // in the order of declaration
  OrderedMap<Color> materials;        // top-level materials with a colour
  std::string root;                   // link name
  std::vector<std::string> warnings;  // every repair and ignored element, in the order found
  Extras extras;
  std::vector<Aim> aims;
  std::vector<Couple> couples;
  std::vector<Loop> loops;
};

struct OrderEntry {
  std::string joint;
  int depth = 0;  // 0 for the joints on the root link
};

class URDF {
public:
  URDF() = delete;

  // URDF text (UTF-8; a byte order mark is skipped; bytes that are not UTF-8 become U+FFFD, with a
  // warning). file names the text in messages. Throws vantor::Error "XML error, …", "root element
  // must be <robot>", "robot has no links", "kinematic loop: every link has a parent", or
  // "{file}: {place}: …" for a number that is not finite, beyond kMaxMagnitude, or a negative mass
  // (see numbers()); every other fault is repaired and reported in the model's warnings.
  static RobotModel parse(std::string_view text, std::string_view file = {});
  // An already parsed document, as the xacro processor makes it (its text is valid UTF-8).
  static RobotModel parse(const pugi::xml_document& doc, std::string_view file = {});
  // Validation and defaults: missing links, limits, accelerations, the root. Run again after every
  // edit of the model; repairs that still apply are warned about again (appended to the warnings,
  // which the caller clears first when it wants only the new ones).
  static void finish(RobotModel& model);
  // Depth-first from the root: at each link its child joints in declaration order, each followed by
  // the subtree below its child. Joints back onto the current path (cycles) and joints not reachable
  // from the root are not listed. A link reached by several joints is walked below each of them; the
  // walk stops after kMaxOrderEntries entries, which only models with many such links reach.
  static std::vector<OrderEntry> order(const RobotModel& model);
  static RobotModel clone(const RobotModel& model);
  // URDF text, two blanks of indentation per level, ending with a line feed: the root link, then the
  // joints depth-first as order() lists them, each followed by its child link. Every reachable joint
  // and link is written once, also in models whose links have several parents.
  static std::string toXML(const RobotModel& model);

  static constexpr size_t kMaxOrderEntries = size_t(1) << 20;
  // A number beyond this size, in any of the units a robot is described in (m, rad, kg, kg·m², N·m,
  // m/s …), describes no robot: it would only overflow the kinematics and the drawing.
  static constexpr double kMaxMagnitude = 1e6;
  // Effort and velocity limits may be larger: models converted from other formats write 1e16 for
  // "unbounded", and a rate that large overflows nothing.
  static constexpr double kMaxRateLimit = 1e16;

  enum class Sign { any, nonNegative };
  // The text of element's attribute, once every number in it is known to be finite, within
  // ±maxMagnitude and, with Sign::nonNegative, not negative. Words that are no number are left to
  // the readers below, which take their defaults. Throws vantor::Error naming the place, e.g.
  // `joint "j2" origin xyz: nan is not a finite number`.
  static std::string_view numbers(pugi::xml_node element, const char* attribute, Sign sign = Sign::any,
                                  double maxMagnitude = kMaxMagnitude);

  // Element helpers, shared with the loop element and the xacro processor.
  // Splits text on whitespace; values[i] becomes the i-th number when it is finite and keeps its
  // default otherwise. Extra numbers are ignored.
  static void vecInto(std::string_view text, std::span<double> values);
  static V3 vec(std::string_view text, V3 defaults);
  template <size_t N>
  static std::array<double, N> vec(std::string_view text, std::array<double, N> defaults) {
    vecInto(text, defaults);
    return defaults;
  }
  // True when text holds exactly values.size() finite numbers, which are stored into values.
  static bool exactVec(std::string_view text, std::span<double> values);
  // The finite number text holds (surrounding whitespace allowed), else none.
  static std::optional<double> toNumber(std::string_view text);
  // A scalar attribute: its number, or fallback when it is missing, empty, not a number or zero.
  static double num(std::string_view text, double fallback);
  // xyz and rpy of the element's direct `origin` child; zero when absent. Its numbers are checked
  // as numbers() checks them.
  static Pose origin(pugi::xml_node element);
  // The first direct child of that name (an empty node when none).
  static pugi::xml_node child(pugi::xml_node element, const char* name);
  // Every direct child of that name, in document order.
  static std::vector<pugi::xml_node> childs(pugi::xml_node element, const char* name);
};

}  // namespace vantor
