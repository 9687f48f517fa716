/*
 * Builds the program document and keeps the engine's program text, the text area that shows it and
 * the error and line marks in step. Typing goes from the text area into the program record;
 * changes made elsewhere come in as bus events and redraw the panel from that record. Inserted
 * lines are stored in the record first and then shown with the caret at their end. Each draw
 * creates new widgets, so the members that point to them can be null before the first draw or once
 * a drawing is gone.
 */
#include "engine/program/ui/program_panel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include <filesystem>
#include <variant>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/core/download.h"
#include "engine/core/error.h"
#include "engine/program/compiler.h"
#include "engine/program/execution.h"
#include "engine/program/program_record.h"
#include "engine/program/ui/program_editor.h"
#include "engine/program/ui/program_editor_example.h"
#include "engine/program/ui/program_editor_text.h"
#include "engine/program/ui/teach_move.h"
#include "engine/shell/form.h"
#include "engine/shell/layout.h"
#include "engine/shell/ui.h"

namespace vantor {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

ProgramPanel::ProgramPanel(Engine& e, UI& ui) : e_(e), ui_(ui) {
  targetsSub_ = ScopedSubscription(e_.bus.on(ev::programTargets, [this] { ui_.refreshPanel("program"); }));
  textSub_ = ScopedSubscription(e_.bus.on(ev::programText, [this] { ui_.refreshPanel("program"); }));
  // While the text area has the focus only the marks follow, so that typing is not interrupted.
  stateSub_ = ScopedSubscription(e_.bus.on(ev::programState, [this] {
    if (editor_ && editor_->hasFocus())
      refreshMarks();
    else
      ui_.refreshPanel("program");
  }));
  // Moving on to another line changes only the marks, so a running program does not rebuild the
  // panel at every line.
  lineSub_ = ScopedSubscription(e_.bus.on(ev::programLine, [this] { refreshMarks(); }));
  // Lets the path tools bring a line into view without knowing the panel; ln counts from 0.
  e_.paths.showAt = [this](int ln) { showLine(ln); };
}

Panel ProgramPanel::record() {
  Panel p;
  p.id = "program";
  p.title = "Program";
  p.icon = "program";
  p.shortLabel = "Prog";
  p.heading = [this] {
    const RobotInstance* rb = e_.ctl.rb;
    return rb ? "Program \u00b7 " + rb->name : std::string("Program");
  };
  p.actions = [this]() -> QWidget* {
    const F& f = ui_.f;
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const std::string loopTip = "Start again from the first line when it finishes";
    auto* loop = new QLabel("Loop");
    loop->setProperty("role", "fieldLabel");
    loop->setToolTip(qs(loopTip));
    row->addWidget(loop);
    row->addWidget(f.sw(e_.program.loop, [this](bool on) { e_.program.loop = on; }, loopTip));
    row->addSpacing(6);
    // Read once while the row is built. Both captions lead to the same run(false); the step button
    // passes true to the same method instead.
    const bool paused = e_.exec.state == RunState::paused;
    row->addWidget(f.ibtn("upload", [this] { openFile(); }, "Open a program (.json, .txt, .mod)"));
    row->addWidget(f.ibtn("download", [this] { saveFile(); }, "Save the program"));
    row->addStretch(1);
    QPushButton* run = f.btn(paused ? "Resume" : "Run", [this] { e_.exec.run(false); }, "primary", "play");
    run->setObjectName("programRun");
    row->addWidget(run);
    row->addWidget(f.ibtn("step", [this] { e_.exec.run(true); }, "Step one line"));
    row->addWidget(f.ibtn("pause", [this] { e_.exec.pause(); }, "Pause"));
    row->addWidget(f.ibtn("stop", [this] { e_.exec.stopProg(); }, "Stop"));
    return w;
  };
  p.render = [this](Body& b) { render(b); };
  return p;
}

void ProgramPanel::render(Body& b) {
  // The editor with its status line and the paths fill the document; the command pane stands
  // beside them and scrolls on its own, so its length never stretches the editor.
  auto* box = new QWidget;
  box->setObjectName("programBox");
  auto* sides = new QHBoxLayout(box);
  sides->setContentsMargins(0, 0, 0, 0);
  sides->setSpacing(0);
  auto* left = new QWidget;
  auto* column = new QVBoxLayout(left);
  column->setContentsMargins(14, 10, 14, 10);
  column->setSpacing(6);
  sides->addWidget(left, 1);
  editor_ = new ProgramEditor;
  editor_->setMinimumHeight(300);
  // Ignoring the width hint lets the editor take whatever the fixed command pane leaves, while the
  // minimum height above still holds.
  editor_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
  // Searches the program's current targets at each call, so a target taught later is recognised
  // without setting the callback again. The comparison is exact, including case.
  editor_->isTarget = [this](std::string_view w) {
    for (const Target& t : e_.program.targets)
      if (t.name == w) return true;
    return false;
  };
  editor_->setPlainText(qs(e_.program.text));
  // Connected after the text is set: loading the program's own text would otherwise count as an
  // edit, which stops a paused program and emits programTyped.
  QObject::connect(editor_, &QPlainTextEdit::textChanged, editor_, [this] { textChanged(); });
  status_ = new QLabel;
  status_->setObjectName("programStatus");
  status_->setProperty("role", "hint");
  column->addWidget(editor_, 1);
  column->addWidget(status_);
  column->addWidget(pathsPane(b.f));
  auto* commands = new QScrollArea;
  commands->setObjectName("programCommands");
  commands->setWidgetResizable(true);
  commands->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  commands->setFrameShape(QFrame::NoFrame);
  commands->setFixedWidth(commandsWidth);
  commands->setWidget(commandPane(b.f));
  sides->addWidget(commands);
  commands_ = commands;
  // Far more of the room than the stretch the registry puts after every panel.
  static_cast<QVBoxLayout*>(b.widget()->layout())->addWidget(box, 100);
  // Both calls need the widgets made above: applyLook sets their visibility and text size, and
  // refreshMarks returns at once while the editor or the status label is missing.
  applyLook();
  refreshMarks();
}

// The look callback keeps a reference to the layout, so the layout must live as long as the panel
// goes on drawing with it.
void ProgramPanel::follow(Layout& layout) {
  look = [&layout] {
    EditorLook l;
    l.gutter = layout.on("pe", "gutter");
    l.colors = layout.on("pe", "colors");
    l.cmds = layout.on("pe", "cmds");
    l.status = layout.on("pe", "status");
    l.size = layout.record().peSize();
    return l;
  };
  layout.whenApplied([this] {
    applyLook();
    refreshMarks();
  });
  applyLook();
}

// Tests each widget on its own, so it may run before the first draw, as it can from follow; render
// calls it again once the widgets exist.
void ProgramPanel::applyLook() {
  const EditorLook l = look ? look() : EditorLook{};
  if (editor_) {
    editor_->setGutterShown(l.gutter);
    editor_->setColouring(l.colors);
    editor_->setTextSize(l.size);
  }
  if (status_) status_->setVisible(l.status);
  if (commands_) commands_->setVisible(l.cmds);
}

// The file takes the current library entry's name, or the active robot's when no entry is current.
// With neither, both names passed on are empty.
void ProgramPanel::saveFile() {
  const RobotInstance* rb = e_.ctl.rb;
  const LibraryEntry* entry = e_.library.current();
  const std::string configured = rb ? rb->name : std::string();
  download(e_, programFileName(entry ? entry->name : configured, configured), programFileText(e_.program.serialize(), configured),
           "application/json");
}

void ProgramPanel::openFile() {
  e_.filePick.pick("Open a program", "Programs (*.json *.txt *.mod);;All files (*)",
                   [this](std::optional<PickedFile> file) {
                     if (file) open(*file);
                   });
}

void ProgramPanel::open(const PickedFile& file) {
  try {
    // A file that could not be read leaves by the same way as a refused one: the catch below shows
    // the message, and the loaded program and its run stay as they were.
    if (!file.error.empty()) throw Error(file.error);
    const std::string name = std::filesystem::path(file.path).filename().string();
    auto opened = openProgramFile(name, file.data);
    const auto* record = std::get_if<nlohmann::ordered_json>(&opened);
    // Checked before anything stops, so a refused file leaves a running program running.
    if (record) refuseProblems(name, readRecord(*record).problems);
    e_.exec.stopProg();
    // A negative line means none: refreshMarks then has no current line to pass on, so the old
    // program's position is not marked in the new text.
    e_.exec.line = -1;
    // A plain text file holds only the program's lines: its targets stay.
    if (record)
      e_.program.load(*record);
    else
      e_.program.load({{"text", std::get<std::string>(opened)}, {"loop", e_.program.loop}});
    e_.toast.show("Opened " + name, "ok");
    if (ui_.current != "program") ui_.show("program");
  } catch (const Error& ex) {
    e_.toast.show(ex.what(), "error");
  }
}

void ProgramPanel::textChanged() {
  // An edit would leave a paused program pointing at lines that moved: it is stopped.
  if (e_.exec.state == RunState::paused) e_.exec.stopProg();
  e_.program.text = editor_->toPlainText().toStdString();
  refreshMarks();
  // Not programText, because the constructor answers that with a redraw, which would replace the
  // text area in the middle of typing.
  e_.bus.emit(ev::programTyped);
}

void ProgramPanel::refreshMarks() {
  if (!editor_ || !status_) return;
  // Checked against what Run compiles with (the station's robots included), so the marks agree with Run.
  const Compiled c = compile(e_.program.text, e_.exec.compileEnv());
  // Several errors on one line give one mark, while the status line still receives the whole list.
  std::set<int> lines;
  for (const CompileError& err : c.errors) lines.insert(err.line);
  const RunState st = e_.exec.state;
  const std::optional<int> current = e_.exec.line >= 0 ? std::optional<int>(e_.exec.line) : std::nullopt;
  editor_->setMarks(lines, st == RunState::stopped ? std::nullopt : current);
  status_->setText(qs(statusLine(c.errors, runStateName(st), current, e_.program.text)));
}

// A drawn editor supplies its own caret; otherwise the one remembered from the last insertion is
// used, and if there is none the lines go to the end of the text.
void ProgramPanel::insertLine(const std::string& lines) {
  const std::optional<std::size_t> caret = editor_ ? editor_->caret() : caret_;
  // The qualified name is needed: inside the class a plain insertLine means this method, not the
  // free function.
  const Inserted r = vantor::insertLine(e_.program.text, caret, lines);
  // Stored before the event goes out, since a redraw fills the text area from the program record
  // and not from this result.
  e_.program.text = r.text;
  showInserted(r);
  e_.bus.emit(ev::programText);
}

// Replacing the text fires textChanged, so an insertion into a drawn editor stops a paused program
// just as typing does. The caret is set afterwards because setPlainText puts the cursor back at
// the start.
void ProgramPanel::showInserted(const Inserted& r) {
  caret_ = r.caret;
  if (editor_) {
    editor_->setPlainText(qs(r.text));
    QTextCursor cur = editor_->textCursor();
    // The caret counts UTF-8 bytes, the cursor UTF-16 units, so the text before the caret is
    // converted and measured. In "é=1" a caret at byte 4 becomes position 3, as é takes two bytes
    // but one unit.
    cur.setPosition(qs(r.text.substr(0, r.caret)).size());
    editor_->setTextCursor(cur);
  }
}

// The index is the entry's place in commandReference(); at() throws when it is out of range.
// Entries without an op insert their example lines as they stand.
void ProgramPanel::insertCommand(std::size_t index) {
  const CommandRef& c = commandReference().at(index);
  if (c.op.empty()) {
    insertLine(joinLines(c.example));
    return;
  }
  const std::string t = chosenTarget();
  // The other ops, such as home and moveabsj, are inserted even when no target has been taught.
  const bool needsTarget = c.op == "movel" || c.op == "movej" || c.op == "movec" || c.op == "offs";
  if (needsTarget && t.empty()) {
    e_.toast.show("Teach a target first: jog the robot, then Teach in the template bar", "warn");
    return;
  }
  // Stays empty without an active robot. Values come from the controller's reference, or from the
  // robot's own q while that is empty. Both are indexed by the joint's number in the whole robot:
  // a group with joints 6 and 7 reads q[6] and q[7].
  std::vector<ArmJoint> joints;
  if (const RobotInstance* rb = e_.ctl.rb)
    for (int d : rb->groupDofs()) joints.push_back({e_.ctl.ref.q.empty() ? rb->q[d] : e_.ctl.ref.q[d], rb->kin->dofs[d].prismatic});
  insertLine(templateFor(c.op, t, e_.program.tpl, joints));
}

void ProgramPanel::teach() {
  const RobotInstance* rb = e_.ctl.rb;
  if (!rb) return;
  // teachMove stores the text and emits the events itself. Showing the result after that puts the
  // caret into whichever text area editor_ points to by then.
  const Inserted r = teachMove(e_, *rb, editor_ ? editor_->caret() : caret_);
  showInserted(r);
}

// Falls back without clearing the choice: if p1 was chosen and then removed from p1, p2, p3, this
// gives p3, and p1 counts again once a target of that name is back. An empty result means there
// are no targets.
std::string ProgramPanel::chosenTarget() const {
  if (const Target* t = e_.program.target(target); t && !target.empty()) return t->name;
  return e_.program.targets.empty() ? std::string() : e_.program.targets.back().name;
}

QWidget* ProgramPanel::targetPicker(const F& f) {
  if (e_.program.targets.empty()) return f.row("Target", {f.hint("No targets yet", true)});
  std::vector<SelOption> names;
  for (const Target& t : e_.program.targets) names.emplace_back(t.name);
  QComboBox* pick = f.sel(names, chosenTarget(), [this](const std::string& name) { target = name; });
  pick->setObjectName("programTarget");
  pick->setToolTip("The target for inserted moves");
  QToolButton* more = f.ibtn("configs", {}, "Target menu: configurations, alignment, reachability");
  more->setObjectName("targetMenu");
  // The chosen target is asked for at the click, because picking another one in the list only sets
  // the member and does not rebuild this row.
  QObject::connect(more, &QToolButton::clicked, more, [this, more] {
    popup(targetMenuItems(e_, panels, chosenTarget()), more->mapToGlobal(QPoint(0, more->height())));
  });
  return f.row("Target", {pick, more});
}

QWidget* ProgramPanel::commandPane(const F& f) {
  auto* pane = new QWidget;
  auto* column = new QVBoxLayout(pane);
  // The fold already indents its content.
  column->setContentsMargins(0, 0, 0, 4);
  column->setSpacing(4);
  auto* search = new QLineEdit;
  search->setPlaceholderText("Search commands");
  search->setClearButtonEnabled(true);
  column->addWidget(search);
  column->addWidget(targetPicker(f));
  QLabel* none = f.hint("No command matches", true);
  none->hide();
  std::vector<QPushButton*> buttons;
  std::string group;
  std::vector<QLabel*> heads;
  const std::vector<CommandRef>& all = commandReference();
  for (std::size_t i = 0; i < all.size(); ++i) {
    const CommandRef& c = all[i];
    // A heading is added whenever the group differs from the previous entry's, so the entries of
    // one group must stand together in the reference or its heading appears twice.
    if (c.group != group) {
      group = c.group;
      auto* head = new QLabel(qs(group));
      head->setProperty("role", "secTitle");
      head->setContentsMargins(0, 8, 0, 0);
      column->addWidget(head);
    }
    // The title and the example's first line, the example cut to the pane's width.
    auto* b = new QPushButton;
    b->setProperty("cls", "ghost");
    b->setProperty("role", "command");
    b->setAccessibleName(qs(c.title));
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    b->setFixedHeight(28);
    b->setToolTip(qs(c.explanation));
    auto* line = new QHBoxLayout(b);
    line->setContentsMargins(8, 0, 8, 0);
    line->setSpacing(10);
    auto* title = new QLabel(qs(c.title));
    // Lets clicks and hovering over the title reach the button beneath it.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(title);
    // front() requires every entry of the reference to have at least one example line.
    line->addWidget(new ExampleLine(c.example.front()), 1);
    QObject::connect(b, &QPushButton::clicked, b, [this, i] { insertCommand(i); });
    column->addWidget(b);
    buttons.push_back(b);
  }
  column->addWidget(none);
  // Button i belongs to entry i, as the loop above adds one button per entry in the same order;
  // skipping an entry there would make the search hide the wrong ones. Each match adds 1 to shown,
  // so the hint appears only at 0, and an empty query shows every command.
  QObject::connect(search, &QLineEdit::textChanged, pane, [buttons, none](const QString& q) {
    int shown = 0;
    const std::string query = q.toStdString();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      const bool match = commandMatches(commandReference()[i], query);
      buttons[i]->setVisible(match);
      shown += match;
    }
    none->setVisible(shown == 0);
  });
  return f.fold("p-cmds", "Commands", "Click one to insert it after the cursor", {pane}, true);
}

}  // namespace vantor
