#pragma once
// The studio's station commands: a Station button in the top bar with New, Open, Save (Ctrl+S),
// Save as, Close, Info (the description), the robot library, removing a robot, setting home, Export
// and Import; the window title with the dirty mark, the close guard's real station, and the view's
// part of the station document (display flags, camera, thumbnail, letting go of an old station).
#include <string>
#include <vector>

#include <QObject>


namespace vantor {

struct Engine;
struct MenuItem;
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
  void close();
  // Asks for the description and stores it ("Description saved").
  void editInfo();
  void addRobot(const std::string& catalogId);
  // Asks "Remove robot" first.
  void removeRobot(const std::string& key);
  void setHome();

private:
  void installViewSeams();
  // The Station menu as it is now: built afresh each time it opens.
  std::vector<MenuItem> menuItems();

  Engine& e_;
  Shell& shell_;
};

}  // namespace vantor
