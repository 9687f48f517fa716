/*
 * Builds the operator's panels and joins them to the engine and the shell through callbacks. The
 * constructor does all the work: it registers each panel's record, then fills the hooks through
 * which menus, the browser tree, the 3D view and robot changes reach the panels. Most hooks
 * capture this object or the shell by reference, so both must live as long as the hooks can be
 * called. Some hooks are copied from others set earlier, which makes the order of the assignments
 * matter.
 */
#include "engine/motion/ui/operator_ui.h"

#include "engine/app/engine.h"
#include "engine/motion/ui/drawer_tabs.h"
#include "engine/motion/ui/plots_tab.h"
#include "engine/motion/ui/robot_controls.h"
#include "engine/motion/ui/tree_open.h"
#include "engine/program/ui/path_forms.h"
#include "engine/program/ui/template_chips.h"
#include "engine/shell/doc_tabs.h"
#include "engine/shell/drawer.h"
#include "engine/shell/main_window.h"
#include "engine/shell/shell.h"
#include "engine/shell/status_bar.h"
#include "engine/shell/ribbon_tab_row.h"
#include "engine/shell/view_widget.h"
#include "engine/shell/side_pane.h"
#include "engine/station/ui/browser_view.h"

namespace vantor {

// Members are built in the order the class declares them, so program exists before templateChips
// receives the callback that calls program.teach().
OperatorUi::OperatorUi(Engine& e, Shell& shell)
    : jog(e, shell.ui),
      control(e, shell.ui),
      io(e, shell.ui),
      safety(e, shell.ui),
      wobjs(e, shell.ui),
      program(e, shell.ui),
      cell(e, shell.ui),
      createTool(e, shell.ui),
      configs(e, shell.ui),
      autoPath(e, shell.ui),
      align(e, shell.ui),
      structure(e, shell.ui),
      robotProps(e, shell.ui),
      controls(new RobotControls(e, shell.icons, shell.window.tabRow()->controls(), &shell.window)),
      templateChips(new TemplateChips(e, shell.menu, shell.icons, [this] { program.teach(); })) {
  shell.window.statusBar()->setTemplate(templateChips);
  QObject::connect(shell.window.statusBar(), &StatusBar::refreshed, templateChips, &TemplateChips::refresh);
  // A record can hold callbacks into its panel, as SafetyView::record does, so the panels must not
  // be destroyed while the UI still uses the records.
  shell.ui.registerPanel(jog.record());
  shell.ui.registerPanel(control.record());
  shell.ui.registerPanel(io.record());
  shell.ui.registerPanel(safety.record());
  shell.ui.registerPanel(wobjs.record());
  shell.ui.registerPanel(program.record());
  shell.ui.registerPanel(cell.record());
  shell.ui.registerPanel(createTool.record());
  shell.ui.registerPanel(configs.record());
  shell.ui.registerPanel(autoPath.record());
  shell.ui.registerPanel(align.record());
  shell.ui.registerPanel(structure.record());
  shell.ui.registerPanel(robotProps.record());
  // Without document tabs the Structure document opens in the side pane, beside the live view.
  e.structure.open = [&shell] { shell.ui.show("structure"); };
  // Redraws only when Structure is the current panel; otherwise a structure change would rebuild
  // whichever other panel is open.
  e.structure.refresh = [&shell] {
    if (shell.ui.current == "structure") shell.ui.renderPanel();
  };
  program.panels = {[&shell] { shell.ui.show("autopath"); }, [this](const std::string& t) { align.openFor(t); }};
  // Callers give a global screen position, while the shell's menu is opened at a position within
  // the window.
  program.openMenu = [&shell](const std::vector<MenuItem>& items, QPoint global) {
    shell.menu.openItems(items, shell.window.mapFromGlobal(global));
  };
  // This copies the function, so it has to follow the assignment above; earlier it would copy an
  // empty one. The browser's popup below depends on the same order.
  cell.openMenu = program.openMenu;
  e.app.shell.createTool = [this](const std::vector<int>& parts) { createTool.open(parts); };
  e.pathTools.openForm = [&e, &shell](const std::string& kind, const std::string& name) {
    openPathForm(e, *shell.window.modal(), shell.ui.f, kind, name);
  };
  e.browser.openView = [this, &shell](const std::string& view, const std::string& arg) {
    if (view == "align") {
      // An argument of "target:P1" opens the panel for "P1"; one without the prefix opens it with
      // an empty name.
      align.openFor(arg.rfind("target:", 0) == 0 ? arg.substr(7) : std::string());
      // The scope takes the whole argument, prefix included, unlike the name passed to openFor.
      if (!arg.empty()) align.scope = arg;
    } else if (view == "autopath") {
      shell.ui.show("autopath");
    } else if (view == "wobjs") {
      // Chosen before show, so that whatever show draws already has this selection.
      wobjs.chosen = arg;
      shell.ui.show("wobjs");
    } else if (view == "jog-joint" || view == "jog-linear") {
      jog.state.mode = view == "jog-joint" ? "joint" : "cart";
      shell.ui.show("jog");
    }
  };
  browser = new BrowserView(e, shell.icons);
  browser->rows()->popup = program.openMenu;
  e.browser.openRow = treeRowOpener(e, shell.ui, wobjs);
  shell.window.sidePane()->setTree(browser);
  // The view can be null, in which case the ghost and the frame preview are simply not hooked up.
  if (ViewWidget* view = shell.window.view()) {
    view->structureShown = [&shell] { return shell.ui.current == "structure"; };
    // The Configurations panel's ghost first; else the robot at the target hovered in the tree.
    view->ghost = [this, &e] {
      std::optional<std::vector<double>> q = configs.ghost();
      return q ? q : e.browser.hover.ghost();
    };
    view->previewFrames = [this] {
      std::vector<ViewFrame> out;
      // The mount frame smaller than the TCP's, so the two read apart where they meet.
      if (const std::optional<ToolFrames> f = createTool.frames()) out = {{f->mount, 22}, {f->tcp, 30}};
      return out;
    };
  }
  addDrawerTabs(e, shell.ui, *shell.window.drawer());
  addSignalsDoc(e, *shell.window.docTabs());
  // A panel drawn before the robot was in shows the no-robot line: draw it again with the robot.
  std::function<void(RobotInstance&)> before = e.app.shell.attached;
  // An attached handler set earlier is kept and runs first. renderPanel comes last, so the panel
  // is drawn after the old robot's configurations and the Jog panel's pose fields have been
  // dropped.
  e.app.shell.attached = [before, &e, &shell, this](RobotInstance& rb) {
    if (before) before(rb);
    // The open configurations belong to the robot that was active.
    e.configs.cur.reset();
    jog.poseFields.clear();
    shell.ui.renderPanel();
  };
}

}  // namespace vantor
