#pragma once
// The 3D view's input objects on a fresh engine, without a window: a 600 x 600 view with its
// camera updated, the gizmo, the framing and the input handlers, and helpers to press, drag and
// release the pointer in view pixels.
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/scripted_dialogs.h"
#include "engine/render/camera.h"
#include "engine/render/gizmo.h"
#include "engine/render/input.h"
#include "engine/render/view.h"

namespace vantor::test {

inline PointerEvent pe(double x, double y, PointerButton b = PointerButton::left, bool shift = false) {
  PointerEvent ev;
  ev.x = x;
  ev.y = y;
  ev.button = b;
  ev.mods.shift = shift;
  return ev;
}

inline KeyEvent key(const char* k, bool ctrl = false) {
  KeyEvent ev;
  ev.key = k;
  ev.mods.ctrl = ctrl;
  return ev;
}

struct ViewRig {
  ScriptedDialogs dialogs;
  Engine e{EngineSeams{nullptr, &dialogs}};
  Camera cam{e.clock};
  Gizmo gizmo{e, cam};
  View view{e, cam};
  Input input{e, cam, gizmo, view};

  ViewRig() {
    e.clock.set(0);
    cam.width = cam.height = 600;
    cam.update(1);
  }

  // Camera at the given angles and distance about target, updated.
  void look(double az, double el, double radius, const V3& target) {
    cam.az = az;
    cam.el = el;
    cam.radius = radius;
    cam.target = target;
    cam.update(1);
  }

  // Press at a, the pointer through every point of path, release at its last point.
  void drag(const ScreenPoint& a, const std::vector<ScreenPoint>& path, PointerButton b = PointerButton::left) {
    input.press(pe(a.x, a.y, b));
    for (const ScreenPoint& p : path) {
      input.move(pe(p.x, p.y, b));
      cam.update(1);
    }
    const ScreenPoint& last = path.empty() ? a : path.back();
    input.release(pe(last.x, last.y, b));
  }
};

}  // namespace vantor::test
