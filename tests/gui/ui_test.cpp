// The panel renderer: one redraw after a nested request, hints moved into tooltips, folds and focus
// kept across redraws, the line shown without a robot; and the studio booted under Xvfb.
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "engine/app/engine.h"
#include "engine/shell/field_edit.h"
#include "engine/shell/icon_set.h"
#include "engine/shell/rail.h"
#include "engine/shell/side_pane.h"
#include "engine/shell/ui.h"
#include "tests/gui/gui_suite.h"
#include "tests/gui/studio_process.h"

namespace vantor::gui {

namespace {

// The renderer with its pane and rail, without the rest of the window. Each test registers its
// panel first and then calls init(), which picks the panel to show from those registered. A
// panel's callback fills the Body it is given, and the tests read the outcome back from the
// widgets under pane.body().
struct Panels {
  Engine e;
  IconSet icons{IconSet::defaultDir()};
  UI ui{e, icons};
  SidePane pane;
  Rail rail{icons};
};

}  // namespace

class UiTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void redrawInsideARedrawRunsOnceMoreAfterwards() {
    Panels p;
    int renders = 0;
    p.ui.registerPanel({"jog", "Joint jog", "jog", "", {}, {}, [&](Body&) {
                          // Only the first render asks for more, or the panel would redraw without
                          // end.
                          if (++renders == 1) {
                            p.ui.renderPanel();
                            p.ui.renderPanel();
                          }
                        }, {}, {}, true});
    p.ui.init(&p.pane, &p.rail);  // shows "jog": not the remembered "robot", which is not registered
    QCOMPARE(renders, 0);
    p.ui.show("jog");
    // One render from show() and one for both nested requests together: 2, not 3.
    QCOMPARE(renders, 2);
    // A refresh that names a panel other than the one on screen draws nothing.
    p.ui.refreshPanel("other");
    QCOMPARE(renders, 2);
  }

  void hintsBecomeTooltipsAndFoldsStayOpen() {
    Panels p;
    p.ui.registerPanel({"robot", "Robot", "robot", "", {}, {}, [&](Body& b) {
                          // A hint goes to the control before it. The first one has none, and the
                          // last is marked to stay visible, so one list covers the three cases.
                          b.add(b.f.fold("tcp", "TCP", "x 0 · y 0", {
                              b.f.hint("Shown before any control."),
                              b.f.num(1, nullptr),
                              b.f.hint("What the number means."),
                              b.f.hint("Stays on screen.", true),
                          }));
                        }, {}, {}, true});
    p.ui.init(&p.pane, &p.rail);
    QCOMPARE(p.pane.heading(), QString("Robot"));
    auto* fold = p.pane.body()->findChild<Fold*>();
    QVERIFY(fold && !fold->isOpen());
    QCOMPARE(fold->header()->toolTip(), QString("x 0 · y 0"));  // the summary already was its tooltip
    auto* box = fold->findChild<NumBox*>();
    QCOMPARE(box->toolTip(), QString("What the number means."));
    // Carries out pending deleteLater() calls now. Labels already dropped would otherwise still be
    // found as children of the body.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList hints;
    for (QLabel* l : p.pane.body()->findChildren<QLabel*>())
      if (l->property("hint").toBool()) hints << l->text();
    QCOMPARE(hints, QStringList{"Stays on screen."});

    fold->setOpen(true, false);
    // A redraw builds the widgets anew, so the fold is looked up again below and the old pointer
    // is not used.
    p.ui.renderPanel();
    QVERIFY(p.pane.body()->findChild<Fold*>()->isOpen());  // remembered by id
  }

  void focusComesBackToTheSameFieldWithoutSelecting() {
    Panels p;
    // Two number boxes, so that focus wrongly restored to the first one would show.
    p.ui.registerPanel({"robot", "Robot", "robot", "", {}, {}, [&](Body& b) {
                          b.add(b.f.num(1, nullptr));
                          b.add(b.f.num(2, nullptr));
                        }, {}, {}, true});
    p.ui.init(&p.pane, &p.rail);
    p.pane.show();
    p.pane.activateWindow();
    // A widget reports keyboard focus only in the active window, so without this wait hasFocus()
    // could fail for a reason unrelated to the redraw.
    QVERIFY(QTest::qWaitForWindowActive(&p.pane));
    p.pane.body()->findChildren<NumBox*>()[1]->edit()->setFocus();
    p.ui.renderPanel();
    NumBox* again = p.pane.body()->findChildren<NumBox*>()[1];
    QVERIFY(again->edit()->hasFocus());
    // With the text selected, the next key typed would replace the whole number after a redraw.
    QVERIFY(again->edit()->selectedText().isEmpty());
  }

  void withoutARobotAPanelShowsOneLine() {
    Panels p;
    bool rendered = false;
    // The last argument is false here and true in the tests above: it decides whether the panel is
    // drawn when there is no robot.
    p.ui.registerPanel({"jog", "Joint jog", "jog", "", {}, {}, [&](Body&) { rendered = true; }, {}, {}, false});
    p.ui.init(&p.pane, &p.rail);
    p.ui.show("jog");
    QVERIFY(!rendered);
    QStringList texts;
    for (QLabel* l : p.pane.body()->findChildren<QLabel*>()) texts << l->text();
    // Comparing the full list shows that the line is the only label left in the body.
    QCOMPARE(texts, QStringList{noRobotLine});
  }

  void studioBootsUnderXvfb() {
#ifndef VANTOR_STUDIO_PATH
    QSKIP("the studio is not built");
#else
    const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
    if (xvfb.isEmpty()) VANTOR_QSKIP_ABSENT("xvfb-run is not installed");
    QTemporaryDir dir;
    const QString shot = dir.filePath("studio.png");
    QProcess studio;
    // After a timeout the state is still Running, so the test stops here before it reads an exit
    // code that does not exist yet.
    QCOMPARE(runStudio(studio, xvfb, {"--screenshot", shot, "--after", "500"}), QProcess::NotRunning);
    QCOMPARE(studio.exitCode(), 0);
    QImage image(shot);
    QCOMPARE(image.size(), QSize(1440, 900));
    // The tab row is a white strip (seen between its controls and the window buttons); the boot screen has gone, so the view below shows something other than its flat
    // background.
    QCOMPARE(image.pixelColor(1280, 10), QColor("#ffffff"));
    // The loops take 45 × 35 = 1575 samples; a flat background would give a single colour.
    QSet<QRgb> viewColours;
    for (int y = 100; y < 800; y += 20)
      for (int x = 300; x < 1200; x += 20) viewColours.insert(image.pixel(x, y));
    QVERIFY(viewColours.size() > 20);
#endif
  }
};

static SuiteRegistration<UiTest> registration;

}  // namespace vantor::gui

#include "ui_test.moc"
