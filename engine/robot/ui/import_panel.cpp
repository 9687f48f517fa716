/*
 * Draws the import panel from the importer's state and sends the user's clicks and edits back to
 * it. render asks importView which state applies and builds one view for it: a progress card, the
 * drop zone, the paste editor or the list of found files. Pasted text, ticks and argument values
 * are written to the importer as they change, so a view built again starts from them. The helpers
 * at the top only shape widgets and keep nothing.
 */
#include "engine/robot/ui/import_panel.h"

#include <algorithm>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/app/engine.h"
#include "engine/motion/ui/pad.h"
#include "engine/robot/ui/drop_zone.h"
#include "engine/robot/ui/import_panel_text.h"
#include "engine/shell/form.h"

namespace vantor {

namespace T = ImportText;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Labels here show file paths, messages and "<robot>": never read as rich text.
QLabel* text(const std::string& s, const char* role = nullptr) {
  auto* l = new QLabel(qs(s));
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  if (role) l->setProperty("role", role);
  return l;
}

// Forces plain text on the form's hint labels too, so angle brackets show as written.
QLabel* hint(const F& f, const std::string& s) {
  QLabel* l = f.hint(s, true);
  l->setTextFormat(Qt::PlainText);
  return l;
}

// Hands the card's layout back through column for the caller to fill, whatever it held before. A
// null tone leaves that property unset.
QWidget* card(const char* name, const char* tone, QVBoxLayout*& column) {
  auto* w = new QWidget;
  w->setObjectName(name);
  w->setProperty("role", "card");
  if (tone) w->setProperty("tone", tone);
  w->setAttribute(Qt::WA_StyledBackground);
  column = new QVBoxLayout(w);
  column->setContentsMargins(12, 10, 12, 10);
  column->setSpacing(6);
  return w;
}

QWidget* buttonRow(std::initializer_list<QWidget*> buttons) {
  auto* w = new QWidget;
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  for (QWidget* b : buttons) row->addWidget(b);
  // The stretch takes the spare width, so the buttons stay together on the left.
  row->addStretch(1);
  return w;
}

// Answers the same button, so a name can be given in the middle of a nested call.
QPushButton* named(QPushButton* b, const char* name) {
  b->setObjectName(name);
  return b;
}

}  // namespace

ImportPanel::ImportPanel(Engine& e, Actions actions) : e_(e), im_(e.importer), actions_(std::move(actions)) {}

// The render callback holds this, so the panel object must outlive the record and the widgets
// built through it.
Panel ImportPanel::record() {
  Panel p;
  p.id = "import";
  p.title = T::title;
  p.icon = "download";
  p.shortLabel = T::title;
  p.heading = [] { return std::string(T::heading); };
  p.render = [this](Body& b) { render(b); };
  p.noRobot = true;
  return p;
}

// Pasting and picking keep their own input; an error of the other one is not shown there.
void ImportPanel::setMode(ImportMode mode) {
  im_.mode = mode;
  im_.error.clear();
  im_.errorTitle.clear();
  // The hook is optional and comes last, so a redraw it triggers already sees the new mode and the
  // cleared error.
  if (im_.seams.changed) im_.seams.changed();
}

// States that share a view are told apart inside it: loadingCard tests loading, and filesView
// tests for an empty candidate list. Only a failed single file needs the extra flag.
void ImportPanel::render(Body& b) {
  switch (importView(im_)) {
    case ImportView::loading:
    case ImportView::reading: {
      Pad pad;
      pad.add(loadingCard());
      b.add(pad.widget);
      break;
    }
    case ImportView::paste: pasteView(b); break;
    case ImportView::empty: emptyView(b); break;
    case ImportView::noCandidates:
    case ImportView::choosing: filesView(b, false); break;
    case ImportView::oneFailed: filesView(b, true); break;
  }
  // Takes the spare height, so a short view stays at the top.
  b.addStretch();
}

QWidget* ImportPanel::loadingCard() const {
  QVBoxLayout* column = nullptr;
  QWidget* w = card("importProgress", nullptr, column);
  // Only a load has its own progress text and percentage; reading shows a fixed title.
  const bool loading = im_.loading;
  column->addWidget(text(loading ? im_.nowText : std::string(T::reading), "cardTitle"));
  auto* bar = new QProgressBar;
  bar->setObjectName("importBar");
  bar->setTextVisible(false);
  bar->setFixedHeight(6);
  if (loading) {
    bar->setRange(0, 100);
    // Adding 0.5 before the cut rounds to the nearest whole percent: 41.6 becomes 42.1 and shows
    // 42, while 41.4 becomes 41.9 and shows 41.
    bar->setValue(int(im_.pct + 0.5));
  } else {
    bar->setRange(0, 0);  // listing and reading have no measure: a busy bar
  }
  column->addWidget(bar);
  return w;
}

void ImportPanel::emptyView(Body& b) {
  const F& f = b.f;
  Pad pad;
  auto* zone = new DropZone;
  auto* column = new QVBoxLayout(zone);
  column->setContentsMargins(16, 22, 16, 18);
  column->setSpacing(6);
  QLabel* title = text(T::dropTitle, "cardTitle");
  title->setAlignment(Qt::AlignCenter);
  QLabel* line = text(T::dropLine, "hint");
  line->setAlignment(Qt::AlignCenter);
  column->addWidget(title);
  column->addWidget(line);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  buttons->addStretch(1);
  // The first argument of pick is true for folders and false for files. The second is true only
  // for the buttons that add to the present selection, so both buttons here pass false.
  buttons->addWidget(named(f.btn(T::chooseFolders, [this] { im_.pick(true, false); }, "primary", "folder"), "chooseFolders"));
  buttons->addWidget(named(f.btn(T::chooseFiles, [this] { im_.pick(false, false); }), "chooseFiles"));
  buttons->addStretch(1);
  column->addSpacing(6);
  column->addLayout(buttons);
  zone->onActivate = [this] { im_.pick(true, false); };
  // This may be an empty function; the zone tests it before calling.
  zone->onDrop = actions_.drop;
  pad.add(zone);
  pad.add(hint(f, T::filesHint));
  if (!im_.error.empty()) pad.add(errorCard());
  pad.add(buttonRow({named(f.btn(T::pasteInstead, [this] { setMode(ImportMode::paste); }, "ghost", "code"),
                             "pasteInstead")}));
  // The tests run from left to right, so argsOf is reached only with an active robot to
  // dereference. The button shows when there is a handler and at least one argument.
  if (actions_.argsDialog && e_.library.active() && !im_.argsOf(*e_.library.active()).empty())
    pad.add(buttonRow({named(f.btn(std::string(T::argsTitle) + "\u2026", actions_.argsDialog, "", "settings"), "openArgs")}));
  b.add(pad.widget);
}

void ImportPanel::pasteView(Body& b) {
  const F& f = b.f;
  Pad pad;
  // Filled from the importer before textChanged is connected, so restoring the text does not count
  // as an edit.
  auto* area = new QPlainTextEdit(qs(im_.pasteText));
  area->setObjectName("pasteText");
  area->setPlaceholderText(T::pastePlaceholder);
  QFont mono = area->font();
  mono.setFamily("DejaVu Sans Mono");
  mono.setStyleHint(QFont::Monospace);
  mono.setPixelSize(12);
  area->setFont(mono);
  area->setMinimumHeight(260);
  pad.add(area);
  pad.add(hint(f, T::pasteHint));
  QPushButton* load = named(f.btn("Load robot", [this] { im_.load(); }, "primary"), "importLoad");
  load->setEnabled(!im_.pasteText.empty());
  // Updates the button in place rather than drawing the panel again, so the editor keeps its
  // cursor. Any character enables loading, even a lone space. With load as the context object, the
  // connection ends when the button is destroyed.
  QObject::connect(area, &QPlainTextEdit::textChanged, load, [this, area, load] {
    im_.pasteText = area->toPlainText().toStdString();
    load->setEnabled(!im_.pasteText.empty());
  });
  pad.add(buttonRow({load}));
  if (!im_.error.empty()) pad.add(errorCard());
  pad.add(buttonRow({named(f.btn(T::backToFolders, [this] { setMode(ImportMode::files); }, "ghost"),
                             "backToFolders")}));
  b.add(pad.widget);
}

QWidget* ImportPanel::summaryCard(const F& f) const {
  QVBoxLayout* column = nullptr;
  QWidget* w = card("importSummary", nullptr, column);
  auto* top = new QHBoxLayout;
  top->setSpacing(8);
  auto* words = new QVBoxLayout;
  words->setSpacing(2);
  words->addWidget(text(importSummaryTitle(im_), "cardTitle"));
  words->addWidget(text(importSummaryFacts(im_.cands.size(), im_.counts.meshes), "hint"));
  top->addLayout(words, 1);
  QPushButton* again = named(f.btn(T::startOver, [this] { im_.clearFiles(); }, "ghost", "refresh"), "startOver");
  again->setProperty("size", "small");
  top->addWidget(again, 0, Qt::AlignTop);
  column->addLayout(top);
  return w;
}

// Callers check im_.error first; only the title has a fallback here, for errors that came without
// one.
QWidget* ImportPanel::errorCard() const {
  QVBoxLayout* column = nullptr;
  QWidget* w = card("importError", "fault", column);
  column->addWidget(text(im_.errorTitle.empty() ? "Could not load the robot" : im_.errorTitle, "cardTitle"));
  QLabel* message = text(im_.error);
  message->setObjectName("importErrorText");
  message->setTextInteractionFlags(Qt::TextSelectableByMouse);
  column->addWidget(message);
  column->addWidget(text(T::tipPackage, "hint"));
  QLabel* command = text(T::tipCommand, "code");
  command->setTextInteractionFlags(Qt::TextSelectableByMouse);
  column->addWidget(command);
  column->addWidget(text(T::tipConsole, "hint"));
  return w;
}

// Builds from the top down and returns early when there is nothing to choose from. An empty
// candidate list is tested before oneFailed, so it wins if both hold.
void ImportPanel::filesView(Body& b, bool oneFailed) {
  const F& f = b.f;
  Pad top;
  top.add(summaryCard(f));
  // The old files are cleared before the picker opens, so the new choice does not build on them.
  auto chooseOther = [this] {
    im_.clearFiles();
    im_.pick(true, false);
  };
  if (im_.cands.empty()) {
    QVBoxLayout* column = nullptr;
    QWidget* none = card("importNone", "warn", column);
    column->addWidget(text(T::noRobotFile, "cardTitle"));
    column->addWidget(text(T::noRobotFileLine, "hint"));
    top.add(none);
    top.add(buttonRow({named(f.btn(T::chooseOther, chooseOther, "primary", "folder"), "chooseOther")}));
    b.add(top.widget);
    return;
  }
  // The candidate list and argument fields are left out here; trying again loads with the
  // importer's state as it stands.
  if (oneFailed) {
    top.add(errorCard());
    top.add(buttonRow({named(f.btn(T::tryAgain, [this] { im_.load(); }, "primary", "refresh"), "tryAgain"),
                       named(f.btn(T::chooseOther, chooseOther, "", "folder"), "chooseOther")}));
    b.add(top.widget);
    return;
  }
  // With a list to choose from, an error does not end the view: it sits above the list and changes
  // the prompt, and the ticks can still be altered.
  const bool failed = !im_.error.empty();
  if (failed) top.add(errorCard());
  top.add(text(failed ? T::promptFailed : T::promptChoose, "muted"));
  b.add(top.widget);

  b.add(candidateList(f));
  const std::vector<std::string> ticked = im_.ticked();
  // A ticked file gets a fold only once its arguments are known and there is at least one, so a
  // file absent from argDefs shows none.
  for (const std::string& path : ticked)
    if (auto defs = im_.argDefs.find(path); defs != im_.argDefs.end() && !defs->second.empty())
      b.add(argsFold(f, path, ticked.size() > 1));

  Pad bottom;
  QPushButton* load = named(f.btn(importLoadLabel(ticked.size()), [this] { im_.load(); }, "primary"), "importLoad");
  // Loading needs at least one ticked file.
  load->setEnabled(!ticked.empty());
  bottom.add(buttonRow({load}));
  bottom.add(buttonRow({named(f.btn(T::addFolder, [this] { im_.pick(true, true); }, "ghost", "folder"), "addFolder"),
                        named(f.btn(T::addFiles, [this] { im_.pick(false, true); }, "ghost", "plus"), "addFiles")}));
  b.add(bottom.widget);
}

QWidget* ImportPanel::candidateRow(const ImportCandidate& c, const std::string& root) const {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(8);
  auto* box = new QCheckBox(qs(importPathInGroup(c.path, root)));
  // The full path goes into the object name because the visible text is shortened to the part
  // within the group.
  box->setObjectName(qs("cand:" + c.path));
  // Set before the signal is connected, so showing a stored tick does not call tick again.
  box->setChecked(im_.on.count(c.path) > 0);
  box->setToolTip(qs(c.path));
  // The path is copied into the callback because c is a reference into the importer's groups,
  // which may be replaced while the row exists.
  QObject::connect(box, &QCheckBox::toggled, box, [this, path = c.path](bool on) { im_.tick(path, on); });
  line->addWidget(box, 1);
  QLabel* score = text("score " + std::to_string(c.score), "hint");
  score->setWordWrap(false);
  score->setToolTip("How likely this is the robot's main file");
  line->addWidget(score);
  return row;
}

QWidget* ImportPanel::candidateList(const F& f) const {
  auto* w = new QWidget;
  auto* column = new QVBoxLayout(w);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (const ImportGroup& g : im_.groups) {
    // The package's folder name as written: a section title would be upper-cased.
    auto* sec = new QWidget;
    auto* lines = new QVBoxLayout(sec);
    lines->setContentsMargins(14, 10, 14, 6);
    lines->setSpacing(6);
    QLabel* head = text(importGroupTitle(g.root), "groupTitle");
    // An empty root marks files without a common folder to show, so the tooltip uses the fixed
    // wording instead.
    head->setToolTip(qs(g.root.empty() ? std::string(T::selectedFiles) : g.root));
    lines->addWidget(head);
    // Macro files and the like (a package of several robots holds dozens) would push the load
    // button out of sight: they wait in a closed fold, unless ticked.
    std::vector<QWidget*> unlikely;
    // Both lists keep the order of the group. Ticking a file inside the fold makes it count as
    // likely the next time the list is built.
    for (const ImportCandidate& c : g.list) {
      if (importUnlikely(c) && !im_.on.count(c.path))
        unlikely.push_back(candidateRow(c, g.root));
      else
        lines->addWidget(candidateRow(c, g.root));
    }
    column->addWidget(sec);
    if (!unlikely.empty())
      column->addWidget(f.fold("imp-more:" + g.root, T::unlikelyTitle, importUnlikelySummary(unlikely.size()), unlikely));
  }
  return w;
}

QWidget* ImportPanel::argsFold(const F& f, const std::string& path, bool several) const {
  std::vector<QWidget*> rows;
  // at throws for a path without definitions; filesView calls this only for paths it has just
  // found in argDefs.
  const std::vector<ImportArg>& defs = im_.argDefs.at(path);
  // Indexing creates an empty map for a file whose arguments have not been edited, so the lookups
  // below simply find nothing and use the declared values.
  const std::map<std::string, std::string>& values = im_.args[path];
  // Required arguments first: the load fails without them. Names sit above their fields, since
  // xacro argument names run long.
  std::vector<const ImportArg*> order;
  // Two passes keep the declared order within each half: b, a (required), c becomes a, b, c. The
  // pointers refer into defs and are used only during this call.
  for (const ImportArg& a : defs)
    if (a.required) order.push_back(&a);
  for (const ImportArg& a : defs)
    if (!a.required) order.push_back(&a);
  for (const ImportArg* a : order) {
    auto* field = new QLineEdit;
    auto value = values.find(a->name);
    // A stored edit wins over the declared value even when it is empty, so a field the user
    // cleared stays cleared.
    field->setText(qs(value != values.end() ? value->second : a->value));
    field->setPlaceholderText(T::argPlaceholder);
    field->setObjectName(qs("arg:" + path + ":" + a->name));
    // textEdited fires for the user's typing but not for setText, so filling the field stores
    // nothing. The path and name are copied, since the callback outlives this function's
    // references.
    QObject::connect(field, &QLineEdit::textEdited, field, [this, path, name = a->name](const QString& t) {
      im_.args[path][name] = t.toStdString();
    });
    auto* row = new QWidget;
    auto* lines = new QVBoxLayout(row);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(3);
    QLabel* name = text(a->required ? a->name + " (required)" : a->name, "fieldLabel");
    if (a->required) {
      name->setProperty("tone", "fault");
      name->setToolTip("The file uses it without a default");
    }
    lines->addWidget(name);
    lines->addWidget(field);
    rows.push_back(row);
  }
  rows.push_back(hint(f, T::argsHint));
  std::string summary = std::to_string(defs.size()) + (defs.size() == 1 ? " argument" : " arguments");
  // Subtracts the optional arguments from the total: 5 arguments with 3 optional give "5
  // arguments, 2 required". At zero the second part is left out.
  if (const size_t required = order.size() - std::count_if(order.begin(), order.end(), [](const ImportArg* a) { return !a->required; }))
    summary += ", " + std::to_string(required) + " required";
  return f.fold("imp-args", importArgsTitle(path, several), summary, rows, true);
}

}  // namespace vantor
