/*
 * Builds the controller panel from the live controller state and writes each edit straight back to
 * it. record() gives the shell a Panel whose render callback lays out the mode switch, the folds
 * the current mode needs, and the folds shared by the modes. Widgets show the values read at
 * render time, while their callbacks go through e_ again when they run, so callbacks that reach
 * into the robot test it a second time. Callbacks whose edit alters the set of folds, a summary or
 * other boxes end in ui_.renderPanel(), which builds the body anew.
 */
#include "engine/motion/ui/control_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>

#include "engine/app/engine.h"
#include "engine/motion/ui/control_panel_text.h"
#include "engine/motion/ui/pad.h"
#include "engine/shell/form.h"
#include "engine/shell/ui.h"

namespace vantor {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// A slider whose double-click zeroes it.
class ZeroSlider : public QSlider {
public:
  using QSlider::QSlider;

protected:
  // setValue() emits valueChanged, so in velocityFold() the joint's command goes to zero together
  // with the handle.
  void mouseDoubleClickEvent(QMouseEvent*) override { setValue(0); }
};

NumOpts minZero(int dp, std::string suf = {}, std::string title = {}) {
  NumOpts o;
  o.dp = dp;
  o.min = 0;
  o.suf = std::move(suf);
  o.title = std::move(title);
  return o;
}

}  // namespace

ControlPanel::ControlPanel(Engine& e, UI& ui) : e_(e), ui_(ui) {}

Panel ControlPanel::record() {
  Panel p;
  p.id = "control";
  p.title = "Control";
  p.icon = "settings";
  p.shortLabel = "Control";
  p.heading = [] { return std::string("Controller"); };
  p.render = [this](Body& b) { render(b); };
  return p;
}

// Does not redraw: the mode switch in render() does that afterwards. holdHere() runs once the new
// mode is in place, and the fills zero the vectors without changing their length, so indexing by
// DOF stays valid. With velCmd at zero, the sliders of velocityFold() start centred after a
// switch.
void ControlPanel::setMode(CtlMode m) {
  Ctl& ctl = e_.ctl;
  ctl.controller = m;
  ctl.holdHere();
  std::fill(ctl.integ.begin(), ctl.integ.end(), 0.0);
  std::fill(ctl.velCmd.begin(), ctl.velCmd.end(), 0.0);
  e_.log.info("Controller: " + std::string(modeName(m)));
}

void ControlPanel::render(Body& b) {
  const F& f = b.f;
  Ctl& ctl = e_.ctl;
  std::vector<SegOption> modes;
  for (CtlMode m : {CtlMode::position, CtlMode::velocity, CtlMode::effort})
    modes.push_back({std::string(modeName(m)), modeTitle(m), modeDescription(m)});
  Pad pad;
  b.add(pad.widget);
  // modeOf() may find no mode for the name; then the mode stays as it was. The redraw follows
  // setMode() so that the description and the folds below match the new mode.
  pad.add(f.seg(modes, std::string(modeName(ctl.controller)), [this](const std::string& v) {
    if (const auto m = modeOf(v)) setMode(*m);
    ui_.renderPanel();
  }));
  QLabel* description = f.hint(modeDescription(ctl.controller), true);
  description->setWordWrap(true);
  pad.add(description);
  // Gains and feed-forward appear in effort mode and the command sliders in velocity mode;
  // position mode adds no fold of its own.
  if (ctl.controller == CtlMode::effort) {
    b.add(pidFold(f));
    b.add(feedForwardFold(f));
  }
  if (ctl.controller == CtlMode::velocity) b.add(velocityFold(f));
  b.add(jogLimitsFold(f));
  b.add(payloadFold(f));
  // Without a robot the count is 0, so the warning card is left out.
  if (const int estimated = ctl.rb ? movingEstimatedLinks(*ctl.rb) : 0; estimated > 0) {
    QLabel* warn = f.hint(estimatedInertiaText(estimated), true);
    warn->setObjectName("estimatedInertia");
    warn->setWordWrap(true);
    warn->setProperty("role", "warnCard");
    Pad note;
    note.add(warn);
    b.add(note.widget);
  }
  b.addStretch();
}

QWidget* ControlPanel::pidFold(const F& f) {
  Ctl& ctl = e_.ctl;
  std::vector<QWidget*> kids;
  auto* bw = new QSlider(Qt::Horizontal);
  bw->setRange(2, 80);  // half-hertz steps of 1 … 40 Hz
  // The value is set before the signal is connected, so rounding to half hertz is not written
  // back: 8.3 Hz puts the slider at 17, which stands for 8.5, but ctl.bandwidth stays 8.3 until
  // the slider moves.
  bw->setValue(static_cast<int>(std::lround(ctl.bandwidth * 2)));
  auto* bwText = new QLabel(qs(fmt(ctl.bandwidth, 1) + " Hz"));
  bwText->setProperty("role", "unit");
  bwText->setFixedWidth(52);
  QObject::connect(bw, &QSlider::valueChanged, bwText, [this, bwText](int v) {
    e_.ctl.bandwidth = v / 2.0;
    bwText->setText(qs(fmt(e_.ctl.bandwidth, 1) + " Hz"));
  });
  kids.push_back(f.row("Bandwidth", {bw, bwText}));
  // Moving the slider changes the bandwidth alone; the gains follow when this button is pressed.
  // The redraw then fills the gain boxes with the new values.
  kids.push_back(f.btn("Auto-tune gains", [this] {
    e_.ctl.autoTune();
    e_.toast.show("Gains set for " + fmt(e_.ctl.bandwidth, 1) + " Hz, critically damped", "ok");
    ui_.renderPanel();
  }, "primary", "autoConfig"));
  kids.push_back(f.hint("Auto-tune uses the mass matrix at the current pose to reach the bandwidth without overshoot."));
  if (ctl.rb) {
    const std::vector<int>& group = ctl.rb->groupDofs();
    // Over the gain boxes, which start after the joint labels.
    kids.push_back(f.row("", {f.vecHead("P", "I", "D", "")}));
    // k is the place in the group and gives the label, d is the DOF index and addresses the gains.
    // For a group {2, 3}, the row J1 edits kp[2].
    for (std::size_t k = 0; k < group.size(); ++k) {
      const int d = group[k];
      // A joint beyond the end of kp gets no row. Only kp is measured, so ki and kd have to be as
      // long.
      if (static_cast<std::size_t>(d) >= ctl.pid.kp.size()) continue;
      VecOpts o;
      // P decides the decimals of all three boxes: 250 gives none, 2.5 gives one, 0.5 gives three.
      o.num = minZero(gainDp(ctl.pid.kp[d]));
      VecBox* gains = f.vec({ctl.pid.kp[d], ctl.pid.ki[d], ctl.pid.kd[d]}, [this, d](std::vector<double> v, std::size_t) {
        e_.ctl.pid.kp[d] = v[0];
        e_.ctl.pid.ki[d] = v[1];
        e_.ctl.pid.kd[d] = v[2];
      }, o);
      kids.push_back(f.row("J" + std::to_string(k + 1), {gains}));
    }
  }
  kids.push_back(f.hint(
      "Torque = P\u00b7error + I\u00b7\u222berror + D\u00b7error rate + feed-forward, limited to each joint\u2019s effort limit."));
  return f.fold("c-pid", "PID gains", pidSummary(ctl.bandwidth), kids, true);
}

QWidget* ControlPanel::feedForwardFold(const F& f) {
  Ctl& ctl = e_.ctl;
  // Both switches redraw the panel because the fold's summary names the terms that are on.
  std::vector<QWidget*> kids{
      f.swRow("Gravity compensation", ctl.gravComp, [this](bool on) {
        e_.ctl.gravComp = on;
        ui_.renderPanel();
      }, "Cancels the weight of the arm"),
      f.swRow("Computed torque", ctl.ctFF, [this](bool on) {
        e_.ctl.ctFF = on;
        ui_.renderPanel();
      }, "Adds the torque the planned motion needs, so PID only corrects errors")};
  if (ctl.rb && ctl.rb->dyn)
    kids.push_back(f.row("Armature", {f.num(ctl.rb->dyn->armature, [this](double v) {
      if (e_.ctl.rb && e_.ctl.rb->dyn) e_.ctl.rb->dyn->armature = v;
    }, minZero(3, "kg\u00b7m\u00b2", "Rotor inertia added to each joint"))}));
  return f.fold("c-ff", "Feed-forward", feedForwardSummary(ctl.gravComp, ctl.ctFF), kids);
}

QWidget* ControlPanel::velocityFold(const F& f) {
  Ctl& ctl = e_.ctl;
  const Units& u = e_.units;
  std::vector<QWidget*> kids;
  std::vector<QSlider*> sliders;
  if (ctl.rb) {
    const std::vector<int>& group = ctl.rb->groupDofs();
    // The sliders and their callbacks index velCmd by DOF, so it must cover the whole of q first.
    // Commands already there are kept and new entries start at 0.
    if (ctl.velCmd.size() < ctl.rb->q.size()) ctl.velCmd.resize(ctl.rb->q.size(), 0.0);
    for (std::size_t k = 0; k < group.size(); ++k) {
      const int d = group[k];
      const bool prismatic = ctl.rb->kin->dofs[d].prismatic;
      const double L = ctl.limitsOf(d).v;
      auto* s = new ZeroSlider(Qt::Horizontal);
      s->setProperty("role", "bipolar");  // from -L to +L: no fill from the left end
      s->setRange(-100, 100);
      // Slider steps are percent of the joint's speed limit L, and the callback below inverts
      // this. With L = 2, a command of 0.5 sits at 25, and 25 / 100 * 2 gives 0.5 again.
      s->setValue(static_cast<int>(std::lround(ctl.velCmd[d] / L * 100)));
      auto* text = new QLabel;
      text->setProperty("role", "unit");
      text->setFixedWidth(64);
      // Converts for display only; velCmd keeps the unconverted value. u refers to e_.units
      // itself, not to a local copy, so the reference remains good after this method returns.
      auto show = [text, &u, prismatic, L](int v) {
        const double x = v / 100.0 * L;
        text->setText(qs(fmt(prismatic ? u.lin(x) : u.ang(x), 1)));
      };
      // setValue() ran before the connection was made, so the first text has to be set by hand.
      show(s->value());
      QObject::connect(s, &QSlider::valueChanged, text, [this, d, L, show](int v) {
        e_.ctl.velCmd[d] = v / 100.0 * L;
        show(v);
      });
      sliders.push_back(s);
      kids.push_back(f.row("J" + std::to_string(k + 1), {s, text}));
    }
  }
  // Zeroing the sliders is not enough. A slider already at 0 emits nothing, and a command of 0.4 %
  // of L rounds to 0 there; DOFs outside the group have no slider at all. The fill clears those
  // commands too.
  kids.push_back(f.btn("Stop all", [this, sliders] {
    for (QSlider* s : sliders) s->setValue(0);
    std::fill(e_.ctl.velCmd.begin(), e_.ctl.velCmd.end(), 0.0);
  }, "", "stop"));
  kids.push_back(f.hint("Double-click a slider to zero it. Joints stop at their limits."));
  // Shown in milliseconds and stored in seconds: 0.05 appears as 50. The minimum of 1 keeps the
  // time constant above zero.
  NumOpts lag;
  lag.dp = 0;
  lag.min = 1;
  lag.suf = "ms";
  lag.title = "Time constant of the velocity loop";
  kids.push_back(f.row("Loop lag", {f.num(ctl.velTau * 1000, [this](double v) { e_.ctl.velTau = v / 1000; }, lag)}));
  return f.fold("c-vel", "Velocity commands", velocitySummary(u), kids, true);
}

QWidget* ControlPanel::jogLimitsFold(const F& f) {
  Ctl& ctl = e_.ctl;
  const Units& u = e_.units;
  const std::string lu = std::string(u.linU()) + "/s", au = std::string(u.angU()) + "/s";
  std::vector<QWidget*> kids{
      f.row("Linear", {f.num(u.lin(ctl.cartJogLin), [this](double v) {
        // The floor applies to the stored value after unit conversion, so typing 0 stores 0.0001
        // and the jog speed never becomes zero from here. The redraw shows what was stored and
        // updates the summary.
        e_.ctl.cartJogLin = std::max(1e-4, e_.units.linIn(v));
        ui_.renderPanel();
      }, minZero(u.linDp(), lu))}),
      f.row("Angular", {f.num(u.ang(ctl.cartJogAng), [this](double v) {
        e_.ctl.cartJogAng = std::max(1e-4, e_.units.angIn(v));
        ui_.renderPanel();
      }, minZero(u.angDp(), au))}),
      f.hint("Top TCP speed when jogging at 100 % jog speed and 100 % override.")};
  return f.fold("c-cart", "Cartesian jog limits", cartLimitsSummary(u, ctl.cartJogLin, ctl.cartJogAng), kids);
}

QWidget* ControlPanel::payloadFold(const F& f) {
  Ctl& ctl = e_.ctl;
  RobotInstance* rb = ctl.rb;
  if (!rb) return f.fold("c-dyn", "Gravity and payload", payloadSummary(0), {f.hint(noRobotLine, true)});
  const Units& u = e_.units;
  // No minimum here, unlike minZero(): gravity pulling along -Z is a negative number.
  NumOpts g;
  g.dp = 2;
  g.suf = "m/s\u00b2";
  std::vector<QWidget*> kids;
  if (rb->dyn)
    kids.push_back(f.row("Gravity Z", {f.num(rb->dyn->gravity.z, [this](double v) {
      if (e_.ctl.rb && e_.ctl.rb->dyn) e_.ctl.rb->dyn->gravity.z = v;
    }, g)}));
  // syncPayload() has to follow each write to the payload, here and for the centre of mass below.
  // The redraw is for the mass in the fold's summary.
  kids.push_back(f.row("Payload", {f.num(rb->payload.mass, [this](double v) {
    if (!e_.ctl.rb) return;
    e_.ctl.rb->payload.mass = v;
    e_.ctl.rb->syncPayload();
    ui_.renderPanel();
  }, minZero(3, "kg"))}));
  VecOpts cog;
  cog.num.dp = u.linDp();
  cog.pre = {"X", "Y", "Z"};
  cog.num.title = "Measured in the frame of the arm\u2019s last link.";
  kids.push_back(f.vrow("Payload centre of mass", std::string(u.linU()),
                        f.vec({u.lin(rb->payload.cog.x), u.lin(rb->payload.cog.y), u.lin(rb->payload.cog.z)},
                              [this](std::vector<double> v, std::size_t) {
                                if (!e_.ctl.rb) return;
                                // Reads the units at edit time. All three coordinates are written
                                // whichever box changed, and no redraw is needed since the summary
                                // shows the mass alone.
                                const Units& un = e_.units;
                                e_.ctl.rb->payload.cog = {un.linIn(v[0]), un.linIn(v[1]), un.linIn(v[2])};
                                e_.ctl.rb->syncPayload();
                              }, cog)));
  kids.push_back(f.hint("Measured in the frame of the arm\u2019s last link."));
  return f.fold("c-dyn", "Gravity and payload", payloadSummary(rb->payload.mass), kids);
}

}  // namespace vantor
