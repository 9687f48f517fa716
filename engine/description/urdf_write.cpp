// Writing a robot model as URDF text.
#include "engine/core/number_format.h"
#include "engine/core/xml_text.h"
#include "engine/description/loop_element.h"
#include "engine/description/urdf.h"
#include "engine/description/urdf_tree.h"

namespace vantor {

namespace {

// Appends XML text straight to a string owned by the caller, which must outlive the writer. Every
// method that writes returns the writer itself, so one chain of calls spells out one tag. Nothing
// here tracks open tags: the caller writes each closing tag in its place.
class Writer {
public:
  explicit Writer(std::string& out) : out_(out) {}

  // Indents by two spaces a level, so level 3 gives six; the line break comes from end().
  Writer& line(int level) {
    out_.append(size_t(level) * 2, ' ');
    return *this;
  }
  // Written without escaping, so it is meant for markup; strings from the model go through text().
  Writer& raw(std::string_view s) {
    out_ += s;
    return *this;
  }
  Writer& end() {
    out_ += '\n';
    return *this;
  }
  // name="escaped text"
  Writer& text(std::string_view name, std::string_view value) {
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    out_ += escXml(value);
    out_ += '"';
    return *this;
  }
  Writer& number(std::string_view name, double v) {
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    out_ += nf(v);
    out_ += '"';
    return *this;
  }
  // The blank goes in front of every value but the first, so three values get two blanks and none
  // trails.
  Writer& numbers(std::string_view name, std::initializer_list<double> vs) {
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    bool first = true;
    for (double v : vs) {
      if (!first) out_ += ' ';
      first = false;
      out_ += nf(v);
    }
    out_ += '"';
    return *this;
  }
  Writer& v3(std::string_view name, const V3& v) { return numbers(name, {v.x, v.y, v.z}); }
  Writer& rgba(const Color& c) { return numbers("rgba", {c[0], c[1], c[2], c[3]}); }

private:
  std::string& out_;
};

void writeOrigin(Writer& w, int level, const Pose& p) {
  w.line(level).raw("<origin").v3("xyz", p.xyz).v3("rpy", p.rpy).raw("/>").end();
}

// URDF reads a missing origin as zero offset and rotation, so leaving it out loses nothing.
void writeOriginIfSet(Writer& w, int level, const Pose& p) {
  if (p.xyz != V3{} || p.rpy != V3{}) writeOrigin(w, level, p);
}

void writeGeometry(Writer& w, int level, const Geometry& g) {
  w.line(level).raw("<geometry>").end();
  // Each case below leaves its tag open after the attributes, and the single "/>" after the switch
  // closes whichever shape was written.
  w.line(level + 1);
  switch (g.type) {
    case GeometryType::box: w.raw("<box").v3("size", g.size); break;
    case GeometryType::cylinder: w.raw("<cylinder").number("radius", g.radius).number("length", g.length); break;
    case GeometryType::sphere: w.raw("<sphere").number("radius", g.radius); break;
    case GeometryType::mesh:
      w.raw("<mesh").text("filename", g.filename);
      // A scale of 1 1 1 is the URDF default and is left out.
      if (g.scale != V3{1, 1, 1}) w.v3("scale", g.scale);
      break;
  }
  w.raw("/>").end();
  w.line(level).raw("</geometry>").end();
}

void writeLink(Writer& w, const Link& link) {
  w.line(1).raw("<link").text("name", link.name).raw(">").end();
  // An inertial marked as estimated is left out, so only values not so marked appear in the text.
  if (link.inertial && !link.inertial->estimated) {
    const Inertial& in = *link.inertial;
    w.line(2).raw("<inertial>").end();
    writeOriginIfSet(w, 3, in.origin);
    w.line(3).raw("<mass").number("value", in.mass).raw("/>").end();
    // The array holds the upper triangle of the symmetric inertia matrix row by row, so index 3 is
    // iyy and 5 is izz.
    w.line(3).raw("<inertia").number("ixx", in.inertia[0]).number("ixy", in.inertia[1]).number("ixz", in.inertia[2]);
    w.number("iyy", in.inertia[3]).number("iyz", in.inertia[4]).number("izz", in.inertia[5]).raw("/>").end();
    w.line(2).raw("</inertial>").end();
  }
  for (const Visual& v : link.visuals) {
    w.line(2).raw("<visual");
    if (!v.name.empty()) w.text("name", v.name);
    w.raw(">").end();
    writeOriginIfSet(w, 3, v.origin);
    writeGeometry(w, 3, v.geom);
    if (v.material) {
      w.line(3).raw("<material").text("name", v.material->name).raw(">");
      // Without a colour just the name is written, which in URDF refers to a material defined
      // elsewhere, such as those toXML lists under the robot.
      if (v.material->color) w.raw("<color").rgba(*v.material->color).raw("/>");
      w.raw("</material>").end();
    }
    w.line(2).raw("</visual>").end();
  }
  for (const Collision& c : link.collisions) {
    w.line(2).raw("<collision>").end();
    writeOriginIfSet(w, 3, c.origin);
    writeGeometry(w, 3, c.geom);
    w.line(2).raw("</collision>").end();
  }
  w.line(1).raw("</link>").end();
}

void writeJoint(Writer& w, const Joint& j) {
  w.line(1).raw("<joint").text("name", j.name).text("type", jointTypeName(j.type)).raw(">").end();
  w.line(2).raw("<parent").text("link", j.parent).raw("/>").end();
  w.line(2).raw("<child").text("link", j.child).raw("/>").end();
  writeOrigin(w, 2, j.origin);
  // A fixed joint does not move, so its axis and limit are dropped even when the model holds them.
  if (j.type != JointType::fixed) {
    w.line(2).raw("<axis").v3("xyz", j.axis).raw("/>").end();
    if (j.limit) {
      w.line(2).raw("<limit");
      // A continuous joint turns without end and has no position bounds, but effort and velocity
      // still apply.
      if (j.type != JointType::continuous) w.number("lower", j.limit->lower).number("upper", j.limit->upper);
      w.number("effort", j.limit->effort).number("velocity", j.limit->velocity).raw("/>").end();
    }
  }
  if (j.dynamics)
    w.line(2)
        .raw("<dynamics")
        .number("damping", j.dynamics->damping)
        .number("friction", j.dynamics->friction)
        .raw("/>")
        .end();
  if (j.mimic) {
    w.line(2).raw("<mimic").text("joint", j.mimic->joint).number("multiplier", j.mimic->multiplier);
    w.number("offset", j.mimic->offset).raw("/>").end();
  }
  w.line(1).raw("</joint>").end();
}

}  // namespace

std::string URDF::toXML(const RobotModel& model) {
  std::string out;
  // A rough size to save regrowth: 10 links and 9 joints reserve 256 + 512 * 19 = 9984 bytes. The
  // string still grows past it when needed.
  out.reserve(256 + 512 * (model.links.size() + model.joints.size()));
  Writer w(out);
  w.raw("<?xml version=\"1.0\"?>").end();
  w.raw("<!-- exported by Vantor -->").end();
  w.raw("<robot").text("name", model.name).raw(">").end();
  for (const auto& [name, color] : model.materials)
    w.line(1).raw("<material").text("name", name).raw("><color").rgba(color).raw("/></material>").end();

  // Every link is written once, at the first joint that reaches it, so a damaged model with links of
  // several parents or cycles still exports each of its reachable joints once and reads back the same.
  urdf_tree::Tree tree(model);
  // A root name that is not in the tree gives a negative index; then no link or joint is written,
  // but the elements below still are.
  if (int root = tree.indexOf(model.root); root >= 0) {
    writeLink(w, *tree.links[root]);
    urdf_tree::walkOnce(tree, root, [&](const urdf_tree::Edge& e, bool enters) {
      writeJoint(w, *e.joint);
      // When enters is false the child link is already in the text, so only the joint is added.
      if (enters) writeLink(w, *tree.links[e.child]);
    });
  }

  for (const Aim& a : model.aims) {
    w.line(1).raw("<wb_aim").text("joint", a.joint).text("link", a.link).v3("xyz", a.xyz);
    if (a.offset != 0) w.number("offset", a.offset);
    w.raw("/>").end();
  }
  for (const Couple& c : model.couples)
    w.line(1)
        .raw("<wb_couple")
        .text("joint", c.joint)
        .text("ref", c.ref)
        .number("lower", c.lower)
        .number("upper", c.upper)
        .raw("/>")
        .end();
  // Appends to out directly. The order holds because the writer keeps no buffer of its own.
  writeLoopElements(model.loops, out);
  w.raw("</robot>").end();
  return out;
}

}  // namespace vantor
