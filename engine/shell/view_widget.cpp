// libepoxy's GL header must come before any other GL header, Qt's included.
#include "engine/render/render.h"

#include "engine/shell/view_widget.h"

#include <utility>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QHelpEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include "engine/app/engine.h"
#include "engine/render/display.h"
#include "engine/render/framing.h"
#include "engine/render/gizmo.h"
#include "engine/render/gizmo_draw.h"
#include "engine/render/input.h"
#include "engine/render/measure_draw.h"
#include "engine/render/offset_dialog.h"
#include "engine/render/recorder.h"
#include "engine/render/overlay_layout.h"
#include "engine/render/view.h"
#include "engine/render/wobj3_preview.h"
#include "engine/shell/view_overlay.h"

namespace vantor {

namespace {

constexpr double isoAz = -0.8, isoEl = 0.45;  // the "iso" preset angles

PointerButton buttonOf(Qt::MouseButton b) {
  return b == Qt::RightButton ? PointerButton::right : b == Qt::MiddleButton ? PointerButton::middle : PointerButton::left;
}

KeyMods modsOf(Qt::KeyboardModifiers m) {
  KeyMods k;
  k.shift = m & Qt::ShiftModifier;
  k.ctrl = m & Qt::ControlModifier;
  k.alt = m & Qt::AltModifier;
  k.meta = m & Qt::MetaModifier;
  return k;
}

PointerEvent pointerOf(const QMouseEvent* ev, Qt::MouseButton button, double nowMs) {
  PointerEvent p;
  p.x = ev->position().x();
  p.y = ev->position().y();
  p.button = buttonOf(button);
  p.mods = modsOf(ev->modifiers());
  p.timeMs = nowMs;
  return p;
}

// The view's keys by the names Input knows; empty for any other key.
std::string keyName(const QKeyEvent* ev) {
  switch (ev->key()) {
    case Qt::Key_Escape: return "Escape";
    case Qt::Key_Delete: return "Delete";
    case Qt::Key_Backspace: return "Backspace";
    case Qt::Key_Return:
    case Qt::Key_Enter: return "Enter";
    default: break;
  }
  const QString t = ev->text().toLower();
  return t.size() == 1 && t[0].isLetterOrNumber() ? t.toStdString() : std::string();
}

// A marker of that kind at p, none without p.
std::optional<RenderMarker> marker(RenderMarker::Kind kind, const std::optional<V3>& p) {
  if (!p) return std::nullopt;
  return RenderMarker{kind, *p};
}

// A sensor box with something inside shows its edges as 4 mm bars in its colour.
void drawSensorEdges(Render& render, const Engine& e) {
  for (const auto& o : e.sceneObjs.list) {
    if (!o->sv || !o->sv->on) continue;
    const M4 M = o->mat();
    const Render::Colour c{float(o->color[0]), float(o->color[1]), float(o->color[2])};
    auto corner = [&](int i) {
      return M4::transformPoint(M, {(i & 1 ? 0.5 : -0.5) * o->size.x, (i & 2 ? 0.5 : -0.5) * o->size.y,
                                    (i & 4 ? 0.5 : -0.5) * o->size.z});
    };
    // The twelve edges join corners that differ in one bit.
    for (int i = 0; i < 8; ++i)
      for (int bit = 1; bit < 8; bit <<= 1)
        if (!(i & bit)) render.tube(corner(i), corner(i | bit), 0.002, c);
  }
}

// The triad button under a view position, from the last frame.
std::optional<size_t> triadButton(const Render* render, const QPointF& at) {
  if (!render) return std::nullopt;
  return triadButtonAt(render->triadButtons(), at.x(), at.y());
}

}  // namespace

ViewWidget::ViewWidget(Engine& e, QWidget* parent) : QOpenGLWidget(parent), e_(e) {
  camera_ = std::make_unique<Camera>(e_.clock);
  gizmo_ = std::make_unique<Gizmo>(e_, *camera_);
  view_ = std::make_unique<View>(e_, *camera_);
  input_ = std::make_unique<Input>(e_, *camera_, *gizmo_, *view_);
  offset_ = std::make_unique<OffsetDialog>(e_, *gizmo_);
  display_ = std::make_unique<Display>(e_, *camera_, *view_);
  display_->clearTrace = [this] {
    if (render_) render_->trace.clear();
  };
  display_->autoTargetMM = [this] { return render_ ? render_->autoTargetMM(e_.library.active()) : 20.0; };
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  overlay_ = new ViewOverlay(this);
  QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  format.setStencilBufferSize(8);
  format.setDepthBufferSize(24);
  format.setSamples(0);
  setFormat(format);
  // Every frame covers the whole surface itself, so Qt need not clear it first; and a frame that a
  // synchronous repaint interrupts (below) keeps what it has drawn.
  setUpdateBehavior(QOpenGLWidget::PartialUpdate);
  connect(this, &QOpenGLWidget::frameSwapped, this, qOverload<>(&QWidget::update));
  e_.steps.draw = [this](double) {
    if (painting_) drawScene();
  };
  connect(&hiddenLoop_, &QTimer::timeout, this, [this] {
    e_.app.frame(e_.clock.nowMs());
    Q_EMIT framed();
  });
}

ViewWidget::~ViewWidget() {
  e_.steps.draw = nullptr;
  makeCurrent();
  gizmoDraw_.reset();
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
    gizmoDraw_ = std::make_unique<GizmoDraw>(*gl_);
    render_->pathPreview = [this] { return e_.exec.previewPath(); };
    // The gizmo needs the scene's depth, which only the renderer's own buffer holds.
    render_->overScene = [this] {
      const RobotInstance* active = e_.library.active();
      gizmoDraw_->draw(*gizmo_, active ? active->tcp() : M4::identity());
    };
    render_->extra = [this, before = render_->extra] {
      if (before) before();
      drawWobj3Preview(*render_, e_.wobj3);
      drawSensorEdges(*render_, e_);
      drawMeasure(*render_, input_->measure);
      if (previewFrames)
        for (const ViewFrame& f : previewFrames()) render_->frame(f.M, render_->pxLen(M4::getTranslation(f.M), f.px));
    };
  } else
    gl_.reset();
}

void ViewWidget::resetView() {
  camera_->cancelAnimation();
  camera_->az = isoAz;
  camera_->el = isoEl;
  if (const RobotInstance* rb = e_.library.active()) frameSphere(*camera_, robotBounds(*rb, rb->fk()));
}

void ViewWidget::forgetStation() {
  if (gizmo_->dragging()) gizmo_->end();
  input_->clicked.reset();
  input_->clearHover();
  input_->measure.clear();
  if (render_) {
    Render& r = *render_;
    r.trace.clear();
    r.ghost.reset();
    r.selLink.clear();
    r.hoverLink.clear();
    r.selJoint.clear();
    r.hoverJoint.clear();
    r.hl = {};
    r.targetPreview.reset();
    r.snapMarker.reset();
    r.pivotMarker.reset();
    r.clickedMarker.reset();
  }
  update();
}

void ViewWidget::paintGL() {
  // A widget that repaints itself synchronously during the loop's panel ticks (a QProgressBar does)
  // makes Qt paint the whole window, this view included, from inside this frame: the frame in
  // progress stands, a second one inside it would run the loop twice and leave the first half done.
  if (painting_) return;
  if (!still_.isNull()) {
    QPainter painter(this);
    painter.drawImage(rect(), still_);
    return;
  }
  frameMs_ = sinceFrame_.isValid() ? sinceFrame_.nsecsElapsed() / 1e6 : 0;
  sinceFrame_.start();
  painting_ = true;
  e_.app.frame(e_.clock.nowMs());
  painting_ = false;
  ++frames_;
  Q_EMIT framed();
}

void ViewWidget::grabFinishedFrame(std::function<void(const QImage&)> done) {
  grabDone_ = std::move(done);
  update();
}

void ViewWidget::showStill(const QImage& still) { still_ = still; }

void ViewWidget::showLive() {
  still_ = QImage();
  update();
}

namespace {

// The measurements' labels: 10 px right of and 12 px above their points, none behind the eye.
std::vector<ViewOverlay::Reading> readings(const Measure& m, const Camera& camera) {
  std::vector<ViewOverlay::Reading> out;
  for (const MeasureResult& r : m.results) {
    const ScreenPoint s = camera.project(r.at);
    if (s.w <= 0) continue;
    out.push_back({r.text, r.second, s.x + 10, s.y - 12});
  }
  return out;
}

}  // namespace

void ViewWidget::drawScene() {
  if (!render_) {
    const auto& bg = themeColors(e_.app.theme).background;
    glClearColor(bg[0], bg[1], bg[2], 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    handFinishedFrame();
    return;
  }
  render_->theme = e_.app.theme;
  render_->show = display_->show();
  render_->quality = display_->quality();
  render_->targetPreview = display_->targetPreview;
  render_->pivotMarker = marker(RenderMarker::Kind::pivot, input_->pivotShown ? std::optional<V3>(input_->pivot) : std::nullopt);
  const std::string& snapped = input_->hoverKind;
  render_->snapMarker = marker(snapped == "edge"      ? RenderMarker::Kind::snapEdge
                               : snapped == "surface" ? RenderMarker::Kind::snapSurface
                                                      : RenderMarker::Kind::snapEnd,
                               input_->hoverPoint);
  render_->clickedMarker = marker(RenderMarker::Kind::clicked, input_->clicked);
  render_->ghost = ghost ? ghost() : std::nullopt;
  render_->structureOpen = structureShown && structureShown();
  render_->selLink = e_.structure.selectedLink();
  render_->selJoint = e_.structure.selectedJoint();
  render_->hl.far.clear();
  for (const std::string& n : e_.pathTools.highlighted) render_->hl.far.insert(lowerName(n));
  // The tree row under the pointer lights its targets and its piece of the path.
  render_->hl.tg = e_.browser.hover.targets();
  render_->hl.lns = e_.browser.hover.lines();
  const RobotInstance* active = e_.library.active();
  render_->draw({width(), height(), devicePixelRatioF()}, {active, false, {}}, &e_);
  recordFrame();
  overlay_->sync(*render_, *camera_, *gizmo_, lastPointer_);
  overlay_->setReadings(readings(input_->measure, *camera_));
  handFinishedFrame();
}

void ViewWidget::recordFrame() {
  if (!recorder) return;
  std::unique_ptr<VideoFrame> f = recorder->frameDue();
  if (!f) return;
  const SurfaceSize s = Render::surfaceSize({width(), height(), devicePixelRatioF()});
  f->width = s.width;
  f->height = s.height;
  f->channels = 4;
  f->bottomUp = true;
  f->pixels.resize(static_cast<size_t>(s.width) * s.height * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
  glReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, f->pixels.data());
  recorder->hand(std::move(f));
}

void ViewWidget::handFinishedFrame() {
  if (!grabDone_) return;
  // Read here, as the frame's drawing ends and before the loop's panel ticks: inside paintGL the
  // framebuffer is read as it stands, not drawn again for the grab.
  const QImage frame = grabFramebuffer();
  QTimer::singleShot(0, this, [frame, done = std::exchange(grabDone_, nullptr)] { done(frame); });
}

void ViewWidget::mousePressEvent(QMouseEvent* event) {
  setFocus();
  if (event->button() == Qt::LeftButton)
    if (const std::optional<size_t> k = triadButton(render_.get(), event->position())) {
      view_->axis(static_cast<int>(render_->triadButtons()[*k].axis - 'X'));
      return;
    }
  input_->press(pointerOf(event, event->button(), e_.clock.nowMs()));
}

void ViewWidget::mouseMoveEvent(QMouseEvent* event) {
  lastPointer_ = event->position().toPoint();
  if (input_->pressed()) {
    const Qt::MouseButtons held = event->buttons();
    const Qt::MouseButton b = held & Qt::LeftButton ? Qt::LeftButton : held & Qt::RightButton ? Qt::RightButton : Qt::MiddleButton;
    input_->move(pointerOf(event, b, e_.clock.nowMs()));
  } else {
    input_->hover(event->position().x(), event->position().y(), e_.clock.nowMs());
    const std::string cursor = input_->cursor();
    setCursor(cursor == "crosshair" ? Qt::CrossCursor : cursor == "pointer" ? Qt::PointingHandCursor : Qt::ArrowCursor);
  }
}

void ViewWidget::mouseReleaseEvent(QMouseEvent* event) {
  input_->release(pointerOf(event, event->button(), e_.clock.nowMs()));
}

void ViewWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) input_->doubleClick(pointerOf(event, event->button(), e_.clock.nowMs()));
}

void ViewWidget::wheelEvent(QWheelEvent* event) {
  // One notch is 120 eighths of a degree here and 100 units of Input's, positive toward the user.
  input_->wheel({event->position().x(), event->position().y(), -event->angleDelta().y() * 100.0 / 120.0});
  event->accept();
}

void ViewWidget::keyPressEvent(QKeyEvent* event) {
  KeyEvent k;
  k.key = keyName(event);
  k.mods = modsOf(event->modifiers());
  if (k.key.empty() || !input_->key(k)) QOpenGLWidget::keyPressEvent(event);
}

bool ViewWidget::event(QEvent* event) {
  if (event->type() == QEvent::Hide) hiddenLoop_.start(16);
  if (event->type() == QEvent::Show) hiddenLoop_.stop();
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    if (const std::optional<size_t> k = triadButton(render_.get(), help->pos())) {
      QToolTip::showText(help->globalPos(), QString("View from ") + QChar(render_->triadButtons()[*k].axis), this);
      return true;
    }
    QToolTip::hideText();
    event->ignore();
    return true;
  }
  return QOpenGLWidget::event(event);
}

void ViewWidget::leaveEvent(QEvent* event) {
  input_->clearHover();
  QOpenGLWidget::leaveEvent(event);
}

}  // namespace vantor
