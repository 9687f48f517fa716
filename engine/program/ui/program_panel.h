#pragma once
// The program panel: the Loop switch and the run controls, the editor with its status line, and the command pane that
// inserts ready-made lines after the remembered caret.
#include <optional>
#include <string>

#include <QLabel>
#include <QPointer>

#include "engine/core/bus.h"
#include "engine/core/file_pick.h"
#include "engine/program/ui/program_editor.h"
#include "engine/program/ui/program_editor_text.h"
#include "engine/shell/panel.h"


namespace vantor {

struct Engine;
class UI;

class ProgramPanel {
public:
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
  // error and changes nothing.
  void openFile();
  void open(const PickedFile& file);
  // Offers the program file of the active robot.
  void saveFile();
  ProgramEditor* editor() const { return editor_; }
  QLabel* status() const { return status_; }

private:
  void render(Body& b);
  void textChanged();
  void refreshMarks();
  QWidget* commandPane(const F& f);
  QWidget* targetPicker(const F& f);
  void showInserted(const Inserted& r);
  std::string chosenTarget() const;

  Engine& e_;
  UI& ui_;
  QPointer<ProgramEditor> editor_;
  QPointer<QLabel> status_;
  std::optional<std::size_t> caret_;
  ScopedSubscription targetsSub_, textSub_, stateSub_, lineSub_;
};

}  // namespace vantor
