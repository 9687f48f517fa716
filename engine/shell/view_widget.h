#pragma once
// The 3D view: a GL widget that runs one iteration of the engine's main loop per displayed frame
// (each swap asks for the next frame, so the loop is paced by the display) and draws the station
// with the renderer inside it. Without a renderer it clears to the theme's background. Its pointer,
// wheel and key events go to the view's Input as plain records (a press on a triad button turns the
// view instead); the gizmo, then the overlay layer (labels, markers, the triad's buttons) are drawn
// over the frame.
//
// The surface has one sample a pixel: the renderer multisamples (high quality) or smooths (fast)
// the frame itself, so the quality can change while the studio runs.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QElapsedTimer>
#include <QImage>
#include <QOpenGLWidget>
#include <QPoint>
#include <QTimer>

#include "engine/core/mat4.h"

namespace vantor {

struct Engine;
class Camera;
class Display;
class GlCore;
class Render;
class Gizmo;
class GizmoDraw;
class View;
class ViewOverlay;
class Input;
class OffsetDialog;
class Recorder;

// A frame the view draws over the scene this frame, its arrows px pixels long.
struct ViewFrame {
  M4 M;
  double px = 30;
};

class ViewWidget : public QOpenGLWidget {
  Q_OBJECT
public:
  explicit ViewWidget(Engine& e, QWidget* parent = nullptr);
  ~ViewWidget() override;

  // Whether this system can make a GL context at all (checked before the window shows).
  static bool canDraw();

  // The camera takes the "iso" angles aimed at the active robot.
  void resetView();
  // Another station comes in: the trace, the ghost, link selection and hover, highlights, the
  // clicked point and the markers of the old one are dropped, and a gizmo drag on it ends.
  void forgetStation();
  Camera& camera() const { return *camera_; }
  Gizmo& gizmo() const { return *gizmo_; }
  View& view() const { return *view_; }
  Input& input() const { return *input_; }
  OffsetDialog& offsetDialog() const { return *offset_; }
  Display& display() const { return *display_; }
  ViewOverlay* overlay() const { return overlay_; }
  // Null until the GL context exists (and where none can be made).
  Render* renderer() const { return render_.get(); }
  // The video recorder the finished scene is read back for, when one is set.
  Recorder* recorder = nullptr;
  // The joints of the active robot to draw as a ghost this frame, if any; filled by the panel that previews them.
  std::function<std::optional<std::vector<double>>()> ghost;
  // Frames to draw this frame, if any; filled by the panels that preview frames (Create tool).
  std::function<std::vector<ViewFrame>()> previewFrames;
  // Whether the Structure document shows: only then is its selected link tinted.
  std::function<bool()> structureShown;
  int frames() const { return frames_; }
  // Milliseconds from the frame before the last one to the last one: the view's frame period.
  double frameMs() const { return frameMs_; }

  // The next frame that draws the scene to its end, read back right after it is drawn (never one
  // the loop's step failed in).
  void grabFinishedFrame(std::function<void(const QImage&)> done);
  // While a still is set, frames show it instead of running the loop: a grab of the whole window
  // then pictures that frame, not one drawn for the grab.
  void showStill(const QImage& still);
  void showLive();

Q_SIGNALS:
  void framed();  // after each iteration of the loop

protected:
  void initializeGL() override;
  void paintGL() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool event(QEvent* event) override;

private:
  void drawScene();
  void handFinishedFrame();
  // Reads the frame just drawn back for the recorder when one is due: a read-back and a hand-off.
  void recordFrame();

  Engine& e_;
  std::unique_ptr<Camera> camera_;
  std::unique_ptr<GlCore> gl_;
  std::unique_ptr<Render> render_;
  std::unique_ptr<Gizmo> gizmo_;
  std::unique_ptr<View> view_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<OffsetDialog> offset_;
  std::unique_ptr<Display> display_;
  ViewOverlay* overlay_;  // a child widget
  std::unique_ptr<GizmoDraw> gizmoDraw_;
  QPoint lastPointer_;  // for the drag readout card
  bool painting_ = false;
  int frames_ = 0;
  QElapsedTimer sinceFrame_;
  double frameMs_ = 0;
  std::function<void(const QImage&)> grabDone_;
  QImage still_;
  // While the view is hidden (another document is shown) the loop runs on without drawing.
  QTimer hiddenLoop_;
};

}  // namespace vantor
