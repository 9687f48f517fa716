// Reading URDF text or an XML document into a robot model.
#include "engine/core/error.h"
#include "engine/core/xml_text.h"
#include "engine/description/loop_element.h"
#include "engine/description/urdf.h"

namespace vantor {

namespace {

// Stands in for each component that is missing or unreadable: an rgba of "0.2 0.4" becomes 0.2,
// 0.4, 0.7, 1.
constexpr Color kDefaultColor{0.7, 0.7, 0.7, 1};

// A missing attribute or an empty node reads as empty text, so callers need no presence check. The
// view points into the document and must be copied before the document goes away.
std::string_view attr(pugi::xml_node e, const char* name) { return e.attribute(name).value(); }
// A numeric attribute, its numbers checked (URDF::numbers).
std::string_view nums(pugi::xml_node e, const char* name) { return URDF::numbers(e, name); }

// The first element below <geometry>, when it is a shape the model knows.
std::optional<Geometry> readGeometry(pugi::xml_node holder) {
  // Text and comments may precede the shape, so nodes that are not elements are skipped. A missing
  // <geometry> yields an empty node and ends in no geometry as well.
  pugi::xml_node shape = holder.child("geometry").first_child();
  while (shape && shape.type() != pugi::node_element) shape = shape.next_sibling();
  if (!shape) return std::nullopt;
  std::string_view kind = shape.name();
  Geometry g;
  if (kind == "box") {
    g.type = GeometryType::box;
    g.size = URDF::vec(nums(shape, "size"), g.size);
  } else if (kind == "cylinder" || kind == "capsule") {
    g.type = GeometryType::cylinder;
    // URDF::num() treats zero like a missing value, so a radius of 0 turns into 0.05.
    g.radius = URDF::num(nums(shape, "radius"), 0.05);
    g.length = URDF::num(nums(shape, "length"), 0.1);
  } else if (kind == "sphere") {
    g.type = GeometryType::sphere;
    g.radius = URDF::num(nums(shape, "radius"), 0.05);
  } else if (kind == "mesh") {
    g.type = GeometryType::mesh;
    g.filename = attr(shape, "filename");
    g.scale = URDF::vec(nums(shape, "scale"), g.scale);
  } else {
    return std::nullopt;
  }
  return g;
}

std::optional<VisualMaterial> readVisualMaterial(pugi::xml_node visual, const RobotModel& model) {
  pugi::xml_node m = visual.child("material");
  if (!m) return std::nullopt;
  // The name is kept even when no colour is found below, leaving the colour unset.
  VisualMaterial out{attr(m, "name").data(), std::nullopt};
  // The visual's own colour wins over the top-level material of the same name. That lookup relies
  // on readElements() having stored all materials before it reads links.
  if (pugi::xml_node color = m.child("color"))
    out.color = URDF::vec(nums(color, "rgba"), kDefaultColor);
  else if (const Color* global = model.materials.get(out.name))
    out.color = *global;
  return out;
}

Inertial readInertial(pugi::xml_node e) {
  Inertial in;
  in.origin = URDF::origin(e);
  // A missing <mass> reads as 0, while a negative value throws.
  in.mass = URDF::num(URDF::numbers(e.child("mass"), "value", URDF::Sign::nonNegative), 0);
  pugi::xml_node i = e.child("inertia");
  // The order must match the layout of Inertial::inertia, because the loop index addresses both.
  static constexpr const char* kTerms[6] = {"ixx", "ixy", "ixz", "iyy", "iyz", "izz"};
  for (int k = 0; k < 6; ++k) in.inertia[k] = URDF::num(nums(i, kTerms[k]), 0);
  return in;
}

Link readLink(pugi::xml_node e, const RobotModel& model) {
  Link link;
  link.name = attr(e, "name");
  for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling()) {
    std::string_view tag = c.name();
    if (tag == "visual") {
      // A visual or collision whose shape is missing or unknown is dropped without a warning.
      if (auto g = readGeometry(c))
        link.visuals.push_back({attr(c, "name").data(), URDF::origin(c), std::move(*g), readVisualMaterial(c, model)});
    } else if (tag == "collision") {
      if (auto g = readGeometry(c)) link.collisions.push_back({attr(c, "name").data(), URDF::origin(c), std::move(*g)});
    } else if (tag == "inertial" && !link.inertial) {
      link.inertial = readInertial(c);
    }
  }
  return link;
}

// Joint fields that are not the type, in one pass over the children; the first child of each name
// counts. The soft limits only come with a limit.
void readJointChildren(pugi::xml_node e, Joint& j) {
  // An empty handle means that the child is absent, which the tests below rely on.
  pugi::xml_node parent, child, origin, axis, limit, safety, mimic, dynamics;
  for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling()) {
    std::string_view tag = c.name();
    pugi::xml_node* slot = tag == "parent"              ? &parent
                           : tag == "child"             ? &child
                           : tag == "origin"            ? &origin
                           : tag == "axis"              ? &axis
                           : tag == "limit"             ? &limit
                           : tag == "safety_controller" ? &safety
                           : tag == "mimic"             ? &mimic
                           : tag == "dynamics"          ? &dynamics
                                                        : nullptr;
    // Filling only an empty slot is what makes the first child of each name count.
    if (slot && !*slot) *slot = c;
  }
  // A missing element leaves the name empty, and readJoint() then rejects the joint.
  j.parent = attr(parent, "link");
  j.child = attr(child, "link");
  if (origin) j.origin = {URDF::vec(nums(origin, "xyz"), V3{}), URDF::vec(nums(origin, "rpy"), V3{})};
  // Components left out keep their defaults before scaling: "0 0 2" becomes 0, 0, 1, and an absent
  // xyz gives the X axis.
  if (axis) j.axis = V3::normalize(URDF::vec(nums(axis, "xyz"), V3{1, 0, 0}));
  if (limit) {
    // Bounds left out become 0. Effort and velocity are checked against the larger kMaxRateLimit,
    // and the acceleration stays 0 for finish() to derive from the velocity.
    j.limit = Limit{URDF::num(nums(limit, "lower"), 0),
                    URDF::num(nums(limit, "upper"), 0),
                    URDF::num(URDF::numbers(limit, "effort", URDF::Sign::any, URDF::kMaxRateLimit), 0),
                    URDF::num(URDF::numbers(limit, "velocity", URDF::Sign::any, URDF::kMaxRateLimit), 0),
                    0,
                    false};
    if (safety)
      j.safety = SoftLimits{URDF::toNumber(nums(safety, "soft_lower_limit")).value_or(0),
                            URDF::toNumber(nums(safety, "soft_upper_limit")).value_or(0)};
  }
  if (mimic) {
    // toNumber() is used instead of num() so that a written multiplier of 0 stays 0; num() would
    // replace it with the fallback 1.
    const bool multiplier = mimic.attribute("multiplier");
    j.mimic = Mimic{attr(mimic, "joint").data(), multiplier ? URDF::toNumber(nums(mimic, "multiplier")).value_or(1) : 1,
                    URDF::num(nums(mimic, "offset"), 0)};
  }
  if (dynamics)
    j.dynamics = Dynamics{URDF::num(nums(dynamics, "damping"), 0), URDF::num(nums(dynamics, "friction"), 0)};
}

void readJoint(pugi::xml_node e, RobotModel& model) {
  Joint j;
  j.name = attr(e, "name");
  std::string_view typeName = attr(e, "type");
  if (auto type = jointTypeFromName(typeName)) {
    // The type is stored as read, and isMoving() is what keeps floating and planar joints from
    // moving.
    j.type = *type;
    if (j.type == JointType::floating || j.type == JointType::planar)
      model.warnings.push_back("joint " + j.name + ": " + std::string(typeName) + " joints are simulated as fixed");
  } else {
    j.type = JointType::fixed;
    model.warnings.push_back("joint " + j.name + ": unknown type \"" + std::string(typeName) + "\", treated as fixed");
  }
  readJointChildren(e, j);
  // The joint is left out of the model, so finish() never adds a link with an empty name for it.
  if (j.parent.empty() || j.child.empty()) {
    model.warnings.push_back("joint " + j.name + ": missing parent or child");
    return;
  }
  // The key is copied first because the joint that holds it is moved from in the same call.
  std::string name = j.name;
  model.joints.set(name, std::move(j));
}

void readAim(pugi::xml_node e, RobotModel& model) {
  Aim aim{attr(e, "joint").data(), attr(e, "link").data(), {}, URDF::toNumber(nums(e, "offset")).value_or(0)};
  std::array<double, 3> xyz{};
  // Only declared links are known here, as finish() adds the missing ones later. The xyz must hold
  // exactly three numbers: "1 2" is refused rather than padded with a default.
  if (model.joints.contains(aim.joint) && model.links.contains(aim.link) && URDF::exactVec(nums(e, "xyz"), xyz)) {
    aim.xyz = {xyz[0], xyz[1], xyz[2]};
    model.aims.push_back(std::move(aim));
  } else {
    model.warnings.push_back("wb_aim on \"" + aim.joint + "\" ignored: unknown joint/link or bad xyz");
  }
}

void readCouple(pugi::xml_node e, RobotModel& model) {
  Couple c{attr(e, "joint").data(), attr(e, "ref").data(), 0, 0};
  auto lower = URDF::toNumber(nums(e, "lower")), upper = URDF::toNumber(nums(e, "upper"));
  // Both bounds must be given, unlike those of a joint limit. Equal bounds are accepted and fix
  // the difference between the two joints.
  if (model.joints.contains(c.joint) && model.joints.contains(c.ref) && lower && upper && *lower <= *upper) {
    c.lower = *lower;
    c.upper = *upper;
    model.couples.push_back(std::move(c));
  } else {
    model.warnings.push_back("wb_couple on \"" + c.joint + "\" ignored: unknown joint or bad limits");
  }
}

// Everything below <robot> in document order of kinds: materials and extras, links, joints, then
// the extension elements. Only the number checks throw.
void readElements(pugi::xml_node robot, RobotModel& model) {
  // Materials need a pass of their own before the links, so that a visual can use a material
  // declared further down in the text.
  for (pugi::xml_node c = robot.first_child(); c; c = c.next_sibling()) {
    std::string_view tag = c.name();
    if (tag == "material") {
      if (pugi::xml_node color = c.child("color"))
        model.materials.set(attr(c, "name"), URDF::vec(nums(color, "rgba"), kDefaultColor));
    } else if (tag == "transmission") {
      ++model.extras.transmissions;
    } else if (tag == "gazebo") {
      ++model.extras.gazebo;
    } else if (tag == "ros2_control") {
      ++model.extras.ros2_control;
    }
  }
  for (pugi::xml_node e : robot.children("link")) {
    Link link = readLink(e, model);
    std::string name = link.name;
    // set() reports a name that was already present, which becomes the warning.
    if (!model.links.set(name, std::move(link))) model.warnings.push_back("duplicate link " + name);
  }
  // Joints come before the extension elements because aims and couples are checked against the
  // joints stored so far.
  for (pugi::xml_node e : robot.children("joint")) readJoint(e, model);
  for (pugi::xml_node e : robot.children("wb_aim")) readAim(e, model);
  for (pugi::xml_node e : robot.children("wb_couple")) readCouple(e, model);
  parseLoopElements(robot, model);
}

}  // namespace

RobotModel URDF::parse(std::string_view text, std::string_view file) {
  // The mark is cut before parsing, so xmlErr() also gets the text without it.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  pugi::xml_document doc;
  // Only elements and attributes matter; entities are expanded so names read as written.
  pugi::xml_parse_result result =
      doc.load_buffer(text.data(), text.size(), pugi::parse_minimal | pugi::parse_escapes, pugi::encoding_utf8);
  if (!result) throw Error("XML error, " + xmlErr(result, text));
  // Names must be repaired before the model copies them. The model does not exist yet, so the
  // outcome is remembered and its warning put in front of those found later.
  const bool repaired = replaceInvalidUtf8(doc);
  RobotModel model = parse(doc, file);
  if (repaired) model.warnings.insert(model.warnings.begin(), "invalid UTF-8 replaced by U+FFFD");
  return model;
}

RobotModel URDF::parse(const pugi::xml_document& doc, std::string_view file) {
  pugi::xml_node robot = doc.document_element();
  // A document without any element has an empty root name and is refused here too.
  if (std::string_view(robot.name()) != "robot") throw Error("root element must be <robot>");

  RobotModel model;
  // An absent or empty name leaves the default "robot".
  if (std::string_view name = attr(robot, "name"); !name.empty()) model.name = name;
  // Only errors from reading elements gain the file prefix; those thrown by finish() below pass
  // without it.
  try {
    readElements(robot, model);
  } catch (const Error& e) {
    if (file.empty()) throw;
    throw Error(std::string(file) + ": " + e.what());
  }
  // Runs last because it needs all links and joints to find the root and fill the gaps.
  finish(model);
  return model;
}

}  // namespace vantor
