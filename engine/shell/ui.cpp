/*
 * Keeps the registered panels, switches between them and rebuilds the current one's widgets from
 * scratch on a redraw. Panels have to be registered before init(), which builds the rail from them
 * and shows the first panel through show(). show() updates the setting, the rail and the pane,
 * then goes through renderPanel() to renderOnce(), where a new body replaces the old one. tick()
 * skips that rebuild and only calls the panel's own tick.
 */
#include "engine/shell/ui.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "engine/app/engine.h"
#include "engine/shell/hints.h"
#include "engine/shell/rail.h"
#include "engine/shell/side_pane.h"

namespace vantor {

namespace {

// The fields focus is remembered among, in document order.
std::vector<QWidget*> fields(QWidget* body) {
  std::vector<QWidget*> out;
  for (QWidget* w : body->findChildren<QWidget*>())
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QTextEdit*>(w) ||
        qobject_cast<QPlainTextEdit*>(w))
      out.push_back(w);
  return out;
}

}  // namespace

// folds is declared before f, so it's already constructed when f receives it.
UI::UI(Engine& e, const IconSet& icons) : f(icons, folds), e_(e) {}

bool UI::hasRobot() const { return e_.library.active() != nullptr; }

void UI::registerPanel(Panel panel) {
  const std::string id = panel.id;
  if (!panels.count(id)) order.push_back(id);
  panels[id] = std::move(panel);
}

void UI::init(SidePane* pane, Rail* rail) {
  pane_ = pane;
  rail_ = rail;
  if (rail_) {
    std::vector<RailItem> items;
    for (const std::string& id : order) {
      const Panel& p = panels.at(id);
      if (p.offRail) continue;
      items.push_back({id, p.shortLabel.empty() ? p.title : p.shortLabel, p.icon, p.title});
    }
    rail_->setItems(items);
    // In station mode the ribbon and the document tabs open every panel: the rail would only repeat
    // them. A rail that is a window of its own is left to whoever shows it.
    if (rail_->parentWidget()) rail_->setVisible(!items.empty() && !e_.app.station);
    QObject::connect(rail_, &Rail::chosen, rail_, [this](const QString& id) { show(id.toStdString()); });
  }
  if (std::optional<nlohmann::json> saved = e_.store.get("panel"); saved && saved->is_string())
    current = saved->get<std::string>();
  show(current && panels.count(*current) ? current : std::nullopt);
}

void UI::show(std::optional<std::string> id) {
  // An unknown id changes nothing, while nullopt clears the current panel and stores null.
  if (id && !panels.count(*id)) return;
  current = id;
  if (id && panels.at(*id).opened) panels.at(*id).opened();
  e_.store.set("panel", id ? nlohmann::json(*id) : nlohmann::json(nullptr));
  if (rail_) rail_->setCurrent(id.value_or(""));
  if (onShow) onShow(id);
  if (pane_) {
    pane_->setPanelWidth(id ? panels.at(*id).paneWidth : 0);
    pane_->showPanel(id.has_value());
  }
  renderPanel();
}

void UI::refreshPanel(const std::string& id) {
  if (current == id) renderPanel();
}

void UI::renderPanel() {
  // A panel's callbacks can ask for a redraw while its body is being built. That only sets again_,
  // and the loop then draws once more, however many requests came in. A panel must not ask on
  // every render, or the loop wouldn't end.
  if (rendering_) {
    again_ = true;
    return;
  }
  rendering_ = true;
  do {
    again_ = false;
    renderOnce();
  } while (again_);
  rendering_ = false;
}

void UI::renderOnce() {
  if (!pane_ || !current) return;
  auto it = panels.find(*current);
  if (it == panels.end()) return;
  const Panel& panel = it->second;
  ++redraws_;

  QWidget* oldBody = pane_->body();
  const std::vector<QWidget*> before = fields(oldBody);
  int focusIndex = -1;
  // The old fields are about to be replaced, so focus is remembered by position: if the third
  // field had it, the third field of the new body gets it. -1 means no field had focus.
  for (std::size_t i = 0; i < before.size(); ++i)
    if (before[i]->hasFocus()) focusIndex = int(i);
  const int scrollY = pane_->scroll()->verticalScrollBar()->value();

  QWidget* bodyWidget = pane_->newBody();
  pane_->setHeader(QString::fromStdString(panelHeading(panel)), panel.actions ? panel.actions() : nullptr);
  Body body(bodyWidget, static_cast<QVBoxLayout*>(bodyWidget->layout()), f);
  if (!hasRobot() && !panel.noRobot) {
    auto* line = new QLabel(noRobotLine);
    line->setProperty("role", "muted");
    line->setWordWrap(true);
    line->setContentsMargins(14, 14, 14, 14);
    body.add(line);
  } else if (panel.render) {
    panel.render(body);
  }
  body.addStretch();
  hintsToTooltips(bodyWidget);
  pane_->setBody(bodyWidget);

  QScrollBar* bar = pane_->scroll()->verticalScrollBar();
  bar->setValue(scrollY);
  // setValue() clamps to the bar's current range, which may not cover the new body yet, so the
  // position is set again once control is back in the event loop. With bar as the context, the
  // call is dropped if bar is deleted first.
  QTimer::singleShot(0, bar, [bar, scrollY] { bar->setValue(scrollY); });
  const std::vector<QWidget*> after = fields(bodyWidget);
  if (focusIndex >= 0 && focusIndex < int(after.size())) after[std::size_t(focusIndex)]->setFocus(Qt::OtherFocusReason);
}

void UI::tick() {
  if (!current || !hasRobot()) return;
  auto it = panels.find(*current);
  if (it != panels.end() && it->second.tick && pane_ && pane_->isVisible()) it->second.tick();
}

}  // namespace vantor
