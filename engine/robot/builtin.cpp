/*
 * Expands a compact joint table into generic link rows, writes those rows out as URDF text and
 * stores the text in a robot definition together with its tool, gripper, home pose and placement.
 * One flag picks between two variants of the same arm, which share links and meshes but differ in
 * id, two axis signs, the zero of joint_1, home and placement. The finished definitions sit in one
 * table built on first use, and lookups by id hand out pointers into it.
 */
#include "engine/robot/builtin.h"

#include <algorithm>
#include <numbers>

#include "engine/core/number_format.h"

namespace vantor {

namespace {

constexpr double PI = std::numbers::pi;

std::string vec(const V3& v) { return nf(v.x) + " " + nf(v.y) + " " + nf(v.z); }

std::string originTag(const Pose& p) { return "<origin xyz=\"" + vec(p.xyz) + "\" rpy=\"" + vec(p.rpy) + "\"/>"; }

// A row with neither inertial nor mesh comes out as an empty link element, which is how the pure
// frames between the motors are written.
void appendLink(std::string& out, const BuiltinRow& row) {
  out += "  <link name=\"" + row.link + "\">\n";
  if (row.inertial) {
    const auto& in = *row.inertial;
    out += "    <inertial>" + originTag({in.com, {}}) + "<mass value=\"" + nf(in.mass) + "\"/><inertia ixx=\"" +
           nf(in.diag.x) + "\" ixy=\"0\" ixz=\"0\" iyy=\"" + nf(in.diag.y) + "\" iyz=\"0\" izz=\"" + nf(in.diag.z) +
           "\"/></inertial>\n";
  }
  if (!row.mesh.empty()) {
    // URDF wants one factor per axis, so the single number is repeated: a scale of 2 gives the
    // factors 2, 2 and 2.
    std::string scale = row.scale ? " scale=\"" + vec({*row.scale, *row.scale, *row.scale}) + "\"" : "";
    out += "    <visual>" + originTag(row.visualOrigin.value_or(Pose{})) +
           "<geometry><mesh filename=\"package://tolvar/meshes/" + row.mesh + "\"" + scale +
           "/></geometry><material name=\"" + row.material + "\"/></visual>\n";
  }
  out += "  </link>\n";
}

void appendJoint(std::string& out, const std::string& child, const BuiltinRow::Joint& j) {
  out += "  <joint name=\"" + j.name + "\" type=\"" + j.type + "\">\n";
  out += "    <parent link=\"" + j.parent + "\"/>\n";
  out += "    <child link=\"" + child + "\"/>\n";
  out += "    " + originTag(j.origin) + "\n";
  // A fixed joint has no motion to describe, so whatever axis and limits its row holds are left
  // out of the text.
  if (j.type != "fixed") {
    out += "    <axis xyz=\"" + vec(j.axis) + "\"/>\n";
    out += "    <limit lower=\"" + nf(j.lower) + "\" upper=\"" + nf(j.upper) + "\" effort=\"" + nf(j.effort) +
           "\" velocity=\"" + nf(j.velocity) + "\"/>\n";
  }
  // Damping decides for both values: a friction set on a row whose damping is zero is not written.
  if (j.damping != 0) out += "    <dynamics damping=\"" + nf(j.damping) + "\" friction=\"" + nf(j.friction) + "\"/>\n";
  // The offset is written as zero, so a mimicking joint can only follow its leader by a factor.
  if (j.mimic) {
    out += "    <mimic joint=\"" + j.mimic->joint + "\" multiplier=\"" + nf(j.mimic->multiplier) +
           "\" offset=\"0\"/>\n";
  }
  out += "  </joint>\n";
}

// The MX58's model: joint positions of the CAD model times the scale 0.125, in metres; the meshes
// under meshes/mx58/ are at the same scale, each in its link's frame.
const std::vector<BuiltinMaterial>& mx58Materials() {
  static const std::vector<BuiltinMaterial> materials{
      {"pla_black", {0.157, 0.157, 0.169, 1}},
      {"pla_white", {0.965, 0.965, 0.953, 1}},
  };
  return materials;
}

// One line of the arm's table: a link and the joint that hangs it on its parent. A null mesh marks
// a link that is only a frame; its material is null as well.
struct Mx58Joint {
  const char* link;
  const char* parent;
  const char* joint;
  const char* type;
  V3 xyz;
  V3 axis;
  double limit;  // revolute: ±limit; prismatic: 0 … limit
  double effort;
  double velocity;
  const char* mesh;
  const char* material;
};

constexpr double REVOLUTE_SPEED = 3.14;  // the servos' rated speed, deliberately not π
constexpr double FINGER_SPEED = 0.05;
constexpr double FINGER_STROKE = 0.0375;

// Turns the table into rows for the URDF writer. The root is added by hand because it has no
// joint, and the table lists each parent before its children, so the rows run from the base
// outwards.
std::vector<BuiltinRow> mx58Rows(bool legacy) {
  // 1.5 π is about 4.712 rad, so a joint with this limit runs 270 degrees either way from zero.
  const double turn = 1.5 * PI;
  // The legacy variant flips the axes of joint_3 and joint_5, so the same joint value turns these
  // links the opposite way. Changing a sign here would change the pose of every station that
  // stores joint values for that variant.
  const Mx58Joint table[] = {
      {"motor_1_link_1", "base_link", "joint_1", "revolute", {0, 0, 0.0375}, {0, 0, 1}, turn, 30, REVOLUTE_SPEED,
       "motor_1_link", "pla_black"},
      {"dummy_link_1_1", "motor_1_link_1", "dummy_1", "fixed", {-0.05375, -0.00019675, 0.054307875}, {}, 0, 0, 0,
       nullptr, nullptr},
      {"motor_2_link_1", "dummy_link_1_1", "joint_2", "revolute", {0, 0, 0}, {1, 0, 0}, turn, 30, REVOLUTE_SPEED,
       "motor_2_link", "pla_black"},
      {"arm_link_1_1", "motor_2_link_1", "arm_1", "fixed", {-0.0537625, 0, 0.05375}, {}, 0, 0, 0, "arm_link_1",
       "pla_white"},
      {"motor_3_link_1", "arm_link_1_1", "motor_3", "fixed", {0, 0, 0.17775}, {}, 0, 0, 0, "motor_3_link",
       "pla_black"},
      {"dummy_link_2_1", "motor_3_link_1", "dummy_2", "fixed", {0.0537625, 0, 0.05375}, {}, 0, 0, 0, nullptr,
       nullptr},
      {"motor_4_link_1", "dummy_link_2_1", "joint_3", "revolute", {0, 0, 0}, {legacy ? -1.0 : 1.0, 0, 0}, PI, 15,
       REVOLUTE_SPEED, "motor_4_link", "pla_black"},
      {"arm_link_2_1", "motor_4_link_1", "arm_2", "fixed", {0.0506275, 0, 0.060125}, {}, 0, 0, 0, "arm_link_2",
       "pla_white"},
      {"motor_5_link_1", "arm_link_2_1", "motor_5", "fixed", {0, 0, 0.17775}, {}, 0, 0, 0, "motor_5_link",
       "pla_black"},
      {"dummy_link_3_1", "motor_5_link_1", "dummy_3", "fixed", {-0.0537625, 0, 0.05375}, {}, 0, 0, 0, nullptr,
       nullptr},
      {"motor_6_link_1", "dummy_link_3_1", "joint_4", "revolute", {0, 0, 0}, {-1, 0, 0}, turn, 8, REVOLUTE_SPEED,
       "motor_6_link", "pla_black"},
      {"motor_7_link_1", "motor_6_link_1", "joint_5", "revolute", {-0.05375, 0, 0.0537625},
       {0, 0, legacy ? 1.0 : -1.0}, turn, 8, REVOLUTE_SPEED, "motor_7_link", "pla_black"},
      {"endeffector_base_v0_1", "motor_7_link_1", "joint_6", "revolute", {-0.0537625, 0.00019675, 0.052554625},
       {-1, 0, 0}, turn, 5, REVOLUTE_SPEED, "endeffector_base", "pla_white"},
      {"end_eff_gear_v0_1", "endeffector_base_v0_1", "gear", "fixed", {-0.0885, 0, 0}, {}, 0, 0, 0, "end_eff_gear",
       "pla_black"},
      {"gripper_right_v0_1", "endeffector_base_v0_1", "gripper_right_joint", "prismatic",
       {-0.0894, -0.058458, -0.03165}, {0, 1, 0}, FINGER_STROKE, 40, FINGER_SPEED, "gripper_right", "pla_black"},
      {"gripper_left_v0_1", "endeffector_base_v0_1", "gripper_left_joint", "prismatic", {-0.0894, 0.058458, 0.03165},
       {0, -1, 0}, FINGER_STROKE, 40, FINGER_SPEED, "gripper_left", "pla_black"},
  };

  std::vector<BuiltinRow> rows(1);
  rows[0].link = "base_link";
  rows[0].mesh = "mx58/base_link.dae";
  rows[0].material = "pla_black";
  for (const auto& t : table) {
    BuiltinRow row;
    row.link = t.link;
    // The check comes before any string is made from the pointer, because constructing a
    // std::string from null is undefined behaviour.
    if (t.mesh) {
      row.mesh = std::string("mx58/") + t.mesh + ".dae";
      row.material = t.material;
    }
    BuiltinRow::Joint j;
    j.name = t.joint;
    j.type = t.type;
    j.parent = t.parent;
    j.origin.xyz = t.xyz;
    j.axis = t.axis;
    // Fixed joints keep the zeros of the defaults, and their zero damping also keeps the dynamics
    // element out of the text.
    if (j.type != "fixed") {
      // A revolute limit is mirrored and a prismatic one starts at zero: joint_3 gets about -3.142
      // to 3.142, a finger 0 to 0.0375.
      j.lower = j.type == "revolute" ? -t.limit : 0;
      j.upper = t.limit;
      j.effort = t.effort;
      j.velocity = t.velocity;
      j.damping = 0.15;
    }
    // Before the joints were renumbered, joint_1's zero was a quarter turn back.
    if (legacy && j.name == "joint_1") j.origin.rpy = {0, 0, -PI / 2};
    // The two finger axes point against each other, so a factor of 1 closes both evenly. At the
    // full stroke of 0.0375 the joint origins at y = -0.058458 and 0.058458 have moved to
    // -0.020958 and 0.020958.
    if (j.name == "gripper_left_joint") j.mimic = BuiltinRow::Mimic{"gripper_right_joint", 1};
    row.joint = std::move(j);
    rows.push_back(std::move(row));
  }
  return rows;
}

// The planning group runs from base_link to endeffector_base_v0_1, which leaves the fingers out of
// it. These names, like those in the gripper and home entries, must match the table's spelling
// exactly.
BuiltinDef mx58(bool legacy) {
  BuiltinDef d;
  d.id = legacy ? "mx58" : "mx58_2";
  d.name = "MX58 (Halden)";
  d.urdf = urdf("mx58_halden", mx58Materials(), mx58Rows(legacy));
  d.base = "base_link";
  d.tip = "endeffector_base_v0_1";
  // A pitch of -90 degrees turns the tool's Z axis onto the tip link's -X, the direction in which
  // the tool centre lies 0.1756 m out.
  d.tool = {
      .name = "Parallel gripper", .xyz = {-0.1756, 0, 0}, .rpy = {0, -PI / 2, 0}, .mass = 0.15, .cog = {0, 0, 0.04}};
  // The fingers close toward +; the left one follows the right through its mimic.
  d.gripper = {.joint = "gripper_right_joint", .open = 0, .closed = FINGER_STROKE};
  // Forearm level, tool pointing down.
  d.home = {{"joint_1", legacy ? PI : PI / 2}, {"joint_2", 0},      {"joint_3", -PI / 2},
            {"joint_4", 0},                    {"joint_5", PI / 2}, {"joint_6", 0},
            {"gripper_right_joint", 0}};
  // The current numbering turned the base half a turn, so that the arm still reaches along +X.
  if (!legacy) d.placement = Pose{{0, 0, 0}, {0, 0, PI}};
  d.estimateInertia = true;
  return d;
}

// A retired id has only a display name and no definition, so byId answers null for it.
BuiltinTable makeTable() {
  BuiltinTable t;
  t.offered.push_back(mx58(false));
  t.legacy.push_back(mx58(true));
  t.retired.emplace("ur3", "UR3 + Robotiq 2F-85");
  return t;
}

// The pointer leads into the vector and stays valid only while the vector is not changed.
const BuiltinDef* findIn(const std::vector<BuiltinDef>& defs, std::string_view id) {
  auto it = std::find_if(defs.begin(), defs.end(), [&](const BuiltinDef& d) { return d.id == id; });
  return it == defs.end() ? nullptr : &*it;
}

}  // namespace

std::string urdf(std::string_view name, std::span<const BuiltinMaterial> materials,
                 std::span<const BuiltinRow> rows) {
  std::string out = "<?xml version=\"1.0\"?>\n<robot name=\"" + std::string(name) + "\">\n";
  for (const auto& m : materials) {
    out += "  <material name=\"" + m.name + "\"><color rgba=\"" + nf(m.rgba[0]) + " " + nf(m.rgba[1]) + " " +
           nf(m.rgba[2]) + " " + nf(m.rgba[3]) + "\"/></material>\n";
  }
  for (const auto& row : rows) {
    appendLink(out, row);
    // The row's own link is passed as the joint's child, so a row has to name only its parent.
    if (row.joint) appendJoint(out, row.link, *row.joint);
  }
  out += "</robot>\n";
  return out;
}

const BuiltinDef* BuiltinTable::byId(std::string_view id) const {
  if (const auto* d = findIn(offered, id)) return d;
  return findIn(legacy, id);
}

const BuiltinTable& BUILTIN() {
  // The table lives until the program ends, so callers may keep the pointers that byId returns.
  static const BuiltinTable table = makeTable();
  return table;
}

}  // namespace vantor
