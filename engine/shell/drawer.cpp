/*
 * Keeps the bottom section's widgets in step with two values, the current tab and whether the
 * section is open. Clicks go through showTab or straight to setOpen, which stores the open state
 * and calls sync, the one place that sets check marks, page, tools, height and badge. Log records
 * come in over the bus and go to both the console and the badge count, which sync then shows.
 */
#include "engine/shell/drawer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/shell/console_view.h"

namespace vantor {

Drawer::Drawer(Engine& e, QWidget* parent) : QWidget(parent), e_(e) {
  setObjectName("drawer");
  setAttribute(Qt::WA_StyledBackground);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* strip = new QWidget(this);
  strip->setObjectName("drawerTabs");
  strip->setFixedHeight(34);
  auto* stripRow = new QHBoxLayout(strip);
  stripRow->setContentsMargins(8, 0, 8, 0);
  stripRow->setSpacing(0);
  tabRow_ = new QHBoxLayout;
  tabRow_->setSpacing(0);
  stripRow->addLayout(tabRow_);
  stripRow->addStretch(1);
  toolRow_ = new QHBoxLayout;
  toolRow_->setSpacing(6);
  stripRow->addLayout(toolRow_);
  column->addWidget(strip);

  pages_ = new QStackedWidget(this);
  column->addWidget(pages_, 1);

  console_ = new ConsoleView;
  // Records logged before this widget existed are replayed here without going through the badge,
  // so old errors are not counted.
  for (const LogRecord& r : e_.log.items()) console_->add(r);
  auto* clear = new QPushButton("Clear");
  clear->setProperty("cls", "ghost");
  connect(clear, &QPushButton::clicked, console_, &ConsoleView::clearLines);
  addTab("console", "Console", console_, clear);

  badgeLabel_ = new QLabel;
  badgeLabel_->setProperty("role", "badge");
  badgeLabel_->setAlignment(Qt::AlignCenter);
  badgeLabel_->setFixedHeight(16);
  badgeLabel_->setMinimumWidth(16);
  badgeLabel_->hide();
  // Index 1 is right after the Console button, the one tab so far. Later tabs are appended, so
  // they land after the badge.
  tabRow_->insertWidget(1, badgeLabel_, 0, Qt::AlignVCenter);

  logSub_ = ScopedSubscription(e_.bus.on(ev::log, [this](const BusArgs& args) {
    if (const LogRecord* r = args.find<LogRecord>(0)) {
      console_->add(*r);
      badge_.logged(r->level, consoleVisible());
      sync();
    }
  }));

  // A missing or non-boolean value leaves the section closed. open_ is set directly, since setOpen
  // would write the value back and emit openChanged.
  const std::optional<nlohmann::json> saved = e_.store.get("drawer");
  open_ = saved && saved->is_boolean() && saved->get<bool>();
  sync();
}

void Drawer::addTab(const std::string& id, const std::string& title, QWidget* page, QWidget* tools) {
  auto* b = new QPushButton(QString::fromStdString(title));
  b->setProperty("role", "drawerTab");
  b->setCheckable(true);
  b->setCursor(Qt::PointingHandCursor);
  connect(b, &QPushButton::clicked, this, [this, id] { clickTab(id); });
  tabRow_->addWidget(b);
  pages_->addWidget(page);
  if (tools) {
    toolRow_->addWidget(tools);
    tools->hide();
  }
  tabs_.push_back({id, b, page, tools});
  sync();
}

QPushButton* Drawer::tabButton(const std::string& id) const {
  for (const Tab& t : tabs_)
    if (t.id == id) return t.button;
  return nullptr;
}

bool Drawer::consoleVisible() const { return open_ && tab_ == "console"; }

void Drawer::showTab(const std::string& id) {
  if (!tabButton(id)) return;
  if (beforeShow) beforeShow(id);
  tab_ = id;
  setOpen(true);
}

void Drawer::clickTab(const std::string& id) {
  // A click on the current tab while closed falls through and opens it.
  if (open_ && tab_ == id) return setOpen(false);
  showTab(id);
}

void Drawer::setOpen(bool open) {
  const bool changed = open != open_;
  open_ = open;
  e_.store.set("drawer", open);
  sync();
  // Moving to another tab in an open section still saves and syncs, but emits nothing.
  if (changed) Q_EMIT openChanged(open_);
}

void Drawer::sync() {
  // Clearing the count before the label is updated below makes the badge vanish in the same pass
  // that shows the console.
  if (consoleVisible()) badge_.consoleShown();
  for (const Tab& t : tabs_) {
    t.button->setChecked(open_ && t.id == tab_);
    if (t.id == tab_) pages_->setCurrentWidget(t.page);
    if (t.tools) t.tools->setVisible(open_ && t.id == tab_);
  }
  pages_->setVisible(open_);
  // 34 is the tab strip's own height, so an open section of 256 leaves 222 for the page.
  setFixedHeight(open_ ? openHeight : 34);
  // The constructor's addTab call gets here before the label is made.
  if (badgeLabel_) {
    badgeLabel_->setVisible(badge_.count() > 0);
    badgeLabel_->setText(QString::number(badge_.count()));
  }
}

}  // namespace vantor
