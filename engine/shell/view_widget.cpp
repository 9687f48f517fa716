// libepoxy's GL header must come before any other GL header, Qt's included.
#include "engine/render/render.h"

#include "engine/shell/view_widget.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>

#include "engine/core/engine.h"
#include "engine/render/framing.h"

namespace vantor {

namespace {

constexpr double isoAz = -0.8, isoEl = 0.45;  // the "iso" preset angles

}  // namespace

ViewWidget::ViewWidget(Engine& e, QWidget* parent) : QOpenGLWidget(parent), e_(e) {
  camera_ = std::make_unique<Camera>(e_.clock);
  QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  format.setStencilBufferSize(8);
  format.setDepthBufferSize(24);
  format.setSamples(4);
  setFormat(format);
  connect(this, &QOpenGLWidget::frameSwapped, this, qOverload<>(&QWidget::update));
  e_.app.steps.draw = [this](double) {
    if (painting_) drawScene();
  };
}

ViewWidget::~ViewWidget() {
  e_.app.steps.draw = nullptr;
  makeCurrent();
  render_.reset();
  gl_.reset();
  doneCurrent();
}

bool ViewWidget::canDraw() {
  QOpenGLContext context;
  if (!context.create()) return false;
  QOffscreenSurface surface;
  surface.create();
  return context.makeCurrent(&surface);
}

void ViewWidget::initializeGL() {
  gl_ = std::make_unique<GlCore>([this](const std::string& line) { e_.console.write(LogLevel::error, line); });
  if (gl_->ready()) {
    render_ = std::make_unique<Render>(*gl_, *camera_);
    render_->pathPreview = [this] { return e_.exec.previewPath(); };
  } else
    gl_.reset();
}

void ViewWidget::resetView() {
  camera_->cancelAnimation();
  camera_->az = isoAz;
  camera_->el = isoEl;
  if (const RobotInstance* rb = e_.app.active()) frameSphere(*camera_, robotBounds(*rb, rb->fk()));
}

void ViewWidget::paintGL() {
  painting_ = true;
  e_.app.frame(e_.clock.nowMs());
  painting_ = false;
  ++frames_;
  Q_EMIT framed();
}

void ViewWidget::drawScene() {
  if (!render_) {
    const auto& bg = themeColors(e_.app.theme).background;
    glClearColor(bg[0], bg[1], bg[2], 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  render_->theme = e_.app.theme;
  const RobotInstance* active = e_.app.active();
  render_->draw({width(), height(), devicePixelRatioF()}, {active, false, {}}, &e_);
}

}  // namespace vantor
