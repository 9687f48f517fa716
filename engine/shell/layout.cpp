/*
 * Applies the user's layout choices to the main window: which parts show, the side pane's width,
 * the minimised ribbon and the quick access buttons. LayoutRecord holds the choices; set, flip and
 * reset change it, save it and then call apply, which brings the widgets in line. Widgets are
 * bound to a group and key, and a filter on each keeps it hidden while its switch is off. init
 * must run before the layout is used, since it loads the record and connects the parts. The class
 * also filters application events to open context menus and follow window resizes.
 */
#include "engine/shell/layout.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QToolButton>

#include "engine/app/engine.h"
#include "engine/motion/ui/chart.h"
#include "engine/shell/doc_tabs.h"
#include "engine/shell/drawer.h"
#include "engine/shell/edit_menu.h"
#include "engine/shell/elided_label.h"
#include "engine/shell/modal.h"
#include "engine/shell/pane_grip.h"
#include "engine/shell/shell.h"
#include "engine/shell/side_pane.h"
#include "engine/shell/status_bar.h"
#include "engine/shell/swallowed_keys.h"
#include "engine/shell/toast_stack.h"
#include "engine/shell/view_bar.h"
#include "engine/shell/theme.h"
#include "engine/shell/ribbon.h"
#include "engine/shell/ribbon_tab_row.h"
#include "host/settings_file.h"

namespace vantor {

namespace {

// Hides a bound widget again when its own code shows it while its switch is off.
class SwitchGate : public QObject {
public:
  SwitchGate(QObject* parent, std::function<bool()> allowed) : QObject(parent), allowed_(std::move(allowed)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // ShowToParent arrives when the widget itself is shown, so other code calling show() on a
    // switched-off part is undone here. The event still goes on to the widget.
    if (event->type() == QEvent::ShowToParent && !allowed_()) static_cast<QWidget*>(watched)->hide();
    return false;
  }

private:
  std::function<bool()> allowed_;
};

}  // namespace

Layout::Layout(Engine& e, Shell& shell, SettingsFile& settings)
    : QObject(&shell.window), e_(e), shell_(shell), settings_(settings) {
  setObjectName("layout");
  shell.layout = this;
}

Layout::~Layout() {
  // Another layout may have registered itself since, and its pointer must be left alone.
  if (shell_.layout == this) shell_.layout = nullptr;
}

// Chains f after the callbacks already registered, so they run in the order they were added, at
// the end of each apply. f must not be empty, as it is called unchecked.
void Layout::whenApplied(std::function<void()> f) {
  applied = [before = std::move(applied), f = std::move(f)] {
    if (before) before();
    f();
  };
}

void Layout::init() {
  // Loaded before anything is bound, because bind asks the record at once whether to hide a
  // widget. Without a saved layout, merged receives a JSON null.
  record_ = LayoutRecord::merged(settings_.get(LayoutRecord::settingKey).value_or(nullptr));
  MainWindow& w = shell_.window;

  // The quick access buttons sit around Undo and Redo in the tab row.
  placeQuickAccess(qobject_cast<QHBoxLayout*>(w.tabRow()->quickBefore()->layout()),
                   qobject_cast<QHBoxLayout*>(w.tabRow()->quickAfter()->layout()));
  if (Ribbon* ribbon = w.ribbon()) {
    // The two directions are joined here: apply drives the ribbon through the seam, and the ribbon
    // reports the user's own change back.
    seams.minimizeRibbon = [ribbon](bool on) { ribbon->setMinimised(on); };
    ribbon->minimisedChanged = [this](bool on) { ribbonMinimizedChanged(on); };
  }

  grip_ = new PaneGrip(w.sidePane());
  grip_->defaultWidth = LayoutRecord::defaultPaneW;
  grip_->resized = [this](int px, bool done) { setPaneWidth(px, done); };
  // Over the pane and the view, under the toasts, dialogs and pages that cover the window.
  grip_->stackUnder(w.toasts());

  markPart(w.statusBar(), "sb");
  markPart(w.drawer(), "dr");
  markPart(w.findChild<QWidget*>("signalsPage"), "sa");
  markPart(w.sidePane(), "br");
  markPart(w.tabRow(), "qa");
  bindExisting();
  // Opening a section that is switched off switches it on first; otherwise the next
  // syncBottomSection would close the drawer again.
  w.drawer()->beforeShow = [this](const std::string& id) {
    if (LayoutRecord::known("dr", id) && !on("dr", id)) set("dr", id, true);
  };

  auto* ribbonKey = new QAction(&w);
  ribbonKey->setShortcut(QKeySequence("Ctrl+F1"));
  ribbonKey->setShortcutContext(Qt::ApplicationShortcut);
  w.addAction(ribbonKey);
  connect(ribbonKey, &QAction::triggered, this, [this] { flip("ribbonMin"); });
  new KeySwallower(this);
  // Installed on the application, so eventFilter sees events for widgets in every window and has
  // to sort out its own.
  qApp->installEventFilter(this);
  apply();
}

void Layout::bindExisting() {
  MainWindow& w = shell_.window;
  StatusBar* sb = w.statusBar();
  for (const char* key : StatusBar::ITEMS) bind("sb", key, sb->statusItem(key));
  DocTabs* tabs = w.docTabs();
  // The "view" tab is not bound and so cannot be switched off here; apply relies on it as the
  // document to fall back to.
  for (const DocInfo& d : DOCS)
    if (d.id != "view") bind("docs", std::string(d.id), tabs->tabButton(std::string(d.id)));
  markPart(tabs->tabRow(), "docs");
  markPart(shell_.programDoc.pane(), "pe");
  seams.shownDoc = [tabs] { return tabs->doc(); };
  seams.showDoc = [tabs](const std::string& doc) { tabs->showDoc(doc); };
  tabs->tabShownAgain = [this](const std::string& doc) { docShowing(doc); };
  if (shell_.viewBar) shell_.viewBar->follow(*this);
  for (const char* tab : {"console", "plots", "kin", "readouts"})
    if (QWidget* b = w.drawer()->tabButton(tab)) bind("dr", tab, b);
  if (auto* bar = w.findChild<QWidget*>("signalsToolbar")) bind("sa", "toolbar", bar);
  if (auto* legend = w.findChild<QWidget*>("signalsLegend")) bind("sa", "legend", legend);
  // The search box and the collapse button share one switch, "br" and "bar", so they show and hide
  // together.
  for (const char* name : {"browserSearch", "browserCollapse"})
    if (auto* part = w.findChild<QWidget*>(name)) bind("br", "bar", part);
  if (auto* undo = w.findChild<QToolButton*>("undoButton")) bind("qa", "undo", undo);
  if (auto* redo = w.findChild<QToolButton*>("redoButton")) bind("qa", "redo", redo);
}

void Layout::placeQuickAccess(QHBoxLayout* before, QHBoxLayout* after) {
  MainWindow& w = shell_.window;
  // Creates a button the first time its key is asked for and returns the same one afterwards, so
  // placing the buttons again does not bind or connect them twice.
  auto make = [&](const char* key, const char* name, const char* icon, const char* tip, std::function<void()> run) {
    QToolButton* b = quick_[key];
    if (!b) {
      b = new QToolButton(&w);
      b->setObjectName(name);
      b->setAutoRaise(true);
      b->setToolTip(tip);
      // The icon name is captured as a pointer, not copied, so callers must pass a string literal.
      followTheme(b, [b, &icons = shell_.icons, icon] { b->setIcon(icons.icon(icon, activeTheme().text, 18)); });
      connect(b, &QToolButton::clicked, this, std::move(run));
      quick_[key] = b;
      bind("qa", key, b);
    }
    return b;
  };
  QToolButton* save = make("save", "qaSave", "download", "Save station (Ctrl+S)", [this] {
    e_.station.adoptUnlessOpen();
    e_.station.save();
  });
  QToolButton* run = make("run", "qaRun", "play", "Run the program", [this] { e_.exec.run(); });
  QToolButton* stop = make("stop", "qaStop", "stop", "Stop the program", [this] { e_.exec.stopProg(); });
  // Beside Undo and Redo when they are in the same row; at the rows' ends otherwise.
  QWidget* undo = w.findChild<QToolButton*>("undoButton");
  QWidget* redo = w.findChild<QToolButton*>("redoButton");
  const int undoAt = undo ? before->indexOf(undo) : -1;
  before->insertWidget(undoAt >= 0 ? undoAt : before->count(), save);
  // Run goes right after Redo and Stop right after Run: with Redo at index 0 they land at 1 and 2,
  // ahead of whatever followed Redo.
  const int redoAt = redo ? after->indexOf(redo) : -1;
  after->insertWidget(redoAt >= 0 ? redoAt + 1 : after->count(), run);
  after->insertWidget(after->indexOf(run) + 1, stop);
  // Qt hides a widget when it moves to a new parent, so visibility is set from the record once the
  // buttons are in place.
  for (const char* key : {"save", "run", "stop"}) quick_[key]->setVisible(on("qa", key));
}

QToolButton* Layout::quickButton(const std::string& key) const {
  auto it = quick_.find(key);
  return it == quick_.end() ? nullptr : it->second;
}

// Ties a widget to a switch: it is hidden now if the switch is off, gated against later shows, and
// updated by each apply. A null widget is ignored. The QPointer turns null when the widget is
// deleted, and the gate, being its child, goes with it.
void Layout::bind(const std::string& group, const std::string& key, QWidget* w) {
  if (!w) return;
  bound_.emplace(std::make_pair(group, key), QPointer<QWidget>(w));
  w->installEventFilter(new SwitchGate(w, [this, group, key] { return on(group, key); }));
  if (!on(group, key)) w->hide();
}

void Layout::save() {
  try {
    settings_.set(LayoutRecord::settingKey, record_.json());
  } catch (const std::exception&) {
    // The layout still applies for this run; the next change tries again.
  }
}

void Layout::set(const std::string& group, const std::string& key, const nlohmann::json& value) {
  record_.set(group, key, value);
  save();
  apply();
}

// Returns the state after the flip, with the change already saved and applied.
bool Layout::flip(const std::string& group, const std::string& key) {
  const bool now = record_.flip(group, key);
  save();
  apply();
  return now;
}

void Layout::reset() {
  record_ = LayoutRecord();
  save();
  apply();
}

void Layout::defaultLayout() {
  // The left pane's visibility is kept in this member and not in the record, so reset alone would
  // not bring the pane back. It is set first because reset ends in apply, which reads it.
  leftPane_ = true;
  reset();
  e_.toast.show("Default layout");
}

// Showing a document whose tab is switched off turns the switch on; left off, the next apply would
// send the user back to "view".
void Layout::docShowing(const std::string& doc) {
  if (LayoutRecord::known("docs", doc) && !on("docs", doc)) set("docs", doc, true);
}

void Layout::ribbonMinimizedChanged(bool minimized) {
  // When apply itself minimised the ribbon, the record already agrees and nothing is saved. A
  // change made on the ribbon is saved without apply, since the ribbon is already in the new
  // state.
  if (record_.on("ribbonMin") == minimized) return;
  record_.set("ribbonMin", {}, minimized);
  save();
}

void Layout::showLeftPane(bool shown) {
  leftPane_ = shown;
  apply();
}

bool Layout::leftPaneShown() const { return leftPane_; }

// While the grip is dragged, keep is false and the width is shown without being stored. On release
// the width goes into the record, and the apply inside set shows it.
void Layout::setPaneWidth(int px, bool keep) {
  if (keep) return set("paneW", {}, px);
  shownPaneW_ = px;
  shell_.window.sidePane()->setStandardWidth(clampPaneWidth(px, shell_.window.width()));
}

// Starts from the stored width and not from the last clamped one, so a pane squeezed by a narrow
// window regains its width when the window grows.
void Layout::showPaneWidth() {
  shownPaneW_ = record_.paneW();
  shell_.window.sidePane()->setStandardWidth(clampPaneWidth(shownPaneW_, shell_.window.width()));
}

// Closes the drawer if its current section is switched off, but only while the "view" document is
// showing. Without a shownDoc seam, the view is taken to be showing.
void Layout::syncBottomSection() {
  Drawer* d = shell_.window.drawer();
  const bool onView = !seams.shownDoc || seams.shownDoc() == "view";
  if (d->isOpen() && onView && LayoutRecord::known("dr", d->tab()) && !on("dr", d->tab())) d->setOpen(false);
}

void Layout::apply() {
  // Bound widgets that have since been deleted are null here and are skipped.
  for (auto& [switchKey, w] : bound_)
    if (w) w->setVisible(on(switchKey.first, switchKey.second));
  MainWindow& w = shell_.window;
  w.statusBar()->setVisible(on("statusBar"));
  SidePane* pane = w.sidePane();
  // The pane keeps its own rule (shown while it holds the tree or a panel); hiding it is the user's.
  if (!leftPane_)
    pane->hide();
  else if (pane->tree() || !pane->heading().isEmpty())
    pane->show();
  showPaneWidth();
  if (seams.shownDoc && seams.showDoc) {
    const std::string doc = seams.shownDoc();
    // This comes before syncBottomSection, which reads the shown document: falling back to "view"
    // can be what makes the drawer's section subject to closing.
    if (LayoutRecord::known("docs", doc) && !on("docs", doc)) seams.showDoc("view");
  }
  syncBottomSection();
  if (auto* chart = w.findChild<Chart*>("signalsChart")) {
    chart->grid = on("sa", "grid");
    chart->refresh();
  }
  if (seams.minimizeRibbon) seams.minimizeRibbon(on("ribbonMin"));
  // The grip is placed after the pane's visibility and width have been settled above.
  if (grip_) grip_->place();
  if (applied) applied();
}

// The property is what menuAt reads to choose a part's menu, so marking a container covers the
// widgets inside it.
void Layout::markPart(QWidget* w, const char* part) {
  if (w) w->setProperty("layoutPart", part);
}

void Layout::markOwnMenu(QWidget* w) {
  if (w) w->setProperty("ownMenu", true);
}

// Refuses the layout menu when no station is open or a dialog is up, and for a widget inside the
// start page, a part marked by markOwnMenu, or the view, browser rows and menus. The class names
// are matched as text, so renaming one of those classes must be repeated here.
bool Layout::menuAllowed(QWidget* w) const {
  if (!e_.station.open || shell_.window.modal()->isOpen()) return false;
  for (QWidget* up = w; up && up != &shell_.window; up = up->parentWidget()) {
    if (up->property("ownMenu").toBool() || up->objectName() == "startPage") return false;
    if (up->inherits("vantor::ViewWidget") || up->inherits("vantor::BrowserRows") || up->inherits("QMenu")) return false;
  }
  return true;
}

std::vector<MenuItem> Layout::menuAt(QWidget* w) {
  if (!menuAllowed(w)) return {};
  // The nearest marked ancestor decides, so a part nested in another gets its own menu; with none
  // marked, the window's general section is offered.
  for (QWidget* up = w; up; up = up->parentWidget()) {
    const QString part = up->property("layoutPart").toString();
    if (!part.isEmpty()) return partMenu(part.toStdString());
  }
  return windowSection();
}

bool Layout::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &shell_.window && event->type() == QEvent::Resize) {
    showPaneWidth();
    return false;
  }
  // Opening a panel shows the pane again however it was hidden.
  if (watched == shell_.window.sidePane() && event->type() == QEvent::Show) {
    leftPane_ = true;
    return false;
  }
  if (event->type() != QEvent::ContextMenu || !watched->isWidgetType()) return false;
  auto* target = static_cast<QWidget*>(watched);
  if (target->window() != &shell_.window) return false;
  auto* ce = static_cast<QContextMenuEvent*>(event);
  const QPoint at = shell_.window.mapFromGlobal(ce->globalPos());
  // Text fields are handled before menuAllowed is asked, so their edit menu opens in dialogs
  // inside this window and on the start page too.
  if (QWidget* field = textFieldOf(target)) {
    shell_.menu.openItems(editMenuItems(field, [this](const std::string& m) { e_.toast.show(m); }), at);
    return true;
  }
  // Only what no part handled reaches the window.
  if (target != &shell_.window) return false;
  QWidget* under = shell_.window.childAt(ce->pos());
  std::vector<MenuItem> items = menuAt(under ? under : &shell_.window);
  // With no items the event passes on, so no empty menu opens.
  if (items.empty()) return false;
  shell_.menu.openItems(items, at);
  return true;
}

}  // namespace vantor
