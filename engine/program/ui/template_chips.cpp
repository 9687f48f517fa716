/*
 * Shows the teach template as a row of chips with menus, next to the button that teaches a move.
 * The template in the program record is the only copy of the values: a menu choice writes into it,
 * and refresh then carries it over to the chip texts. Menus are built at the click, so they list
 * the work objects of that moment. Code elsewhere that changes the template or the active robot
 * has to call refresh for the row to follow.
 */
#include "engine/program/ui/template_chips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "engine/app/engine.h"
#include "engine/core/number_format.h"
#include "engine/program/zones.h"
#include "engine/shell/context_menu.h"
#include "engine/shell/drop_chip.h"
#include "engine/shell/speed_menu.h"

namespace vantor {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

void setTextIfChanged(QAbstractButton* b, const QString& text) {
  if (b->text() != text) b->setText(text);
}

}  // namespace

TemplateChips::TemplateChips(Engine& e, ContextMenu& menu, const IconSet& icons, std::function<void()> teach,
                             QWidget* parent)
    : QWidget(parent), e_(e), menu_(menu), icons_(icons) {
  setObjectName("templateChips");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  move_ = chip("tplMove", "Move instruction: MoveL goes in a straight line, MoveJ moves the joints",
               &TemplateChips::moveItems);
  auto* star = new QLabel("*");
  star->setObjectName("tplStar");
  star->setToolTip("A new target is taught at the current pose");
  speed_ = chip("tplSpeed", "TCP speed of the taught move", &TemplateChips::speedItems);
  zone_ = chip("tplZone", "Zone: fine stops on the target, z10 flies by within 10 mm", &TemplateChips::zoneItems);
  wobj_ = chip("tplWobj", "Work object the target is taught in", &TemplateChips::wobjItems);
  teach_ = new QPushButton("Teach move");
  teach_->setObjectName("teachMove");
  teach_->setProperty("cls", "primary");
  teach_->setProperty("size", "small");
  teach_->setCursor(Qt::PointingHandCursor);
  teach_->setToolTip("Teach a target at the current pose and insert its move after the cursor");
  connect(teach_, &QPushButton::clicked, this, [teach] { teach(); });
  // The order is that of the inserted instruction: op, target, speed, zone, work object. The star
  // stands where the new target's name will go.
  for (QWidget* w : std::initializer_list<QWidget*>{move_, star, speed_, zone_, wobj_, teach_}) row->addWidget(w);
  // Comes last because refresh uses all four chips and the button.
  refresh();
}

// Takes the menu's builder as a member pointer and calls it at each click, not here, so one
// function serves all the chips.
DropChip* TemplateChips::chip(const char* name, const QString& tip,
                              std::vector<MenuItem> (TemplateChips::*items)()) {
  auto* c = new DropChip(icons_);
  c->setObjectName(name);
  c->setToolTip(tip);
  connect(c, &QToolButton::clicked, this, [this, c, items] { menu_.openAbove((this->*items)(), c); });
  return c;
}

void TemplateChips::refresh() {
  TeachTemplate& t = e_.program.tpl;
  // The same fallback stands in teachMove, as a work object can disappear between a refresh and
  // the next teaching.
  if (t.wobj != "wobj0" && !e_.frames.byName(t.wobj)) t.wobj = "wobj0";
  // Any op other than movej is shown as MoveL.
  setTextIfChanged(move_, t.op == "movej" ? "MoveJ" : "MoveL");
  setTextIfChanged(speed_, qs("speed=" + nf(t.speed)));
  setTextIfChanged(zone_, qs(t.zone));
  setTextIfChanged(wobj_, qs("wobj=" + t.wobj));
  // Teaching reads the pose of the active robot, so the button is off while there is none.
  teach_->setEnabled(e_.ctl.rb != nullptr);
}

MenuItem TemplateChips::choice(std::string label, std::function<bool()> isCurrent, std::function<void()> set) {
  MenuItem m;
  m.label = std::move(label);
  m.check = std::move(isCurrent);
  m.choice = true;
  // The value is set before the refresh, which reads the template again to update the chips.
  m.run = [this, set = std::move(set)] {
    set();
    refresh();
  };
  return m;
}

std::vector<MenuItem> TemplateChips::moveItems() {
  std::vector<MenuItem> items;
  // The op is compared as a string_view because == on two char pointers would compare addresses.
  // The handlers may keep the bare pointer, since string literals last as long as the program.
  for (const char* op : {"movel", "movej"})
    items.push_back(choice(op == std::string_view("movel") ? "MoveL" : "MoveJ",
                           [this, op] { return e_.program.tpl.op == op; }, [this, op] { e_.program.tpl.op = op; }));
  return items;
}

// These entries do not go through choice, so the setter calls refresh itself. The mark needs an
// exactly equal speed: 150.5 in the template does not mark an entry for 150.
std::vector<MenuItem> TemplateChips::speedItems() {
  return speedMenu(
      e_.dialogs, [this](double s) { return e_.program.tpl.speed == s; },
      [this](double s) {
        e_.program.tpl.speed = s;
        refresh();
      },
      e_.program.tpl.speed);
}

std::vector<MenuItem> TemplateChips::zoneItems() {
  std::vector<MenuItem> items;
  for (std::string_view z : ZONE_NAMES) {
    const std::string name(z);
    // Only the label is changed: picking "fine (stop)" stores "fine".
    items.push_back(choice(name == "fine" ? "fine (stop)" : name, [this, name] { return e_.program.tpl.zone == name; },
                           [this, name] { e_.program.tpl.zone = name; }));
  }
  return items;
}

std::vector<MenuItem> TemplateChips::wobjItems() {
  // Pairs the stored name with the label shown. wobj0 is added by hand, so it can be chosen even
  // when there are no user frames.
  std::vector<std::pair<std::string, std::string>> names{{"wobj0", "wobj0 (world)"}};
  for (const WorkObject& u : e_.frames.user) names.emplace_back(u.name, u.name);
  std::vector<MenuItem> items;
  for (const auto& entry : names) {
    // Copied for the handlers, which are still called after this function and its list are gone.
    const std::string name = entry.first;
    items.push_back(choice(entry.second, [this, name] { return e_.program.tpl.wobj == name; },
                           [this, name] { e_.program.tpl.wobj = name; }));
  }
  return items;
}

}  // namespace vantor
