#pragma once
// The studio shell around the engine: the ribbon's tab row and the four tabs of command groups,
// the File button, the option panel shown on the left (every ribbon button that opens a panel
// toggles it), the dropdowns and the number dialog the commands open, Multi robot jog, and program
// export and import. The ribbon is rebuilt from its records on every draw: on the events that
// change what it shows and right after each command.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>

class QLabel;
class QTimer;

#include "engine/core/bus.h"
#include "engine/shell/ribbon_item.h"

class QToolButton;

namespace vantor {

struct Engine;
class ImportUi;
class OperatorUi;
class Ribbon;
class RibbonTabRow;
class Shell;
class StationUi;
class ViewWidget;
class Recorder;

class Studio : public QObject {
public:
  Studio(Engine& e, Shell& shell, StationUi& station, OperatorUi& op, ImportUi& import);
  ~Studio() override;

  // The tab shown: "home", "modeling", "simulation" or "settings".
  std::string tab;

  void renderRibbon();
  // A tab button: works only while a station is open; hides the File page, selects the tab,
  // remembers it in rbTab and restores a minimised ribbon.
  void pressTab(const std::string& id);
  void toggleMinimised();

  void openPanel(const std::string& id);
  // Opens the panel, or closes it when it is open (the browser shows alone then).
  void panel(const std::string& id);
  bool isOpen(const std::string& id) const;
  // The bottom section on that tab; pressed again while open on it, it collapses.
  void drawer(const std::string& tab);
  // Shows the recording's plots; the drawer opens on them until there are document tabs to show them in.
  void signalAnalyzer();
  // The Jog panel in "joint" or "cart" mode; toggles like panel().
  void jog(const std::string& mode);
  // "tcp", "move" or "rotate": what the gizmo drags; the active mode again turns it off.
  void freehand(const std::string& m);
  // The typed number, or nothing when cancelled; live previews every valid value while typing and
  // gets nothing on cancel.
  void askNumber(const std::string& title, const std::string& label, double value, double min, double max,
                 std::function<void(std::optional<double>)> done,
                 std::function<void(std::optional<double>)> live = {});
  // Program export and import, as the Program panel does them.
  void saveProgram();
  void openProgram();
  void teachMove();
  void setMultiJog(bool on);

  RibbonState state() const;
  std::vector<RibbonTab> tabs();
  RibbonTab currentTab();
  Ribbon& ribbon() const { return *ribbon_; }
  RibbonTabRow& tabRow() const { return *row_; }

  // The dropdowns, as the ribbon opens them.
  std::vector<MenuItem> robotLibraryMenu();
  std::vector<MenuItem> robotHandMenu();
  std::vector<MenuItem> targetMenu();
  std::vector<MenuItem> pathMenu();
  std::vector<MenuItem> workObjectMenu();
  std::vector<MenuItem> frameMenu();
  std::vector<MenuItem> gizmoAxesMenu();
  std::vector<MenuItem> orientationMenu();
  std::vector<MenuItem> showMenu();
  std::vector<MenuItem> solidMenu();
  std::vector<MenuItem> curveMenu();

private:
  RibbonTab homeTab();
  RibbonTab modelingTab();
  RibbonTab simulationTab();
  RibbonTab settingsTab();
  RibbonGroup snapGroup();
  RibbonGroup measureGroup();
  // A ribbon button pressed: a dropdown opens under it (or closes when it is the one open), a
  // command runs and the ribbon is drawn again.
  void pressed(const RibbonItem& item, QToolButton* button);
  QWidget* speedField();
  ViewWidget* view() const;
  // A display flag of the view as a check/run pair; turning the trace off clears it.
  RibbonItem showFlag(const std::string& key, const std::string& label, const std::string& title);
  // A work object made by one of the menu's ways: the Work objects panel opens on it.
  void made(const std::string& name);

  // The Record group: the button, with-program, quality, frame rate and the hide options.
  RibbonGroup recordGroup();
  void startRecorder();
  // Every 250 ms while recording: the status text, the delayed stop, the button's time each second.
  void recordTick();

  Engine& e_;
  Shell& shell_;
  StationUi& station_;
  OperatorUi& op_;
  ImportUi& import_;
  RibbonTabRow* row_;
  Ribbon* ribbon_;
  std::string menuOpenFor_;  // the label of the dropdown open now
  std::vector<ScopedSubscription> subs_;
  std::unique_ptr<Recorder> recorder_;
  QLabel* recStatus_ = nullptr;
  QTimer* recTimer_ = nullptr;
  int recTicks_ = 0;
};

}  // namespace vantor
