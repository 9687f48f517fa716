#pragma once
// The studio shell around one engine: the window, the panel registry, the menus, and the hooks
// through which the application object drives the boot screen, the view and the throttled
// refreshes. The host side (commands, the close guard) is given by the process.
#include <functional>
#include <memory>

#include <QTimer>

#include "engine/core/close_flow.h"
#include "engine/shell/context_menu.h"
#include "engine/shell/icon_set.h"
#include "engine/shell/main_window.h"
#include "engine/shell/program_doc.h"
#include "engine/shell/ui.h"

namespace vantor {

struct Engine;
class HostRunner;
struct WindowState;
class DialogsRelay;
class Layout;
class ViewBar;

class Shell {
public:
  // relay is the engine's Dialogs seam; the shell points it at its dialog.
  Shell(Engine& e, HostRunner& host, WindowState& window, DialogsRelay& relay, bool with3d);
  ~Shell();

  // The open station as the close flow sees it (the station module sets it).
  std::function<CloseGuard()> closeGuard;

  IconSet icons;
  MainWindow window;
  UI ui;
  ContextMenu menu;
  ProgramDoc programDoc;
  Layout* layout = nullptr;   // the window layout, once it is made (it sets itself here)
  ViewBar* viewBar = nullptr;  // in the 3D view, when there is one

  // Shows the window and boots the engine.
  void start();

private:
  void installAppHooks();

  Engine& e_;
  DialogsRelay& relay_;
  bool with3d_;
  // Without a GL view the loop is paced by a timer instead of the display.
  QTimer loopTimer_;
};

// The application's look: the style (with 220 ms submenu aim) and the theme's palette and style sheet.
void applyStudioStyle(const QString& theme);

}  // namespace vantor
