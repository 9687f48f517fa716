/*
 * Draws the settings of the active robot one tab at a time and writes edits straight back to it.
 * render looks the robot up, settles which tab is valid and hands over to that tab's method, which
 * relies on a robot being active. The edit callbacks run later, when another robot or none may be
 * active, so they look it up again instead of keeping the reference used for drawing. Each kind of
 * edit has its own follow-up, such as an event, a new placement or a new chain.
 */
#include "engine/robot/ui/robot_props.h"

#include <QLabel>
#include <QLineEdit>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/motion/planner.h"
#include "engine/robot/robot_props_text.h"
#include "engine/robot/structure_edit.h"
#include "engine/robot/ui/unit_rows.h"
#include "engine/shell/form.h"
#include "engine/shell/num_box.h"
#include "engine/shell/seg_buttons.h"
#include "engine/shell/ui.h"
#include "engine/shell/vec_box.h"

namespace vantor {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

RobotProps::RobotProps(Engine& e, UI& ui) : e_(e), ui_(ui) {}

// The callbacks capture this, so the RobotProps object must outlive the panel made from the
// record.
Panel RobotProps::record() {
  Panel p;
  p.id = "robotprops";
  p.title = "Robot settings";
  p.icon = "settings";
  p.shortLabel = "Robot";
  p.offRail = true;
  p.noRobot = true;
  p.heading = [this] {
    const RobotInstance* rb = e_.library.active();
    return rb ? rb->name : std::string("Robot settings");
  };
  p.render = [this](Body& b) { render(b); };
  return p;
}

// Works as a toggle: asking for the tab already on show closes the panel, while asking for another
// tab switches to it.
void RobotProps::open(const std::string& t) {
  if (ui_.current == "robotprops" && tab == t) return ui_.show(std::nullopt);
  goTo(t);
}

void RobotProps::goTo(const std::string& t) {
  // The tab is set before the panel is shown, since render reads it. The explicit redraw covers a
  // panel that is already open, where only the tab changes.
  tab = t;
  ui_.show("robotprops");
  ui_.renderPanel();
}

void RobotProps::setBase(const std::string& base) {
  RobotInstance* rb = e_.library.active();
  if (!rb) return;
  // The current tip is passed as the wish, and tipForBase decides which tip goes with the new
  // base. Both links are then set in one call.
  e_.app.setGroup(base, structure::tipForBase(*rb->model, base, rb->kin->group.tip));
}

void RobotProps::render(Body& b) {
  const F& f = b.f;
  RobotInstance* rb = e_.library.active();
  if (!rb) {
    b.add(f.hint(noRobotLine, true));
    b.addStretch();
    return;
  }
  const std::vector<PropsTab> tabs = propsTabs(*rb);
  // tab outlives a change of robot, so it may name a tab this robot does not have; the first one
  // then takes its place. propsTabs must return at least one tab for front() to be valid.
  if (std::none_of(tabs.begin(), tabs.end(), [this](const PropsTab& t) { return t.key == tab; })) tab = tabs.front().key;
  std::vector<SegOption> options;
  std::string title;
  for (const PropsTab& t : tabs) {
    options.push_back({t.key, t.label, t.title});
    if (t.key == tab) title = t.title;
  }
  QVBoxLayout* col = b.column();
  col->addWidget(f.hint(propsHead(*rb), true));
  col->addWidget(f.seg(options, tab, [this](const std::string& v) { goTo(v); }));
  auto* head = new QLabel(qs(title + " \u00b7 " + propsSummary(*rb, tab, e_.units)));
  head->setObjectName("propsSummary");
  col->addWidget(head);
  if (tab == "tcp") tcpTab(b);
  if (tab == "mount") mountTab(b);
  if (tab == "home") homeTab(b);
  if (tab == "chain") chainTab(b);
  if (tab == "ee") b.add(f.hint("The end effector is chosen on Home \u203a Robot hand.", true));
  if (tab == "grip")
    b.add(f.hint(rb->ee ? "Switch the end effector back to the gripper to configure it."
                        : "Tick every joint the gripper moves. They open and close together, so separate fingers work without <mimic>.",
                 true));
  b.addStretch();
}

void RobotProps::tcpTab(Body& b) {
  const F& f = b.f;
  const Units& u = e_.units;
  RobotInstance& rb = *e_.library.active();
  // Runs after each tool edit, once the new value is stored: the payload is brought in line first,
  // then robotTool is emitted, so listeners find both up to date.
  auto changed = [this] {
    if (RobotInstance* r = e_.library.active()) r->syncPayload();
    e_.bus.emit(ev::robotTool, e_.library.active());
  };
  auto* name = new QLineEdit(qs(rb.tool.name));
  // editingFinished comes on Enter or loss of focus, so the name is not stored at every keystroke.
  // With the line edit as context, the connection ends when the field is destroyed.
  QObject::connect(name, &QLineEdit::editingFinished, name, [this, name, changed] {
    if (RobotInstance* r = e_.library.active()) r->tool.name = name->text().toStdString();
    changed();
  });
  b.add(f.row("Name", {name}));
  b.add(lengthRow(f, u, "Offset", rb.tool.xyz, [this, changed](V3 v) {
    if (RobotInstance* r = e_.library.active()) r->tool.xyz = v;
    changed();
  }));
  b.add(angleRow(f, u, "Rotation", rb.tool.rpy, [this, changed](V3 v) {
    if (RobotInstance* r = e_.library.active()) r->tool.rpy = v;
    changed();
  }));
  NumOpts mass;
  mass.dp = 3;
  mass.min = 0.0;
  mass.suf = "kg";
  b.add(f.row("Payload", {f.num(rb.tool.mass, [this, changed](double v) {
                           if (RobotInstance* rr = e_.library.active()) rr->tool.mass = v;
                           changed();
                         }, mass)}));
  b.add(lengthRow(f, u, "CoG", rb.tool.cog, [this, changed](V3 v) {
    if (RobotInstance* r = e_.library.active()) r->tool.cog = v;
    changed();
  }));
  b.add(f.hint("Relative to " + rb.kin->group.tip + ".", true));
}

void RobotProps::mountTab(Body& b) {
  const F& f = b.f;
  const Units& u = e_.units;
  RobotInstance& rb = *e_.library.active();
  // Shared by both rows. The changed placement has to be in r before this runs, as applyPlacement
  // takes no values of its own; the robot is then attached again and the station marked as
  // changed.
  auto apply = [this](RobotInstance& r) {
    r.applyPlacement();
    e_.app.attach(r);
    e_.station.markDirty();
  };
  b.add(lengthRow(f, u, "Position", rb.placement.xyz, [this, apply](V3 v) {
    if (RobotInstance* r = e_.library.active()) {
      r->placement.xyz = v;
      apply(*r);
    }
  }));
  b.add(angleRow(f, u, "Rotation", rb.placement.rpy, [this, apply](V3 v) {
    if (RobotInstance* r = e_.library.active()) {
      r->placement.rpy = v;
      apply(*r);
    }
  }));
  b.add(f.hint("Pose of " + rb.model->root + " in the world. Rotate it to mount on a wall or ceiling.", true));
}

void RobotProps::homeTab(Body& b) {
  const F& f = b.f;
  b.add(f.btn("Go home", [this] {
    // Checked at the click, since the controller may have no robot by then.
    if (!e_.ctl.rb) return;
    SegOptions opt;
    opt.speed = 0.5;
    opt.label = "home";
    moveJ(e_.ctl, e_.ctl.rb->home, opt);
  }, "primary"));
  b.add(f.btn("Set current as home", [this] {
    RobotInstance* rb = e_.library.active();
    if (!rb) return;
    rb->home = rb->q;
    // rb->home keeps the pose by position, cfg.home by joint name. The loop stops at the shorter
    // list: with 7 dofs and 6 values, six names are written and the seventh keeps its entry.
    for (size_t d = 0; d < rb->kin->dofs.size() && d < rb->q.size(); ++d) rb->cfg.home[rb->kin->dofs[d].name] = rb->q[d];
    e_.app.attach(*rb);
    e_.station.markDirty();
    e_.toast.show("Home updated", "ok");
    ui_.renderPanel();
  }));
}

void RobotProps::chainTab(Body& b) {
  const F& f = b.f;
  RobotInstance& rb = *e_.library.active();
  std::vector<SelOption> links;
  for (const auto& [name, l] : rb.model->links) links.push_back(name);
  b.add(f.row("Base link", {f.sel(links, rb.kin->group.base, [this](const std::string& v) {
                              setBase(v);
                              // The redraw is needed because a new base changes which links the
                              // tip list below may offer.
                              ui_.renderPanel();
                            })}));
  // A link is offered as tip only if tipForBase, given that link as the wish, returns it
  // unchanged. The base itself is left out, so a chain cannot start and end at the same link.
  std::vector<SelOption> below;
  for (const auto& [name, l] : rb.model->links)
    if (name != rb.kin->group.base && structure::tipForBase(*rb.model, rb.kin->group.base, name) == name) below.push_back(name);
  b.add(f.row("Tip link", {f.sel(below, rb.kin->group.tip, [this](const std::string& v) {
                             // The base is read at the moment of the choice, so the new tip is
                             // paired with the base then in use.
                             if (RobotInstance* r = e_.library.active()) e_.app.setGroup(r->kin->group.base, v);
                             ui_.renderPanel();
                           })}));
  b.add(f.hint("IK, jogging and the Jacobian use this chain.", true));
}

}  // namespace vantor
