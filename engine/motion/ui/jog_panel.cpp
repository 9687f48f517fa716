/*
 * Builds the Jog panel and turns its buttons, tracks and typed values into controller calls.
 * Display units are converted to SI on the way to the controller and back on the way to the
 * fields. render() creates the controls for the current mode and records them in rows_, axes_ and
 * holds_; tick() then writes the robot's live state into them through guarded pointers. Moves
 * start from the controller's ref.q, whereas the displayed numbers come from the robot's own q.
 * poseFields outlives a render and is cleared when its frame or the visit changes.
 */
#include "engine/motion/ui/jog_panel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

#include "engine/app/engine.h"
#include "engine/core/pose.h"
#include "engine/motion/planner.h"
#include "engine/motion/ui/hold_button.h"
#include "engine/motion/ui/jog_panel_text.h"
#include "engine/motion/ui/joint_track.h"
#include "engine/motion/ui/pad.h"
#include "engine/shell/form.h"
#include "engine/shell/ui.h"

namespace vantor {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

const char* const AXES[6] = {"X", "Y", "Z", "Rx", "Ry", "Rz"};

QWidget* hbox(std::initializer_list<QWidget*> items, int spacing = 6) {
  auto* w = new QWidget;
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(spacing);
  // The track gets the stretch, so it takes the spare width while the labels and buttons keep
  // theirs.
  for (QWidget* c : items) row->addWidget(c, c && qobject_cast<JointTrack*>(c) ? 1 : 0);
  return w;
}

}  // namespace

JogPanel::JogPanel(Engine& e, UI& ui) : e_(e), ui_(ui) {}

Panel JogPanel::record() {
  Panel p;
  p.id = "jog";
  p.title = "Jog";
  p.icon = "jog";
  p.shortLabel = "Jog";
  p.heading = [] { return std::string("Manual jog"); };
  p.render = [this](Body& b) { render(b); };
  p.tick = [this] { tick(); };
  // "Go to pose" offers the pose the robot has now, not the one of an earlier visit.
  p.opened = [this] { poseFields.clear(); };
  return p;
}

std::string JogPanel::poseFrame() const { return goToPoseFrame(e_.frames.active); }

bool JogPanel::press(const JogSpec& spec) {
  Ctl& ctl = e_.ctl;
  if (!ctl.rb) return false;
  // An increment that the present unit system does not offer falls back to a hold: "10" picked in
  // metric becomes a continuous jog after a switch to the other units, while "0.1" exists in both
  // and stays a step.
  const std::string inc = stepOrHold(state.inc, e_.units.metric);
  if (inc == HOLD) return ctl.jog(spec);
  const double v = std::stod(inc) * spec.dir;
  const double amount = spec.joint >= 0 ? jointStep(e_.units, ctl.rb->kin->dofs[spec.joint].prismatic, v)
                                        : axisStep(e_.units, spec.axis, v);
  JogSpec one = spec;
  // The direction is already in the sign of amount: "10" on the minus button gives v = -10. With
  // dir left at -1 the sign would be carried twice.
  one.dir = 1;
  ctl.stepJog(one, amount);
  // False although the step was sent, because there is no hold for a later release to end.
  return false;
}

void JogPanel::typedJoint(int dof, double typed) {
  Ctl& ctl = e_.ctl;
  if (!ctl.rb) return;
  const auto [lo, hi] = ctl.rb->kin->limits(dof, ctl.rb->q);
  // Only this joint changes; the others keep their values from ctl.ref.q, so typing one value does
  // not pull them to where the robot momentarily is.
  std::vector<double> q = ctl.ref.q;
  q[dof] = typedJointTarget(e_.units, ctl.rb->kin->dofs[dof].prismatic, typed, lo, hi);
  SegOptions opt;
  opt.speed = ctl.jogSpeed;
  moveJ(ctl, q, opt);
}

void JogPanel::typedAxis(int axis, double typed) {
  Ctl& ctl = e_.ctl;
  if (!ctl.rb) return;
  const M4 frame = e_.frames.mat(ctl.rb);
  // The reference pose is expressed in the active frame, one coordinate is replaced, and
  // multiplying by the frame below undoes the change of basis. With a pose of X 0.4, Z 0.3 m,
  // typing 500 mm for X targets X 0.5, Z 0.3 along that frame's axes.
  std::vector<double> p = poseIn(frame, ctl.rb->tcp(ctl.ref.q));
  p[axis] = axis < 3 ? e_.units.linIn(typed) : e_.units.angIn(typed);
  SegOptions opt;
  opt.v = jogLinSpeed(ctl);
  opt.w = jogAngSpeed(ctl);
  opt.label = AXES[axis];
  moveL(ctl, frame * poseMat({p[0], p[1], p[2]}, {p[3], p[4], p[5]}), opt);
}

bool JogPanel::goToPose(bool linear) {
  Ctl& ctl = e_.ctl;
  // poseFields is empty between a clear and the next render, and the code below indexes all six
  // entries.
  if (!ctl.rb || poseFields.size() != 6) return false;
  const Units& u = e_.units;
  const std::vector<double>& f = poseFields;
  const M4 target = e_.frames.mat(poseFrame(), ctl.rb) *
                    poseMat({u.linIn(f[0]), u.linIn(f[1]), u.linIn(f[2])}, {u.angIn(f[3]), u.angIn(f[4]), u.angIn(f[5])});
  SegOptions opt;
  opt.label = "pose";
  // The linear move hands the target pose straight to moveL at a fixed 0.15, independent of the
  // jog speed slider. The joint move first needs a joint solution, found here by ikGlobal with
  // ctl.ref.q passed in.
  if (linear) {
    opt.v = 0.15;
    return moveL(ctl, target, opt);
  }
  const IkResult r = ctl.rb->kin->ikGlobal(target, ctl.ref.q, ctl.rb->toolMat());
  if (!r.ok) {
    // r.ep is the position error in metres, which the text converts to display units. No move is
    // started on this path.
    e_.toast.show(noIkText(u, r.ep), "error");
    return false;
  }
  opt.speed = poseMoveSpeed(ctl);
  return moveJ(ctl, r.q, opt);
}

void JogPanel::fillPose() {
  const Ctl& ctl = e_.ctl;
  if (!ctl.rb) return;
  // Uses poseFrame() and not the active frame, so that goToPose() reads the numbers back in the
  // same frame: with "tool" active both work in "base".
  const std::vector<double> p = poseIn(e_.frames.mat(poseFrame(), ctl.rb), ctl.rb->tcp());
  const Units& u = e_.units;
  poseFields = {u.lin(p[0]), u.lin(p[1]), u.lin(p[2]), u.ang(p[3]), u.ang(p[4]), u.ang(p[5])};
}

QWidget* JogPanel::holdPair(const JogSpec& spec, const std::string& name) {
  std::vector<QWidget*> out;
  auto make = [&](int dir) {
    auto* b = new HoldButton(dir < 0 ? "\u2212" : "+");
    b->setObjectName(qs("jog" + std::string(dir < 0 ? "-" : "+") + name));
    JogSpec s = spec;
    s.dir = dir;
    // spec is copied with its direction, but the increment is read from state at each press, so a
    // new step choice takes effect without rebuilding the buttons.
    b->onPress = [this, s, b] {
      const bool held = press(s);
      // press() answers false both for a step and for a refused jog. Only the step flashes, so a
      // refused hold gives no sign of movement.
      if (!held && stepOrHold(state.inc, e_.units.metric) != HOLD) b->flash();
      return held;
    };
    b->onRelease = [this] { e_.ctl.jogRelease(); };
    holds_.push_back(b);
    return b;
  };
  auto* w = new QWidget;
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  row->addWidget(make(-1));
  row->addWidget(make(1));
  return w;
}

void JogPanel::render(Body& b) {
  // The lists describe the controls of the previous render; leaving old entries would make tick()
  // walk rows of another mode or robot.
  rows_.clear();
  axes_.clear();
  holds_.clear();
  const F& f = b.f;
  Ctl& ctl = e_.ctl;
  RobotInstance* rb = ctl.rb;
  Pad pad;
  b.add(pad.widget);

  pad.add(f.seg({{"joint", "Joint", "Jog joint by joint"}, {"cart", "Linear", "Jog the TCP along the frame's axes"}}, state.mode,
              [this](const std::string& m) {
                state.mode = m;
                ui_.renderPanel();
              }));

  std::vector<QWidget*> tools{f.btn("Home", [this] {
    if (!e_.ctl.rb) return;
    SegOptions opt;
    opt.speed = 0.5;
    opt.label = "home";
    moveJ(e_.ctl, e_.ctl.rb->home, opt);
  }, "", "home")};
  // Open and Close appear for a built-in gripper or for a tool recognised as a hand. isHand is a
  // replaceable callable, so it is tested before it is called.
  if (rb && (rb->cfg.gripper || (ctl.toolGrip.isHand && ctl.toolGrip.isHand(*rb)))) {
    tools.push_back(f.btn("Open", [this] { e_.ctl.gripper(GripCmd::open); }, "", "grip"));
    tools.push_back(f.btn("Close", [this] { e_.ctl.gripper(GripCmd::close); }));
  }
  auto* toolRow = new QWidget;
  auto* tl = new QHBoxLayout(toolRow);
  tl->setContentsMargins(0, 0, 0, 0);
  for (QWidget* t : tools) tl->addWidget(t);
  tl->addStretch(1);
  pad.add(toolRow);

  std::vector<SegOption> steps;
  for (const StepChoice& c : stepChoices(e_.units.metric)) steps.push_back({c.value, c.label, c.tooltip});
  pad.add(f.row("Step", {f.seg(steps, stepOrHold(state.inc, e_.units.metric), [this](const std::string& v) { state.inc = v; })}));

  auto* speed = new QSlider(Qt::Horizontal);
  speed->setRange(2, 100);
  // jogSpeed is a fraction and the slider a percentage: 0.25 shows as 25. Rounding avoids losing a
  // percent to a product just below a whole number.
  speed->setValue(static_cast<int>(std::lround(ctl.jogSpeed * 100)));
  auto* speedText = new QLabel(QString::number(speed->value()) + " %");
  speedText->setProperty("role", "unit");
  speedText->setFixedWidth(40);
  QObject::connect(speed, &QSlider::valueChanged, speedText, [this, speedText](int v) {
    e_.ctl.jogSpeed = v / 100.0;
    speedText->setText(QString::number(v) + " %");
  });
  pad.add(f.row("Speed", {speed, speedText}));

  if (!rb) return;
  if (state.mode == "cart") {
    renderCart(f, pad);
  } else {
    renderJoint(f, pad);
  }
  // Filled only when incomplete, so values the user typed survive a render caused by a mode
  // change. It must precede goToPoseFold(), which reads entries 0 to 5.
  if (poseFields.size() != 6) fillPose();
  b.add(goToPoseFold(f));
  b.addStretch();
}

void JogPanel::renderJoint(const F& f, Pad& b) {
  RobotInstance& rb = *e_.ctl.rb;
  const Units& u = e_.units;
  auto addRow = [&](int d) {
    const KinDof& dof = rb.kin->dofs[d];
    auto disp = [&u, &dof](double v) { return dof.prismatic ? u.lin(v) : u.ang(v); };
    const int dp = dof.prismatic ? u.linDp() : u.angDp();
    const std::string unit(dof.prismatic ? u.linU() : u.angU());
    const auto [lo, hi] = rb.kin->limits(d);
    auto* label = new QLabel(qs(jogRowLabel(rb, d)));
    label->setProperty("role", "fieldLabel");
    label->setFixedWidth(34);
    label->setToolTip(qs(dof.name));
    auto* track = new JointTrack(lo, hi, qs(fmt(disp(lo), dof.prismatic ? 0 : 0)), qs(fmt(disp(hi), 0)));
    track->setObjectName(qs("track" + std::to_string(d)));
    track->setToolTip(qs(dof.name + "  " + fmt(disp(lo), dp) + " … " + fmt(disp(hi), dp) + " " + unit));
    track->setValue(rb.q[d]);
    // Servoing sends each new value directly to the controller, while a click plans one joint move
    // at the jog speed. Both replace one entry in a copy of ref.q.
    track->onServo = [this, d](double v) {
      std::vector<double> q = e_.ctl.ref.q;
      q[d] = v;
      e_.ctl.servoJoints(q);
    };
    track->onClick = [this, d](double v) {
      std::vector<double> q = e_.ctl.ref.q;
      q[d] = v;
      SegOptions opt;
      opt.speed = e_.ctl.jogSpeed;
      moveJ(e_.ctl, q, opt);
    };
    NumOpts o;
    o.dp = dp;
    o.w = 74;
    o.widest = widestJointValue(u, dof.prismatic, lo, hi);
    o.suf = unit;
    o.title = "Type a value and press Enter to move";
    NumBox* value = f.num(disp(rb.q[d]), [this, d](double v) { typedJoint(d, v); }, o);
    value->setObjectName(qs("value" + std::to_string(d)));
    JogSpec spec;
    spec.joint = d;
    QWidget* pair = holdPair(spec, std::to_string(d));
    auto* w = hbox({label, pair, track, value});
    // the minus button before the track, the plus after it
    auto* plus = pair->findChildren<HoldButton*>().back();
    // The row holds label 0, pair 1, track 2 and value 3, so index 3 places the plus between track
    // and value. It is the last child because holdPair() makes the minus first. Inserting it here
    // also takes it out of the pair's own layout.
    static_cast<QHBoxLayout*>(w->layout())->insertWidget(3, plus);
    b.add(w);
    rows_.push_back({d, track, value});
  };
  for (int d : groupRows(rb)) addRow(d);
  const std::vector<int> aux = auxiliaryRows(rb);
  if (!aux.empty()) {
    QLabel* head = f.hint("Auxiliary", true);
    head->setProperty("role", "fieldLabel");
    b.add(head);
    for (int d : aux) addRow(d);
  }
}

void JogPanel::renderCart(const F& f, Pad& b) {
  Ctl& ctl = e_.ctl;
  std::vector<SelOption> frames;
  for (const std::string& n : e_.frames.list()) frames.push_back({n, e_.frames.label(n)});
  QWidget* frame = f.sel(frames, e_.frames.active, [this](const std::string& v) {
    e_.frames.active = v;
    // The fields hold coordinates of the previous frame; cleared, they are refilled in the new one
    // by the render that follows.
    poseFields.clear();
    ui_.renderPanel();
  });
  b.add(f.row("Frame", {frame}));
  const std::vector<double> p = poseIn(e_.frames.mat(ctl.rb), ctl.rb->tcp());
  const Units& u = e_.units;
  for (int a = 0; a < 6; ++a) {
    NumOpts o;
    o.dp = a < 3 ? u.linDp() : u.angDp();
    o.suf = std::string(a < 3 ? u.linU() : u.angU());
    o.pre = AXES[a];
    o.title = "Type a value and press Enter to move";
    NumBox* box = f.num(a < 3 ? u.lin(p[a]) : u.ang(p[a]), [this, a](double v) { typedAxis(a, v); }, o);
    box->setObjectName(qs(std::string("axis") + AXES[a]));
    JogSpec spec;
    spec.axis = a;
    // The buttons keep the frame name they were built with, which is why choosing another frame
    // renders the panel again.
    spec.frame = e_.frames.active;
    QWidget* pair = holdPair(spec, AXES[a]);
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(box, 1);
    row->addWidget(pair);
    b.add(w);
    axes_.push_back(box);
  }
  b.add(f.hint("Rotations turn about the TCP.", true));
}

QWidget* JogPanel::goToPoseFold(const F& f) {
  const Units& u = e_.units;
  VecOpts lin;
  lin.num.dp = u.linDp();
  lin.pre = {"X", "Y", "Z"};
  VecOpts ang;
  ang.num.dp = u.angDp();
  ang.pre = {"R", "P", "Y"};
  // Makes the change handler for one group of three, where at is the group's offset in poseFields.
  // Editing the second rotation box gives 3 + 1, so entry 4 is written. The resize keeps that
  // write in bounds if the fields were cleared meanwhile.
  auto set = [this](std::size_t at) {
    return [this, at](std::vector<double> v, std::size_t i) {
      poseFields.resize(6);
      poseFields[at + i] = v[i];
    };
  };
  VecBox* pos = f.vec({poseFields[0], poseFields[1], poseFields[2]}, set(0), lin);
  VecBox* rot = f.vec({poseFields[3], poseFields[4], poseFields[5]}, set(3), ang);
  auto* buttons = new QWidget;
  auto* row = new QHBoxLayout(buttons);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(f.btn("MoveJ", [this] { goToPose(false); }, "primary", "moveJ"));
  row->addWidget(f.btn("MoveL", [this] { goToPose(true); }, "", "moveL"));
  row->addStretch(1);
  row->addWidget(f.btn("Current pose", [this] {
    // The boxes were created from the old numbers, so the panel is rendered again to show the
    // refilled ones.
    fillPose();
    ui_.renderPanel();
  }, "ghost", "refresh"));
  Fold* fold = f.fold("goto", "Go to pose", "in " + e_.frames.label(poseFrame()),
                      {f.vrow("Position", std::string(u.linU()), pos), f.vrow("Rotation", std::string(u.angU()), rot),
                       buttons});
  // Opening the section refills it with where the robot is now.
  QObject::connect(fold, &Fold::toggled, pos, [this, pos, rot](bool open) {
    // Closing the section leaves the typed values alone.
    if (!open) return;
    fillPose();
    pos->set({poseFields[0], poseFields[1], poseFields[2]});
    rot->set({poseFields[3], poseFields[4], poseFields[5]});
  });
  return fold;
}

void JogPanel::tick() {
  Ctl& ctl = e_.ctl;
  if (!ctl.rb) return;
  const Units& u = e_.units;
  for (const JointRow& r : rows_) {
    // The robot can change before the next render, and a row built for a longer joint list must
    // not index past the new one.
    if (static_cast<std::size_t>(r.dof) >= ctl.rb->q.size()) continue;
    const double q = ctl.rb->q[r.dof];
    if (r.track) r.track->setValue(q);
    if (r.value) r.value->set(ctl.rb->kin->dofs[r.dof].prismatic ? u.lin(q) : u.ang(q));
  }
  // Filled only in Cartesian mode, so the frame and TCP pose are not computed while joints are
  // shown.
  if (!axes_.empty()) {
    const std::vector<double> p = poseIn(e_.frames.mat(ctl.rb), ctl.rb->tcp());
    for (std::size_t a = 0; a < axes_.size(); ++a)
      if (axes_[a]) axes_[a]->set(a < 3 ? u.lin(p[a]) : u.ang(p[a]));
  }
  const bool jogging = ctl.motion && ctl.motion->kind == "jog";
  for (const QPointer<HoldButton>& h : holds_)
    if (h && h->holding() && !jogging) h->drop();
}

}  // namespace vantor
