/*
 * Connects the ribbon's widgets to the engine. The constructor restores the remembered tab, sets
 * the callbacks of the tab row and the ribbon, and subscribes to the bus. Button presses and bus
 * events lead to renderRibbon, which builds the current tab's records anew and draws them with a
 * fresh state(). Commands reach panels, drawer and dialogs through the small helpers here. The
 * engine, shell and UI objects are held by reference and must outlive the studio.
 */
#include "engine/shell/ribbon_studio.h"

#include <algorithm>
#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/motion/ui/operator_ui.h"
#include "engine/render/gizmo.h"
#include "engine/render/recorder.h"
#include "engine/robot/ui/import_ui.h"
#include "engine/shell/doc_tabs.h"
#include "engine/shell/drawer.h"
#include "engine/shell/popup_menu.h"
#include "engine/shell/ribbon.h"
#include "engine/shell/ribbon_tab_row.h"
#include "engine/shell/shell.h"
#include "engine/shell/theme.h"
#include "engine/shell/view_widget.h"
#include "engine/station/ui/start_page.h"
#include "engine/station/ui/station_ui.h"

namespace vantor {

namespace {

// Every entry's command (in submenus too) followed by after.
void followEach(std::vector<MenuItem>& items, const std::function<void()>& after) {
  for (MenuItem& m : items) {
    // The old command is copied into the wrapper before the assignment replaces it; a wrapper that
    // read m.run later would call itself. Entries without a command stay without one.
    if (m.run) m.run = [run = m.run, after] {
      run();
      after();
    };
    followEach(m.sub, after);
  }
}

}  // namespace

Studio::Studio(Engine& e, Shell& shell, StationUi& station, OperatorUi& op, ImportUi& import)
    : QObject(&shell.window),
      e_(e),
      shell_(shell),
      station_(station),
      op_(op),
      import_(import),
      row_(shell.window.tabRow()),
      ribbon_(shell.window.ribbon()) {
  // Station mode, before the first robot is attached: every robot of the station can be picked and
  // View all frames them all.
  e_.app.station = true;
  const std::optional<nlohmann::json> remembered = e_.store.get("rbTab");
  // A missing value, or a stored one that is not a string, becomes an empty id, which startTab
  // turns into home.
  tab = startTab(remembered && remembered->is_string() ? remembered->get<std::string>() : std::string());
  row_->tabPressed = [this](const std::string& id) { pressTab(id); };
  row_->tabDoubleClicked = [this](const std::string&) {
    if (e_.station.open) toggleMinimised();
  };
  // The station's part runs the File button's press; the ribbon follows it.
  QObject::connect(row_->fileButton(), &QToolButton::clicked, this, [this] { renderRibbon(); });
  ribbon_->pressed = [this](const RibbonItem& item, QToolButton* b) { pressed(item, b); };
  ribbon_->speedField = [this] { return speedField(); };

  // Events are gathered: one redraw after whatever emitted them has finished.
  auto later = [this] {
    // With this as the context object, Qt drops a redraw still waiting when the studio is
    // destroyed.
    QTimer::singleShot(0, this, [this] { renderRibbon(); });
  };
  for (std::string_view ev : {ev::viewChanged, ev::robotTool, ev::robotLoaded, ev::ctlState, ev::programState, ev::scene,
                              ev::programTargets, ev::station, ev::rec})
    subs_.emplace_back(e_.bus.on(ev, later));
  for (std::string_view ev : {ev::selectObject, ev::selectNone})
    subs_.emplace_back(e_.bus.on(ev, [this, later] {
      if (tab == "modeling") later();
    }));
  // The icons are drawn in the theme's colours.
  followTheme(ribbon_, [this] { renderRibbon(); });
  startRecorder();
}

Studio::~Studio() {
  // The view, the tab row and the ribbon belong to the window and may live longer than the studio.
  // Their callbacks capture this, and the view's recorder pointer leads to an object freed with
  // the members, so all are cleared first.
  if (ViewWidget* v = view()) v->recorder = nullptr;
  row_->tabPressed = nullptr;
  row_->tabDoubleClicked = nullptr;
  ribbon_->pressed = nullptr;
  ribbon_->speedField = nullptr;
}

ViewWidget* Studio::view() const { return shell_.window.view(); }

RibbonState Studio::state() const {
  RibbonState s;
  s.hasRobot = e_.library.active() != nullptr;
  s.anySelected = e_.sceneObjs.sel != nullptr;
  // The recorder stays null when there is no view, and a draw may come before startRecorder has
  // run.
  s.recording = recorder_ && recorder_->recording();
  return s;
}

std::vector<RibbonTab> Studio::tabs() { return {homeTab(), modelingTab(), simulationTab(), settingsTab()}; }

RibbonTab Studio::currentTab() {
  if (tab == "modeling") return modelingTab();
  if (tab == "simulation") return simulationTab();
  if (tab == "settings") return settingsTab();
  return homeTab();
}

void Studio::renderRibbon() {
  row_->markTab(tab);
  // A click flips the checkable File button by itself, so its look is set back to whether the
  // start page is really open.
  row_->fileButton()->setChecked(station_.startPage().isOpen());
  ribbon_->draw(currentTab(), state());
}

void Studio::pressTab(const std::string& id) {
  if (!e_.station.open) return;
  // The page is hidden before the draw below, which reads isOpen for the File button.
  if (station_.startPage().isOpen()) station_.startPage().hidePage();
  tab = startTab(id);
  e_.store.set("rbTab", tab);
  if (ribbon_->minimised()) ribbon_->setMinimised(false);
  renderRibbon();
}

void Studio::toggleMinimised() { ribbon_->setMinimised(!ribbon_->minimised()); }

void Studio::openPanel(const std::string& id) {
  // An open panel is redrawn and never closed here; panel() is the one that toggles.
  if (shell_.ui.current == id) return shell_.ui.renderPanel();
  shell_.ui.show(id);
}

void Studio::panel(const std::string& id) {
  if (isOpen(id)) return shell_.ui.show(std::nullopt);
  openPanel(id);
}

bool Studio::isOpen(const std::string& id) const { return shell_.ui.current == id; }

void Studio::drawer(const std::string& t) {
  Drawer& d = *shell_.window.drawer();
  // Collapses only when open on this very tab. Open on another one, it switches to the tab asked
  // for.
  if (d.isOpen() && d.tab() == t) return d.setOpen(false);
  d.showTab(t);
}

void Studio::signalAnalyzer() {
  DocTabs* docs = shell_.window.docTabs();
  // With a signals document, repeated calls switch between it and the view.
  if (docs && docs->has("signals")) return docs->showDoc(docs->doc() == "signals" ? "view" : "signals");
  shell_.window.drawer()->showTab("plots");
}

void Studio::jog(const std::string& mode) {
  std::string& shown = op_.jog.state.mode;
  // Compared before the mode is overwritten. With the panel open on "joint", "cart" switches it,
  // and a second "cart" closes it.
  if (isOpen("jog") && shown == mode) return shell_.ui.show(std::nullopt);
  shown = mode;
  openPanel("jog");
  shell_.ui.renderPanel();
}

void Studio::freehand(const std::string& m) {
  if (ViewWidget* v = view()) v->gizmo().setFreehand(m);
}

void Studio::askNumber(const std::string& title, const std::string& label, double value, double min, double max,
                       std::function<void(std::optional<double>)> done, std::function<void(std::optional<double>)> live) {
  NumberRequest q;
  q.title = title;
  q.message = label;
  q.value = value;
  q.min = min;
  q.max = max;
  q.live = std::move(live);
  e_.dialogs.askNumber(std::move(q), std::move(done));
}

void Studio::teachMove() { op_.program.teach(); }

void Studio::saveProgram() { op_.program.saveFile(); }

void Studio::openProgram() { op_.program.openFile(); }

void Studio::setMultiJog(bool on) {
  e_.fleet.setMultiJog(on);
  // The message follows what the fleet holds after the call, not the value asked for.
  e_.toast.show(e_.fleet.multiJog ? "Multi robot jog on: the other robots follow the jogged TCP" : "Multi robot jog off");
}

void Studio::pressed(const RibbonItem& item, QToolButton* b) {
  if (item.menu) {
    // Read before close(), which ends the open menu. The label alone would not do: it is kept when
    // a menu closes in some other way, so a menu must also be showing.
    const bool again = shell_.menu.el() && menuOpenFor_ == item.label;
    shell_.menu.close();
    menuOpenFor_.clear();
    if (again) return;
    std::vector<MenuItem> items = item.menu();
    // The commands run after this function has returned, so each one brings its own redraw.
    followEach(items, [this] { renderRibbon(); });
    shell_.menu.openItems(items, b->mapTo(&shell_.window, QPoint(0, b->height())));
    menuOpenFor_ = item.label;
    return;
  }
  if (item.run) item.run();
  renderRibbon();
}

QWidget* Studio::speedField() {
  // Made without a parent, so the caller has to place it in a widget or delete it.
  auto* box = new QWidget;
  box->setObjectName("overrideField");
  box->setToolTip("Scales every motion");
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(6, 6, 6, 0);
  auto* title = new QLabel("Override");
  auto* row = new QHBoxLayout;
  auto* slider = new QSlider(Qt::Horizontal);
  slider->setObjectName("override");
  slider->setRange(1, 100);
  slider->setFixedWidth(120);
  // Rounded first, then held to the slider's range: 0.756 gives 76, and 0.004 rounds to 0 and
  // becomes 1.
  const int now = std::clamp(int(std::lround(e_.ctl.override * 100)), 1, 100);
  // Set before the signal is connected, so drawing the ribbon does not write the rounded value
  // back: 0.756 stays as it is until the slider is moved.
  slider->setValue(now);
  auto* shown = new QLabel(QString::number(now) + " %");
  shown->setProperty("role", "unit");
  shown->setFixedWidth(40);
  QObject::connect(slider, &QSlider::valueChanged, shown, [this, shown](int v) {
    e_.ctl.override = v / 100.0;
    shown->setText(QString::number(v) + " %");
  });
  row->addWidget(slider);
  row->addWidget(shown);
  auto* note = new QLabel("Scales every motion");
  note->setProperty("role", "hint");
  column->addWidget(title);
  column->addLayout(row);
  column->addWidget(note);
  column->addStretch(1);
  return box;
}

}  // namespace vantor
