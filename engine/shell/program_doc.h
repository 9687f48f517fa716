#pragma once
// The program editor as a document: the Program panel is drawn full size in a pane of its own in the
// centre while the left side shows the station browser alone. Leaving it gives the left side back
// the option panel that was open before the editor (the browser when that was the Program panel).
// Showing the Program panel opens this document; showing any other panel from it returns to the
// 3D view first.
#include <optional>
#include <string>

namespace vantor {

class DocTabs;
class SidePane;
class UI;

class ProgramDoc {
public:
  static constexpr const char* panelId = "program";

  // side is the window's left pane; the document's own pane is added to tabs as "program".
  ProgramDoc(UI& ui, SidePane& side, DocTabs& tabs);

  SidePane* pane() const { return pane_; }

private:
  void enter();
  void leave();
  void shown(const std::optional<std::string>& id);

  UI& ui_;
  SidePane& side_;
  DocTabs& tabs_;
  SidePane* pane_;
  std::optional<std::string> before_;  // the left side's panel when the editor was entered
  std::optional<std::string> sidePanel_;  // the panel the left side shows (or last showed)
  bool inShow_ = false;                // inside the registry's show, which draws the panel itself
};

}  // namespace vantor
