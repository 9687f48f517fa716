// The 3D view's right-click menu as records: the Settings submenu with every display flag under its
// menu name in the menu's order, the flags it switches, the Readouts panel and Reset to defaults,
// and no entry pointing at an editor the studio does not have.
#include <QTest>

#include "engine/app/engine.h"
#include "engine/render/display.h"
#include "engine/render/input.h"
#include "engine/scene/scene_objects.h"
#include "engine/shell/view_menu.h"
#include "engine/shell/view_widget.h"
#include "tests/gui/gui_suite.h"

namespace vantor::gui {

namespace {

// Searches one level only, so entries of a submenu are found by passing its sub list. The result
// points into items and is valid only as long as that vector lives unchanged. The first match
// wins, and a label that is not there gives nullptr.
const MenuItem* named(const std::vector<MenuItem>& items, const std::string& label) {
  for (const MenuItem& m : items)
    if (m.label == label) return &m;
  return nullptr;
}

QStringList labels(const std::vector<MenuItem>& items) {
  QStringList out;
  // A separator becomes a dash, so a comparison of the list also checks how the entries are
  // grouped.
  for (const MenuItem& m : items) out << (m.separator ? QString("—") : QString::fromStdString(m.label));
  return out;
}

}  // namespace

class ViewMenuTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void settingsOfferEveryDisplayFlagInOrder() {
    Engine e;
    ViewWidget view(e);
    bool readouts = false;
    // A local flag takes the place of the readouts panel. Both seams capture it by reference, so
    // running the menu entry changes it and the entry's check mark reads it back.
    view.input().seams.readoutsShown = [&readouts] { return readouts; };
    view.input().seams.toggleReadouts = [&readouts] { readouts = !readouts; };
    // Kept in one vector for the whole test, because the item pointers taken below all point into
    // it.
    const std::vector<MenuItem> menu = viewMenuItems(e, view, {});
    const MenuItem* settings = named(menu, "Settings");
    QVERIFY(settings);
    QCOMPARE(labels(settings->sub),
             QStringList({"Projection", "Quality", "—", "Show floor grid", "Show shadows", "Show world coordinates", "—",
                          "Show TCP frame", "Show base frame", "Show work objects", "Show program targets",
                          "Show program path", "Show frame labels", "Show all link frames", "Show joint axes", "—",
                          "Show centres of mass", "Show collision spheres", "Show safety zones", "Show TCP trace",
                          "Target size: Auto", "—", "Readouts panel", "Reset to defaults"}));

    const MenuItem* path = named(settings->sub, "Show program path");
    // The path starts switched off. check() is called again on this same record after run(), so it
    // has to read the display's current state and not a value kept from when the menu was built.
    QVERIFY(path->toggle() && !path->check());
    path->run();
    QVERIFY(view.display().show().path);
    QVERIFY(path->check());
    // The grid goes the other way: it starts switched on, so one run turns it off. Together with
    // the path this covers both directions of a flag.
    const MenuItem* grid = named(settings->sub, "Show floor grid");
    grid->run();
    QVERIFY(!view.display().show().grid);

    const MenuItem* panel = named(settings->sub, "Readouts panel");
    QCOMPARE(QString::fromStdString(panel->key), QString("I"));
    panel->run();
    QVERIFY(readouts && panel->check());

    const MenuItem* quality = named(settings->sub, "Quality");
    QCOMPARE(labels(quality->sub), QStringList({"Automatic", "High", "Fast"}));
    QVERIFY(named(quality->sub, "Automatic")->check());
    named(quality->sub, "Fast")->run();
    QCOMPARE(view.display().quality(), RenderQuality::fast);
    // The choice has to reach the engine's store as well as the view. The next check builds a
    // second Display on the same engine, which must start out as fast although nobody set it
    // there.
    QCOMPARE(e.store.get("quality"), std::optional<nlohmann::json>("fast"));
    QCOMPARE(Display(e, view.camera(), view.view()).quality(), RenderQuality::fast);

    // One reset has to undo what was changed above: quality goes from fast to automatic, the path
    // from on to off and the grid from off to on.
    named(settings->sub, "Reset to defaults")->run();
    QCOMPARE(view.display().quality(), RenderQuality::automatic);
    QVERIFY(!view.display().show().path);
    QVERIFY(view.display().show().grid);

    // The record still carries the label it was given when the menu was built, so it is found
    // under "Auto" throughout this test.
    const MenuItem* size = named(settings->sub, "Target size: Auto");
    const MenuItem* forty = named(size->sub, "40 mm");
    QVERIFY(forty);
    // A preview sets targetPreview and ends by clearing it. Only run() is expected to write the
    // lasting targetSize, so trying out a size commits nothing.
    forty->preview(true);
    QCOMPARE(view.display().targetPreview, std::optional<double>(40));
    forty->preview(false);
    QVERIFY(!view.display().targetPreview);
    forty->run();
    QCOMPARE(view.display().show().targetSize, 40.0);
    QVERIFY(named(size->sub, "Custom\u2026"));
  }

  void noEntryLeadsToAnEditorThatIsNotThere() {
    Engine e;
    ViewWidget view(e);
    AddOptions at;
    at.name = "crate";
    SceneObject& crate = e.sceneObjs.add("box", at);
    // A link is targeted by its name alone, with no object set, which gives a different menu from
    // the one for the crate below.
    MenuTarget onLink;
    onLink.link = "link_3";
    // Only the labels of the top level are looked at; submenus are not searched.
    for (const MenuItem& m : viewMenuItems(e, view, onLink)) QVERIFY(!QString::fromStdString(m.label).startsWith("Edit"));
    MenuTarget onObject;
    onObject.obj = &crate;
    const std::vector<MenuItem> menu = viewMenuItems(e, view, onObject);
    for (const MenuItem& m : menu) QVERIFY(!QString::fromStdString(m.label).startsWith("Edit"));
    // The object's own name is part of the label, so the name given in the add options decides
    // what is looked up here.
    const MenuItem* remove = named(menu, "Delete crate");
    QVERIFY(remove && remove->danger);
    // This takes the crate out of the engine's list, so neither the crate reference nor onObject
    // may be used after it.
    remove->run();
    QVERIFY(e.sceneObjs.list.empty());
  }
};

namespace {
const SuiteRegistration<ViewMenuTest> registration;
}

}  // namespace vantor::gui

#include "view_menu_test.moc"
