// Runs every registered test class in one QApplication (Qt Test's QTEST_MAIN runs only one class);
// VANTOR_GUI_SUITE=NAME runs only the classes whose name contains NAME.
#include <cstdlib>

#include <QApplication>
#include <QTest>

#include "engine/shell/shell.h"
#include "tests/gui/gui_suite.h"

namespace vantor::gui {

std::vector<SuiteFactory>& suites() {
  static std::vector<SuiteFactory> all;
  return all;
}

}  // namespace vantor::gui

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  vantor::applyStudioStyle("light");
  int failed = 0;
  const char* only = std::getenv("VANTOR_GUI_SUITE");
  for (const vantor::gui::SuiteFactory& make : vantor::gui::suites()) {
    std::unique_ptr<QObject> suite = make();
    if (only && *only && !QString(suite->metaObject()->className()).contains(only)) continue;
    failed += QTest::qExec(suite.get(), argc, argv);
  }
  return failed == 0 ? 0 : 1;
}
