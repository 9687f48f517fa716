#pragma once
// The Jog panel: manual jogging of the active robot, joint by joint or along the axes of a
// reference frame, held or by increments, and "Go to pose". It keeps pointers to the controls of
// its last render so that the tick writes numbers into them instead of rebuilding.
#include <string>
#include <vector>

#include <QPointer>

#include "engine/motion/controller.h"
#include "engine/shell/panel.h"

namespace vantor {

struct Engine;
class HoldButton;
class JointTrack;
class NumBox;
class Pad;
class UI;
class VecBox;

struct JogUI {
  std::string mode = "joint";  // "joint" or "cart"
  std::string inc = "cont";    // "cont" or an increment in display units
};

class JogPanel {
public:
  JogPanel(Engine& e, UI& ui);

  JogUI state;
  Panel record();

  // What a hold button's press does: a continuous jog (true when it runs) or one increment.
  bool press(const JogSpec& spec);
  // Enter in a joint's value field: a joint move to the typed value (display units) within limits.
  void typedJoint(int dof, double typed);
  // Enter in a Cartesian field: a linear move with coordinate axis (display units) changed.
  void typedAxis(int axis, double typed);
  // "MoveJ" / "MoveL" of "Go to pose" to the fields' pose (display units).
  bool goToPose(bool linear);
  // The frame "Go to pose" works in.
  std::string poseFrame() const;
  std::vector<double> poseFields;  // x y z r p y in display units

private:
  void render(Body& b);
  void renderJoint(const F& f, Pad& pad);
  void renderCart(const F& f, Pad& pad);
  QWidget* holdPair(const JogSpec& spec, const std::string& name);
  QWidget* goToPoseFold(const F& f);
  void fillPose();
  void tick();

  struct JointRow {
    int dof;
    QPointer<JointTrack> track;
    QPointer<NumBox> value;
  };
  Engine& e_;
  UI& ui_;
  std::vector<JointRow> rows_;
  std::vector<QPointer<NumBox>> axes_;
  std::vector<QPointer<HoldButton>> holds_;
};

}  // namespace vantor
