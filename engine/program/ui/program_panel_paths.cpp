// The program panel's paths pane: main and every path of the program with their menus, the menu of
// them all, and the editor shown at a path's line.
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/app/engine.h"
#include "engine/program/ui/program_panel.h"
#include "engine/shell/form.h"
#include "engine/shell/pick_row.h"
#include "engine/shell/popup_menu.h"
#include "engine/shell/ui.h"

namespace vantor {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

std::string countOf(size_t n) { return std::to_string(n) + " instruction" + plural(n); }

}  // namespace

// An openMenu handler takes over completely. Without one, a menu is made here with the editor's
// window as parent, or with no parent while no editor is drawn.
void ProgramPanel::popup(const std::vector<MenuItem>& items, QPoint global) {
  if (openMenu) return openMenu(items, global);
  auto* menu = new PopupMenu(items, ui_.f.icons(), editor_ ? editor_->window() : nullptr);
  // Nothing keeps a pointer to the menu, so it has to delete itself when it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(global);
}

void ProgramPanel::showLine(int ln) {
  // Shown first, because the editor may only come into being when the panel is drawn; if there is
  // still none, nothing more happens.
  ui_.show("program");
  if (!editor_) return;
  // A negative line counts as the first. A line past the end gives an invalid block, and the caret
  // then goes to the start of the text.
  const QTextBlock block = editor_->document()->findBlockByNumber(std::max(0, ln));
  QTextCursor cur = editor_->textCursor();
  cur.setPosition(block.isValid() ? block.position() : 0);
  editor_->setTextCursor(cur);
  editor_->setFocus(Qt::OtherFocusReason);
  // A plain text edit scrolls by lines: two lines above it stay in view.
  editor_->verticalScrollBar()->setValue(std::max(0, ln - 2));
}

QWidget* ProgramPanel::pathsPane(const F& f) {
  auto* pane = new QWidget;
  auto* column = new QVBoxLayout(pane);
  column->setContentsMargins(0, 0, 0, 4);
  column->setSpacing(4);
  auto* tools = new QHBoxLayout;
  tools->setSpacing(6);
  QPushButton* create = f.btn("New path", [this] { e_.paths.createEmpty(); }, "", "plus");
  create->setObjectName("pathNew");
  tools->addWidget(create);
  // The handler is tested at the click, so it may be set after the pane is drawn; until then the
  // button does nothing.
  QPushButton* autoPath = f.btn("Auto path\u2026", [this] { if (panels.autoPath) panels.autoPath(); }, "", "path");
  autoPath->setObjectName("pathAuto");
  tools->addWidget(autoPath);
  tools->addStretch(1);
  QToolButton* all = f.ibtn("settings", {}, "Paths: create, generate, configure, align, tidy");
  all->setObjectName("pathsMenu");
  QObject::connect(all, &QToolButton::clicked, all, [this, all] {
    popup(pathsMenuItems(e_, panels), all->mapToGlobal(QPoint(0, all->height())));
  });
  tools->addWidget(all);
  column->addLayout(tools);

  // The empty name stands for main and is put first, so main has a row even when the program has
  // no paths.
  std::vector<std::string> names{""};
  for (const std::string& n : e_.paths.list()) names.push_back(n);
  const std::vector<PathOutline> tree = e_.paths.outline();
  for (const std::string& name : names) {
    size_t items = 0;
    // Main takes its count from the outline entry without a name, the others by sameName. A name
    // with no entry in the outline keeps 0.
    for (const PathOutline& p : tree)
      if (name.empty() ? p.name.empty() : sameName(p.name, name)) items = p.items.size();
    auto* row = new PickRow(false);
    row->setProperty("path", qs(name));
    row->setToolTip(name.empty() ? "The lines outside every path: click to show them in the editor"
                                 : qs(name + ": click to show it in the editor"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(10, 2, 2, 2);
    line->setSpacing(8);
    auto* title = new QLabel(qs(PathTools::label(name)));
    if (name.empty()) title->setProperty("role", "cardTitle");
    line->addWidget(title);
    auto* count = new QLabel(qs(countOf(items)));
    count->setProperty("role", "hint");
    line->addWidget(count, 1);
    for (QLabel* l : {title, count}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    QToolButton* more = f.ibtn("chevronDown", {}, "Path menu");
    more->setObjectName("pathMenu");
    more->setProperty("path", qs(name));
    // The name is copied into the handlers, as they run long after the loop and its list of names
    // are gone.
    QObject::connect(more, &QToolButton::clicked, more, [this, more, name] {
      popup(pathMenuItems(e_, name), more->mapToGlobal(QPoint(0, more->height())));
    });
    line->addWidget(more);
    row->clicked = [this, name] { e_.paths.guarded([&] { e_.paths.show(name); }); };
    // The same menu as the arrow button's, opened at the point the row hands over, which must be
    // in global coordinates because popup expects them.
    row->menu = [this, name](QPoint at) { popup(pathMenuItems(e_, name), at); };
    column->addWidget(row);
  }
  // Main is not counted: four names give three paths.
  const size_t paths = names.size() - 1;
  return f.fold("p-paths", "Paths", std::to_string(paths) + " path" + plural(paths) + " besides main", {pane}, true);
}

}  // namespace vantor
