/*
 * Stores what the last frame left to show and repaints only where it differs. sync compares fresh
 * tags, marks and triad buttons with the stored ones and, on a change, requests the old and new
 * footprints together; setReadings does the same for the measurement labels on its own. paintEvent
 * draws from these stored lists and, during a drag, from the gizmo behind dragged_, which must
 * stay alive until a later sync clears it. The painters and the rectangle calculations must agree
 * on fonts and padding, or moved items leave traces.
 */
#include "engine/shell/view_overlay.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include "engine/render/gizmo.h"
#include "engine/render/overlay_layout.h"
#include "engine/shell/gizmo_card.h"
#include "engine/shell/theme.h"

namespace vantor {

namespace {

QColor colour(const Render::Colour& c, double alpha = 1) { return QColor::fromRgbF(c[0], c[1], c[2], alpha); }

// The font at k times its size, whether the style sheet gave that in points or in pixels.
QFont scaled(QFont f, double k) {
  // pointSizeF is -1 for a font sized in pixels. That size is rounded to a whole pixel and kept at
  // 1 or more: 12 px at 0.85 is 10.2, so 10.
  if (f.pointSizeF() > 0)
    f.setPointSizeF(f.pointSizeF() * k);
  else
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(f.pixelSize() * k))));
  return f;
}

// Shifts under a quarter pixel count as no change. The stored position stays as it was then, so a
// slow drift adds up until it reaches 0.25 and is taken over. The sizes are compared first, since
// std::equal reads as many elements of b as a has.
bool sameButtons(const std::vector<TriadButton>& a, std::span<const TriadButton> b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const TriadButton& x, const TriadButton& y) {
           return x.axis == y.axis && x.away == y.away && std::abs(x.x - y.x) < 0.25 && std::abs(x.y - y.y) < 0.25;
         });
}

void paintTag(QPainter& p, const ViewOverlay::Tag& l, const ShellTheme& t) {
  const QString text = QString::fromStdString(l.text);
  const QFontMetrics fm(p.font());
  // Leaves 5 px beside the text and 2 px above and below it; footprint has to cover this box.
  const QRectF tag(l.x, l.y, fm.horizontalAdvance(text) + 10, fm.height() + 4);
  // The starting colours are the look of base and TCP tags; the other kinds change the ink, and a
  // template also gets an outline.
  QColor fill = t.surface, ink = t.muted, edge = Qt::transparent;
  switch (l.kind) {
    case RenderLabel::Kind::wobj: ink = colour(Render::WOBJ).darker(135); break;
    case RenderLabel::Kind::wobjTemplate:
      ink = t.accent;
      edge = t.accent;
      break;
    case RenderLabel::Kind::target: ink = t.accent; break;
    case RenderLabel::Kind::base:
    case RenderLabel::Kind::tcp: break;
  }
  fill.setAlphaF(0.86);
  p.setPen(edge == Qt::transparent ? QPen(Qt::NoPen) : QPen(edge, 1.2));
  p.setBrush(fill);
  p.drawRoundedRect(tag, 4, 4);
  p.setPen(ink);
  p.drawText(tag, Qt::AlignCenter, text);
}

void paintCross(QPainter& p, const QPointF& at, double size, const QColor& c) {
  p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap));
  // A size of 18 reaches 9 px from the centre, and the round cap of the 2 px pen adds 1, which
  // stays within the 11 px that footprint allows.
  const double h = size / 2;
  p.drawLine(at - QPointF(h, 0), at + QPointF(h, 0));
  p.drawLine(at - QPointF(0, h), at + QPointF(0, h));
}

void paintMark(QPainter& p, const ViewOverlay::Mark& m, const ShellTheme& t) {
  const QColor amber = colour({1, 0.82f, 0.2f});
  const QPointF at(m.x, m.y);
  p.setBrush(Qt::NoBrush);
  switch (m.kind) {
    case RenderMarker::Kind::snapEnd:
      p.setPen(QPen(amber, 2));
      p.drawRect(QRectF(at - QPointF(7, 7), QSizeF(14, 14)));
      break;
    case RenderMarker::Kind::snapEdge:
      p.setPen(QPen(amber, 2));
      p.drawEllipse(at, 7, 7);
      break;
    case RenderMarker::Kind::snapSurface:
      p.setPen(Qt::NoPen);
      p.setBrush(t.accent);
      p.drawEllipse(at, 3, 3);
      break;
    case RenderMarker::Kind::pivot: paintCross(p, at, 18, t.accent); break;
    case RenderMarker::Kind::clicked: paintCross(p, at, 14, t.accent); break;
  }
}

void paintButton(QPainter& p, const TriadButton& b, const QFont& base) {
  const Render::Colour& c = b.axis == 'X' ? Render::AXIS_X : b.axis == 'Y' ? Render::AXIS_Y : Render::AXIS_Z;
  QFont font = scaled(base, b.away ? 0.85 : 1.05);
  font.setBold(true);
  p.setFont(font);
  p.setPen(colour(c, b.away ? 0.45 : 1));
  // The 20 px square is centred on the button's spot, so the letter stays centred there at either
  // font size.
  p.drawText(QRectF(b.x - 10, b.y - 10, 20, 20), Qt::AlignCenter, QString(QChar(b.axis)));
}

}  // namespace

ViewOverlay::ViewOverlay(QWidget* view) : QWidget(view) {
  setObjectName("viewOverlay");
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::NoFocus);
  // The filter sees only later resizes, so the first size is taken here.
  setGeometry(view->rect());
  view->installEventFilter(this);
}

bool ViewOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

// Each list is overwritten in place, with n counting the entries that are visible, so slots are
// reused between frames. An entry off screen takes no slot; those after it move down and are
// compared with what their new slot held.
void ViewOverlay::sync(const Render& render, const Camera& camera, const Gizmo& gizmo, QPoint pointer) {
  bool changed = false;
  size_t n = 0;
  for (const RenderLabel& l : render.labels()) {
    const std::optional<ScreenSpot> at = labelSpot(camera, l, render.show.labels);
    if (!at) continue;
    if (n == tags_.size()) tags_.emplace_back(), changed = true;
    Tag& t = tags_[n++];
    if (t.text != l.text || t.kind != l.kind || std::abs(t.x - at->x) >= 0.25 || std::abs(t.y - at->y) >= 0.25) {
      t.text.assign(l.text);
      t.kind = l.kind;
      t.x = at->x;
      t.y = at->y;
      changed = true;
    }
  }
  // Drops slots left over from the last frame: with 5 stored and 3 visible now, the last 2 go and
  // their old places are repainted.
  if (n != tags_.size()) tags_.resize(n), changed = true;
  n = 0;
  for (const RenderMarker& m : render.markers()) {
    const std::optional<ScreenSpot> at = onScreen(camera, m.at);
    if (!at) continue;
    const Mark mark{m.kind, at->x, at->y};
    if (n == marks_.size()) marks_.emplace_back(), changed = true;
    // Compared exactly, so a mark is repainted for a shift that a tag would ignore.
    if (!(marks_[n] == mark)) marks_[n] = mark, changed = true;
    ++n;
  }
  if (n != marks_.size()) marks_.resize(n), changed = true;
  if (!sameButtons(buttons_, render.triadButtons())) {
    buttons_.assign(render.triadButtons().begin(), render.triadButtons().end());
    changed = true;
  }
  const Gizmo* dragged = gizmo.dragging() ? &gizmo : nullptr;
  // The card follows the pointer, so every frame of a drag repaints, and so does the first one
  // after it, to erase the card.
  if (dragged || dragged_) changed = true;
  dragged_ = dragged;
  pointer_ = pointer;
  if (!changed) return;
  // Only where things were or are now: a repaint of the whole view every frame would cost the
  // software renderer what the 3D frame costs.
  const QRegion now = footprint();
  update(painted_.united(now));
  painted_ = now;
}

namespace {

// The box runs from h above y to 6 px below it. With fonts 16 and 12 px high, h is 28, so a
// reading at y = 100 gets its top at 72 and a height of 34.
QRect readingRect(const ViewOverlay::Reading& r, const QFont& bold, const QFont& small) {
  const QFontMetrics fb(bold), fs(small);
  const int w = std::max(fb.horizontalAdvance(QString::fromStdString(r.text)),
                         r.second.empty() ? 0 : fs.horizontalAdvance(QString::fromStdString(r.second)));
  const int h = fb.height() + (r.second.empty() ? 0 : fs.height());
  return QRect(int(r.x), int(r.y) - h, w + 12, h + 6);
}

QFont boldOf(QFont f) {
  f.setBold(true);
  return f;
}

}  // namespace

void ViewOverlay::setReadings(std::vector<Reading> readings) {
  if (readings == readings_) return;
  QRegion r;
  // The old boxes are collected before the list is replaced and the new ones after, so a label
  // that moved is erased and redrawn in one update.
  for (const Reading& x : readings_) r += readingRect(x, boldOf(font()), scaled(font(), 0.8));
  readings_ = std::move(readings);
  for (const Reading& x : readings_) r += readingRect(x, boldOf(font()), scaled(font(), 0.8));
  update(r);
}

QRegion ViewOverlay::footprint() const {
  QRegion r;
  // Must be the same scale as paintEvent sets for the tags, or the measured widths no longer fit.
  const QFontMetrics fm(scaled(font(), 0.85));
  // The extra pixels cover truncation and the outline: a tag at x = 10.7 with 40 px of text is
  // filled up to 60.7, and its rectangle runs from 9 to 62.
  for (const Tag& t : tags_)
    r += QRect(int(t.x) - 1, int(t.y) - 1, fm.horizontalAdvance(QString::fromStdString(t.text)) + 13, fm.height() + 7);
  for (const Mark& m : marks_) r += QRect(int(m.x) - 11, int(m.y) - 11, 22, 22);
  for (const TriadButton& b : buttons_) r += QRect(int(b.x) - 12, int(b.y) - 12, 24, 24);
  // The readout card sits beside the pointer, kept inside the view.
  if (dragged_) r += rect();
  return r;
}

void ViewOverlay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const ShellTheme& t = activeTheme();
  const QFont base = font();
  p.setFont(scaled(base, 0.85));
  // Later items lie on top: marks over tags, then triad letters, readings and last the gizmo card.
  for (const Tag& tag : tags_) paintTag(p, tag, t);
  for (const Mark& m : marks_) paintMark(p, m, t);
  for (const TriadButton& b : buttons_) paintButton(p, b, base);
  const QFont bold = boldOf(base), small = scaled(base, 0.8);
  for (const Reading& r : readings_) {
    const QRect box = readingRect(r, bold, small);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 24, 200));
    p.drawRoundedRect(box, 4, 4);
    p.setPen(QColor(250, 140, 26));
    p.setFont(bold);
    // drawText takes a baseline here, so the ascent is added to the box's top and its 3 px
    // padding: top 72 and ascent 13 give 88.
    const int top = box.top() + 3 + QFontMetrics(bold).ascent();
    p.drawText(box.left() + 6, top, QString::fromStdString(r.text));
    if (!r.second.empty()) {
      p.setPen(QColor(235, 235, 240));
      p.setFont(small);
      p.drawText(box.left() + 6, top + QFontMetrics(small).height(), QString::fromStdString(r.second));
    }
  }
  // The loops above leave other fonts set; the card starts from the widget's own.
  p.setFont(base);
  if (dragged_) paintGizmoCard(p, *dragged_, pointer_, rect());
}

}  // namespace vantor
