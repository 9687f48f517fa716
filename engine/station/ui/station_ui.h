#pragma once
// The studio's station commands: a Station button in the top bar with New, Open, Save (Ctrl+S),
// Save as, Export and Import, the window title with the dirty mark, the close guard's real station,
// and the view's part of the station document (display flags, camera, thumbnail).
#include <QObject>

namespace vantor {

struct Engine;
class Shell;

class StationUi : public QObject {
public:
  StationUi(Engine& e, Shell& shell);
  ~StationUi() override;

  // The commands, for the menu, the keys and the screenshot script. Save and Save as take the
  // session as a new station when none is open yet.
  void newStation();
  void open();
  void save();
  void saveAs();

private:
  void installViewSeams();

  Engine& e_;
  Shell& shell_;
};

}  // namespace vantor
