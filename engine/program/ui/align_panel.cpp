/*
 * Lets the user choose a group of targets and an orientation mode, and passes both to the engine's
 * align command. The choice is kept as a scope key, not as a list of names, so alignScopes can
 * rebuild the groups from the current program at each redraw and at Apply. Changes to the
 * program's targets refresh the panel through the bus subscription.
 */
#include "engine/program/ui/align_panel.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/shell/fit_height.h"
#include "engine/shell/ui.h"

namespace vantor {

namespace {

std::string counted(const std::string& label, size_t n) { return label + " (" + std::to_string(n) + ")"; }

}  // namespace

// Targets A and B in wobj0 and C in fixture give "all" (3), "wobj:wobj0" (2) and "wobj:fixture"
// (1), with work objects in order of first appearance. The "all" entry is present even when there
// are no targets.
std::vector<AlignScope> alignScopes(const Engine& e, const std::string& target) {
  std::vector<AlignScope> out{{"all", "", {}}};
  for (const Target& t : e.program.targets) {
    out[0].names.push_back(t.name);
    // The search starts after entry 0, which is "all". Adding an entry can move the vector's
    // storage, so the iterator is taken anew after push_back.
    auto in = std::find_if(out.begin() + 1, out.end(), [&](const AlignScope& s) { return s.key == "wobj:" + t.wobj; });
    if (in == out.end()) {
      out.push_back({"wobj:" + t.wobj, "", {}});
      in = out.end() - 1;
    }
    in->names.push_back(t.name);
  }
  out[0].label = counted("All targets", out[0].names.size());
  // Labels wait until the groups are full, as they carry the counts. substr(5) drops the "wobj:"
  // prefix.
  for (size_t i = 1; i < out.size(); ++i) out[i].label = counted("All in " + out[i].key.substr(5), out[i].names.size());
  if (const Target* t = e.program.target(target); t && !target.empty())
    out.push_back({"target:" + t->name, t->name, {t->name}});
  return out;
}

AlignView::AlignView(Engine& e, UI& ui) : e_(e), ui_(ui) {
  targetsSub_ = ScopedSubscription(e_.bus.on(ev::programTargets, [this] { ui_.refreshPanel("align"); }));
}

Panel AlignView::record() {
  Panel p;
  p.id = "align";
  p.title = "Align orientation";
  p.icon = "align";
  p.offRail = true;
  p.render = [this](Body& b) { render(b); };
  return p;
}

// target_ must be set along with scope, because alignScopes offers a single target's key only for
// the name it is given.
void AlignView::openFor(const std::string& target) {
  target_ = target;
  scope = target.empty() ? "all" : "target:" + target;
  ui_.show("align");
}

// A scope key that no longer matches yields no names, so Apply then passes an empty list.
std::vector<std::string> AlignView::names() const {
  for (const AlignScope& s : alignScopes(e_, target_))
    if (s.key == scope) return s.names;
  return {};
}

void AlignView::apply() {
  e_.align.apply(names(), mode);
  ui_.refreshPanel("align");
}

void AlignView::render(Body& b) {
  const F& f = b.f;
  QVBoxLayout* column = b.column();
  const std::vector<AlignScope> scopes = alignScopes(e_, target_);
  // The chosen group can vanish when its targets are deleted, renamed or moved to another work
  // object. Falling back here, before names() is called below, keeps the selection box and the
  // "Now" line in agreement.
  if (std::none_of(scopes.begin(), scopes.end(), [this](const AlignScope& s) { return s.key == scope; })) scope = "all";
  std::vector<SelOption> options;
  for (const AlignScope& s : scopes) options.emplace_back(s.key, s.label);
  QWidget* pick = f.sel(options, scope, [this](const std::string& k) {
    scope = k;
    ui_.renderPanel();
  });
  pick->setObjectName("alignScope");
  column->addWidget(f.row("Targets", {pick}));
  // One above the other: the two names do not fit side by side in the pane.
  const bool keep = mode == AlignMode::keep;
  QComboBox* modes = f.sel({{"follow", "Follow work object"}, {"keep", "Keep as programmed"}}, keep ? "keep" : "follow",
                           [this](const std::string& m) {
                             // The redraw is needed because the hint below is worded for the
                             // chosen mode.
                             mode = m == "keep" ? AlignMode::keep : AlignMode::follow;
                             ui_.renderPanel();
                           });
  modes->setObjectName("alignMode");
  column->addWidget(f.row("Orientation", {modes}));
  column->addWidget(fitHeight(f.hint(keep ? "No change: the tool keeps the orientation it was taught with, in the world"
                                          : "Change: the tool turns with the work object",
                                     true)));
  column->addWidget(f.row("Now", {f.hint(e_.align.now(names()), true)}));
  QPushButton* go = f.btn("Apply", [this] { apply(); }, "primary");
  go->setObjectName("alignApply");
  column->addWidget(go);
}

}  // namespace vantor
