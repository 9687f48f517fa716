#pragma once
// The operator panels on an engine with the built-in MX58 as the active robot, the side pane and
// rail shown in a window, and a frame loop.
#include <memory>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "engine/app/engine.h"
#include "engine/core/queue_executor.h"
#include "engine/motion/ui/control_panel.h"
#include "engine/motion/ui/io_panel.h"
#include "engine/motion/ui/jog_panel.h"
#include "engine/robot/builtin.h"
#include "engine/robot/robot_load.h"
#include "engine/shell/icon_set.h"
#include "engine/shell/rail.h"
#include "engine/shell/side_pane.h"
#include "engine/shell/ui.h"

namespace vantor::gui {

inline std::unique_ptr<RobotInstance> mx58() {
  QueueExecutor executor;
  RobotLoader loader(executor);
  std::unique_ptr<RobotInstance> out;
  loader.buildBuiltin(*BUILTIN().byId("mx58_2"), nullptr, [&](std::unique_ptr<RobotInstance> r) { out = std::move(r); });
  if (!executor.runUntil([&] { return out != nullptr; })) qFatal("the MX58 was not built");
  return out;
}

struct OperatorFixture {
  Engine e;
  IconSet icons{IconSet::defaultDir()};
  UI ui{e, icons};
  QWidget window;
  SidePane* pane = new SidePane(&window);
  Rail* rail = new Rail(icons, &window);
  JogPanel jog{e, ui};
  ControlPanel control{e, ui};
  IoPanel io{e, ui};

  OperatorFixture() {
    e.app.addRobot(mx58(), true);
    ui.registerPanel(jog.record());
    ui.registerPanel(control.record());
    ui.registerPanel(io.record());
    auto* column = new QVBoxLayout(&window);
    column->addWidget(rail);
    column->addWidget(pane, 1);
    window.resize(380, 900);
    ui.init(pane, rail);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) qWarning("the panel window was not exposed");
  }

  // Runs the controller's frames for the given simulated time.
  void run(double seconds, double dt = 0.01) {
    for (double t = 0; t < seconds; t += dt) e.ctl.update(dt);
  }

  // Runs frames until the running motion has finished (at most a minute of simulated time).
  void settle(double dt = 0.01) {
    for (int i = 0; i < 6000 && e.ctl.motion; ++i) e.ctl.update(dt);
  }

  template <class W>
  W* find(const char* name) const {
    return pane->findChild<W*>(name);
  }
  // The shown button with that text.
  QPushButton* button(const QString& text) const {
    for (QPushButton* b : pane->findChildren<QPushButton*>())
      if (b->text() == text && !b->isHidden()) return b;
    return nullptr;
  }
  // Whether a shown label reads text.
  bool shows(const QString& text) const {
    for (QLabel* l : pane->findChildren<QLabel*>())
      if (l->text() == text && !l->isHidden()) return true;
    return false;
  }
  // The combo box whose options include text.
  QComboBox* choice(const QString& text) const {
    for (QComboBox* c : pane->findChildren<QComboBox*>())
      if (c->findText(text) >= 0) return c;
    return nullptr;
  }
  // Chooses text in box as a user does.
  static void choose(QComboBox* box, const QString& text) {
    box->setCurrentIndex(box->findText(text));
    Q_EMIT box->activated(box->currentIndex());
  }
};

}  // namespace vantor::gui
