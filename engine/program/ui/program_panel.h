#pragma once
// The program panel, shown as the Program editor document: the Loop switch and the run controls, the editor with its status line, the paths of the program
// with their menus, and beside them the command pane that inserts ready-made lines after the remembered caret.
//
//   program_panel_paths.cpp  the paths pane and the target's menu
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QPoint>

#include <QLabel>
#include <QPointer>

#include "engine/core/bus.h"
#include "engine/core/file_pick.h"
#include "engine/program/ui/program_editor.h"
#include "engine/program/ui/program_editor_text.h"
#include "engine/program/ui/path_menu.h"
#include "engine/shell/panel.h"


namespace vantor {

struct Engine;
class Layout;
class UI;

// Which parts of the editor show and how large its text is; the window layout keeps them.
struct EditorLook {
  bool gutter = true, colors = true, cmds = true, status = true;
  std::string size = "md";  // "sm", "md" or "lg"
};

class ProgramPanel {
public:
  static constexpr int commandsWidth = 380;  // the command pane beside the editor, in px

  ProgramPanel(Engine& e, UI& ui);
  Panel record();

  // Inserts lines after the caret's line and puts the caret at their end.
  void insertLine(const std::string& lines);
  // What a click on a command of the reference inserts.
  void insertCommand(std::size_t index);
  // Teach move with the teach template, after the remembered caret.
  void teach();
  std::string target;  // the target for inserted moves; empty or no longer there: the last one
  // Asks for a program file and loads it; a file that cannot be read or is no program shows its
  // error and changes nothing. A file taken stops the program first, replaces the text (.txt,
  // .mod) or the whole program, says "Opened {file}" and shows this panel.
  void openFile();
  void open(const PickedFile& file);
  // Offers the program file of the active robot: "{name}.program.json" after its entry's name.
  void saveFile();
  // Shows the editor with the caret at the start of line ln, scrolled so that it is the third line shown.
  void showLine(int ln);
  // Opens a menu at a global position; the studio fills it (else a plain popup).
  std::function<void(const std::vector<MenuItem>& items, QPoint global)> openMenu;
  PathPanels panels;
  ProgramEditor* editor() const { return editor_; }
  QLabel* status() const { return status_; }
  QWidget* commands() const { return commands_; }

  // Read on every draw and after every change of it; unset, everything shows at the medium size.
  std::function<EditorLook()> look;
  // Takes the look from the window layout's program editor switches and follows their changes.
  void follow(Layout& layout);
  // Makes the drawn editor match the look (nothing is rebuilt, so typing goes on).
  void applyLook();

private:
  void render(Body& b);
  void textChanged();
  void refreshMarks();
  QWidget* commandPane(const F& f);
  QWidget* targetPicker(const F& f);
  // The paths of the program (main first), each with its menu, and the menu of them all.
  QWidget* pathsPane(const F& f);
  void popup(const std::vector<MenuItem>& items, QPoint global);
  void showInserted(const Inserted& r);
  std::string chosenTarget() const;

  Engine& e_;
  UI& ui_;
  QPointer<ProgramEditor> editor_;
  QPointer<QLabel> status_;
  QPointer<QWidget> commands_;
  std::optional<std::size_t> caret_;
  ScopedSubscription targetsSub_, textSub_, stateSub_, lineSub_;
};

}  // namespace vantor
