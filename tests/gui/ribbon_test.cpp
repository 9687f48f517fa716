// The ribbon in the real window with the station, operator and import parts of the studio: the tab
// row and the groups as a user sees them, the tabs that work only in a station, the enable rule and
// its reasons in the tooltips, the toggling panel buttons, the collision switches, the number
// dialog, and program export and import.
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "engine/render/render.h"  // before Qt's GL headers: it brings libepoxy's

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/core/queue_executor.h"
#include "engine/core/recording_file_offer.h"
#include "engine/core/scripted_file_pick.h"
#include "engine/motion/ui/operator_ui.h"
#include "engine/render/camera.h"
#include "engine/render/input.h"
#include "engine/robot/structure_edit.h"
#include "engine/robot/ui/import_ui.h"
#include "engine/robot/ui/picked_reader.h"
#include "engine/shell/dialogs_relay.h"
#include "engine/shell/doc_tabs.h"
#include "engine/shell/rail.h"
#include "engine/shell/modal.h"
#include "engine/shell/popup_menu.h"
#include "engine/shell/ribbon.h"
#include "engine/shell/ribbon_studio.h"
#include "engine/shell/ribbon_tab_row.h"
#include "engine/shell/shell.h"
#include "engine/shell/side_pane.h"
#include "engine/shell/snap_menus.h"
#include "engine/shell/theme.h"
#include "engine/shell/view_menu.h"
#include "engine/shell/view_overlay.h"
#include "engine/shell/view_widget.h"
#include "engine/station/ui/start_page.h"
#include "engine/station/ui/station_ui.h"
#include "host/command_table.h"
#include "host/host_runner.h"
#include "host/station_commands.h"
#include "host/window_commands.h"
#include "tests/gui/gui_suite.h"

namespace vantor::gui {

namespace {

struct RibbonStudio {
  // with3d: the window holds the 3D view (where this machine can draw it).
  explicit RibbonStudio(const std::filesystem::path& stations, const std::string& rbTab = {}, bool with3d = false)
      : shell(e, host, state, relay, with3d) {
    addStationCommands(table, StationsSetup::at(stations));
    addWindowCommands(table, state);
    e.stations.host = &host;
    if (!rbTab.empty()) e.store.set("rbTab", rbTab);
    studio = std::make_unique<Studio>(e, shell, stationUi, operatorUi, importUi);
    shell.ui.init(shell.window.sidePane(), shell.window.rail());
    shell.window.bootScreen()->hide();
    shell.window.resize(1440, 900);
    shell.window.show();
    if (!QTest::qWaitForWindowExposed(&shell.window)) qWarning("the studio window was not exposed");
  }

  bool until(const std::function<bool()>& done, int ms = 30000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
      if (t.elapsed() > ms) return false;
      executor.drain();
      QCoreApplication::processEvents();
      QTest::qWait(2);
    }
    return true;
  }
  // A new station, with the first built-in robot or without any.
  bool newStation(bool withRobot) {
    bool made = false;
    std::optional<CatalogEntry> robot;
    if (withRobot) robot = e.station.catalog().front();
    e.station.newStation("Cell", robot, [&](auto) { made = true; });
    return until([&] { return made && (!withRobot || e.ctl.rb); });
  }
  // The ribbon's button with that label on the shown tab, or null.
  QToolButton* button(const QString& label) {
    QCoreApplication::processEvents();
    for (QToolButton* b : shell.window.ribbon()->content()->findChildren<QToolButton*>("ribbonButton"))
      if (b->property("label").toString() == label) return b;
    return nullptr;
  }
  QStringList groups() {
    QCoreApplication::processEvents();
    QStringList out;
    for (QWidget* g : shell.window.ribbon()->content()->findChildren<QWidget*>("ribbonGroup"))
      out << g->property("label").toString();
    return out;
  }
  void pressTab(const char* id) {
    QTest::mouseClick(shell.window.tabRow()->tabButton(id), Qt::LeftButton);
    QCoreApplication::processEvents();
  }
  QString lastToast() const { return e.toast.items().empty() ? QString() : QString::fromStdString(e.toast.items().back().text); }

  QueueExecutor executor;
  CommandTable table;
  WindowState state;
  HostRunner host{table, executor};
  DialogsRelay relay;
  RecordingFileOffer offers;
  Engine e{EngineSeams{nullptr, &relay, &executor, &offers}};
  Shell shell;
  ImportUi importUi{e, shell, host, pickedFileReader(table)};
  OperatorUi operatorUi{e, shell};
  StationUi stationUi{e, shell};
  std::unique_ptr<Studio> studio;
};

}  // namespace

class RibbonTest : public QObject {
  Q_OBJECT

private Q_SLOTS:
  // The reasons follow the rules in their order; an item's own disabled() wins over the robot rule.
  void reasonsAndEnableRule() {
    struct Case {
      const char* label;
      bool free, robot, selected, recording;
      const char* reason;
    };
    const Case cases[] = {
        {"Play", false, false, false, false, NEEDS_ROBOT},
        {"Multi robot jog", false, true, false, false, "Needs two robots or more in the station."},
        {"Delete", true, false, false, false, "Select an object first: click it in the view or under Components."},
        {"Part", true, true, true, false, "Curves and fixtures are always fixed."},
        {"Obstacle", true, true, false, false, "Select a solid first: click it in the view or under Components."},
        {"Pause", false, true, false, false, "The program is not running."},
        {"Stop", false, true, false, false, "Nothing is running."},
        {"Quality", false, true, false, true, "Can\u2019t be changed while recording."},
        {"View all", true, true, false, false, "Not available right now."},
    };
    for (const Case& c : cases) {
      RibbonItem i;
      i.label = c.label;
      i.free = c.free;
      const RibbonState s{c.robot, c.selected, c.recording};
      QCOMPARE(QString::fromStdString(disabledReason(i, s)), QString::fromUtf8(c.reason));
    }
    RibbonItem own;
    own.label = "Extrude";
    own.reason = "Select a closed curve first.";
    own.disabled = [] { return false; };
    QVERIFY(!ribbonDisabled(own, RibbonState{}));
    QCOMPARE(QString::fromStdString(disabledReason(own, RibbonState{true})), QString("Select a closed curve first."));
    RibbonItem plain;
    QVERIFY(ribbonDisabled(plain, RibbonState{}));
    plain.free = true;
    QVERIFY(!ribbonDisabled(plain, RibbonState{}));
    QCOMPARE(QString::fromStdString(bigLabel("Robot library", true)), QString("Robot\nlibrary \u25BE"));
    QCOMPARE(QString::fromStdString(bigLabel("Solid", true)), QString("Solid\n\u25BE"));
  }

  // The tab row from the left, and each tab's groups as drawn in the window.
  void tabRowAndGroupsInTheWindow() {
    QTemporaryDir dir;
    RibbonStudio s(dir.filePath("stations").toStdString());
    QVERIFY(s.newStation(true));
    auto x = [&](const char* name) {
      for (QToolButton* b : s.shell.window.tabRow()->findChildren<QToolButton*>())
        if (b->objectName() == name || b->text() == name) return b->mapTo(&s.shell.window, QPoint()).x();
      return -1;
    };
    const QList<int> order{x("File"), x("Home"), x("Modeling"), x("Simulation"), x("Settings"), x("undoButton"), x("redoButton")};
    for (int i = 0; i < order.size(); ++i) QVERIFY2(order[i] >= 0, qPrintable(QString("item %1 missing").arg(i)));
    for (int i = 1; i < order.size(); ++i) QVERIFY(order[i - 1] < order[i]);
    for (const char* slot : {"quickBefore", "quickAfter", "windowButtons"}) {
      QWidget* w = s.shell.window.tabRow()->findChild<QWidget*>(slot);
      QVERIFY(w && qobject_cast<QHBoxLayout*>(w->layout()));
      QCOMPARE(w->layout()->contentsMargins(), QMargins());
    }

    const std::pair<const char*, QStringList> tabs[] = {
        {"home", {"Build station", "End effector", "Path programming", "Freehand", "Jog"}},
        {"modeling", {"Create", "Object", "Mechanism", "Frames", "Snap", "Measure"}},
        {"simulation", {"Simulation control", "Record", "Speed", "Collision", "Safety", "Monitor"}},
        {"settings", {"Cell", "Controller", "Robot", "Graphics"}},
    };
    for (const auto& [id, groups] : tabs) {
      s.pressTab(id);
      QCOMPARE(s.studio->tab, std::string(id));
      QCOMPARE(s.groups(), groups);
      QVERIFY(s.shell.window.tabRow()->tabButton(id)->isChecked());
    }
    QCOMPARE(s.e.store.get("rbTab")->get<std::string>(), std::string("settings"));
    QVERIFY(s.button("I/O signals") && s.button("I/O signals")->property("big").toBool());
    s.pressTab("simulation");
    QVERIFY(s.button("Signal analyzer"));  // the recorder's document is there, so is its button
  }

  // A picture of the window per tab in both themes: each shows its own ribbon, in its theme's colours,
  // and the pictures are written beside the test's scratch folder for the developer to look at.
  void aPicturePerTabInBothThemes() {
    QTemporaryDir dir;
    RibbonStudio s(dir.filePath("stations").toStdString());
    QVERIFY(s.newStation(true));
    const QString out = qEnvironmentVariable("VANTOR_RIBBON_SHOTS", dir.path());
    QDir().mkpath(out);
    std::map<std::string, QImage> bands;
    for (const char* theme : {"light", "dark"}) {
      applyStudioStyle(theme);
      for (const char* tab : {"home", "modeling", "simulation", "settings"}) {
        s.pressTab(tab);
        QCoreApplication::processEvents();
        const QImage shot = s.shell.window.grab().toImage();
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(QDir(out).filePath(QString("ribbon-%1-%2.png").arg(tab, theme))));
        Ribbon* ribbon = s.shell.window.ribbon();
        const QRect band(ribbon->mapTo(&s.shell.window, QPoint()), ribbon->size());
        const QImage b = shot.copy(band);
        // The band holds buttons and labels, not one flat colour.
        std::set<QRgb> colours;
        for (int y = 0; y < b.height(); y += 3)
          for (int x = 0; x < b.width(); x += 3) colours.insert(b.pixel(x, y));
        QVERIFY2(colours.size() > 8, qPrintable(QString("%1 %2 is flat").arg(tab, theme)));
        bands[std::string(theme) + tab] = b;
      }
      for (const char* tab : {"modeling", "simulation", "settings"}) QVERIFY(bands[std::string(theme) + tab] != bands[std::string(theme) + "home"]);
    }
    applyStudioStyle("light");
    for (const char* tab : {"home", "modeling", "simulation", "settings"})
      QVERIFY(bands[std::string("light") + tab] != bands[std::string("dark") + tab]);
  }

  // Without a station only File works; a tab pressed then changes nothing.
  void withoutAStationOnlyFileWorks() {
    QTemporaryDir dir;
    RibbonStudio s(dir.filePath("stations").toStdString());
    s.pressTab("simulation");
    QCOMPARE(s.studio->tab, std::string("home"));
    QVERIFY(!s.e.store.get("rbTab"));
    QVERIFY(!s.shell.window.tabRow()->tabButton("simulation")->isChecked());
    QTest::mouseClick(s.shell.window.tabRow()->fileButton(), Qt::LeftButton);
    QVERIFY(s.stationUi.startPage().isOpen());
    QVERIFY(s.shell.window.tabRow()->fileButton()->isChecked());
    QTest::mouseClick(s.shell.window.tabRow()->fileButton(), Qt::LeftButton);
    QVERIFY2(s.stationUi.startPage().isOpen(), "without a station the File page stays");

    QVERIFY(s.newStation(true));
    s.stationUi.startPage().showView("info");
    s.pressTab("modeling");
    QVERIFY(!s.stationUi.startPage().isOpen());
    QCOMPARE(s.studio->tab, std::string("modeling"));
  }

  void aStaleRememberedTabStartsOnHome() {
    QTemporaryDir dir;
    RibbonStudio stale(dir.filePath("stations").toStdString(), "video");
    QCOMPARE(stale.studio->tab, std::string("home"));
    QVERIFY2(stale.e.app.station, "the studio runs the engine in station mode");
    RibbonStudio kept(dir.filePath("stations2").toStdString(), "settings");
    QCOMPARE(kept.studio->tab, std::string("settings"));
  }

  // In a station without robots, what needs one is greyed with the reason in its tooltip, which shows
  // 450 ms after the pointer rests on the button; free commands stay usable.
  void robotCommandsAreDisabledWithTheReason() {
    QTemporaryDir dir;
    RibbonStudio s(dir.filePath("stations").toStdString());
    QVERIFY(s.newStation(false));
    s.pressTab("simulation");
    for (const char* label : {"Play", "Stop", "Step"}) {
      QToolButton* b = s.button(label);
      QVERIFY2(b && !b->isEnabled(), label);
      QVERIFY(b->property("tip").toString().contains(QString(NEEDS_ROBOT).toHtmlEscaped()));
    }
    QVERIFY(s.button("Self collision")->isEnabled());
    s.pressTab("home");
    QToolButton* tcp = s.button("Jog TCP");
    QVERIFY(tcp && !tcp->isEnabled());
    QVERIFY(tcp->property("tip").toString().contains(QString(NEEDS_ROBOT).toHtmlEscaped()));
    QVERIFY(s.button("Robot library")->isEnabled());

    QTest::mouseMove(tcp);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(tcp, &enter);
    Ribbon& r = *s.shell.window.ribbon();
    QTest::qWait(200);
    QVERIFY(!r.tip() || !r.tip()->isVisible());
    QVERIFY(s.until([&] { return r.tip() && r.tip()->isVisible(); }, 2000));
    QVERIFY(r.tip()->text().contains("Jog TCP"));
    QVERIFY(r.tip()->text().contains("Needs a robot in the station"));
    QTest::mouseClick(&s.shell.window, Qt::LeftButton, {}, QPoint(700, 500));
    QVERIFY(!r.tip()->isVisible());
  }

  // Joint jog opens the Jog panel in joint mode and closes it when pressed again; Linear jog switches
  // an open panel to cart mode. Safety zones toggles its panel too.
  void panelButtonsToggle() {
    QTemporaryDir dir;
    RibbonStudio s(dir.filePath("stations").toStdString());
    QVERIFY(s.newStation(true));
    s.button("Joint jog")->click();
    QVERIFY(s.studio->isOpen("jog"));
    QCOMPARE(s.operatorUi.jog.state.mode, std::string("joint"));
    QVERIFY(s.button("Joint jog")->isChecked());
    s.button("Joint jog")->click();
    QVERIFY(!s.studio->isOpen("jog"));
    s.button("Joint jog")->click();
    s.button("Linear jog")->click();
    QVERIFY(s.studio->isOpen("jog"));
    QCOMPARE(s.operatorUi.jog.state.mode, std::string("cart"));
    QVERIFY(s.button("Linear jog")->isChecked() && !s.button("Joint jog")->isChecked());

    s.pressTab("settings");
    s.button("Safety zones")->click();
    QVERIFY(s.studio->isOpen("safety"));
    QCOMPARE(s.shell.window.sidePane()->heading(), QString("Safety monitor"));
    s.button("Safety zones")->click();
    QVERIFY(!s.studio->isOpen("safety"));
  }

  // The studio hides the panel rail, so every panel the rail would offer opens from the ribbon, or
  // (the program) from its document tab.
  void everyRailPanelOpensWithoutTheRail() {
    QTemporaryDir dir;
    RibbonStudio s(dir.filePath("stations").toStdString());
    QVERIFY(s.newStation(true));
    QVERIFY(!s.shell.window.rail()->isVisibleTo(&s.shell.window));
    struct Way {
      const char* panel;
      const char* tab;  // null: the document tab
      const char* button;
    };
    const Way ways[] = {
        {"import", "home", "Import robot"}, {"jog", "home", "Joint jog"},       {"control", "settings", "Control"},
        {"io", "settings", "I/O signals"},  {"safety", "simulation", "Safety zones"}, {"wobjs", "settings", "Work objects"},
        {"cell", "home", "Tool and TCP"},   {"program", nullptr, "Program editor"},
    };
    std::set<std::string> covered;
    for (const Way& way : ways) {
      qInfo("%s", way.panel);
      covered.insert(way.panel);
      s.shell.ui.show(std::nullopt);
      if (way.tab) {
        s.pressTab(way.tab);
        QToolButton* b = s.button(way.button);
        QVERIFY(b && b->isEnabled());
        b->click();
      } else {
        QTest::mouseClick(s.shell.window.docTabs()->tabButton(way.panel), Qt::LeftButton);
      }
      QCoreApplication::processEvents();
      QCOMPARE(s.shell.ui.current.value_or(""), std::string(way.panel));
    }
    std::set<std::string> railed;
    for (const std::string& id : s.shell.ui.order)
      if (!s.shell.ui.panels.at(id).offRail) railed.insert(id);
    QCOMPARE(railed, covered);
  }

  // The monitor's four switches live in Simulation › Collision and show their state at once.
  void collisionSwitchesAreInTheRibbon() {
    QTemporaryDir dir;
    RibbonStudio s(dir.filePath("stations").toStdString());
    QVERIFY(s.newStation(true));
    s.pressTab("simulation");
    QVERIFY(!s.button("Torque limit")->isChecked());
    QVERIFY(s.button("Self collision")->isChecked());
    s.button("Torque limit")->click();
    QVERIFY(s.e.ctl.stopOnTorque);
    s.button("Self collision")->click();
    QVERIFY(!s.e.safety.selfCollision);
    QVERIFY(s.e.safety.sceneCollision && s.e.safety.speedCheck);
    QVERIFY(s.button("Torque limit")->isChecked() && !s.button("Self collision")->isChecked());
    QCOMPARE(s.button("Speed limits")->property("desc").toString(), QString("Stop when a joint goes faster than its velocity limit"));

    auto* slider = s.shell.window.ribbon()->content()->findChild<QSlider*>("override");
    QVERIFY(slider);
    slider->setValue(25);
    QCOMPARE(s.e.ctl.override, 0.25);
  }

  // A dropdown opens under its button and closes when the same button is pressed again; what a
  // menu entry does shows in the ribbon at once.
  void dropdownsToggleAndTheRibbonFollows() {
    QTemporaryDir dir;
    RibbonStudio s(dir.filePath("stations").toStdString());
    QVERIFY(s.newStation(true));
    s.pressTab("modeling");
    QToolButton* solid = s.button("Solid");
    solid->click();
    PopupMenu* menu = s.shell.menu.el();
    QVERIFY(menu && menu->isVisible());
    QVERIFY(menu->actionNamed("Cylinder") && menu->actionNamed("Curved fixture"));
    QVERIFY(menu->geometry().top() >= solid->mapTo(&s.shell.window, QPoint(0, solid->height())).y() - 1);
    s.button("Solid")->click();
    QVERIFY(!s.shell.menu.el());

    QVERIFY(!s.button("Delete")->isEnabled());
    s.button("Solid")->click();
    s.shell.menu.el()->actionNamed("Box")->trigger();
    QVERIFY(s.until([&] { return s.e.sceneObjs.sel && s.button("Delete") && s.button("Delete")->isEnabled(); }, 2000));
    QVERIFY(s.button("Part")->isChecked() && !s.button("Obstacle")->isChecked());
    s.button("Obstacle")->click();
    QVERIFY(s.e.sceneObjs.sel->fixed);
    QVERIFY(s.button("Obstacle")->isChecked());
    s.e.sceneObjs.select(nullptr);
    QVERIFY(s.until([&] { return !s.button("Delete")->isEnabled(); }, 2000));
    QVERIFY(s.button("Delete")->property("tip").toString().contains("Select an object first"));

    // A work object made at the world origin says so and opens the Work objects panel on it.
    s.pressTab("home");
    s.button("Work object")->click();
    QVERIFY(s.shell.menu.el());
    QVERIFY(s.shell.menu.el()->actionNamed("Create on the selected part")->isEnabled() == false);
    s.shell.menu.el()->actionNamed("Create work object")->trigger();
    QCOMPARE(s.e.frames.user.size(), std::size_t(1));
    QCOMPARE(s.lastToast(), QString::fromStdString(s.e.frames.user[0].name + " made at the world origin"));
    QVERIFY(s.studio->isOpen("wobjs"));
    QCOMPARE(s.operatorUi.wobjs.chosen, s.e.frames.user[0].name);
    QVERIFY(s.e.station.dirty);
    QVERIFY(!s.button("Multi robot jog")->isEnabled());
  }

  // The run buttons follow the program's state as it changes: Pause only while running, Play reading
  // Resume while paused, Stop while anything runs. A double-click on a tab folds the ribbon; a tab
  // pressed then unfolds it.
  void runButtonsFollowTheProgramAndTheRibbonFolds() {
    QTemporaryDir dir;
    RibbonStudio s(dir.filePath("stations").toStdString());
    QVERIFY(s.newStation(true));
    s.e.program.teach(*s.e.ctl.rb, "P1");
    s.e.program.text = "movej P1 speed=500 fine wobj=wobj0\n";
    s.pressTab("simulation");
    QVERIFY(!s.button("Pause")->isEnabled() && !s.button("Stop")->isEnabled());
    QVERIFY(s.button("Pause")->property("tip").toString().contains("The program is not running."));
    s.button("Play")->click();
    QVERIFY(s.e.exec.state == RunState::running);
    QVERIFY(s.button("Pause")->isEnabled() && s.button("Stop")->isEnabled());
    s.button("Pause")->click();
    QVERIFY(s.until([&] { return s.button("Resume") != nullptr; }, 2000));
    QVERIFY(!s.button("Pause")->isEnabled());
    s.e.exec.stopProg();
    QVERIFY(s.until([&] { return s.button("Play") && !s.button("Stop")->isEnabled(); }, 2000));

    Ribbon& r = *s.shell.window.ribbon();
    QTest::mouseDClick(s.shell.window.tabRow()->tabButton("simulation"), Qt::LeftButton);
    QVERIFY(r.minimised() && !r.isVisible());
    s.pressTab("home");
    QVERIFY(!r.minimised() && r.isVisible());
    QCOMPARE(s.studio->tab, std::string("home"));
  }

  // Multi robot jog needs a second robot and says what it switched; Teach target names the target
  // and the work object it went into.
  void multiRobotJogAndTeachTarget() {
    QTemporaryDir dir;
    RibbonStudio s(dir.filePath("stations").toStdString());
    QVERIFY(s.newStation(true));
    QVERIFY(!s.button("Multi robot jog")->isEnabled());
    bool added = false;
    s.e.station.addRobot(s.e.station.catalog().front(), [&](auto) { added = true; });
    QVERIFY(s.until([&] { return added && s.e.library.entries.size() == 2; }));
    QVERIFY(s.until([&] { return s.button("Multi robot jog") && s.button("Multi robot jog")->isEnabled(); }, 2000));
    s.button("Multi robot jog")->click();
    QVERIFY(s.e.fleet.multiJog);
    QCOMPARE(s.lastToast(), QString("Multi robot jog on: the other robots follow the jogged TCP"));
    QVERIFY(s.button("Multi robot jog")->isChecked());
    s.button("Multi robot jog")->click();
    QVERIFY(!s.e.fleet.multiJog);
    QCOMPARE(s.lastToast(), QString("Multi robot jog off"));

    const size_t before = s.e.program.targets.size();
    s.button("Target")->click();
    s.shell.menu.el()->actionNamed("Teach target")->trigger();
    QCOMPARE(s.e.program.targets.size(), before + 1);
    QCOMPARE(s.lastToast(), QString::fromStdString("Saved " + s.e.program.targets.back().name + " in wobj0"));
  }

  // A value outside the range is refused with the range and the dialog stays; Cancel answers nothing
  // and ends the preview.
  void numberDialogRefusesAndCancels() {
    QTemporaryDir dir;
    RibbonStudio s(dir.filePath("stations").toStdString());
    std::vector<std::optional<double>> answers, previews;
    s.studio->askNumber("Snap grid", "Grid step in mm", 10, 0.1, 10000,
                        [&](std::optional<double> v) { answers.push_back(v); },
                        [&](std::optional<double> v) { previews.push_back(v); });
    Modal& m = *s.shell.window.modal();
    QVERIFY(m.isOpen());
    auto* field = m.findChild<QLineEdit*>("numberField");
    QVERIFY(field && field->selectedText() == field->text());
    QTest::keyClicks(field, "0.05");
    QTest::mouseClick(m.button("OK"), Qt::LeftButton);
    QCOMPARE(s.lastToast(), QString("Type a number from 0.1 to 10000"));
    QVERIFY(m.isOpen());
    QVERIFY(answers.empty());
    QTest::mouseClick(m.button("Cancel"), Qt::LeftButton);
    QVERIFY(s.until([&] { return !answers.empty(); }, 2000));
    QVERIFY(!answers.front());
    QVERIFY(!previews.empty() && !previews.back());

    s.studio->askNumber("Snap grid", "Grid step in mm", 10, 0.1, 10000, [&](std::optional<double> v) { answers.push_back(v); });
    field = m.findChild<QLineEdit*>("numberField");
    QTest::keyClicks(field, "25");
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(s.until([&] { return answers.size() == 2; }, 2000));
    QCOMPARE(*answers.back(), 25.0);
  }

  // The export takes the entry's name with each run of non-word characters as one "_"; an import
  // that does not parse changes nothing; a text file replaces the text only.
  void programExportAndImport() {
    QTemporaryDir dir;
    RibbonStudio s(dir.filePath("stations").toStdString());
    QVERIFY(s.newStation(true));
    s.e.library.current()->name = "Cell 1 / left";
    s.e.program.teach(*s.e.ctl.rb, "P1");
    s.e.program.text = "movej P1 speed=500 fine wobj=wobj0\n";
    s.studio->saveProgram();
    QCOMPARE(s.offers.offered().size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(s.offers.offered().back().name), QString("Cell_1_left.program.json"));
    const auto saved = nlohmann::json::parse(s.offers.offered().back().data);
    QCOMPARE(saved["app"].get<std::string>(), std::string("Vantor"));
    QCOMPARE(saved["text"].get<std::string>(), std::string("movej P1 speed=500 fine wobj=wobj0\n"));
    QCOMPARE(saved["targets"].size(), std::size_t(1));
    QVERIFY(s.lastToast().startsWith("Saved "));

    auto& pick = dynamic_cast<ScriptedFilePick&>(s.e.filePick);
    const std::string broken = dir.filePath("broken.json").toStdString(), lines = dir.filePath("lines.mod").toStdString();
    std::ofstream(broken) << "{ not json";
    std::ofstream(lines) << "movel P1\n";
    pick.answer(broken);
    s.studio->openProgram();
    QVERIFY(s.lastToast().startsWith("Not a program file: "));
    QCOMPARE(s.e.program.text, std::string("movej P1 speed=500 fine wobj=wobj0\n"));

    s.e.exec.run();
    QVERIFY(s.e.exec.state == RunState::running);
    pick.answer(lines);
    s.studio->openProgram();
    QVERIFY2(s.e.exec.state == RunState::stopped, "the program stops before it is replaced");
    QCOMPARE(s.e.exec.line, -1);
    QCOMPARE(s.e.program.text, std::string("movel P1\n"));
    QCOMPARE(s.lastToast(), QString("Opened lines.mod"));
    QVERIFY(s.studio->isOpen("program"));
  }

  // Settings › Robot opens the Structure document; Edit link shows that link; Add child and the
  // delete button change the robot at once, the planning tip is refused, and View URDF shows the edit.
  void structureDocumentEditsTheRobot() {
    QTemporaryDir dir;
    RibbonStudio s(dir.filePath("stations").toStdString());
    QVERIFY(s.newStation(true));
    s.pressTab("settings");
    QTest::mouseClick(s.button("Structure"), Qt::LeftButton);
    QVERIFY(s.studio->isOpen("structure"));
    RobotInstance& rb = *s.e.ctl.rb;
    const std::string tip = rb.kin->group.tip;
    s.e.bus.emit(ev::editLink, tip);
    QCOMPARE(s.e.structure.cur(), tip);
    auto body = [&] { return s.shell.window.sidePane()->body(); };
    auto press = [&](const QString& text) {
      QCoreApplication::processEvents();
      for (QPushButton* b : body()->findChildren<QPushButton*>())
        if (b->text() == text || b->objectName() == text) {
          b->click();
          QCoreApplication::processEvents();
          return true;
        }
      return false;
    };
    const std::string child = tip + "_child1";
    QVERIFY(press("Add child"));
    QVERIFY(rb.model->links.contains(child));
    QCOMPARE(s.e.structure.cur(), child);
    QVERIFY(rb.visuals.count(child) && rb.spheres.count(child));
    QVERIFY(body()->findChild<QPushButton*>(QString::fromStdString("structRow:" + child)));

    QTest::mouseClick(s.button("View URDF"), Qt::LeftButton);
    auto* text = s.shell.window.modal()->findChild<QPlainTextEdit*>("urdfText");
    QVERIFY(text && text->toPlainText().contains(QString::fromStdString("<link name=\"" + child + "\">")));
    QTest::mouseClick(s.shell.window.modal()->button("Close"), Qt::LeftButton);

    QVERIFY(press("deleteLink"));
    QVERIFY(!rb.model->links.contains(child));
    QVERIFY(s.e.structure.cur().empty());
    QVERIFY(!s.e.structure.deleteLink(tip));
    QCOMPARE(s.lastToast(), QString("This link is the planning tip — change the tip first"));
  }

  // Robot settings: the same tab again goes back to the browser; a base below the tip moves the tip
  // into the new chain, and the chain's summary follows.
  void robotSettingsTabsAndTheChain() {
    QTemporaryDir dir;
    RibbonStudio s(dir.filePath("stations").toStdString());
    QVERIFY(s.newStation(true));
    RobotProps& props = s.operatorUi.robotProps;
    props.open("chain");
    QVERIFY(s.studio->isOpen("robotprops"));
    props.open("chain");
    QVERIFY(!s.studio->isOpen("robotprops"));
    props.goTo("chain");
    RobotInstance& rb = *s.e.ctl.rb;
    const std::string tip = rb.kin->group.tip;
    const Joint* below = nullptr;
    for (const auto& [name, j] : rb.model->joints)
      if (j.parent == tip) below = &j;
    QVERIFY2(below, "the built-in robot's tip carries its hand");
    const std::string base = below->child;
    props.setBase(base);
    QCOMPARE(rb.kin->group.base, base);
    QVERIFY(rb.kin->group.tip != tip);
    QCOMPARE(rb.kin->group.tip, structure::tipForBase(*rb.model, base, tip));
    QCoreApplication::processEvents();
    auto* summary = s.shell.window.sidePane()->body()->findChild<QLabel*>("propsSummary");
    QVERIFY(summary && summary->text().endsWith(QString::fromStdString(base + " → " + rb.kin->group.tip)));
  }

  // The grid menu's Custom… in the real number dialog: 0.05 mm is refused with the range and the
  // dialog stays; cancelled, the step is kept; a typed step is taken and turns the grid on.
  void snapGridCustomStep() {
    QTemporaryDir dir;
    RibbonStudio s(dir.filePath("stations").toStdString());
    Snap snap(s.e);
    auto custom = [&] {
      for (const MenuItem& m : snapGridMenu(s.e, snap))
        if (m.label == "Custom\u2026") m.run();
    };
    Modal& modal = *s.shell.window.modal();
    custom();
    QVERIFY(modal.isOpen());
    auto* field = modal.findChild<QLineEdit*>("numberField");
    QCOMPARE(field->text().toDouble(), 10.0);  // the current step, in mm
    QTest::keyClicks(field, "0.05");
    QTest::mouseClick(modal.button("OK"), Qt::LeftButton);
    QCOMPARE(s.lastToast(), QString("Type a number from 0.1 to 10000"));
    QVERIFY(modal.isOpen());
    QTest::mouseClick(modal.button("Cancel"), Qt::LeftButton);
    QVERIFY(s.until([&] { return !modal.isOpen(); }, 2000));
    QCOMPARE(snap.gridStep, 0.01);
    QVERIFY(!snap.grid);

    custom();
    // The cancelled dialog's field may not be gone yet: the new one is the last.
    field = modal.findChildren<QLineEdit*>("numberField").last();
    QTest::keyClicks(field, "2.5");
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(s.until([&] { return snap.grid; }, 2000));
    QCOMPARE(snap.gridStep, 0.0025);
    QCOMPARE(QString::fromStdString(snap.gridLabel()), QString("Snap grid: 2.5 mm"));
  }

  // A snap switched in the ribbon is ticked in the view menu at once, and the other way round; a
  // step chosen in the ribbon's grid menu shows in its label; Clear works once something is measured.
  void snapFlagsAreSharedByRibbonAndViewMenu() {
    QTemporaryDir dir;
    if (!ViewWidget::canDraw()) QSKIP("the studio's window holds the 3D view only where GL can draw it");
    RibbonStudio s(dir.filePath("stations").toStdString(), {}, true);
    QVERIFY(s.newStation(false));
    s.pressTab("modeling");
    ViewWidget* view = s.shell.window.view();
    QVERIFY(view);
    Snap& snap = view->input().snap;
    auto menuEdge = [&]() -> std::optional<MenuItem> {
      for (const MenuItem& m : viewMenuItems(s.e, *view, {}))
        if (m.label == "Snap")
          for (const MenuItem& i : m.sub)
            if (i.label == "Snap edge") return i;
      return std::nullopt;
    };
    QVERIFY(menuEdge() && !menuEdge()->check());
    s.button("Snap edge")->click();
    QVERIFY(snap.edge);
    QVERIFY(menuEdge()->check());
    QVERIFY(s.button("Snap edge")->isChecked());
    menuEdge()->run();
    QVERIFY(!snap.edge);
    QVERIFY(s.until([&] { return !s.button("Snap edge")->isChecked(); }, 2000));

    s.button("Snap grid: 10 mm")->click();
    QVERIFY(s.shell.menu.el());
    s.shell.menu.el()->actionNamed("25 mm")->trigger();
    QCOMPARE(snap.gridStep, 0.025);
    QVERIFY(snap.grid);
    QVERIFY(s.until([&] { return s.button("Snap grid: 25 mm") != nullptr; }, 2000));

    QVERIFY(!s.button("Clear")->isEnabled());
    s.button("Point to point")->click();
    QVERIFY(s.button("Point to point")->isChecked());
    Measure& m = view->input().measure;
    m.clickPoint(V3{0, 0, 0});
    m.clickPoint(V3{0, 0, 0.1});
    QCOMPARE(s.lastToast(), QString("Distance: 100.0 mm"));
    QVERIFY(s.until([&] { return s.button("Clear")->isEnabled(); }, 2000));
    s.button("Clear")->click();
    QVERIFY(m.results.empty() && m.mode.empty());
  }
};

static SuiteRegistration<RibbonTest> registration;

}  // namespace vantor::gui

#include "ribbon_test.moc"
