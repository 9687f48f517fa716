// The boot screen's message shows whole the moment it is set, a long failure message too (wrapped
// onto lines of its own, never cut).
#include <QLabel>
#include <QTest>

#include "engine/shell/boot_screen.h"
#include "tests/gui/gui_suite.h"

namespace vantor::gui {

class BootScreenTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void theMessageShowsWhole() {
    QWidget window;
    window.resize(1440, 900);
    auto* boot = new BootScreen(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QLabel* message = nullptr;
    // The message label is recognised by its empty text, so this search must run before the first
    // setMessage; if several labels were empty, the last would be taken.
    for (QLabel* l : boot->findChildren<QLabel*>())
      if (l->text().isEmpty()) message = l;
    QVERIFY(message);
    // Both texts go to the same label, short one first, so the second pass also shows that the
    // label grows from its earlier size.
    for (const QString& text : {QString("Loading robot meshes\u2026"),
                                QString("Failed to load: the mesh meshes/mx58/base_link.dae could not be read because "
                                        "the file ends in the middle of its geometry, so the robot is not built")}) {
      boot->setMessage(text);
      // The width is fixed at messageWidth and 10000 leaves ample height, so the result is the
      // size the wrapped text needs. No events are processed after setMessage, so the label must
      // already have that size when the call returns.
      const QRect need = message->fontMetrics().boundingRect(QRect(0, 0, BootScreen::messageWidth, 10000),
                                                             Qt::TextWordWrap | Qt::AlignCenter, text);
      QVERIFY2(message->height() >= need.height() && message->width() >= need.width(),
               qPrintable(text + QString(": %1 × %2 for %3 × %4").arg(message->width()).arg(message->height())
                                     .arg(need.width()).arg(need.height())));
    }
  }
};

namespace {
const SuiteRegistration<BootScreenTest> registration;
}

}  // namespace vantor::gui

#include "boot_screen_test.moc"
