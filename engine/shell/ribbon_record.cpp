// The studio's side of the video recorder: it records the 3D view widget's frames, hides the view's
// gizmo and targets through the widget, shows "● REC mm:ss" in the status bar and keeps the Record
// button's time current while the Simulation tab shows.
#include <QLabel>
#include <QTimer>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/render/display.h"
#include "engine/render/gizmo.h"
#include "engine/render/recorder.h"
#include "engine/render/render.h"
#include "engine/shell/ribbon_studio.h"
#include "engine/shell/shell.h"
#include "engine/shell/status_bar.h"
#include "engine/shell/view_widget.h"

namespace vantor {

void Studio::startRecorder() {
  ViewWidget* v = view();
  if (!v) return;
  const ShowFlag* targets = vantor::showFlag("targets");
  RecorderView rv;
  rv.size = [v] {
    const SurfaceSize s = Render::surfaceSize({v->width(), v->height(), v->devicePixelRatioF()});
    return std::pair<int, int>{s.width, s.height};
  };
  rv.gizmo = [v] { return v->gizmo().on; };
  rv.setGizmo = [v](bool on) {
    v->gizmo().on = on;
    v->update();
  };
  rv.targets = [v] { return v->display().show().targets; };
  rv.setTargets = [this, v, targets](bool on) {
    if (targets) v->display().set(*targets, on);
    e_.bus.emit(ev::viewChanged);
  };
  recorder_ = std::make_unique<Recorder>(e_, std::move(rv));
  v->recorder = recorder_.get();

  recStatus_ = new QLabel;
  recStatus_->setObjectName("recStatus");
  recStatus_->setStyleSheet("color: #e34948; font-weight: 600;");
  recStatus_->hide();
  shell_.window.statusBar()->addItem(recStatus_);
  recTimer_ = new QTimer(this);
  recTimer_->setInterval(250);
  QObject::connect(recTimer_, &QTimer::timeout, this, [this] { recordTick(); });
  subs_.emplace_back(e_.bus.on(ev::rec, [this] {
    const bool on = recorder_->recording();
    recStatus_->setVisible(on);
    recStatus_->setText(QString::fromStdString(recorder_->status()));
    recTicks_ = 0;
    // What is recorded is the 3D view, so it comes to the front.
    if (on && e_.app.shell.showDoc) e_.app.shell.showDoc("view");
    // The timer also runs the stop that follows a program's end.
    if (on) recTimer_->start();
  }));
}

void Studio::recordTick() {
  recorder_->tick();
  if (!recorder_->recording()) {
    recTimer_->stop();
    return;
  }
  recStatus_->setText(QString::fromStdString(recorder_->status()));
  if (++recTicks_ % 4 == 0 && tab == "simulation") renderRibbon();
}

}  // namespace vantor
