/*
 * Connects one engine to its window through callbacks. The constructor builds the parts and
 * installs the callbacks, start shows the window, sets up what paces the frames and boots, and the
 * destructor detaches the shell again. The boot and view callbacks look their widget up when
 * called, so they do nothing when it is absent.
 */
#include "engine/shell/shell.h"

#include "engine/app/engine.h"
#include "engine/render/input.h"
#include "engine/shell/boot_screen.h"
#include "engine/shell/dialogs_relay.h"
#include "engine/shell/doc_tabs.h"
#include "engine/shell/drawer.h"
#include "engine/shell/layout.h"
#include "engine/shell/modal.h"
#include "engine/shell/offset_popup.h"
#include "engine/shell/rail.h"
#include "engine/shell/status_bar.h"
#include "engine/shell/toast_stack.h"
#include "engine/shell/view_bar.h"
#include "engine/shell/view_menu.h"
#include "engine/shell/view_widget.h"
#include "host/host_runner.h"
#include "host/window_commands.h"

namespace vantor {

Shell::Shell(Engine& e, HostRunner& host, WindowState& windowState, DialogsRelay& relay, bool with3d)
    : icons(IconSet::defaultDir()),
      window(e, icons, with3d),
      ui(e, icons),
      menu(&window, icons),
      programDoc(ui, *window.sidePane(), *window.docTabs()),
      e_(e),
      relay_(relay),
      with3d_(with3d) {
  relay_.setTarget(window.modal());
  window.mayClose = [&windowState, &host] {
    return closeRequest(windowState, [&host](const char* event) { host.send(event); });
  };
  // closeGuard is read each time the flow asks, so it can be set after construction; until then a
  // default CloseGuard stands in.
  installCloseFlow(*window.modal(), host, [this] { return closeGuard ? closeGuard() : CloseGuard{}; });
  installAppHooks();
  if (ViewWidget* v = window.view()) viewBar = new ViewBar(e_, v->gizmo(), v->view(), menu, icons, v);
}

// The engine and the relay are only referenced here, and the hooks capture this. They are cleared
// in the body, which runs before the members they use are destroyed.
Shell::~Shell() {
  relay_.setTarget(nullptr);
  e_.app.shell = {};
  e_.steps.panels = nullptr;
}

void Shell::installAppHooks() {
  AppShell& s = e_.app.shell;
  const bool with3d = with3d_;
  s.has3d = [with3d] { return with3d; };
  s.init = [this] { ui.init(window.sidePane(), window.rail()); };
  s.bootMessage = [this](const std::string& text) {
    if (BootScreen* b = window.bootScreen()) b->setMessage(QString::fromStdString(text));
  };
  s.bootProgress = [this](double percent) {
    if (BootScreen* b = window.bootScreen()) b->setProgress(percent);
  };
  s.bootDone = [this] {
    if (BootScreen* b = window.bootScreen()) b->finish();
  };
  s.resetView = [this] {
    if (ViewWidget* v = window.view()) v->resetView();
  };
  s.theme = [](const std::string& t) { applyStudioStyle(QString::fromStdString(t)); };
  s.showPanel = [this](const std::string& id) { ui.show(id); };
  s.showDoc = [this](const std::string& id) { window.docTabs()->showDoc(id); };
  e_.steps.panels = [this] { ui.tick(); };
  if (ViewWidget* v = window.view()) {
    // The items are built anew at each opening, for the target under the pointer. layout is tested
    // then too, since it is null until the layout is made. The target's position is in the view's
    // pixels and is mapped to the window's.
    v->input().seams.openMenu = [this, v](const MenuTarget& t) {
      std::vector<MenuItem> items = viewMenuItems(e_, *v, t);
      // The view toolbar can be hidden from its own menu; here it comes back.
      if (layout)
        items.push_back(MenuItem::toggled("View toolbar", [this] { return layout->on("vw", "toolbar"); },
                                          [this] { layout->flip("vw", "toolbar"); }));
      menu.openItems(items, v->mapTo(&window, QPoint(int(t.x), int(t.y))));
    };
    // Shows a picked point at once instead of at the status bar's next timer tick.
    v->input().seams.picked = [this] { window.statusBar()->refresh(); };
    v->input().seams.openOffset = [v](const std::string& handle, SceneObject* obj, double x, double y) {
      openOffsetPopup(*v, handle, obj, x, y);
    };
    // Key I and the view menu's "Readouts panel" open the drawer on its Readouts tab, or close it.
    v->input().seams.readoutsShown = [this] { return window.drawer()->isOpen() && window.drawer()->tab() == "readouts"; };
    // A drawer open on another tab counts as not shown, so the toggle moves it to Readouts and
    // closes it only from there.
    v->input().seams.toggleReadouts = [this, v] {
      if (v->input().seams.readoutsShown())
        window.drawer()->setOpen(false);
      else
        window.drawer()->showTab("readouts");
    };
  }
}

void Shell::start() {
  // Until the registry's init, which shows it when it has buttons and the ribbon does not stand in for it.
  window.rail()->hide();
  window.show();
  // With a view, its framed signal drives the toasts. Without one, the timer below has to run the
  // engine's frame as well, about 60 times a second at 16 ms.
  if (ViewWidget* v = window.view())
    QObject::connect(v, &ViewWidget::framed, &window, [this] { window.toasts()->sync(); });
  else {
    QObject::connect(&loopTimer_, &QTimer::timeout, &window, [this] {
      e_.app.frame(e_.clock.nowMs());
      window.toasts()->sync();
    });
    loopTimer_.start(16);
  }
  // Boot comes last, because it reports through the hooks and needs the window and the source of
  // frames in place.
  e_.app.boot();
}

}  // namespace vantor
