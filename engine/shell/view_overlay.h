#pragma once
// The overlay layer of the 3D view: a transparent widget over it that paints, from what the renderer
// left after each frame, the name tags of the base, the TCP, the work objects and the targets, the
// snap, pivot and clicked-point markers, the triad's X, Y, Z buttons (dimmed and smaller for an
// axis that points away) and, during a gizmo drag, the readout card. It repaints only when what it
// shows has changed; the pointer passes through it to the view. Where things go is
// overlay_layout.h's; this file only paints.
#include <optional>
#include <string>
#include <vector>

#include <QPoint>
#include <QRegion>
#include <QWidget>

#include "engine/render/render.h"

namespace vantor {

class Camera;
class Gizmo;

class ViewOverlay : public QWidget {
  Q_OBJECT
public:
  // Covers view and follows its size.
  explicit ViewOverlay(QWidget* view);

  // After each frame; gizmo is shown while it is dragged, its card beside pointer.
  void sync(const Render& render, const Camera& camera, const Gizmo& gizmo, QPoint pointer);

  struct Tag {
    std::string text;
    RenderLabel::Kind kind = RenderLabel::Kind::base;
    double x = 0, y = 0;
    bool operator==(const Tag&) const = default;
  };
  struct Mark {
    RenderMarker::Kind kind = RenderMarker::Kind::pivot;
    double x = 0, y = 0;
    bool operator==(const Mark&) const = default;
  };
  // A measurement's label: the value in bold and a small second line, its top left at x, y.
  struct Reading {
    std::string text, second;
    double x = 0, y = 0;
    bool operator==(const Reading&) const = default;
  };
  // After each frame: the measurements' labels where the view placed them.
  void setReadings(std::vector<Reading> readings);
  const std::vector<Reading>& readings() const { return readings_; }
  // What the last sync found to show.
  const std::vector<Tag>& tags() const { return tags_; }
  const std::vector<Mark>& marks() const { return marks_; }
  const std::vector<TriadButton>& buttons() const { return buttons_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  // Where this sync's things are painted: with the last one's, what a repaint has to cover.
  QRegion footprint() const;

  std::vector<Tag> tags_;
  std::vector<Mark> marks_;
  std::vector<TriadButton> buttons_;
  std::vector<Reading> readings_;
  const Gizmo* dragged_ = nullptr;  // the gizmo whose card shows, while it is dragged
  QPoint pointer_;
  QRegion painted_;
};

}  // namespace vantor
