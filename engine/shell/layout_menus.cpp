// The right-click menus of the window's parts: each is headed by the part's name, lists the part's
// switches, and ends with the window section.
#include <QPushButton>

#include "engine/app/engine.h"
#include "engine/shell/drawer.h"
#include "engine/shell/layout.h"
#include "engine/shell/shell.h"

namespace vantor {

namespace {

// The initializer_list points at its pairs without owning them. They live as long as the table
// because it is aggregate-initialised at namespace scope; a PartMenu built through a constructor
// or a temporary would leave entries dangling.
struct PartMenu {
  const char* part;
  const char* title;
  std::initializer_list<std::pair<const char*, const char*>> entries;  // label, switch
};

// The parts whose menus are their switches alone (the program editor and the station browser add
// entries of their own below).
const PartMenu PART_MENUS[] = {
    {"pe", "Program editor", {{"Line numbers", "gutter"}, {"Colours", "colors"}, {"Commands", "cmds"}, {"Status line", "status"}}},
    {"sa", "Signal analyzer", {{"Toolbar", "toolbar"}, {"Legend", "legend"}, {"Grid lines", "grid"}}},
    {"st", "Structure", {{"Link tree", "tree"}, {"Editor", "ed"}, {"3D view", "view"}}},
    {"wz", "Wizard", {{"Program code", "code"}}},
    {"dr", "Bottom section", {{"Console", "console"}, {"Plots", "plots"}, {"Jacobian", "kin"}, {"Readouts", "readouts"}}},
    {"sb", "Status bar",
     {{"Messages", "msg"}, {"Point", "pick"}, {"TCP", "tcp"}, {"Jog frame", "frame"}, {"Robot", "robot"}, {"Instruction template", "tpl"}}},
    {"docs", "Document tabs", {{"Program editor", "program"}, {"Signal analyzer", "signals"}, {"Structure", "structure"}, {"Wizard", "wizard"}}},
    {"br", "Station browser", {{"Search and Collapse all", "bar"}}},
    {"qa", "Quick access toolbar",
     {{"Save station", "save"}, {"Undo", "undo"}, {"Redo", "redo"}, {"Run program", "run"}, {"Stop program", "stop"}}},
};

// Null for a name the table lacks, which partMenu() answers with the plain window section.
// windowSection() dereferences the "docs" result unchecked, so that row has to stay in the table.
const PartMenu* partMenuOf(const std::string& part) {
  for (const PartMenu& m : PART_MENUS)
    if (part == m.part) return &m;
  return nullptr;
}

}  // namespace

// The callbacks hold their own copies of group and key because they run after this call has
// returned. The tick asks the record anew whenever it is checked, so it follows changes made while
// the menu is open.
std::vector<MenuItem> Layout::switches(const std::string& group,
                                       std::initializer_list<std::pair<const char*, const char*>> entries) {
  std::vector<MenuItem> out;
  for (const auto& entry : entries) {
    const std::string key = entry.second;
    out.push_back(MenuItem::toggled(
        entry.first, [this, group, key] { return on(group, key); },
        [this, group, key] { flip(group, key); }));
  }
  return out;
}

// Builds the menu in order: heading, the table's switches, extras for "pe", "st" and "br", then
// the window section. The extras test the same names as the table, so renaming a part means
// changing both.
std::vector<MenuItem> Layout::partMenu(const std::string& part) {
  Layout* self = this;  // for the entries run later
  const PartMenu* m = partMenuOf(part);
  if (!m) return windowSection();
  std::vector<MenuItem> out{MenuItem::heading(m->title)};
  for (MenuItem& item : switches(part, m->entries)) out.push_back(std::move(item));
  if (part == "pe") {
    std::vector<MenuItem> sizes;
    for (const auto& [label, size] : {std::pair{"Small", "sm"}, std::pair{"Medium", "md"}, std::pair{"Large", "lg"}}) {
      const std::string s = size;
      // The three sizes exclude one another without extra bookkeeping: they compare against the
      // same stored value, so choosing "Large" stores "lg" and the other two read as unticked.
      sizes.push_back(MenuItem::chosen(label, [this, s] { return record_.peSize() == s; }, [self, s] { self->set("pe", "size", s); }));
    }
    out.push_back(MenuItem::submenu("Text size", std::move(sizes)));
  } else if (part == "st") {
    // These switches belong to the same "st" group as the ones above; the separator merely divides
    // the structure document's panels from the details shown within them.
    out.push_back(MenuItem::sep());
    for (MenuItem& item : switches("st", {{"Search", "search"}, {"Joint values", "values"}, {"Joint types legend", "legend"}}))
      out.push_back(std::move(item));
  } else if (part == "br") {
    for (const auto& [label, name] : {std::pair{"Layout", "browserTabLayout"}, std::pair{"Paths & Targets", "browserTabPaths"}}) {
      const QString objectName = name;
      out.push_back(MenuItem::action(label, [self, objectName] {
        // The pane is shown before the tab is clicked, so the choice is visible even if the pane
        // was hidden. The tab is looked up by object name when the entry runs; if none is found,
        // just the pane opens.
        self->showLeftPane(true);
        if (auto* tab = self->shell_.window.findChild<QPushButton*>(objectName)) tab->click();
      }));
    }
    // Passing true keeps the default as the user's own width, as if it had been set by hand.
    out.push_back(MenuItem::action("Default width", [self] { self->setPaneWidth(LayoutRecord::defaultPaneW, true); }));
  }
  out.push_back(MenuItem::sep());
  // The document tabs' own menu leaves out the "Document tabs" submenu, since its entries above
  // are the same switches.
  for (MenuItem& item : windowSection(part != "docs")) out.push_back(std::move(item));
  return out;
}

// The tick comes from the drawer itself, not from the record: being open is separate from which of
// its tabs are switched on.
MenuItem Layout::bottomSectionEntry() {
  Layout* self = this;  // for the entries run later
  return MenuItem::toggled(
      "Bottom section", [this] { return shell_.window.drawer()->isOpen(); },
      [self] {
        Drawer* d = self->shell_.window.drawer();
        if (d->isOpen()) return d->setOpen(false);
        // The drawer sits on the 3D view's page, so opening it behind another document would show
        // nothing. The step is skipped unless both seams are filled.
        if (self->seams.showDoc && self->seams.shownDoc && self->seams.shownDoc() != "view") self->seams.showDoc("view");
        // The tab it was left on, unless that one is hidden: then the first shown one.
        std::string tab = d->tab();
        // For example, if it was left on "plots" and that is now hidden, "console" is tried first,
        // then "plots", "kin" and "readouts". If none qualifies, the remembered tab is kept.
        if (!self->on("dr", tab))
          for (const char* t : {"console", "plots", "kin", "readouts"})
            if (self->on("dr", t) && d->tabButton(t)) {
              tab = t;
              break;
            }
        d->showTab(tab);
      });
}

std::vector<MenuItem> Layout::windowSection(bool docTabs) {
  Layout* self = this;  // for the entries run later
  std::vector<MenuItem> out;
  out.push_back(MenuItem::heading("Window layout"));
  out.push_back(MenuItem::toggled(
      "Minimize the ribbon", [this] { return on("ribbonMin"); }, [self] { self->flip("ribbonMin"); }, "Ctrl+F1"));
  out.push_back(MenuItem::toggled(
      "Left pane", [this] { return leftPane_; }, [self] { self->showLeftPane(!self->leftPane_); }));
  out.push_back(bottomSectionEntry());
  out.push_back(MenuItem::toggled("Status bar", [this] { return on("statusBar"); }, [self] { self->flip("statusBar"); }));
  // Reuses the "docs" row of PART_MENUS, so a document added there appears both here and in the
  // tabs' own menu.
  if (docTabs)
    out.push_back(MenuItem::submenu(
        "Document tabs",
        switches("docs", partMenuOf("docs")->entries)));
  out.push_back(MenuItem::sep());
  out.push_back(MenuItem::action("Default layout", [self] { self->defaultLayout(); }));
  return out;
}

}  // namespace vantor
