/*
 * Builds one snapshot of the three-point tool's state as a widget: a row for each point, the
 * attachment row if the caller gave one, the frame's error and the closing buttons. The buttons
 * and fields change nothing here: they call Wobj3, whose "wobj3" event is what tells the panel
 * holding this widget to build it anew. Callbacks keep a reference to the engine, so it has to
 * outlive the widget.
 */
#include "engine/motion/ui/three_point_editor.h"

#include <QLabel>
#include <QPushButton>

#include "engine/app/engine.h"
#include "engine/motion/ui/pad.h"
#include "engine/motion/ui/wobj_panel_text.h"
#include "engine/shell/form.h"

namespace vantor {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The number badges of the three points, in the colours the view previews them in.
constexpr const char* BADGE_COLOURS[3] = {"#2e6bff", "#e6383a", "#33b34d"};

QLabel* badge(int i) {
  auto* b = new QLabel(QString::number(i + 1));
  b->setAlignment(Qt::AlignCenter);
  b->setFixedSize(20, 20);
  b->setStyleSheet(QString("background: %1; color: white; border-radius: 10px; font-weight: 600;").arg(BADGE_COLOURS[i]));
  return b;
}

}  // namespace

QWidget* threePointEditorWidget(Engine& e, const F& f, const ThreePointEditor& ed) {
  Wobj3& t = e.wobj3;
  const Units& u = e.units;
  Pad pad;
  auto* title = new QLabel(qs(ed.title));
  title->setProperty("role", "cardTitle");
  pad.add(title);
  QLabel* hint = f.hint(THREE_POINT_HINT, true);
  hint->setWordWrap(true);
  pad.add(hint);
  for (int i = 0; i < 3; ++i) {
    auto* label = new QLabel(Wobj3::POINTS[i]);
    QPushButton* pick = f.btn(t.picking == i ? "Picking\u2026" : "Pick", [&e, i] {
      // Reads the state at the click, not at the build, so the button for the point being picked
      // works as a toggle.
      if (e.wobj3.picking == i)
        e.wobj3.stopPicking();
      else
        e.wobj3.pick(i);
    }, t.picking == i ? "primary" : "");
    pick->setObjectName(qs("wobj3Pick" + std::to_string(i)));
    // useTCP goes through set, so picking moves on to the next empty point; the typed fields below
    // go through edit, which leaves picking alone.
    QPushButton* tcp = f.btn("TCP", [&e, i] { e.wobj3.useTCP(i); });
    tcp->setEnabled(e.ctl.rb != nullptr);
    tcp->setToolTip("Take the active robot's TCP position");
    pad.add(hrow({badge(i), label, pick, tcp}, 1));
    // A point gets number fields once it has a value, so the first value comes from the view or
    // the TCP.
    if (t.pts[i]) {
      const V3 p = *t.pts[i];
      VecOpts lin;
      lin.num.dp = u.linDp();
      lin.pre = {"X", "Y", "Z"};
      pad.add(f.vec({u.lin(p.x), u.lin(p.y), u.lin(p.z)}, [&e, i](std::vector<double> v, std::size_t) {
        e.wobj3.edit(i, {e.units.linIn(v[0]), e.units.linIn(v[1]), e.units.linIn(v[2])});
      }, lin));
    } else {
      pad.add(f.hint("Not set", true));
    }
  }
  // Tests that an index is present, not its value: point 0 counts as picking too.
  if (t.picking) pad.add(f.hint(PICK_HINT, true));
  if (ed.attach) pad.add(ed.attach);
  const Frame3 frame = t.frame();
  if (!frame.err.empty()) {
    auto* err = new QLabel(qs(frame.err));
    err->setObjectName("wobj3Error");
    err->setWordWrap(true);
    err->setProperty("role", "warnCard");
    pad.add(err);
  }
  // The callback is copied because ed may be gone by the time of the click. It runs on success
  // only: a failed apply answers no name.
  QPushButton* apply = f.btn(ed.applyLabel, [&e, applied = ed.applied] {
    if (std::optional<std::string> name = e.wobj3.apply(); name && applied) applied(*name);
  }, "primary");
  apply->setObjectName("wobj3Apply");
  apply->setEnabled(frame.M.has_value());
  pad.add(hrow({apply, f.btn("Cancel", [&e] { e.wobj3.cancel(); }, "ghost")}));
  return pad.widget;
}

}  // namespace vantor
