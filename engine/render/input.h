#pragma once
// Pointer, wheel and key handling of the 3D view: camera orbit, pan and zoom, selection clicks,
// gizmo drags and the view's keys. Events arrive as plain records in the view's own pixels, so the
// whole behaviour runs without a window; the shell forwards its widget's events here and provides
// the few things only it can show (the view menu, the offset dialog, the readouts tab).
#include <functional>
#include <optional>
#include <string>

#include "engine/render/camera.h"
#include "engine/scene/measure.h"
#include "engine/scene/snap.h"

namespace vantor {

struct Engine;
struct SceneObject;
class Gizmo;
class View;

enum class PointerButton { left, middle, right };

struct KeyMods {
  bool shift = false, ctrl = false, alt = false, meta = false;
};

struct PointerEvent {
  double x = 0, y = 0;
  PointerButton button = PointerButton::left;
  KeyMods mods;
  double timeMs = 0;
};

// deltaY in the units of one wheel notch = 100, positive away from the scene (zooming out).
struct WheelEvent {
  double x = 0, y = 0;
  double deltaY = 0;
};

// key: a letter or digit in lower case, or "Escape", "Delete", "Backspace", "Enter".
struct KeyEvent {
  std::string key;
  KeyMods mods;
};

// What was under the pointer of a right click, for the view menu.
struct MenuTarget {
  double x = 0, y = 0;
  SceneObject* obj = nullptr;
  std::string link;  // of the active robot
};

struct InputSeams {
  std::function<void(const MenuTarget&)> openMenu;
  // A click on a gizmo handle without dragging: the offset dialog for it at the pointer.
  std::function<void(const std::string& handle, SceneObject* obj, double x, double y)> openOffset;
  std::function<void()> toggleReadouts;
  std::function<bool()> readoutsShown;
  // After a click took or removed the clicked point (the status bar shows it at once).
  std::function<void()> picked;
};

class Input {
public:
  static constexpr double CLICK_PX = 3, HOVER_MS = 60, ORBIT_PER_PX = 0.008;

  Input(Engine& e, Camera& camera, Gizmo& gizmo, View& view);

  static constexpr double CLICKED_OFF_PX = 9;  // a click this near the clicked-point "+" removes it

  InputSeams seams;
  V3 pivot;
  bool pivotShown = false;  // the orbit pivot marker
  // The studio's clicked point: the last point a selection click took on the station's surfaces,
  // shown as a "+" in the view and in the status bar; none until then or once removed.
  std::optional<V3> clicked;
  // While points are picked (a work object, a measurement) or snapping is on: the point a click
  // would take, and what it snapped to.
  std::optional<V3> hoverPoint;
  std::string hoverKind;
  // The view's snapping and measuring: the ribbon, the view menu and the view bar share them.
  Snap snap;
  Measure measure;

  void press(const PointerEvent& ev);
  void move(const PointerEvent& ev);
  void release(const PointerEvent& ev);
  void doubleClick(const PointerEvent& ev);
  void wheel(const WheelEvent& ev);
  // A pointer move without a button, over the 3D surface itself: at most one hover test per 60 ms.
  void hover(double x, double y, double timeMs);
  // Handles a key of the view; true when it was consumed.
  bool key(const KeyEvent& ev);

  // The 3D point under a pixel: the active robot, a scene object or the floor, else the point at
  // the camera distance along the ray.
  V3 pointAt(double x, double y) const;
  void clearHover();
  // Removes the clicked point.
  void clearPick();
  // The point a click at (x, y) takes: snapped, else the surface.
  std::optional<SnapHit> pointUnder(double x, double y);
  // "crosshair" while points are picked, "pointer" over a gizmo handle, else empty.
  std::string cursor() const;
  bool pressed() const { return down_.has_value(); }
  // Whether the current press has gone beyond the click distance.
  bool moved() const { return moved_; }

private:
  struct Down {
    double x = 0, y = 0;
    PointerButton button = PointerButton::left;
    bool shift = false;
    bool gizmo = false;
    bool tcp = false;  // a gizmo drag of the TCP
    bool flipAz = false;
  };

  // Places the gizmo at the active robot's TCP; false when it is not shown.
  bool placeGizmo();
  void orbit(double dx, double dy, bool flipAz);
  void pan(double dx, double dy);
  void click(const PointerEvent& ev);
  // The clicked point's part of a selection click; robotT is how far along the ray a robot was hit.
  void takeClickedPoint(const PointerEvent& ev, std::optional<double> robotT, double objT);
  // A left click while a measure mode runs.
  void measureClick(const PointerEvent& ev);
  bool jogTcpClick(const PointerEvent& ev, const CameraRay& ray, double objT);
  void deleteSelection();

  Engine& e_;
  Camera& camera_;
  Gizmo& gizmo_;
  View& view_;
  std::optional<Down> down_;
  bool moved_ = false;
  double lastX_ = 0, lastY_ = 0;
  std::optional<double> lastHover_;
};

}  // namespace vantor
