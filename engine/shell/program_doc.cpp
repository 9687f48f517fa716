#include "engine/shell/program_doc.h"

#include "engine/shell/doc_tabs.h"
#include "engine/shell/side_pane.h"
#include "engine/shell/ui.h"

namespace vantor {

ProgramDoc::ProgramDoc(UI& ui, SidePane& side, DocTabs& tabs) : ui_(ui), side_(side), tabs_(tabs) {
  pane_ = new SidePane;
  pane_->setObjectName("programDoc");
  pane_->fillWidth();
  pane_->showPanel(false);
  tabs_.addDoc("program", pane_, {[this] { enter(); }, [this] { leave(); }});
  sidePanel_ = ui_.current;
  std::function<void(const std::optional<std::string>&)> before = ui_.onShow;
  ui_.onShow = [this, before](const std::optional<std::string>& id) {
    if (before) before(id);
    shown(id);
  };
}

void ProgramDoc::shown(const std::optional<std::string>& id) {
  inShow_ = true;
  const bool program = id && *id == panelId;
  if (program && tabs_.doc() != "program")
    tabs_.showDoc("program");
  else if (!program && tabs_.doc() == "program")
    tabs_.showDoc("view");
  inShow_ = false;
  if (!program) sidePanel_ = id;
}

void ProgramDoc::enter() {
  before_ = sidePanel_;
  ui_.setPane(pane_);
  side_.showPanel(false);
  // From the tab button the panel is not yet the registry's current one: show it, into the new pane.
  if (!inShow_) ui_.show(std::string(panelId));
}

void ProgramDoc::leave() {
  ui_.setPane(&side_);
  pane_->showPanel(false);
  if (inShow_) return;  // another panel is being shown: it takes the left side
  ui_.show(before_ && *before_ != panelId ? before_ : std::nullopt);
}

}  // namespace vantor
