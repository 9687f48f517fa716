#pragma once
// The File page: a page over the whole studio below the top row, with the station commands and the
// pages New, Open (the stored stations with their pictures, search, duplicate, rename, export and
// delete), Info, Import, Export, Options and About. Its texts and rules come from
// start_page_model.h; the list operations from station_list.h.
#include <optional>
#include <string>
#include <vector>

#include <QWidget>
#include <nlohmann/json.hpp>

#include "engine/core/bus.h"

class QLineEdit;
class QVBoxLayout;
class QPushButton;

namespace vantor {

struct Engine;
class Shell;
class Updates;

class StartPage : public QWidget {
  Q_OBJECT
public:
  StartPage(Engine& e, Shell& shell);

  // Closes any open menu, shows the page on view (Info without an open station: Open) and reloads
  // the list.
  void showView(const std::string& view);
  void hidePage();
  bool isOpen() const { return isVisible(); }
  // Reloads the stored stations, then draws the page again.
  void refresh();
  void render();
  // The discard check, then the station is opened; the page hides once it is.
  void openStation(const nlohmann::json& meta);
  void createStation();

  // The page's state: the view, the selected station, the stored metas newest first, the search.
  std::string view = "recent";
  std::optional<std::string> sel;
  std::vector<nlohmann::json> list;
  std::string query;
  std::string newName;
  std::string newCat;  // the catalogue entry picked on New; "empty" for no robot
  bool listed = false;  // the list has been read at least once
  std::string busy;     // the busy line while a station opens or is made
  // The update window behind "Check for updates"; none: the browser preview, where the button is off.
  Updates* updates = nullptr;

  // The selected station's meta, or null when none is selected.
  const nlohmann::json* selected() const;
  void duplicateSelected();
  void renameSelected();
  void exportSelected();
  void deleteSelected();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void place();
  void buildSide();
  QWidget* recentPage();
  void fillRows();
  QWidget* newPage();
  QWidget* infoPage();
  QWidget* importPage();
  QWidget* exportPage();
  QWidget* optionsPage();
  QWidget* aboutPage();
  QPushButton* updatesButton(const std::string& objectName);
  // A command of the side column runs, then the list is read again while the page shows.
  void command(const std::function<void()>& run);

  Engine& e_;
  Shell& shell_;
  QWidget* side_ = nullptr;
  QVBoxLayout* content_ = nullptr;
  QWidget* page_ = nullptr;
  QVBoxLayout* rows_ = nullptr;
  std::vector<QPushButton*> rowButtons_;
  ScopedSubscription stationSeen_;
  std::string folder_;  // the stations folder, once the store has answered
};

}  // namespace vantor
