// The window layout's switches the status bar, the document tabs and the view bar follow: a saved
// file merged over the defaults switch by switch, bound widgets shown and hidden with them, and
// every change saved at once.
#include <fstream>

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "engine/app/engine.h"
#include "engine/shell/layout_switches.h"
#include "engine/shell/status_bar.h"
#include "tests/gui/gui_suite.h"
#include "tests/gui/operator_fixture.h"

namespace vantor::gui {

namespace {

std::filesystem::path writeLayout(const QTemporaryDir& dir, const std::string& text) {
  const std::filesystem::path file = dir.filePath("studio.layout.json").toStdString();
  std::ofstream(file) << text;
  return file;
}

}  // namespace

class LayoutSwitchesTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void savedSwitchesAreMergedOverTheDefaults() {
    QTemporaryDir dir;
    struct Case {
      const char* file;
      bool tpl, tcp;
    };
    const Case cases[] = {
        {R"({"sb": {"msg": true, "tcp": false}})", true, false},  // an older file without the template switch
        {R"({"sb": {"tpl": false}, "extra": {"x": true}})", false, true},
        {R"({"sb": "broken"})", true, true},
        {"not json at all", true, true},
    };
    for (const Case& c : cases) {
      const LayoutSwitches layout(writeLayout(dir, c.file));
      QVERIFY2(layout.on("sb", "tpl") == c.tpl, c.file);
      QVERIFY2(layout.on("sb", "tcp") == c.tcp, c.file);
      QVERIFY2(layout.on("docs", "program") && layout.on("vw", "toolbar") && !layout.on("vw", "folded"), c.file);
    }
    // A switch the defaults lack is kept and saved again with the next change.
    LayoutSwitches layout(writeLayout(dir, R"({"extra": {"x": true}})"));
    layout.set("vw", "folded", true);
    const LayoutSwitches again(dir.filePath("studio.layout.json").toStdString());
    QVERIFY(again.on("extra", "x"));
    QVERIFY(again.on("vw", "folded"));
  }

  void theStatusBarShowsTheTemplateUnlessItsSwitchIsOff() {
    QTemporaryDir dir;
    OperatorFixture p;
    StatusBar bar(p.e);
    auto* chips = new QLabel("MoveL");
    bar.setTemplate(chips);
    LayoutSwitches layout(writeLayout(dir, R"({"sb": {"msg": true, "pick": true, "tcp": true}})"));
    for (const char* key : StatusBar::ITEMS) layout.bind("sb", key, bar.statusItem(key));
    bar.show();
    bar.refresh();
    QVERIFY(chips->isVisible());
    QVERIFY(bar.axis(0)->isVisible());
    // A switch turned off hides its item, and the 200 ms refresh does not bring it back.
    layout.set("sb", "tcp", false);
    bar.refresh();
    QVERIFY(!bar.axis(0)->isVisible());
    QVERIFY(bar.robot()->isVisible());
    layout.set("sb", "tpl", false);
    QVERIFY(!chips->isVisible());
    QVERIFY(!bar.statusItem("nothing"));
  }
};

namespace {
const SuiteRegistration<LayoutSwitchesTest> registration;
}

}  // namespace vantor::gui

#include "layout_switches_test.moc"
