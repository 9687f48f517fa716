/*
 * Draws the side pane that lists the active robot's links as a tree and edits the selected link
 * together with the joint that carries it. The panel from record() calls back into render, which
 * draws the tree and then the editor, and into tick, which refreshes the joint value labels that
 * the last draw collected in values_. Widget callbacks capture link or joint names and look the
 * robot up again when they fire, and model edits go through e_.structure. The selection lives in
 * e_.structure and the hidden links in the robot instance, while folding and search text stay in
 * this object and so survive a redraw.
 */
#include "engine/robot/ui/struct_doc.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/app/engine.h"
#include "engine/robot/structure_edit.h"
#include "engine/robot/structure_rows.h"
#include "engine/robot/ui/unit_rows.h"
#include "engine/shell/form.h"
#include "engine/shell/num_box.h"
#include "engine/shell/ui.h"
#include "engine/shell/vec_box.h"

namespace vantor {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Built on first use and kept until the program ends, so callers may hold the reference.
const std::vector<SelOption>& typeOptions() {
  static const std::vector<SelOption> options{
      {"revolute", "Revolute"}, {"continuous", "Continuous"}, {"prismatic", "Prismatic"}, {"fixed", "Fixed"}};
  return options;
}

// The [x, y, z] form in which the vector edits below hand a V3 to setJoint and setLink.
nlohmann::json triple(const V3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }

}  // namespace

StructDoc::StructDoc(Engine& e, UI& ui) : e_(e), ui_(ui) {}

Panel StructDoc::record() {
  Panel p;
  p.id = "structure";
  p.title = "Structure";
  p.icon = "tree";
  p.shortLabel = "Structure";
  p.offRail = true;
  p.noRobot = true;
  p.paneWidth = 420;
  // Evaluated on each call, so the heading follows a change of active robot without a new record.
  p.heading = [this] {
    const RobotInstance* rb = e_.library.active();
    return rb ? rb->name : std::string("Structure");
  };
  p.render = [this](Body& b) { render(b); };
  p.tick = [this] { tick(); };
  return p;
}

std::string StructDoc::cur() const { return e_.structure.cur(); }

void StructDoc::render(Body& b) {
  // The labels in values_ belong to the previous draw. Clearing comes before the early return, so
  // that tick has no old label left to write to when no robot is active.
  values_.clear();
  // renderTree and renderEditor dereference active() unchecked and rely on this return.
  if (!e_.library.active()) {
    b.add(b.f.hint(noRobotLine, true));
    b.addStretch();
    return;
  }
  renderTree(b);
  renderEditor(b);
  b.addStretch();
}

void StructDoc::renderTree(Body& b) {
  const F& f = b.f;
  RobotInstance& rb = *e_.library.active();
  const RobotModel& model = *rb.model;
  QVBoxLayout* col = b.column();
  auto* counts = new QLabel(qs(structCounts(model)));
  counts->setObjectName("structCounts");
  col->addWidget(counts);
  auto* find = new QLineEdit(qs(search));
  find->setObjectName("structSearch");
  find->setPlaceholderText("Find a link or joint");
  // textEdited fires on typing only, not on text set by code, so building the box with the current
  // search does not start another redraw.
  QObject::connect(find, &QLineEdit::textEdited, find, [this](const QString& t) {
    search = t.toStdString();
    ui_.renderPanel();
  });
  col->addWidget(find);
  col->addWidget(f.hint("Revolute · Prismatic · Fixed · Mimic", true));
  const std::vector<StructRow> rows = structRows(model, closed, search);
  if (rows.empty()) col->addWidget(f.hint("No link or joint matches.", true));
  const std::string selected = cur();
  for (const StructRow& r : rows) {
    auto* line = new QWidget;
    auto* h = new QHBoxLayout(line);
    // Indents by 16 pixels per level, so a link at depth 3 starts 48 pixels in.
    h->setContentsMargins(r.depth * 16, 0, 0, 0);
    h->setSpacing(4);
    if (r.branch) {
      const bool shut = closed.count(r.link) != 0;
      h->addWidget(f.ibtn(shut ? "chevronRight" : "chevronDown", [this, link = r.link] {
        // erase returns how many entries it removed: 0 means the branch was open, so it is folded
        // now; 1 means it was folded and is open again.
        if (!closed.erase(link)) closed.insert(link);
        ui_.renderPanel();
      }, shut ? "Show the branches" : "Fold the branches"));
    }
    auto* name = new QPushButton(qs(r.marker + "  " + r.link));
    name->setObjectName(qs("structRow:" + r.link));
    name->setFlat(true);
    name->setStyleSheet("text-align: left; padding: 2px 6px;");
    name->setCheckable(true);
    name->setChecked(r.link == selected);
    name->setToolTip(qs(structRowTip(model, r)));
    // The link name is copied into the callback because rows is gone by the time of a click.
    QObject::connect(name, &QPushButton::clicked, name, [this, link = r.link] {
      e_.structure.selectItem("link", link);
      ui_.renderPanel();
    });
    h->addWidget(name, 1);
    // Only joints that are driven directly get a value cell; fixed and mimic joints have none. The
    // number stored with the label is the joint's index into both kin->dofs and q.
    if (const Joint* j = model.joints.get(r.joint); j && isMoving(j->type) && !j->mimic) {
      if (auto it = rb.kin->dofIndex.find(j->name); it != rb.kin->dofIndex.end()) {
        const int d = it->second;
        auto* value = new QLabel;
        value->setProperty("role", "unit");
        h->addWidget(value);
        values_.emplace_back(value, d);
      }
    }
    if (rb.hidden.count(r.link))
      h->addWidget(f.ibtn("eyeOff", [this, link = r.link] {
        // The active robot is fetched again at the click, as it may differ from the one drawn or
        // be gone.
        if (RobotInstance* active = e_.library.active()) active->hidden.erase(link);
        ui_.renderPanel();
      }, "Show this link"));
    col->addWidget(line);
  }
  // Fills the new labels at once, so they don't stay blank until the next tick.
  tick();
}

// Rewrites the label texts in place from the joint positions, without redrawing the panel.
void StructDoc::tick() {
  const RobotInstance* rb = e_.library.active();
  if (!rb) return;
  for (auto& [label, d] : values_) {
    // The index dates from the last draw, so it can lie past the end of q if the active robot has
    // since changed to one with fewer joints.
    if (static_cast<size_t>(d) >= rb->q.size()) continue;
    // A degree of freedom records only whether it slides, so continuous joints are shown as
    // revolute here.
    const std::string type = rb->kin->dofs[d].prismatic ? "prismatic" : "revolute";
    const std::string unit(e_.units.ju(type));
    // The degree sign follows the number directly, as in 12.5°, while other units are set off by a
    // space.
    label->setText(qs(fmt(e_.units.jv(type, rb->q[d]), e_.units.metric ? 1 : 3) + (unit == "°" ? "" : " ") + unit));
  }
}

void StructDoc::renderEditor(Body& b) {
  const F& f = b.f;
  RobotInstance& rb = *e_.library.active();
  const std::string name = cur();
  Link* link = rb.model->links.get(name);
  // The selection is just a name and may match no link of this model; the hint then replaces the
  // whole editor.
  if (!link) {
    b.add(f.sec("Pick a link", {f.hint("Click a link in the list or on the robot to edit it and the joint that carries it.", true)}));
    return;
  }
  // Null for the root link, which has no carrying joint and therefore gets neither a Jog button
  // nor a Joint section.
  Joint* joint = structure::jointOf(*rb.model, name);
  std::vector<QWidget*> head{f.hint(joint ? "On " + joint->parent : "Root link of the robot", true)};
  std::vector<QWidget*> buttons;
  if (joint && isMoving(joint->type) && !joint->mimic) buttons.push_back(f.btn("Jog", [this] { ui_.show("jog"); }, "ghost", "jog"));
  buttons.push_back(f.btn("Add child", [this, name] {
    e_.structure.addLink(name);
    ui_.renderPanel();
  }, "ghost", "plus"));
  // Deleting is offered only for a link without children, so it can't leave a branch hanging from
  // a missing parent.
  if (structure::isLeaf(*rb.model, name)) {
    QPushButton* del = f.btn("", [this, name] {
      e_.structure.deleteLink(name);
      ui_.renderPanel();
    }, "ghost", "trash");
    del->setObjectName("deleteLink");
    del->setToolTip("Delete this link");
    buttons.push_back(del);
  }
  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : buttons) h->addWidget(w);
  h->addStretch();
  head.push_back(row);
  b.add(f.sec(name, head));
  if (joint) jointSection(b, *joint);
  appearanceSection(b, *link);
  massSection(b, *link);
}

void StructDoc::jointSection(Body& b, Joint& j) {
  const F& f = b.f;
  const Units& u = e_.units;
  // Callbacks keep this name instead of the reference j, since an edit rebuilds the robot and the
  // reference might not outlive that.
  const std::string jn = j.name;
  // Must run before the limit is dereferenced further down, because a moving joint may come
  // without one. Drawing the section can thus add a limit to the model.
  if (isMoving(j.type)) structure::ensureLimit(j);
  std::vector<QWidget*> kids;
  kids.push_back(f.row("Type", {f.sel(typeOptions(), std::string(jointTypeName(j.type)), [this, jn](const std::string& t) {
                                  e_.structure.setJoint(jn, {{"type", t}});
                                  // The type decides which rows follow and in which units, so the
                                  // section has to be drawn again.
                                  ui_.renderPanel();
                                })}));
  kids.push_back(lengthRow(f, u, "Position", j.origin.xyz, [this, jn](V3 v) { e_.structure.setJoint(jn, {{"xyz", triple(v)}}); }));
  kids.push_back(angleRow(f, u, "Rotation", j.origin.rpy, [this, jn](V3 v) { e_.structure.setJoint(jn, {{"rpy", triple(v)}}); }));
  if (isMoving(j.type)) {
    const std::string type(jointTypeName(j.type));
    VecOpts ax;
    ax.num.dp = 3;
    ax.pre = {"X", "Y", "Z"};
    kids.push_back(f.vrow("Axis", "", f.vec({j.axis.x, j.axis.y, j.axis.z}, [this, jn](std::vector<double> v, std::size_t) {
      // When setJoint turns the axis down, the redraw puts the stored axis back into the boxes.
      if (!e_.structure.setJoint(jn, {{"axis", {v[0], v[1], v[2]}}})) ui_.renderPanel();
    }, ax)));
    const Limit& lim = *j.limit;
    // Adds one number row for a joint property. A scale of 0 means the value is in the joint's
    // display unit and goes back through jvIn; a positive scale divides instead, so with 1 an
    // effort of 50 is stored as 50. The outer lambda may capture by reference because it runs only
    // during this call, whereas the inner callback outlives it and copies what it needs.
    auto field = [&](const std::string& label, const std::string& key, double shown, std::string unit, int dp,
                     std::optional<double> min, double scale) {
      NumOpts o;
      o.dp = dp;
      o.min = min;
      o.suf = unit;
      kids.push_back(f.row(label, {f.num(shown, [this, jn, key, scale, type](double v) {
                                     const double si = scale > 0 ? v / scale : e_.units.jvIn(type, v);
                                     e_.structure.setJoint(jn, {{key, si}});
                                   }, o)}));
    };
    const std::string ju(u.ju(type));
    // A continuous joint turns without end, so it has no range to edit.
    if (j.type != JointType::continuous) {
      field("Min", "lower", u.jv(type, lim.lower), ju, 1, std::nullopt, 0);
      field("Max", "upper", u.jv(type, lim.upper), ju, 1, std::nullopt, 0);
    }
    // The minimum is 0.0001 in SI units, converted for display, which keeps velocity and
    // acceleration above zero. For a turning joint shown in degrees that is about 0.0057.
    field("Velocity", "velocity", u.jv(type, lim.velocity), ju + "/s", u.jdp(type), u.jv(type, 1e-4), 0);
    field("Acceleration", "accel", u.jv(type, lim.accel), ju + "/s²", u.jdp(type), u.jv(type, 1e-4), 0);
    const bool linear = j.type == JointType::prismatic;
    field("Effort", "effort", lim.effort, linear ? "N" : "N·m", 2, 0.0, 1);
    // A joint without dynamics shows the default values; the record is not added to the joint by
    // drawing it.
    const Dynamics dyn = j.dynamics.value_or(Dynamics{});
    field("Damping", "damping", dyn.damping, linear ? "N·s/m" : "N·m·s", 3, 0.0, 1);
    field("Friction", "friction", dyn.friction, linear ? "N" : "N·m", 3, 0.0, 1);
  }
  // The joint's position is the followed joint's times the multiplier plus the offset: with 2 and
  // 0.1, a leader at 0.5 puts this one at 1.1.
  if (j.mimic)
    kids.push_back(f.hint("Follows " + j.mimic->joint + " × " + fmt(j.mimic->multiplier, 3) + " + " + fmt(j.mimic->offset, 3), true));
  b.add(f.sec("Joint", kids, new QLabel(qs(j.name))));
}

void StructDoc::appearanceSection(Body& b, Link& l) {
  const F& f = b.f;
  const std::string ln = l.name;
  std::string shapes;
  for (const Visual& v : l.visuals) {
    // Keeps the part of a mesh path after the last slash, so meshes/arm/link1.stl gives link1.stl.
    // Without a slash find_last_of returns npos, and adding 1 wraps to 0, which keeps the whole
    // name.
    std::string s = v.geom.type == GeometryType::mesh ? v.geom.filename.substr(v.geom.filename.find_last_of('/') + 1)
                    : v.geom.type == GeometryType::box    ? "box"
                    : v.geom.type == GeometryType::cylinder ? "cylinder"
                                                            : "sphere";
    shapes += (shapes.empty() ? "" : ", ") + s;
  }
  std::vector<QWidget*> kids;
  RobotInstance& rb = *e_.library.active();
  // Visibility is a property of the robot instance, not of its model, so the switch changes the
  // hidden set directly instead of using a structure operation.
  kids.push_back(f.swRow("Visible", !rb.hidden.count(ln), [this, ln](bool on) {
    if (RobotInstance* r = e_.library.active()) {
      if (on)
        r->hidden.erase(ln);
      else
        r->hidden.insert(ln);
    }
  }));
  if (rb.visuals.count(ln) && !rb.visuals.at(ln).empty())
    kids.push_back(f.btn("Colour", [this, ln] {
      const QColor c = QColorDialog::getColor(Qt::white, nullptr, "Colour");
      // A cancelled dialog returns an invalid colour, and the link then keeps its own. The
      // components are sent as fractions from 0 to 1.
      if (c.isValid()) e_.structure.setLink(ln, {{"color", {c.redF(), c.greenF(), c.blueF()}}});
    }, "ghost"));
  if (!l.visuals.empty()) {
    const Units& u = e_.units;
    // The boxes show the origin of the first visual, even when the link has several.
    kids.push_back(lengthRow(f, u, "Visual offset", l.visuals[0].origin.xyz, [this, ln](V3 v) {
      e_.structure.setLink(ln, {{"visualXyz", triple(v)}});
    }));
    kids.push_back(angleRow(f, u, "Visual rotation", l.visuals[0].origin.rpy, [this, ln](V3 v) {
      e_.structure.setLink(ln, {{"visualRpy", triple(v)}});
    }));
  }
  b.add(f.sec("Appearance", kids, new QLabel(qs(shapes.empty() ? "No visual geometry" : shapes))));
}

void StructDoc::massSection(Body& b, Link& l) {
  const F& f = b.f;
  const Units& u = e_.units;
  const std::string ln = l.name;
  // Must come before the dereference below, as a link may have no inertial record yet.
  structure::ensureInertial(l);
  const Inertial& in = *l.inertial;
  std::vector<QWidget*> kids;
  NumOpts m;
  m.dp = 4;
  m.min = 0.0;
  m.suf = "kg";
  kids.push_back(f.row("Mass", {f.num(in.mass, [this, ln](double v) {
                                  e_.structure.setLink(ln, {{"mass", v}});
                                  // Draws the inertia rows and the estimate notes again from the
                                  // record as it stands after the edit.
                                  ui_.renderPanel();
                                }, m)}));
  kids.push_back(lengthRow(f, u, "Centre of mass", in.origin.xyz, [this, ln](V3 v) {
    e_.structure.setLink(ln, {{"com", triple(v)}});
  }));
  // Shown in kg·cm², stored in kg·m².
  const std::array<double, 6> I = in.inertia;
  // Builds a row for three of the six inertia terms, which are ordered xx, xy, xz, yy, yz, zz; at
  // holds their positions. One kg·m² is 10,000 kg·cm², so a stored 0.0025 is shown as 25.
  auto inertiaRow = [&](const std::string& label, std::array<int, 3> at, std::vector<std::string> names) {
    VecOpts o;
    o.num.dp = 2;
    o.pre = std::move(names);
    return f.vrow(label, "kg·cm²", f.vec({I[at[0]] * 1e4, I[at[1]] * 1e4, I[at[2]] * 1e4}, [this, ln, at](std::vector<double> v, std::size_t) {
      const Link* now = e_.library.active() ? e_.library.active()->model->links.get(ln) : nullptr;
      if (!now || !now->inertial) return;
      // Starts from the terms stored now, not those at drawing time, so an edit in one row keeps
      // what was changed in the other. Typing 30 for yy sets terms[3] to 0.003 and leaves the
      // products alone.
      std::array<double, 6> terms = now->inertial->inertia;
      for (int k = 0; k < 3; ++k) terms[at[k]] = v[k] / 1e4;
      e_.structure.setLink(ln, {{"inertia", terms}});
    }, o));
  };
  kids.push_back(inertiaRow("Inertia", {0, 3, 5}, {"xx", "yy", "zz"}));
  kids.push_back(inertiaRow("Products of inertia", {1, 2, 4}, {"xy", "xz", "yz"}));
  if (in.estimated) kids.push_back(f.hint("Estimated values are left out of an exported URDF until you edit them.", true));
  b.add(f.sec("Mass", kids, in.estimated ? new QLabel("Estimated from the geometry") : nullptr));
}

}  // namespace vantor
