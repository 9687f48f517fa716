#pragma once
// The offset dialog of a gizmo handle clicked without dragging: one number per axis of the handle,
// applied as a step along (or about) the current axes. The engine side holds the fields and does
// the step; the shell shows them and calls apply on Enter.
#include <string>
#include <vector>

namespace vantor {

struct Engine;
struct SceneObject;
class Gizmo;

struct OffsetField {
  std::string axis;  // "X", "Y", "Z"
  int k = 0;         // index of that axis
  std::string unit;  // the length or angle unit
  std::string text = "0";
};

struct DialogPlace {
  double x = 0, y = 0;
};

class OffsetDialog {
public:
  OffsetDialog(Engine& e, Gizmo& gizmo) : e_(e), gizmo_(gizmo) {}

  bool shown = false;
  std::string handle;
  int objId = 0;  // 0: the TCP
  std::vector<OffsetField> fields;
  double x = 0, y = 0;  // the click

  // For the handle ("c": all three axes) on obj (null: the TCP), clicked at (x, y).
  void open(const std::string& handle, SceneObject* obj, double x, double y);
  // Empty or non-numeric fields count as 0; all zero does nothing. A move that the controller
  // refuses leaves the fields as typed; a step taken sets them back to 0. True when a step was taken.
  bool apply();
  void close();

  std::string title() const { return "Offset"; }
  std::string tooltip() const;
  // 14 px right of and below the click, kept inside a view of viewW x viewH (8 px margins, at
  // least 52 px from the top) for a dialog of w x h.
  DialogPlace place(double w, double h, double viewW, double viewH) const;

private:
  bool rotation() const { return handle.size() == 2 && handle[0] == 'r'; }
  SceneObject* object() const;

  Engine& e_;
  Gizmo& gizmo_;
};

}  // namespace vantor
