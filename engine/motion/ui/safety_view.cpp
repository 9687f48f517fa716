/*
 * Builds the Safety zones panel and writes the user's edits straight into the engine's safety
 * settings. render() creates the status card and three folds: self-collision pairs, planes and the
 * box. Between renders, tick() updates only the status card. Edits that affect a summary, the list
 * of planes or a normalised value redraw the whole panel, while plain coordinate edits just store
 * the numbers.
 */
#include "engine/motion/ui/safety_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/app/engine.h"
#include "engine/motion/safety.h"
#include "engine/motion/safety_panel.h"
#include "engine/motion/ui/pad.h"
#include "engine/shell/form.h"
#include "engine/shell/theme.h"
#include "engine/shell/ui.h"

namespace vantor {

namespace {
QString qs(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

SafetyView::SafetyView(Engine& e, UI& ui) : e_(e), ui_(ui) {}

// The callbacks capture this, so the view must outlive the record and any copy of it.
Panel SafetyView::record() {
  Panel p;
  p.id = "safety";
  p.title = "Safety zones";
  p.icon = "shield";
  p.shortLabel = "Safety";
  p.heading = [] { return std::string(SafetyPanel::heading); };
  p.render = [this](Body& b) { render(b); };
  p.tick = [this] { tick(); };
  return p;
}

void SafetyView::render(Body& b) {
  const F& f = b.f;
  Pad pad;
  auto* card = new QWidget;
  // Each render builds a new card and points the members at it, so tick() always writes to the
  // latest one.
  card_ = card;
  card->setObjectName("safetyStatus");
  card->setProperty("role", "card");
  // Lets this plain QWidget paint the background its style sheet gives it.
  card->setAttribute(Qt::WA_StyledBackground);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(12, 10, 12, 10);
  title_ = new QLabel;
  title_->setProperty("role", "cardTitle");
  text_ = new QLabel;
  text_->setWordWrap(true);
  text_->setProperty("role", "hint");
  // Calls tick() itself, so the card shows the result of the reset without waiting for the next
  // tick.
  reset_ = f.btn(SafetyPanel::resetLabel, [this] {
    e_.ctl.reset();
    tick();
  }, "primary");
  column->addWidget(title_);
  column->addWidget(text_);
  column->addWidget(reset_);
  pad.add(card);
  b.add(pad.widget);
  // Fills the card straight away; its labels were created without text.
  tick();

  QLabel* note = f.hint(SafetyPanel::selfPairsNote(e_.safety), true);
  note->setWordWrap(true);
  // Note and summary are computed while rendering, so relearning the pairs has to be followed by
  // renderPanel for them to change.
  b.add(f.fold("s-mon", SafetyPanel::selfPairsTitle, SafetyPanel::selfPairsSummary(e_.safety),
               {note, f.btn(SafetyPanel::relearnLabel, [this] {
                  SafetyPanel::relearn(e_);
                  ui_.renderPanel();
                }, "", "refresh")}));
  b.add(planesFold(f));
  b.add(boxFold(f));
  b.addStretch();
}

QWidget* SafetyView::planesFold(const F& f) {
  const Units& u = e_.units;
  std::vector<QWidget*> kids;
  QLabel* note = f.hint(SafetyPanel::planesNote, true);
  note->setWordWrap(true);
  kids.push_back(note);
  // The callbacks below keep the index, not the reference pl, because adding or removing a plane
  // can move the vector's elements. Most check the index again, since an edit may arrive after the
  // list has shrunk.
  for (std::size_t i = 0; i < e_.safety.planes.size(); ++i) {
    SafetyPlane& pl = e_.safety.planes[i];
    auto* name = new QLineEdit(qs(pl.name));
    // editingFinished comes on Enter or when the field loses focus, so the plane is not renamed at
    // each keystroke.
    QObject::connect(name, &QLineEdit::editingFinished, name, [this, name, i] {
      if (i < e_.safety.planes.size()) SafetyPanel::renamePlane(e_.safety.planes[i], name->text().trimmed().toStdString());
    });
    // The redraw gives the remaining rows fresh indices: after plane 0 of three is removed, the
    // former plane 2 is number 1.
    QWidget* remove = f.ibtn("trash", [this, i] {
      SafetyPanel::removePlane(e_.safety, i);
      ui_.renderPanel();
    }, "Remove");
    kids.push_back(f.row("Name", {name, remove}));
    kids.push_back(f.swRow(SafetyPanel::planeOnLabel, pl.on, [this, i](bool on) {
      if (i < e_.safety.planes.size()) e_.safety.planes[i].on = on;
      ui_.renderPanel();
    }));
    VecOpts point;
    point.num.dp = u.linDp();
    point.pre = {"X", "Y", "Z"};
    // Lengths are shown in the user's unit through lin and turned back through linIn, so the plane
    // itself is stored in the internal unit.
    kids.push_back(f.vrow(SafetyPanel::planePointLabel, std::string(u.linU()),
                          f.vec({u.lin(pl.p.x), u.lin(pl.p.y), u.lin(pl.p.z)}, [this, i](std::vector<double> v, std::size_t) {
                            if (i < e_.safety.planes.size())
                              e_.safety.planes[i].p = {e_.units.linIn(v[0]), e_.units.linIn(v[1]), e_.units.linIn(v[2])};
                          }, point)));
    VecOpts side;
    side.num.dp = 3;
    side.pre = {"X", "Y", "Z"};
    // A direction has no unit, so nothing is converted. The redraw makes the fields show what
    // setSafeSide stored, which need not be the numbers typed.
    kids.push_back(f.vrow(SafetyPanel::planeSideLabel, "", f.vec({pl.n.x, pl.n.y, pl.n.z}, [this, i](std::vector<double> v, std::size_t) {
      if (i < e_.safety.planes.size()) SafetyPanel::setSafeSide(e_.safety.planes[i], {v[0], v[1], v[2]});
      ui_.renderPanel();
    }, side)));
  }
  kids.push_back(f.btn(SafetyPanel::addPlaneLabel, [this] {
    SafetyPanel::addPlane(e_.safety);
    ui_.renderPanel();
  }, "", "plus"));
  return f.fold("s-planes", SafetyPanel::planesTitle, SafetyPanel::planesSummary(e_.safety), kids, true);
}

QWidget* SafetyView::boxFold(const F& f) {
  const Units& u = e_.units;
  SafetyBox& box = e_.safety.box;
  VecOpts o;
  o.num.dp = u.linDp();
  o.pre = {"X", "Y", "Z"};
  // The member pointer lets one function serve both corners. f and u are used only during this
  // call; the edit callback outlives it and therefore captures just this and which.
  auto corner = [this, &f, &u, o](V3 SafetyBox::*which) {
    const V3 c = e_.safety.box.*which;
    return f.vec({u.lin(c.x), u.lin(c.y), u.lin(c.z)}, [this, which](std::vector<double> v, std::size_t) {
      e_.safety.box.*which = {e_.units.linIn(v[0]), e_.units.linIn(v[1]), e_.units.linIn(v[2])};
    }, o);
  };
  return f.fold("s-box", SafetyPanel::boxTitle, SafetyPanel::boxSummary(e_.safety),
                {f.swRow(SafetyPanel::boxOnLabel, box.on, [this](bool on) {
                   e_.safety.box.on = on;
                   ui_.renderPanel();
                 }, SafetyPanel::boxOnHint),
                 f.vrow(SafetyPanel::boxMinLabel, std::string(u.linU()), corner(&SafetyBox::min)),
                 f.vrow(SafetyPanel::boxMaxLabel, std::string(u.linU()), corner(&SafetyBox::max))});
}

void SafetyView::tick() {
  // Guards a tick that comes while there is no card to write to.
  if (!title_ || !text_ || !reset_) return;
  const SafetyPanel::Status s = SafetyPanel::status(e_.ctl, e_.safety);
  // Texts are set only when they differ, since this runs repeatedly and would otherwise cause
  // needless layout work.
  if (title_->text() != qs(s.title)) title_->setText(qs(s.title));
  if (text_->text() != qs(s.text)) text_->setText(qs(s.text));
  text_->setVisible(!s.text.empty());
  // The same flag chooses the fault tone below, so button and tone appear together; it also
  // outranks the warning when limits are hit at the same time.
  reset_->setVisible(s.reset);
  // A protective stop shows in the fault tone, limits being hit in the warning tone.
  if (card_) setStyleProperty(card_, "tone", s.reset ? "fault" : e_.safety.hits.empty() ? "" : "warn");
}

}  // namespace vantor
