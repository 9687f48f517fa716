#include "engine/motion/ui/operator_ui.h"

#include "engine/app/engine.h"

#include "engine/motion/ui/drawer_tabs.h"
#include "engine/motion/ui/robot_controls.h"
#include "engine/program/ui/template_chips.h"
#include "engine/shell/drawer.h"
#include "engine/shell/shell.h"
#include "engine/shell/status_bar.h"
#include "engine/shell/top_bar.h"

namespace vantor {

OperatorUi::OperatorUi(Engine& e, Shell& shell)
    : jog(e, shell.ui),
      control(e, shell.ui),
      io(e, shell.ui),
      safety(e, shell.ui),
      wobjs(e, shell.ui),
      program(e, shell.ui),
      cell(e, shell.ui),
      controls(new RobotControls(e, shell.icons, shell.window.topBar()->controls(), &shell.window)),
      templateChips(new TemplateChips(e, shell.menu, shell.icons, [this] { program.teach(); })) {
  shell.window.statusBar()->addItem(templateChips);
  QObject::connect(shell.window.statusBar(), &StatusBar::refreshed, templateChips, &TemplateChips::refresh);
  shell.ui.registerPanel(jog.record());
  shell.ui.registerPanel(control.record());
  shell.ui.registerPanel(io.record());
  shell.ui.registerPanel(safety.record());
  shell.ui.registerPanel(wobjs.record());
  shell.ui.registerPanel(program.record());
  shell.ui.registerPanel(cell.record());
  addDrawerTabs(e, shell.ui, *shell.window.drawer());
  // A panel drawn before the robot was in shows the no-robot line: draw it again with the robot.
  std::function<void(RobotInstance&)> before = e.app.shell.attached;
  e.app.shell.attached = [before, &shell, this](RobotInstance& rb) {
    if (before) before(rb);
    jog.poseFields.clear();
    shell.ui.renderPanel();
  };
}

}  // namespace vantor
