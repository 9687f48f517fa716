#pragma once
// The 3D view: a GL widget that runs one iteration of the engine's main loop per displayed frame
// (each swap asks for the next frame, so the loop is paced by the display) and draws the station
// with the renderer inside it. Without a renderer it clears to the theme's background.
#include <memory>

#include <QOpenGLWidget>

namespace vantor {

struct Engine;
class Camera;
class GlCore;
class Render;

class ViewWidget : public QOpenGLWidget {
  Q_OBJECT
public:
  explicit ViewWidget(Engine& e, QWidget* parent = nullptr);
  ~ViewWidget() override;

  // Whether this system can make a GL context at all (checked before the window shows).
  static bool canDraw();

  // The camera takes the "iso" angles aimed at the active robot.
  void resetView();
  Camera& camera() const { return *camera_; }
  int frames() const { return frames_; }

Q_SIGNALS:
  void framed();  // after each iteration of the loop

protected:
  void initializeGL() override;
  void paintGL() override;

private:
  void drawScene();

  Engine& e_;
  std::unique_ptr<Camera> camera_;
  std::unique_ptr<GlCore> gl_;
  std::unique_ptr<Render> render_;
  bool painting_ = false;
  int frames_ = 0;
};

}  // namespace vantor
