/*
 * Plays a hover, an open or a held drag on the station tree by sending mouse events straight to
 * the rows widget. The rows that the action names are revealed first, then the view is synced, and
 * only then are row rectangles read. A failure comes back as a sentence for the script, success as
 * nullopt.
 */
#include "engine/shell/script_tree.h"

#include <set>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>

#include "engine/app/engine.h"
#include "engine/shell/screenshot_script.h"
#include "engine/station/ui/browser_view.h"

namespace vantor {

namespace {

// The event's own button is none for a move, which reports held buttons only through buttons; a
// press or double click names the left one.
void send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, mods);
  QApplication::sendEvent(w, &event);
}

}  // namespace

// The tab is switched before the row is looked up, so it stays switched even when the result is
// false.
bool revealTreeRow(Engine& e, const std::string& key) {
  static const std::set<std::string> pathKinds{"tool", "wobj", "tgt", "ins", "proc"};
  const bool paths = pathKinds.count(Browser::kindOf(key)) || key == "tools" || key == "wobjs" || key == "procs";
  e.browser.setTab(paths ? Browser::pathsTab : Browser::layoutTab);
  if (!e.browser.row(key)) return false;
  e.browser.revealKey(key);
  return true;
}

std::optional<std::string> runTreeAction(Engine& e, QWidget* window, const ScriptAction& a) {
  auto* view = window ? window->findChild<BrowserView*>() : nullptr;
  if (!view) return "the studio has no station tree";
  // Both rows are opened before any position is taken, because opening folders for the second can
  // shift the first.
  for (const std::string& key : {a.text, a.to})
    if (!key.empty() && !revealTreeRow(e, key)) return "the station tree has no row " + key;
  view->sync();
  BrowserRows* rows = view->rows();
  const QRect from = rows->rectOf(a.text);
  if (from.isNull()) return "the station tree shows no row " + a.text;
  // The row in sight, as the pointer would find it.
  if (auto* area = qobject_cast<QScrollArea*>(rows->parentWidget() ? rows->parentWidget()->parentWidget() : nullptr))
    area->ensureVisible(from.center().x(), from.center().y(), 0, BrowserRows::rowHeight);
  using K = ScriptAction::Kind;
  if (a.kind == K::hover) {
    send(rows, QEvent::MouseMove, from.center(), Qt::NoButton, Qt::NoModifier);
  } else if (a.kind == K::openRow) {
    send(rows, QEvent::MouseButtonDblClick, from.center(), Qt::LeftButton, Qt::NoModifier);
  } else {
    const QRect to = rows->rectOf(a.to);
    if (to.isNull()) return "the station tree shows no row " + a.to;
    const Qt::KeyboardModifiers mods = a.right ? Qt::ControlModifier : Qt::NoModifier;
    // No release follows the last move, so the drag stays held over the target row.
    send(rows, QEvent::MouseButtonPress, from.center(), Qt::LeftButton, Qt::NoModifier);
    send(rows, QEvent::MouseMove, from.center() + QPoint(0, 8), Qt::LeftButton, mods);
    send(rows, QEvent::MouseMove, to.center(), Qt::LeftButton, mods);
  }
  return std::nullopt;
}

}  // namespace vantor
