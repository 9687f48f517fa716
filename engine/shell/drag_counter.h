#pragma once
// Whether files are being dragged over the window. Enter and leave events come from every area the
// pointer crosses, nested ones included, so they are counted rather than taken one by one.
namespace vantor {

class DragCounter {
public:
  void enter() { ++depth_; }
  void leave() {
    if (depth_ > 0) --depth_;
  }
  void dropped() { depth_ = 0; }
  bool dragging() const { return depth_ > 0; }
  // The hint shows while dragging, unless a modal dialog is open.
  bool hintShown(bool modalOpen) const { return dragging() && !modalOpen; }

private:
  int depth_ = 0;
};

inline constexpr const char* dropHintText = "Drop URDF / xacro and mesh files to import";

}  // namespace vantor
