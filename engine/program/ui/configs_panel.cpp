/*
 * Shows the configurations found for one target and lets the user preview, select, apply or drive
 * to one. The state lives in the engine's configs.cur, not in this view: hover and select write
 * indices there, and ghost and render read them. Since cur can be empty at any moment, each method
 * checks it first. Target changes on the bus recompute which entry is current and refresh the
 * panel.
 */
#include "engine/program/ui/configs_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/motion/planner.h"
#include "engine/program/target_pose.h"
#include "engine/program/ui/configs_panel_text.h"
#include "engine/shell/fit_height.h"
#include "engine/shell/pick_row.h"
#include "engine/shell/ui.h"

namespace vantor {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

QLabel* tag(const std::string& text) {
  auto* l = new QLabel(qs(text));
  l->setProperty("role", "tag");
  if (text == "collides") l->setProperty("tone", "fault");
  return l;
}

}  // namespace

ConfigsView::ConfigsView(Engine& e, UI& ui) : e_(e), ui_(ui) {
  // The callback holds this, so the view must live as long as the engine's configs may call it.
  e_.configs.shown = [this] { ui_.show("configs"); };
  // Joints changed elsewhere (Apply, Auto configuration, undo) move the "current" tag.
  targetsSub_ = ScopedSubscription(e_.bus.on(ev::programTargets, [this] {
    ConfigsPanel* p = e_.configs.cur ? &*e_.configs.cur : nullptr;
    const Target* t = p ? e_.program.target(p->t) : nullptr;
    // Joints the target does not store are filled from the controller's reference. If no entry
    // matches, cur becomes -1: the "current" tag disappears and Apply is enabled for any selected
    // entry.
    if (p && t && e_.ctl.rb) p->cur = currentConfig(*e_.ctl.rb, *p, storedQ(*t, *e_.ctl.rb, e_.ctl.ref.q));
    ui_.refreshPanel("configs");
  }));
}

Panel ConfigsView::record() {
  Panel p;
  p.id = "configs";
  p.title = "Configurations";
  p.icon = "configs";
  p.offRail = true;
  p.tab = [this] { return configsTab(e_.configs.cur); };
  p.render = [this](Body& b) { render(b); };
  return p;
}

bool ConfigsView::shown() const { return ui_.current == "configs"; }

// Returns a copy of the joints, so the result stays valid if the configurations are replaced
// afterwards.
std::optional<std::vector<double>> ConfigsView::ghost() const {
  if (!shown() || !e_.configs.cur) return std::nullopt;
  const Config* c = ghostConfig(*e_.configs.cur);
  return c ? std::optional<std::vector<double>>(c->q) : std::nullopt;
}

// Stores the index without a redraw. Rendering here would rebuild the rows under the pointer and
// reset hover to -1.
void ConfigsView::hover(int i) {
  if (e_.configs.cur) e_.configs.cur->hover = i;
}

// An index outside the list is ignored and the old selection stays.
void ConfigsView::select(int i) {
  ConfigsPanel* p = e_.configs.cur ? &*e_.configs.cur : nullptr;
  if (!p || i < 0 || i >= static_cast<int>(p->sols.size())) return;
  p->sel = i;
  ui_.renderPanel();
}

void ConfigsView::moveHere() {
  const ConfigsPanel* p = e_.configs.cur ? &*e_.configs.cur : nullptr;
  // sel is checked again here because it is used as an index and the list may hold no entries.
  if (!p || !e_.ctl.rb || p->sel < 0 || p->sel >= static_cast<int>(p->sols.size())) return;
  SegOptions opt;
  opt.speed = 0.5;
  opt.label = p->t;
  moveJ(e_.ctl, p->sols[p->sel].q, opt);
}

void ConfigsView::render(Body& b) {
  const F& f = b.f;
  ConfigsPanel* p = e_.configs.cur ? &*e_.configs.cur : nullptr;
  const RobotInstance* rb = e_.ctl.rb;
  // The target may have been deleted or renamed while its configurations were open, so its name is
  // looked up again before anything is drawn.
  if (!p || !rb || !e_.program.target(p->t)) {
    auto* line = f.hint(CONFIGS_EMPTY, true);
    line->setContentsMargins(14, 14, 14, 14);
    b.add(line);
    return;
  }
  QVBoxLayout* column = b.column();
  auto* target = new QLabel(qs(configsTarget(*p)));
  target->setObjectName("configsTarget");
  target->setProperty("role", "cardTitle");
  column->addWidget(f.row("Target", {target}));
  column->addWidget(fitHeight(f.hint(CONFIGS_NOTE, true)));
  // The buttons above the list, so that they stay in reach of a long one.
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  QPushButton* move = f.btn("Move robot here", [this] { moveHere(); });
  move->setObjectName("configsMove");
  buttons->addWidget(move);
  QPushButton* apply = f.btn("Apply", [this] { e_.configs.apply(); }, "primary");
  apply->setObjectName("configsApply");
  // Applying the entry that the target already has would change nothing. select() redraws the
  // panel, which brings this state up to date.
  apply->setEnabled(p->sel != p->cur);
  buttons->addWidget(apply);
  column->addLayout(buttons);
  for (size_t i = 0; i < p->sols.size(); ++i) {
    const Config& c = p->sols[i];
    auto* row = new PickRow(static_cast<int>(i) == p->sel);
    row->setObjectName("config" + QString::number(i + 1));
    auto* lines = new QVBoxLayout(row);
    lines->setContentsMargins(10, 6, 10, 6);
    lines->setSpacing(2);
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    auto* title = new QLabel(qs("Configuration " + std::to_string(i + 1)));
    title->setProperty("role", "cardTitle");
    head->addWidget(title);
    head->addStretch(1);
    for (const std::string& t : configTags(*p, i)) head->addWidget(tag(t));
    lines->addLayout(head);
    // A configuration with a joint turned a full round carries an extra remark, and the whole line
    // is muted.
    auto* code = new QLabel(qs(Configs::code(*rb, c.q) + (c.turn ? std::string(" ") + CONFIGS_TURNED : "")));
    code->setProperty("role", c.turn ? "muted" : "");
    lines->addWidget(code);
    auto* joints = new QLabel(qs(configJoints(*rb, c.q)));
    joints->setProperty("role", "hint");
    lines->addWidget(joints);
    // Labels would otherwise take the mouse events meant for the row. This has to come after the
    // last label is added, since findChildren sees only those already in the row.
    for (QLabel* l : row->findChildren<QLabel*>()) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The handlers run after the loop has ended, so they keep their own copy of the index. They
    // also go through the view's methods instead of keeping p, which may no longer be valid by
    // then.
    const int index = static_cast<int>(i);
    row->hovered = [this, index](bool on) { hover(on ? index : -1); };
    row->clicked = [this, index] { select(index); };
    column->addWidget(row);
  }
  // A redraw builds new rows: the pointer is over none of them until it moves.
  p->hover = -1;
}

}  // namespace vantor
