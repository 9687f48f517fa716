/*
 * Builds a page over the window, below the ribbon tabs, for creating, opening, importing and
 * exporting stations, and for details and options. showView sets the view name and calls refresh,
 * which lists the stations and, when the answer comes, calls render to rebuild the side column and
 * the page. What must outlive a rebuild, such as the selection, the search text, the typed name
 * and the busy line, is held in members, not widgets. Clicks on rows and cards come in through
 * eventFilter, and opening or creating a station ends in a callback that renders again or hides
 * the page.
 */
#include "engine/station/ui/start_page.h"

#include <chrono>

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "engine/app/engine.h"
#include "engine/station/robot_export.h"
#include "engine/core/bus_events.h"
#include "engine/program/path_text.h"
#include "engine/shell/context_menu.h"
#include "engine/shell/form.h"
#include "engine/shell/icon_set.h"
#include "engine/shell/modal.h"
#include "engine/shell/seg_buttons.h"
#include "engine/shell/shell.h"
#include "engine/shell/theme.h"
#include "engine/shell/toast_stack.h"
#include "engine/shell/updates.h"
#include "engine/shell/ribbon_tab_row.h"
#include "engine/station/start_page_model.h"
#include "engine/station/station_list.h"

namespace vantor {

using nlohmann::json;

namespace {

constexpr int kSideWidth = 230;
constexpr int kThumbW = 112, kThumbH = 70;
constexpr int kInfoThumbW = 320, kInfoThumbH = 200;

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Milliseconds since the epoch, as a double, for whenText to set beside a station's own times.
double nowMs() {
  return static_cast<double>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

QLabel* label(const std::string& text, const char* role = nullptr, QWidget* parent = nullptr) {
  auto* l = new QLabel(qs(text), parent);
  if (role) setStyleProperty(l, "role", role);
  return l;
}

QLabel* title(const std::string& text) {
  auto* l = new QLabel(qs(text));
  l->setObjectName("startTitle");
  return l;
}

QPushButton* button(const std::string& text, const char* cls = nullptr) {
  auto* b = new QPushButton(qs(text));
  if (cls) setStyleProperty(b, "cls", cls);
  return b;
}

// The meta's picture scaled to fill w × h, else the robot icon on the sunken colour.
QPixmap picture(const json& meta, const IconSet& icons, int w, int h, qreal ratio) {
  // The pixmap is made in device pixels and then told its ratio, so the painter below works in
  // logical units: 112 × 70 at ratio 2 is 224 × 140 pixels, still drawn as 112 × 70.
  QPixmap out(int(w * ratio), int(h * ratio));
  out.setDevicePixelRatio(ratio);
  out.fill(activeTheme().sunken);
  QImage img;
  if (std::optional<std::string> b64 = thumbBase64(meta))
    img.loadFromData(QByteArray::fromBase64(QByteArray::fromStdString(*b64)), "JPEG");
  QPainter p(&out);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  if (!img.isNull()) {
    // Expanding covers the whole box and the overflow is cropped evenly. A 400 × 300 picture for
    // 224 × 140 pixels becomes 224 × 168, and src starts 14 pixels down.
    const QImage fit = img.scaled(int(w * ratio), int(h * ratio), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRect src((fit.width() - int(w * ratio)) / 2, (fit.height() - int(h * ratio)) / 2, int(w * ratio), int(h * ratio));
    p.drawImage(QRectF(0, 0, w, h), fit, src);
  } else {
    const int s = std::min(w, h) / 2;
    p.drawPixmap((w - s) / 2, (h - s) / 2, icons.pixmap("robot", activeTheme().faint, s, ratio));
  }
  return out;
}

// A page section: its title in small capitals, then its body.
QWidget* section(const std::string& name, QWidget* body) {
  auto* w = new QWidget;
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 8, 0, 8);
  col->setSpacing(8);
  col->addWidget(label(name, "secTitle"));
  col->addWidget(body);
  return w;
}

// A card that runs a command: its title, its line, and why it is off when it is.
QWidget* commandCard(const std::string& name, const std::string& line, const std::optional<std::string>& off,
                     std::function<void()> run) {
  auto* b = new QPushButton;
  b->setObjectName("card:" + qs(name));
  b->setMinimumHeight(64);
  b->setMinimumWidth(320);
  // An engaged off both disables the card and takes the place of its line, so the reason can be
  // read without a tooltip.
  b->setEnabled(!off);
  auto* col = new QVBoxLayout(b);
  col->setContentsMargins(14, 8, 14, 8);
  col->addWidget(label(name, "cardTitle"));
  col->addWidget(label(off ? *off : line, "muted"));
  // The labels lie on top of the button; letting the mouse through them makes a press on the text
  // a press on the button.
  for (QLabel* l : b->findChildren<QLabel*>()) l->setAttribute(Qt::WA_TransparentForMouseEvents);
  QObject::connect(b, &QPushButton::clicked, b, [run = std::move(run)] { run(); });
  return b;
}

// With no focus widget both casts give null and the answer is false.
bool textFieldFocused() {
  QWidget* f = QApplication::focusWidget();
  return qobject_cast<QLineEdit*>(f) || qobject_cast<QPlainTextEdit*>(f);
}

}  // namespace

StartPage::StartPage(Engine& e, Shell& shell) : QWidget(&shell.window), e_(e), shell_(shell) {
  setObjectName("startPage");
  setAttribute(Qt::WA_StyledBackground);
  // The page itself must be able to hold the focus, since keyPressEvent handles Esc and Enter for
  // it.
  setFocusPolicy(Qt::StrongFocus);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  side_ = new QWidget(this);
  side_->setObjectName("startSide");
  side_->setAttribute(Qt::WA_StyledBackground);
  side_->setFixedWidth(kSideWidth);
  // Installed once and kept: buildSide empties and refills this same layout, and relies on its
  // being a QVBoxLayout.
  new QVBoxLayout(side_);
  row->addWidget(side_);
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName("startScroll");
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* holder = new QWidget;
  holder->setObjectName("startContent");
  content_ = new QVBoxLayout(holder);
  content_->setContentsMargins(40, 28, 40, 28);
  scroll->setWidget(holder);
  row->addWidget(scroll, 1);
  QWidget::hide();
  // The page is not in a layout of the window, so it has to watch the window's resizes and set its
  // own geometry through place.
  shell.window.installEventFilter(this);
  followTheme(this, [this] {
    if (isOpen()) render();
  });
  // What changes the list or what the page says of the open station.
  stationSeen_ = ScopedSubscription(e_.bus.on(ev::station, [this] {
    if (isOpen()) refresh();
  }));
  // A failed answer, or one that is not a string, leaves folder_ as it is.
  e_.stations.folder([this](StoreResult r) {
    if (r.ok() && r.value.is_string()) folder_ = r.value.get<std::string>();
  });
}

// Starts below the ribbon tab row, so the tabs stay visible while the rest of the window is
// covered.
void StartPage::place() { setGeometry(0, RibbonTabRow::height, parentWidget()->width(), parentWidget()->height() - RibbonTabRow::height); }

void StartPage::showView(const std::string& v) {
  shell_.menu.close();
  // The view has to be set before refresh runs, because the render at its end picks the page by
  // this name.
  view = shownView(v, e_.station.open);
  place();
  QWidget::show();
  raise();
  // The toasts and an open dialog stay above the page.
  shell_.window.toasts()->raise();
  if (shell_.window.modal()->isOpen()) shell_.window.modal()->raise();
  setFocus();
  refresh();
}

// Gives the keyboard back to the view area. When the page is already closed it returns first, so a
// late callback doesn't pull the focus away from something else.
void StartPage::hidePage() {
  if (!isOpen()) return;
  QWidget::hide();
  if (QWidget* v = shell_.window.viewArea()) v->setFocus();
}

// Lists the stations again and rebuilds the page from the answer. The selection is checked against
// the new list before render, so the row marks and buttons drawn there agree with what is stored.
void StartPage::refresh() {
  listStations(e_, [this](std::vector<json> l) {
    list = std::move(l);
    listed = true;
    sel = keptSelection(sel, list);
    // A name typed on the New page survives a new listing while that page is shown. On another
    // page, or when the name is empty, a fresh proposal made from the current list replaces it.
    if (newName.empty() || view != "new") newName = proposedStationName(list);
    render();
  });
}

// The pointer leads into list and holds only until the next refresh replaces that vector, so work
// that waits for an answer has to keep a copy of the object. Null means nothing is selected or the
// selected id is not listed.
const json* StartPage::selected() const {
  if (!sel) return nullptr;
  for (const json& m : list)
    if (m.value("id", "") == *sel) return &m;
  return nullptr;
}

// Runs a side column command and then refreshes, so that its effect on the list and the buttons
// shows. If the command has closed the page, nothing is rebuilt.
void StartPage::command(const std::function<void()>& run) {
  run();
  if (isOpen()) refresh();
}

// Refills the side column on each render, since which buttons are on and which page is marked
// depend on the station and the view at that moment.
void StartPage::buildSide() {
  QLayout* old = side_->layout();
  while (QLayoutItem* item = old->takeAt(0)) {
    // A side button's own click can lead here, so the widget is deleted later, after its handler
    // has returned. Spacers have no widget, and only their layout item is freed.
    if (item->widget()) item->widget()->deleteLater();
    delete item;
  }
  auto* col = static_cast<QVBoxLayout*>(old);
  col->setContentsMargins(12, 16, 12, 16);
  col->setSpacing(2);
  const bool open = e_.station.open;
  auto add = [&](const std::string& text, std::function<void()> run, bool on = true, const std::string& tip = {}) {
    auto* b = button(text);
    b->setObjectName("side:" + qs(text));
    setStyleProperty(b, "role", "startTab");
    b->setEnabled(on);
    if (!tip.empty()) b->setToolTip(qs(tip));
    connect(b, &QPushButton::clicked, this, [run = std::move(run)] { run(); });
    col->addWidget(b);
    return b;
  };
  auto page = [&](const std::string& text, const std::string& v, bool on = true) {
    QPushButton* b = add(text, [this, v] { showView(v); }, on);
    setStyleProperty(b, "picked", view == v ? "true" : "false");
  };
  // Back is offered only with a station open, as that is what it goes back to.
  if (open) add("Back", [this] { hidePage(); }, true, "Back to the station (Esc)");
  add("Save station", [this] { command([this] { e_.station.save(); }); }, open, "Save station (Ctrl+S)");
  add("Save station as", [this] { command([this] { e_.station.saveAs(); }); }, open);
  add("Close station", [this] { command([this] { e_.station.close(); }); }, open);
  col->addSpacing(12);
  page("New", "new");
  page("Open", "recent");
  page("Info", "info", open);
  page("Import", "import");
  page("Export", "export");
  col->addSpacing(12);
  page("Options", "options");
  QPushButton* check = updatesButton("side:Check for updates");
  setStyleProperty(check, "role", "startTab");
  col->addWidget(check);
  page("About", "about");
  col->addStretch(1);
}

// Rebuilds the side column and the page for the current view. A closed page returns at once, so a
// callback that ends after hiding builds nothing; showView refreshes when the page is next shown.
void StartPage::render() {
  if (!isOpen()) return;
  buildSide();
  // The call can come from a widget of the old page, as when Create station sets the busy line, so
  // the old page must live until that handler is done.
  if (page_) page_->deleteLater();
  // The rows layout and the action buttons belong to the page being dropped. Clearing them here
  // keeps fillRows from touching them later; only recentPage sets them again.
  rows_ = nullptr;
  rowButtons_.clear();
  // A view name that matches none of these, "recent" among them, gives the Open page.
  QWidget* (StartPage::*build)() = view == "new"       ? &StartPage::newPage
                                   : view == "info"    ? &StartPage::infoPage
                                   : view == "import"  ? &StartPage::importPage
                                   : view == "export"  ? &StartPage::exportPage
                                   : view == "options" ? &StartPage::optionsPage
                                   : view == "about"   ? &StartPage::aboutPage
                                                       : &StartPage::recentPage;
  page_ = (this->*build)();
  page_->setMaximumWidth(960);
  content_->addWidget(page_, 0, Qt::AlignTop | Qt::AlignLeft);
  if (!busy.empty()) {
    auto* line = label(busy, "muted");
    line->setObjectName("startBusy");
    // Position 1 is just under the heading. This needs every page builder to return a widget with
    // a QVBoxLayout whose first item is its title or title row.
    static_cast<QVBoxLayout*>(page_->layout())->insertWidget(1, line);
  }
}

// ---- Open ----

QWidget* StartPage::recentPage() {
  auto* w = new QWidget;
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(12);
  col->addWidget(title("Open station"));
  auto* search = new QLineEdit(qs(query));
  search->setObjectName("stationSearch");
  search->setPlaceholderText("Search stations");
  search->setClearButtonEnabled(true);
  search->setMaximumWidth(420);
  // Typing refills only the rows. A full render would replace this field and lose the cursor after
  // each letter.
  connect(search, &QLineEdit::textChanged, this, [this](const QString& t) {
    query = t.toStdString();
    fillRows();
  });
  col->addWidget(search);
  auto* actions = new QHBoxLayout;
  actions->setSpacing(8);
  struct Act {
    const char* text;
    const char* cls;
    std::function<void()> run;
  };
  // Each action looks the selection up again when clicked, so one made after the buttons were
  // built is the one used. With nothing selected the action does nothing.
  for (const Act& a : {Act{"Open", "primary", [this] { if (const json* m = selected()) openStation(*m); }},
                       Act{"Duplicate", nullptr, [this] { duplicateSelected(); }},
                       Act{"Rename", nullptr, [this] { renameSelected(); }},
                       Act{"Export file", nullptr, [this] { exportSelected(); }},
                       Act{"Delete", nullptr, [this] { deleteSelected(); }}}) {
    QPushButton* b = button(a.text, a.cls);
    b->setObjectName(QString("station:") + a.text);
    connect(b, &QPushButton::clicked, this, [run = a.run] { run(); });
    actions->addWidget(b);
    rowButtons_.push_back(b);
  }
  actions->addStretch(1);
  col->addLayout(actions);
  auto* rows = new QWidget;
  rows_ = new QVBoxLayout(rows);
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(6);
  col->addWidget(rows);
  col->addWidget(label("Stations are kept in " + folder_, "hint"));
  fillRows();
  return w;
}

// Rebuilds the rows for the current search text and sets the action buttons to match the
// selection. On other pages rows_ is null and there is nothing to fill.
void StartPage::fillRows() {
  if (!rows_) return;
  while (QLayoutItem* item = rows_->takeAt(0)) {
    if (item->widget()) item->widget()->deleteLater();
    delete item;
  }
  // The lookup goes through the whole list, not the matches, so a selected station hidden by the
  // search stays selected and its buttons stay on.
  for (QPushButton* b : rowButtons_) b->setEnabled(selected() != nullptr);
  const std::vector<json> shown = matchingStations(list, query);
  // Before the first listing has come, an empty list says nothing yet, so the text waits for
  // listed. Its argument tells an empty store from a search without matches.
  if (shown.empty() && listed) {
    auto* none = label(emptyListText(!list.empty()), "muted");
    none->setObjectName("stationsEmpty");
    rows_->addWidget(none);
  }
  // Left empty with no station open or with one that has no id; an empty optional equals no row's
  // id, so no row gets the "open" tag.
  const std::optional<std::string> openId = e_.station.open ? e_.station.id : std::nullopt;
  for (const json& m : shown) {
    const std::string id = m.value("id", "");
    auto* row = new QFrame;
    row->setObjectName("stationRow");
    row->setProperty("stationId", qs(id));
    setStyleProperty(row, "role", "pickRow");
    setStyleProperty(row, "picked", sel == id ? "true" : "false");
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(8, 8, 14, 8);
    line->setSpacing(14);
    auto* thumb = new QLabel;
    thumb->setObjectName("stationThumb");
    thumb->setFixedSize(kThumbW, kThumbH);
    thumb->setPixmap(picture(m, shell_.icons, kThumbW, kThumbH, devicePixelRatioF()));
    line->addWidget(thumb);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    auto* name = label(stationLabel(m), "cardTitle");
    name->setObjectName("stationName");
    head->addWidget(name);
    if (openId == id) head->addWidget(label("open", "tag"), 0, Qt::AlignVCenter);
    head->addStretch(1);
    text->addLayout(head);
    text->addWidget(label(robotsLine(m), "muted"));
    line->addLayout(text, 1);
    line->addWidget(label(whenText(modifiedOf(m), nowMs()), "muted"));
    // A press lands on whichever part is under the pointer, so each part carries the id and the
    // filter like the row itself. This must come after the last part is added, or that part would
    // not react.
    for (QWidget* part : row->findChildren<QWidget*>()) {
      part->setProperty("stationId", qs(id));
      part->installEventFilter(this);
    }
    row->installEventFilter(this);
    rows_->addWidget(row);
  }
}

void StartPage::openStation(const json& meta) {
  // The station's data is captured by value, as the caller's reference may point into list and a
  // refresh can replace that while the question is open. A refusal leaves the page and the open
  // station as they were.
  e_.station.confirmDiscard([this, meta](bool discard) {
    if (!discard) return;
    busy = "Opening " + stationLabel(meta) + "…";
    render();
    e_.station.load(meta.value("id", ""), meta, [this](std::optional<std::string> error) {
      // Cleared before anything else, so the render after an error no longer shows the line. On an
      // error the page stays open for another choice; on success it gives way to the station.
      busy.clear();
      if (error) {
        e_.toast.show("Could not open the station: " + *error, "error");
        render();
        return;
      }
      hidePage();
    });
  });
}

void StartPage::duplicateSelected() {
  const json* m = selected();
  if (!m) return;
  duplicateStation(e_, *m, [this](std::optional<std::string> id, std::optional<std::string> error) {
    if (error) return e_.toast.show("Could not duplicate the station: " + *error, "error");
    // Selects the copy before listing again, so the new row comes up marked.
    sel = id;
    refresh();
  });
}

void StartPage::renameSelected() {
  const json* m = selected();
  if (!m) return;
  // Keeps a copy of the station's data, since the list may be replaced while the dialog waits for
  // a name. No name means the dialog was left, and nothing changes.
  e_.dialogs.ask({"Rename the station", m->value("name", ""), "Rename"}, [this, meta = *m](std::optional<std::string> name) {
    if (!name) return;
    renameStation(e_, meta, *name, [this](std::optional<std::string> error) {
      if (error) e_.toast.show("Could not rename the station: " + *error, "error");
      // Runs after a failure as well, so the row shows the name that is really stored.
      refresh();
    });
  });
}

void StartPage::exportSelected() {
  if (const json* m = selected()) exportStoredStation(e_, *m);
}

void StartPage::deleteSelected() {
  const json* m = selected();
  if (!m) return;
  deleteStation(e_, *m, [this](bool removed) {
    // When nothing was removed the selection stays; otherwise its id points at a station that is
    // gone and is dropped before the new listing.
    if (!removed) return;
    sel.reset();
    refresh();
  });
}

// ---- New ----

QWidget* StartPage::newPage() {
  auto* w = new QWidget;
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(12);
  col->addWidget(title("New station"));
  auto* intro = label("A station holds your robots, their tools and programs, the scene and the work objects. Start "
                      "with one robot; add more from Home › Robot library.", "muted");
  intro->setWordWrap(true);
  col->addWidget(intro);
  col->addWidget(label("Name", "fieldLabel"));
  auto* name = new QLineEdit(qs(newName));
  name->setObjectName("newName");
  name->setPlaceholderText("Station name");
  name->setMaximumWidth(420);
  // Each edit goes straight into newName, so a rebuild, by a theme change for example, brings the
  // typed text back.
  connect(name, &QLineEdit::textEdited, this, [this](const QString& t) { newName = t.toStdString(); });
  connect(name, &QLineEdit::returnPressed, this, [this] { createStation(); });
  col->addWidget(name);

  const std::vector<CatalogEntry> cat = e_.station.catalog();
  // The first visit picks the first catalogue robot, or the empty station when there is none.
  // Later visits keep the card picked last.
  if (newCat.empty()) newCat = cat.empty() ? "empty" : cat.front().id;
  auto* cards = new QWidget;
  auto* grid = new QGridLayout(cards);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(10);
  struct Card {
    std::string id, name, line;
  };
  // The id "empty" stands for no robot; createStation compares against it, so the two must stay
  // the same.
  std::vector<Card> all{{"empty", "Empty station", "No robot yet"}};
  for (const CatalogEntry& c : cat) all.push_back({c.id, c.name, c.kind == "builtin" ? "Built-in" : "Imported"});
  int at = 0;
  for (const Card& c : all) {
    auto* card = new QFrame;
    card->setObjectName("catCard");
    card->setProperty("cat", qs(c.id));
    card->setFixedSize(220, 64);
    setStyleProperty(card, "role", "pickRow");
    setStyleProperty(card, "picked", newCat == c.id ? "true" : "false");
    auto* line = new QHBoxLayout(card);
    line->setContentsMargins(12, 8, 12, 8);
    auto* icon = new QLabel;
    icon->setPixmap(shell_.icons.pixmap(c.id == "empty" ? "plus" : "robot", activeTheme().accent, 22, devicePixelRatioF()));
    line->addWidget(icon);
    line->addLayout([&] {
      auto* t = new QVBoxLayout;
      t->setSpacing(0);
      t->addWidget(label(c.name, "cardTitle"));
      t->addWidget(label(c.line, "muted"));
      return t;
    }());
    line->addStretch(1);
    // Only the card itself carries the "cat" property and the filter, so its parts have to let the
    // press through to it.
    for (QWidget* part : card->findChildren<QWidget*>()) part->setAttribute(Qt::WA_TransparentForMouseEvents);
    card->installEventFilter(this);
    // Three cards to a row: the fifth, at = 4, goes to row 1, column 1, counted from zero.
    grid->addWidget(card, at / 3, at % 3);
    ++at;
  }
  col->addWidget(section("Start with", cards));
  auto* bottom = new QHBoxLayout;
  bottom->setSpacing(14);
  QPushButton* create = button("Create station", "primary");
  create->setObjectName("createStation");
  connect(create, &QPushButton::clicked, this, [this] { createStation(); });
  bottom->addWidget(create);
  auto* note = label("To start with your own robot, create the station, then import it from Home › Import robot.", "hint");
  note->setWordWrap(true);
  bottom->addWidget(note, 1);
  col->addLayout(bottom);
  QPointer<QLineEdit> field = name;
  // Queued because render puts the page into the window only after this method returns, and
  // showView has given the focus to the page itself. A new render may delete the field first,
  // which the QPointer notices.
  QMetaObject::invokeMethod(this, [field] {
    if (!field) return;
    field->setFocus();
    field->selectAll();
  }, Qt::QueuedConnection);
  return w;
}

// Creates a station from the name and the picked card. A name of blanks counts as none and gets
// the proposed one; name and robot are then fixed by value, so later typing or clicks don't change
// what is made.
void StartPage::createStation() {
  const std::string typed = trimmed(newName);
  const std::string name = typed.empty() ? proposedStationName(list) : typed;
  std::optional<CatalogEntry> robot;
  if (newCat != "empty") robot = e_.station.catalogEntry(newCat);
  e_.station.confirmDiscard([this, name, robot](bool discard) {
    if (!discard) return;
    busy = "Creating " + name + "…";
    render();
    e_.station.newStation(name, robot, [this](std::optional<std::string> error) {
      busy.clear();
      if (error) {
        e_.toast.show("Could not create the station: " + *error, "error");
        render();
        return;
      }
      // An empty name makes the next refresh propose a new one, instead of offering the name just
      // used.
      newName.clear();
      hidePage();
    });
  });
}

// ---- Info ----

QWidget* StartPage::infoPage() {
  Station& st = e_.station;
  // The stored data of the open station, or an empty object when it has no id or isn't listed.
  // Copying it keeps the picture change below out of list.
  const json stored = [&] {
    for (const json& m : list)
      if (st.id && m.value("id", "") == *st.id) return m;
    return json::object();
  }();
  auto* w = new QWidget;
  auto* col = new QVBoxLayout(w);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(12);
  auto* head = new QHBoxLayout;
  head->addWidget(title(st.name));
  if (st.dirty) head->addWidget(label("unsaved changes", "tag"));
  head->addStretch(1);
  col->addLayout(head);

  auto* top = new QHBoxLayout;
  top->setSpacing(24);
  auto* thumb = new QLabel;
  thumb->setObjectName("infoThumb");
  thumb->setFixedSize(kInfoThumbW, kInfoThumbH);
  json pictureMeta = stored;
  if (std::optional<std::string> fresh = st.thumb(st.lastThumb)) pictureMeta["thumb"] = *fresh;
  thumb->setPixmap(picture(pictureMeta, shell_.icons, kInfoThumbW, kInfoThumbH, devicePixelRatioF()));
  top->addWidget(thumb, 0, Qt::AlignTop);

  auto* facts = new QWidget;
  auto* grid = new QGridLayout(facts);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(18);
  int row = 0;
  auto fact = [&](const std::string& name, const std::string& value) {
    grid->addWidget(label(name, "fieldLabel"), row, 0);
    QLabel* v = label(value);
    v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The row number advances here, after both the name and the value have used it, so facts stack
    // in the order of the calls.
    grid->addWidget(v, row++, 1);
    return v;
  };
  const double modified = modifiedOf(stored);
  fact("Last saved", modified > 0 ? whenText(modified, nowMs()) : "Not saved yet");
  fact("Created", whenText(st.created, nowMs()));
  QLabel* size = fact("Size", sizeText(std::nullopt));
  fact("Location", st.id ? folder_ + "/" + *st.id : "Not saved yet");
  std::size_t robots = 0;
  // Only entries with rb set count as robots; the Robots section below skips the others by the
  // same test, so number and rows agree.
  for (const LibraryEntry& en : e_.library.entries) robots += en.rb ? 1 : 0;
  fact("Contains", containsText(robots, e_.endEffector.tools.size(), e_.sceneObjs.list.size(), e_.frames.user.size()));
  if (st.id && modified > 0) {
    // The size comes from reading the whole stored text, and the page may be rebuilt before the
    // answer. The QPointer then reads as null and the answer is dropped; a failed read leaves the
    // first text standing.
    QPointer<QLabel> shown = size;
    e_.stations.read(*st.id, [shown](StoreResult r) {
      if (shown && r.ok() && r.value.is_string()) shown->setText(qs(sizeText(r.value.get<std::string>().size())));
    });
  }
  top->addWidget(section("Station information", facts), 1);
  col->addLayout(top);

  auto* desc = new QPlainTextEdit(qs(st.desc));
  desc->setObjectName("stationDesc");
  desc->setPlaceholderText("Add description…");
  desc->setFixedHeight(90);
  // The filter saves the text when the field loses focus, and finds it by its object name.
  desc->installEventFilter(this);
  col->addWidget(section("Description", desc));

  auto* robotList = new QWidget;
  auto* rcol = new QVBoxLayout(robotList);
  rcol->setContentsMargins(0, 0, 0, 0);
  const std::vector<CatalogEntry> cat = st.catalog();
  for (const LibraryEntry& en : e_.library.entries) {
    if (!en.rb) continue;
    std::string how = "Built-in";
    // An entry without def is shown as imported, followed by the main path of a "files" catalogue
    // entry of the same name, where there is one.
    if (!en.def) {
      how = "Imported";
      for (const CatalogEntry& c : cat)
        if (c.kind == "files" && c.name == en.name) how += " · " + c.mainPath;
    }
    auto* line = new QHBoxLayout;
    line->addWidget(label(en.name, "cardTitle"));
    line->addWidget(label(how, "muted"));
    line->addStretch(1);
    rcol->addLayout(line);
  }
  if (robots == 0) rcol->addWidget(label("No robots yet: Home › Robot library.", "muted"));
  col->addWidget(section("Robots", robotList));
  if (!e_.endEffector.tools.empty()) {
    auto* tools = new QWidget;
    auto* tcol = new QVBoxLayout(tools);
    tcol->setContentsMargins(0, 0, 0, 0);
    for (const Tool& t : e_.endEffector.tools) {
      auto* line = new QHBoxLayout;
      line->addWidget(label(t.name, "cardTitle"));
      line->addWidget(label(t.file, "muted"));
      line->addStretch(1);
      tcol->addLayout(line);
    }
    col->addWidget(section("Tools", tools));
  }
  return w;
}

// ---- Import, Export ----

QWidget* StartPage::importPage() {
  const bool open = e_.station.open;
  const bool robot = e_.library.active() != nullptr;
  // These reasons go to the cards as their off value, where an empty optional means the card can
  // be used. Importing a station file needs neither, since it adds to the saved stations.
  const std::optional<std::string> needStation = open ? std::nullopt : std::optional<std::string>("Open a station first");
  const std::optional<std::string> needRobot = robot ? std::nullopt : std::optional<std::string>("Needs a robot");
  auto* w = column({title("Import")});
  auto* col = static_cast<QVBoxLayout*>(w->layout());
  col->addWidget(section("Station", commandCard("Import station file", "Add a .station file to your saved stations",
                                                 std::nullopt, [this] { e_.station.importFile(); })));
  col->addWidget(section("Robots and tools",
                         column({commandCard("Import robot", "URDF or xacro with its meshes", needStation,
                                             [this] {
                                               // The page covers the window's content, so it is
                                               // hidden before the importer starts.
                                               hidePage();
                                               e_.importer.quick();
                                             }),
                                 commandCard("Import tool", "STL, DAE or OBJ mesh", needStation, [this] {
                                   hidePage();
                                   shell_.ui.show("cell");
                                 })})));
  col->addWidget(section("Program", commandCard("Open program", "Load a program into the current robot", needRobot, [this] {
                           hidePage();
                           shell_.ui.show("program");
                         })));
  return w;
}

QWidget* StartPage::exportPage() {
  const bool open = e_.station.open;
  const std::optional<std::string> needRobot =
      e_.library.active() ? std::nullopt : std::optional<std::string>("Needs a robot");
  auto* w = column({title("Export")});
  auto* col = static_cast<QVBoxLayout*>(w->layout());
  col->addWidget(section("Station",
                         commandCard("Export station file",
                                     "\"" + e_.station.name + "\" with its robots, tools and programs, to open on another computer",
                                     open ? std::nullopt : std::optional<std::string>("Open a station first"),
                                     [this] { e_.station.exportFile(); })));
  col->addWidget(section("Robot", commandCard("Export robot as URDF", "The current robot's model", needRobot, [this] {
                           // The active robot is looked up again at the click, since it may differ
                           // from the one found when the card was built.
                           if (const RobotInstance* rb = e_.library.active()) exportRobotUrdf(e_, *rb);
                         })));
  col->addWidget(section("Program", commandCard("Save program", "Save the current robot's program to a file", needRobot, [this] {
                           hidePage();
                           shell_.ui.show("program");
                         })));
  return w;
}

// ---- Options, About ----

QWidget* StartPage::optionsPage() {
  auto* theme = new SegButtons({{"light", "Light", ""}, {"dark", "Dark", ""}}, activeThemeName().toStdString(),
                               [this](const std::string& v) { e_.app.setTheme(v); });
  auto* units = new SegButtons({{"mm", "Millimetres and degrees", ""}, {"m", "Metres and radians", ""}},
                               e_.units.metric ? "mm" : "m", [this](const std::string& v) {
                                 // metric is true for millimetres and false for metres. The choice
                                 // is stored at once, and the panel is drawn again so its numbers
                                 // follow.
                                 e_.units.metric = v == "mm";
                                 e_.store.set("metric", e_.units.metric);
                                 shell_.ui.renderPanel();
                               });
  auto* where = label(folder_);
  where->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return column({title("Options"), section("Theme", theme), section("Units", units), section("Stations folder", where),
                 section("Updates", updatesButton("optionsCheckUpdates"))});
}

// "Check for updates": off without the host or while a run is busy, the reason in its tooltip.
QPushButton* StartPage::updatesButton(const std::string& objectName) {
  auto* b = button("Check for updates");
  b->setObjectName(qs(objectName));
  // An empty reason turns the button on. It is read once, when the button is built, so a change
  // shows only after the next rebuild.
  const std::string why = updates ? updates->unavailableReason()
                                  : "Updates are for the desktop app; this browser preview always runs the newest files.";
  b->setEnabled(why.empty());
  b->setToolTip(qs(why.empty() ? "See if a newer Vantor is out, and download and install it" : why));
  connect(b, &QPushButton::clicked, this, [this] {
    if (updates) updates->check();
  });
  return b;
}

QWidget* StartPage::aboutPage() {
  const QString version = QApplication::applicationVersion();
  auto* line = label("Robot arm workbench: import URDF / xacro robots, fit tools, jog, teach targets, write and run "
                     "robot programs, and simulate them with collision and safety checks.");
  line->setWordWrap(true);
  return column({title("Vantor"), label(version.isEmpty() ? "Version …" : ("Version " + version).toStdString(), "muted"),
                 line, label("For learning and offline programming practice. Not affiliated with any robot maker.", "muted")});
}

// ---- input ----

bool StartPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget()) {
    if (event->type() == QEvent::Resize && isOpen()) place();
    // The window is only watched: its events go on in every case.
    return false;
  }
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w) return false;
  if (w->objectName() == "stationDesc" && event->type() == QEvent::FocusOut) {
    const std::string text = trimmed(static_cast<QPlainTextEdit*>(w)->toPlainText().toStdString());
    // Leaving the field without a change saves nothing. The comparison uses the trimmed text, so
    // blanks added at the ends don't count as a change either.
    if (e_.station.open && text != e_.station.desc)
      e_.station.setDesc(text, [this](std::optional<std::string> error) {
        if (error) e_.toast.show("Could not save the description: " + *error, "error");
        else e_.toast.show("Description saved", "ok");
      });
    return false;
  }
  const bool press = event->type() == QEvent::MouseButtonPress, twice = event->type() == QEvent::MouseButtonDblClick;
  // The type test comes first, so the cast to a mouse event is reached only for a press or a
  // double click.
  if ((!press && !twice) || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
  if (w->objectName() == "catCard") {
    newCat = w->property("cat").toString().toStdString();
    if (twice) {
      // The first press of a double click has already picked the card; newCat is set again just
      // above, so the station is made from the card under the pointer.
      createStation();
      return true;
    }
    // Only the marks change here. A full render would replace the card between the two presses of
    // a double click, and the second would not reach it.
    for (QWidget* c : page_->findChildren<QWidget*>("catCard"))
      setStyleProperty(c, "picked", c->property("cat").toString().toStdString() == newCat ? "true" : "false");
    return true;
  }
  const QVariant id = w->property("stationId");
  // Widgets without a station id, such as the description field, keep their presses.
  if (!id.isValid()) return false;
  sel = id.toString().toStdString();
  // Takes the focus out of the search field, because Enter opens the selected station only when no
  // text field has it.
  setFocus();
  if (twice) {
    if (const json* m = selected()) openStation(*m);
    return true;
  }
  for (QWidget* r : page_->findChildren<QWidget*>("stationRow"))
    setStyleProperty(r, "picked", r->property("stationId") == id ? "true" : "false");
  // A row exists only for a listed station, so the selection is valid and the buttons can go on
  // without filling the rows again.
  for (QPushButton* b : rowButtons_) b->setEnabled(true);
  return true;
}

void StartPage::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    const bool menuOrDialog = shell_.menu.el() != nullptr || shell_.window.modal()->isOpen();
    if (escLeavesStartPage(e_.station.open, menuOrDialog, textFieldFocused())) hidePage();
    // Esc ends here even when the page stays, so it doesn't travel on to the parent.
    return;
  }
  // Enter is left alone in a text field; the name field on the New page has its own handler for
  // it.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && view == "recent" && !textFieldFocused()) {
    if (const json* m = selected()) openStation(*m);
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace vantor
