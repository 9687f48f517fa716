#pragma once
// The studio's station commands: the File page (its button is in the ribbon's tab row), New (Ctrl+N),
// Open (Ctrl+O), Save (Ctrl+S), Save as, Close, Info (the description), adding and removing a robot,
// setting home; the window title with the dirty mark, the close guard's real station, and the view's
// part of the station document (display flags, camera, thumbnail, letting go of an old station);
// the undo and redo arrows of the tab row (undo_ui.h).
#include <string>
#include <vector>

#include <QObject>


namespace vantor {

struct Engine;
class Shell;
class StartPage;
class UndoUi;

class StationUi : public QObject {
public:
  StationUi(Engine& e, Shell& shell);
  ~StationUi() override;

  // The File page: shown on Info over an open station, else on Open; pressed again while it shows
  // over an open station, it hides.
  void toggleFile();
  StartPage& startPage() const { return *startPage_; }

  // The commands, for the menu, the keys and the screenshot script. New and Open show their pages
  // of the File page. Save and Save as take the session as a new station when none is open yet.
  void newStation();
  void open();
  void save();
  void saveAs();
  void close();
  // The File page's Info, with the description.
  void editInfo();
  void addRobot(const std::string& catalogId);
  // Asks "Remove robot" first.
  void removeRobot(const std::string& key);
  void setHome();

private:
  void installViewSeams();

  Engine& e_;
  Shell& shell_;
  StartPage* startPage_;
  UndoUi* undoUi_;
};

}  // namespace vantor
