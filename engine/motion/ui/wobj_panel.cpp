/*
 * Draws the Work objects panel from the engine's state and writes edits straight back to it. A
 * draw settles which work object is edited, then builds its card, its tool orientation fold and,
 * while points are collected, the three-point editor. Edits end in edited(), whose "wobj3" event
 * returns through the constructor's subscription and refreshes the panel. Callbacks keep an index
 * into the user list rather than a reference, since the list can grow, shrink or move between the
 * draw and the click; many of them check the index again first.
 */
#include "engine/motion/ui/wobj_panel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/core/pose.h"
#include "engine/motion/ui/pad.h"
#include "engine/motion/ui/three_point_editor.h"
#include "engine/motion/ui/wobj_panel_text.h"
#include "engine/motion/wobj_create.h"
#include "engine/scene/scene_objects.h"
#include "engine/shell/form.h"
#include "engine/shell/ui.h"

namespace vantor {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// "wobj3" covers the three-point tool and the edits made here; "scene" keeps the object names in
// the attachment lists and the buttons' enabled state current.
WobjPanel::WobjPanel(Engine& e, UI& ui) : e_(e), ui_(ui) {
  wobjSub_ = ScopedSubscription(e_.bus.on(ev::wobj3, [this] { ui_.refreshPanel("wobjs"); }));
  sceneSub_ = ScopedSubscription(e_.bus.on(ev::scene, [this] { ui_.refreshPanel("wobjs"); }));
}

Panel WobjPanel::record() {
  Panel p;
  p.id = "wobjs";
  p.title = "Work objects";
  p.icon = "frame";
  p.shortLabel = "Wobj";
  p.noRobot = true;
  p.render = [this](Body& b) { render(b); };
  return p;
}

void WobjPanel::edited() {
  e_.bus.emit(ev::wobj3);
  e_.bus.emit(ev::viewChanged);
}

// The name is stored before drawing because render finds the work object by it. A name that
// matches none falls back as editedWobj describes.
void WobjPanel::made(const std::string& name) {
  chosen = name;
  ui_.renderPanel();
}

// A new work object's editor takes the place of the card, as there is nothing to edit yet. When
// one is redefined, its card stays and the editor goes below it.
void WobjPanel::render(Body& b) {
  const F& f = b.f;
  b.add(createButtons(f));
  // A TCP from three points is edited in the Cell panel.
  if (e_.wobj3.open() && !e_.wobj3.target() && !e_.wobj3.forTcp()) {
    b.add(threePointEditor(f));
    return;
  }
  const std::optional<size_t> index = editedWobj(e_, chosen, e_.program.tpl.wobj);
  if (!index) {
    Pad pad;
    QLabel* none = f.hint(NO_WOBJS, true);
    none->setWordWrap(true);
    pad.add(none);
    b.add(pad.widget);
    return;
  }
  // Stores the name that was really found, so the choice follows a fallback. If chosen names a
  // deleted work object and the first one is shown instead, chosen becomes the first one's name; a
  // work object being redefined stays chosen after the tool closes.
  chosen = e_.frames.user[*index].name;
  b.add(card(f, *index));
  b.add(toolFold(f, *index));
  if (e_.wobj3.open() && e_.wobj3.target()) b.add(threePointEditor(f));
}

// Three of the buttons create at once and hand the new name to made. "From 3 points" only opens
// the tool; its name reaches made later, through the editor's applied callback.
QWidget* WobjPanel::createButtons(const F& f) {
  Pad pad;
  auto* head = new QLabel("New work object");
  head->setProperty("role", "secTitle");
  pad.add(head);
  auto* grid = new QWidget;
  auto* layout = new QGridLayout(grid);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  QPushButton* origin = f.btn("At the origin", [this] { made(createWobjAtOrigin(e_)); }, "", "plus");
  origin->setToolTip("A fixed work object at the world origin");
  QPushButton* three = f.btn("From 3 points", [this] { e_.wobj3.start(std::nullopt); }, "", "frame");
  three->setToolTip("Click its origin, a point on its X axis and a point in its XY plane");
  QPushButton* part = f.btn("On the selected part", [this] { made(createWobjOnPart(e_)); });
  part->setEnabled(canCreateOnPart(e_));
  part->setToolTip("Rides on the part, at a top corner of it, turned like it; teaching then uses it");
  QPushButton* tcp = f.btn("At the TCP", [this] { made(createWobjAtTcp(e_)); });
  tcp->setEnabled(e_.ctl.rb != nullptr);
  tcp->setToolTip("A fixed work object where the active robot's TCP is");
  layout->addWidget(origin, 0, 0);
  layout->addWidget(three, 0, 1);
  layout->addWidget(part, 1, 0);
  layout->addWidget(tcp, 1, 1);
  pad.add(grid);
  return pad.widget;
}

// Object ids travel through the selector as text, and the empty key means not attached: id 7
// becomes "7" and is read back as 7. The empty key has to be caught before std::stoi, which throws
// on it.
QWidget* WobjPanel::attachSelect(const F& f, std::optional<int> current,
                                 std::function<void(std::optional<int>)> onChange) {
  std::vector<SelOption> options{{"", NOT_ATTACHED}};
  for (const auto& o : e_.sceneObjs.list) options.emplace_back(std::to_string(o->id), o->name);
  return f.sel(options, current ? std::to_string(*current) : "", [onChange = std::move(onChange)](const std::string& v) {
    onChange(v.empty() ? std::nullopt : std::optional<int>(std::stoi(v)));
  });
}

QWidget* WobjPanel::card(const F& f, size_t index) {
  const Units& u = e_.units;
  WorkObject& w = e_.frames.user[index];
  Pad pad;
  // With a single work object there is nothing to choose between, so the selector is left out.
  if (e_.frames.user.size() > 1) {
    std::vector<SelOption> names;
    for (const WorkObject& o : e_.frames.user) names.emplace_back(o.name);
    pad.add(f.row("Edit", {f.sel(names, w.name, [this](const std::string& name) {
                     chosen = name;
                     ui_.renderPanel();
                   })}));
  }
  auto* name = new QLineEdit(qs(w.name));
  name->setObjectName("wobjName");
  name->setToolTip(WOBJ_NAME_TIP);
  // Qt emits editingFinished on Return and again when the field loses focus, so an unchanged name
  // must end here without an event. The field is also the connection's context, which ends the
  // connection with it.
  QObject::connect(name, &QLineEdit::editingFinished, name, [this, name, index] {
    if (index >= e_.frames.user.size()) return;
    const std::string typed = name->text().toStdString();
    if (typed == e_.frames.user[index].name) return;
    if (!e_.frames.rename(index, typed)) {
      // A refused name is replaced by the stored one, so the field doesn't show a name that isn't
      // in use.
      name->setText(qs(e_.frames.user[index].name));
      return;
    }
    // The choice has to take the new name before the refresh, or render would look for the old one
    // and could jump to another work object.
    chosen = typed;
    edited();
  });
  auto* count = new QLabel(qs(targetsText(e_.frames.targetsIn ? e_.frames.targetsIn(w.name) : 0)));
  count->setProperty("role", "muted");
  QWidget* remove = f.ibtn("trash", [this, index] {
    // The answer comes through a callback. Only a real removal clears the choice, after which the
    // next draw falls back to another work object.
    e_.frames.remove(index, [this](bool gone) {
      if (!gone) return;
      chosen.clear();
      edited();
    });
  }, "Delete this work object", "danger");
  pad.add(f.row("Name", {name, count, remove}));

  const std::optional<int> on = e_.frames.objOf(w);
  // An attachment whose object isn't found gives null here, and the card then shows the world pose
  // and the "Origin" label.
  const SceneObject* object = on ? e_.sceneObjs.find(*on) : nullptr;
  pad.add(f.row("Attached to", {attachSelect(f, on, [this, index](std::optional<int> id) {
                  if (index >= e_.frames.user.size()) return;
                  e_.frames.attach(e_.frames.user[index], id);
                  edited();
                })}));
  if (object) {
    QLabel* follows = f.hint(followsHint(object->name), true);
    follows->setWordWrap(true);
    pad.add(follows);
  }
  // The offset is shown only when there is both an object and a stored offset; otherwise the
  // fields hold the world pose.
  const Pose pose = object && w.rel ? *w.rel : Pose{w.xyz, w.rpy};
  VecOpts lin;
  lin.num.dp = u.linDp();
  lin.pre = {"X", "Y", "Z"};
  VecOpts ang;
  ang.num.dp = 1;
  ang.pre = {"R", "P", "Y"};
  // Both fields give the pose in the frame it is kept in: the object's when attached, else the world.
  auto setPose = [this, index](const Pose& p) {
    if (index >= e_.frames.user.size()) return;
    WorkObject& o = e_.frames.user[index];
    const std::optional<int> at = e_.frames.objOf(o);
    // The attachment is looked up at the time of the edit. Frames::setPose gets the pose in the
    // world, so a typed offset is first multiplied by the object's matrix: with an unrotated
    // object at X 500, an offset of X 20 gives X 520. Unattached, the identity leaves the typed
    // pose as it is.
    const M4 frame = at ? *e_.frames.objectMat(*at) : M4::identity();
    e_.frames.setPose(o, frame * poseMat(p));
    edited();
  };
  pad.add(f.vrow(poseLabel(object ? std::optional<std::string>(object->name) : std::nullopt), std::string(u.linU()),
                 f.vec({u.lin(pose.xyz.x), u.lin(pose.xyz.y), u.lin(pose.xyz.z)},
                       [this, pose, setPose](std::vector<double> v, std::size_t) {
                         // Starts from the pose drawn in the card, so typing a position keeps the
                         // rotation; the rotation fields below keep the position in the same way.
                         Pose p = pose;
                         p.xyz = {e_.units.linIn(v[0]), e_.units.linIn(v[1]), e_.units.linIn(v[2])};
                         setPose(p);
                       }, lin)));
  pad.add(f.vrow("Rotation", std::string(u.angU()),
                 f.vec({u.ang(pose.rpy.x), u.ang(pose.rpy.y), u.ang(pose.rpy.z)},
                       [this, pose, setPose](std::vector<double> v, std::size_t) {
                         Pose p = pose;
                         p.rpy = {e_.units.angIn(v[0]), e_.units.angIn(v[1]), e_.units.angIn(v[2])};
                         setPose(p);
                       }, ang)));
  // Hidden while the tool is open, because start would clear the points collected so far.
  if (!e_.wobj3.open())
    pad.add(hrow({f.btn("Redefine from 3 points", [this, n = w.name] { e_.wobj3.start(n); }, "", "frame")}));
  return pad.widget;
}

// Edits how the tool turns at this work object's targets. The fold's contents depend on the
// choice, so every change goes through edited() to have them drawn again.
QWidget* WobjPanel::toolFold(const F& f, size_t index) {
  const WorkObject& w = e_.frames.user[index];
  const ToolChoice& now = toolChoice(w.tool);
  std::vector<SelOption> options;
  for (const ToolChoice& c : toolChoices()) options.emplace_back(c.key, c.label);
  std::vector<QWidget*> kids;
  kids.push_back(f.sel(options, now.key, [this, index](const std::string& key) {
    if (index >= e_.frames.user.size()) return;
    WorkObject& o = e_.frames.user[index];
    o.tool = toolFromKey(key);
    // The first change to a custom rotation starts at R 180, P 0, Y 0, which turns the tool's Z to
    // point straight down. A rotation set earlier is kept, so trying another choice and coming
    // back loses nothing.
    if (o.tool == WobjTool::custom && !o.toolRpy) o.toolRpy = V3{rad(180), 0, 0};
    edited();
  }));
  QLabel* hint = f.hint(now.hint, true);
  hint->setWordWrap(true);
  kids.push_back(hint);
  if (w.tool == WobjTool::custom) {
    const Units& u = e_.units;
    // The same default as above, for a custom work object that has no rotation stored.
    const V3 r = w.toolRpy.value_or(V3{rad(180), 0, 0});
    VecOpts ang;
    ang.num.dp = 1;
    ang.pre = {"R", "P", "Y"};
    kids.push_back(f.vrow("Tool rotation in the world", std::string(u.angU()),
                          f.vec({u.ang(r.x), u.ang(r.y), u.ang(r.z)}, [this, index](std::vector<double> v, std::size_t) {
                            if (index >= e_.frames.user.size()) return;
                            e_.frames.user[index].toolRpy = V3{e_.units.angIn(v[0]), e_.units.angIn(v[1]), e_.units.angIn(v[2])};
                            edited();
                          }, ang)));
    QPushButton* useTcp = f.btn("Use the TCP\u2019s orientation", [this, index] {
      // The robot may have gone since the button was drawn, so it is checked again before its TCP
      // is read.
      if (index >= e_.frames.user.size() || !e_.ctl.rb) return;
      // Takes the orientation once, as numbers; later moves of the robot don't change it.
      e_.frames.user[index].toolRpy = matToRpy(e_.ctl.rb->tcp());
      edited();
    });
    useTcp->setEnabled(e_.ctl.rb != nullptr);
    kids.push_back(hrow({useTcp}));
  }
  // The first choice already turns the tool fully with the work object, so a switch for Z alone
  // would add nothing there.
  if (w.tool != WobjTool::turns)
    kids.push_back(f.swRow("Turn with it about Z", w.toolYaw, [this, index](bool on) {
      if (index >= e_.frames.user.size()) return;
      e_.frames.user[index].toolYaw = on;
      edited();
    }, TURN_ABOUT_Z_HINT));
  return f.fold("wobjs", "Tool orientation", now.label, kids, true);
}

QWidget* WobjPanel::threePointEditor(const F& f) {
  const std::optional<std::string>& target = e_.wobj3.target();
  ThreePointEditor ed;
  ed.title = threePointTitle(target);
  // The selection is kept in the tool and reaches the work object only when the points are
  // applied, so cancelling leaves the real attachment alone.
  ed.attach = f.row("Attach to", {attachSelect(f, e_.wobj3.attach, [this](std::optional<int> id) { e_.wobj3.setAttach(id); })});
  ed.applyLabel = target ? "Apply" : "Create work object";
  ed.applied = [this](const std::string& name) { made(name); };
  return threePointEditorWidget(e_, f, ed);
}

}  // namespace vantor
