/*
 * Draws recorded signals as a line chart through an off-screen image, with a row of buttons that
 * show or hide its series. refresh() requests a repaint only when the recording's version or the
 * key of display choices differs from those stored by the last paint. paint() maps the time window
 * and value range to pixels, draws axes, lines and crosshair, and notes the results in drawn_. The
 * legend edits the chart's hidden set and then calls refresh(); its sync() rebuilds the buttons
 * when the series names or the theme change.
 */
#include "engine/motion/ui/chart.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include "engine/app/engine.h"
#include "engine/core/units.h"
#include "engine/motion/rec_signals.h"
#include "engine/shell/theme.h"

namespace vantor {

namespace {

const char* const LIGHT[8] = {"#2a78d6", "#eb6834", "#1baf7a", "#eda100", "#e87ba4", "#008300", "#6250d6", "#e34948"};
const char* const DARK[8] = {"#3987e5", "#d95926", "#199e70", "#c98500", "#d55181", "#0ca30c", "#9085e9", "#e66767"};

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The first sample at or after time t (size when none is).
std::size_t firstAtOrAfter(const Rec& rec, double t) {
  // Binary search, so samples must be in time order. For times 0, 1, 2, 3 and t = 1.5, hi drops to
  // 2, then lo rises to 2, the answer.
  std::size_t lo = 0, hi = rec.size();
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (rec.at(mid).t < t) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

}  // namespace

QColor seriesColor(const QString& theme, int i) {
  const char* const* set = theme == "dark" ? DARK : LIGHT;
  // The second modulo keeps negative indices in range: −1 gives 7, and 9 gives 1.
  return QColor(set[((i % 8) + 8) % 8]);
}

Chart::Chart(Engine& e, QWidget* parent) : QWidget(parent), e_(e) {
  setObjectName("signalsChart");
  setMouseTracking(true);
  setMinimumHeight(80);
  // Qt does not clear the background for an opaque widget, so each paint has to cover the whole
  // area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// Everything that changes the picture apart from the recorded data belongs in this key; a choice
// left out would not trigger a repaint in refresh().
std::string Chart::choiceKey() const {
  std::string k = signal + '|' + std::to_string(window) + '|' + (grid ? "g" : "-") + '|' + activeThemeName().toStdString() + '|';
  for (const std::string& h : hidden) k += h + ',';
  if (pointer_) k += '|' + std::to_string(pointer_->x()) + ',' + std::to_string(pointer_->y());
  k += '|' + std::to_string(width()) + 'x' + std::to_string(height());
  return k;
}

void Chart::refresh() {
  if (e_.rec.version() != paintedVersion_ || choiceKey() != paintedKey_) update();
}

void Chart::setPointer(std::optional<QPoint> at) {
  pointer_ = at;
  refresh();
}

void Chart::paintEvent(QPaintEvent*) {
  // Capping the ratio at 2 limits the pixels to fill: at ratio 3, a widget 300 wide gets an image
  // 600 wide, which is scaled up when drawn.
  const qreal dpr = std::min<qreal>(devicePixelRatioF(), 2.0);
  const QSize px(std::max(1, int(std::ceil(width() * dpr))), std::max(1, int(std::ceil(height() * dpr))));
  if (surface_.size() != px) surface_ = QImage(px, QImage::Format_ARGB32_Premultiplied);
  surface_.setDevicePixelRatio(dpr);
  {
    // The inner scope ends this painter before the image is drawn onto the widget.
    QPainter ip(&surface_);
    paint(ip, size());
  }
  QPainter p(this);
  p.drawImage(QPointF(0, 0), surface_);
  paintedVersion_ = e_.rec.version();
  paintedKey_ = choiceKey();
}

void Chart::mouseMoveEvent(QMouseEvent* ev) { setPointer(ev->position().toPoint()); }

void Chart::leaveEvent(QEvent*) { setPointer(std::nullopt); }

void Chart::paint(QPainter& p, QSize size) {
  const ShellTheme& th = activeTheme();
  const QString themeName = activeThemeName();
  const Rec& rec = e_.rec;
  const Units& u = e_.units;
  // Cleared first, so that the early returns below leave nothing from the previous paint.
  drawn_ = {};
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(QRect(QPoint(0, 0), size), th.surface);
  QFont small = p.font();
  small.setPixelSize(10);
  p.setFont(small);
  if (rec.empty()) {
    p.setPen(th.muted);
    p.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter,
               rec.started ? "Recording: move the robot to see signals" : "Press Start to record joint signals");
    return;
  }
  drawn_.empty = false;
  // At least one pixel each way, since the crosshair divides by the plot's width.
  const QRectF plot(marginLeft, marginTop, std::max(1, size.width() - marginLeft - marginRight),
                    std::max(1, size.height() - marginTop - marginBottom));
  // The window ends at the newest sample, not at the current time, so the picture stands still
  // when no samples arrive.
  const double tEnd = rec.newest().t, t0 = tEnd - window;
  const std::size_t first = firstAtOrAfter(rec, t0);
  drawn_.samples = static_cast<int>(rec.size() - first);

  const std::vector<std::string> names = seriesNames(rec, signal);
  // Holds original series indices, so a series keeps its colour when others are hidden.
  std::vector<int> visible;
  for (int i = 0; i < static_cast<int>(names.size()); ++i)
    if (!hidden.count(names[i])) visible.push_back(i);
  bool any = false;
  double lo = 0, hi = 0;
  for (std::size_t k = first; k < rec.size(); ++k)
    for (int i : visible) {
      const double v = seriesValue(rec, rec.at(k), signal, i, u);
      // One NaN or infinite value would spoil the range for all series.
      if (!std::isfinite(v)) continue;
      if (!any) lo = hi = v;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      any = true;
    }
  const ChartRange range = chartRange(any, lo, hi);
  const double step = niceStep((range.hi - range.lo) / 4);
  drawn_.range = range;
  drawn_.step = step;
  drawn_.ticks = tickValues(range, step);
  // Screen y grows downwards, so values are measured up from the bottom: in a range of 0 to 10,
  // 2.5 lies a quarter of the way up.
  auto yOf = [&](double v) { return plot.bottom() - (v - range.lo) / (range.hi - range.lo) * plot.height(); };
  auto xOf = [&](double t) { return plot.left() + (t - t0) / window * plot.width(); };

  // Value axis.
  QColor gridColor = th.border;
  for (double v : drawn_.ticks) {
    const double y = yOf(v);
    // Rounding can leave the zero tick slightly off 0. With step 0.1, anything within 1e-10 counts
    // as zero and is labelled as exactly 0.
    const bool zero = std::abs(v) < step * 1e-9;
    if (zero || grid) {
      p.setPen(QPen(zero ? th.muted : gridColor, 1));
      p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    p.setPen(th.muted);
    p.drawText(QRectF(0, y - 7, marginLeft - 6, 14), Qt::AlignRight | Qt::AlignVCenter, qs(fmtTick(zero ? 0.0 : v, step)));
  }
  // Time labels, relative to the newest sample.
  p.setPen(th.muted);
  for (int s : timeLabels(window)) {
    const double x = xOf(tEnd + s);
    // Half a pixel of tolerance keeps a label that belongs right on the left edge.
    if (x < plot.left() - 0.5) continue;
    p.drawText(QRectF(x - 24, plot.bottom() + 3, 48, marginBottom - 4), Qt::AlignHCenter | Qt::AlignTop, qs(timeLabel(s)));
  }
  p.setPen(QPen(th.border, 1));
  p.drawRect(plot);

  // Series.
  p.save();
  // The margin of 2 leaves room for the pen's width where a line runs along the frame.
  p.setClipRect(plot.adjusted(-2, -2, 2, 2));
  QPolygonF line;
  line.reserve(static_cast<int>(rec.size() - first));
  for (int i : visible) {
    line.clear();
    // Many samples share a pixel column (a 60 s window holds 3600): each column keeps its lowest
    // and highest value, which draws the same line at a fraction of the cost.
    int col = INT_MIN;
    double cx = 0, lo = 0, hi = 0;
    auto flush = [&] {
      // INT_MIN means that no column has been started, so the first flush adds nothing.
      if (col == INT_MIN) return;
      const double ylo = yOf(lo), yhi = yOf(hi);
      line << QPointF(cx, ylo);
      // Extremes less than a pixel apart would look the same, so one point is enough.
      if (std::abs(yhi - ylo) >= 1) line << QPointF(cx, yhi);
    };
    for (std::size_t k = first; k < rec.size(); ++k) {
      const double x = xOf(rec.at(k).t), v = seriesValue(rec, rec.at(k), signal, i, u);
      const int c = static_cast<int>(std::floor(x));
      if (c != col) {
        flush();
        col = c;
        cx = x;
        lo = hi = v;
      } else {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    }
    // The loop flushes only on a change of column, so the last one is still pending here.
    flush();
    p.setPen(QPen(seriesColor(themeName, i), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Stroked in short runs: a wide pen's outline over one long path costs far more than the runs.
    constexpr int run = 48;
    // Neighbouring runs share a point, so the line has no gaps: 100 points are drawn as 0–48,
    // 48–96 and 96–99.
    for (int from = 0; from + 1 < line.size(); from += run)
      p.drawPolyline(line.constData() + from, std::min<int>(run + 1, line.size() - from));
    ++drawn_.lines;
  }
  p.restore();

  // Crosshair.
  if (!pointer_ || !plot.contains(*pointer_)) return;
  // Inverse of xOf; the crosshair then snaps to the first sample at or after this time.
  const double tp = t0 + (pointer_->x() - plot.left()) / plot.width() * window;
  const std::size_t at = firstAtOrAfter(rec, tp);
  if (at >= rec.size()) return;
  const RecSample& s = rec.at(at);
  const double x = xOf(s.t);
  p.setPen(QPen(th.muted, 1, Qt::DashLine));
  p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
  std::vector<std::pair<int, std::string>> rows;
  for (int i : visible) {
    const double v = seriesValue(rec, s, signal, i, u);
    p.setPen(Qt::NoPen);
    p.setBrush(seriesColor(themeName, i));
    p.drawEllipse(QPointF(x, yOf(v)), 4, 4);
    rows.emplace_back(i, names[i] + " " + fmt(v, 3));
  }
  // Time is counted back from the newest sample, so it is zero or negative; the unit is that of
  // the first visible series.
  const std::string head = fmt(s.t - tEnd, 2) + " s \u00b7 " + seriesUnit(rec, signal, visible.empty() ? 0 : visible[0], u);
  drawn_.tip = head;
  for (const auto& row : rows) drawn_.tip += "\n" + row.second;
  const QFontMetrics fm(small);
  int w = fm.horizontalAdvance(qs(head));
  // The extra 14 is the indent of the row text, which starts at 20 to clear the colour dot, while
  // the heading starts at 6.
  for (const auto& row : rows) w = std::max(w, 14 + fm.horizontalAdvance(qs(row.second)));
  w += 12;
  const int lineH = fm.height() + 2;
  const int h = lineH * (1 + static_cast<int>(rows.size())) + 8;
  double left = x + 8;
  // A box that would cross the right edge goes to the left of the crosshair instead.
  if (left + w > size.width()) {
    left = x - 8 - w;
    drawn_.tipLeft = true;
  }
  // The inner max keeps the upper limit from falling below 0, which std::clamp does not allow; a
  // box taller than the widget then starts at the top.
  const QRectF box(left, std::clamp(pointer_->y() - h / 2.0, 0.0, std::max(0.0, size.height() - double(h))), w, h);
  p.setPen(QPen(th.border, 1));
  p.setBrush(th.tip);
  p.drawRoundedRect(box, 4, 4);
  p.setPen(th.tipText);
  p.drawText(QRectF(box.left() + 6, box.top() + 4, w - 12, lineH), Qt::AlignLeft | Qt::AlignVCenter, qs(head));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const double y = box.top() + 4 + lineH * (r + 1);
    p.setPen(Qt::NoPen);
    p.setBrush(seriesColor(themeName, rows[r].first));
    p.drawEllipse(QPointF(box.left() + 10, y + lineH / 2.0), 3.5, 3.5);
    p.setPen(th.tipText);
    p.drawText(QRectF(box.left() + 20, y, w - 26, lineH), Qt::AlignLeft | Qt::AlignVCenter, qs(rows[r].second));
  }
}

ChartLegend::ChartLegend(Engine& e, Chart& chart, QWidget* parent) : QWidget(parent), e_(e), chart_(chart) {
  setObjectName("signalsLegend");
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(8, 0, 8, 0);
  row_->setSpacing(4);
  // This stretch stays the last item and pushes the buttons to the left; rebuild() relies on it
  // being there.
  row_->addStretch(1);
}

void ChartLegend::sync() {
  std::vector<std::string> names;
  // With an empty recording the list stays empty, which removes the old buttons.
  if (!e_.rec.empty()) names = seriesNames(e_.rec, chart_.signal);
  if (names == names_ && activeThemeName() == theme_) return;
  names_ = std::move(names);
  theme_ = activeThemeName();
  rebuild();
}

void ChartLegend::rebuild() {
  // takeAt() only detaches the item, so the button and its layout item are both deleted here.
  // Stopping at one item spares the trailing stretch.
  while (row_->count() > 1) {
    QLayoutItem* item = row_->takeAt(0);
    delete item->widget();
    delete item;
  }
  for (int i = 0; i < static_cast<int>(names_.size()); ++i) {
    const std::string name = names_[i];
    auto* b = new QToolButton;
    b->setCheckable(true);
    b->setChecked(!chart_.hidden.count(name));
    b->setAutoRaise(true);
    b->setToolTip("Show / hide");
    b->setText(qs(name));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QPixmap dot(10, 10);
    dot.fill(Qt::transparent);
    {
      QPainter dp(&dot);
      dp.setRenderHint(QPainter::Antialiasing);
      dp.setPen(Qt::NoPen);
      // The index follows the same seriesNames() order as the chart, so dot and line colours
      // agree.
      dp.setBrush(seriesColor(theme_, i));
      dp.drawEllipse(QRectF(1, 1, 8, 8));
    }
    b->setIcon(QIcon(dot));
    // Connected after setChecked(), so setting the initial state does not touch the hidden set.
    // The name is captured by value because names_ is replaced on the next change.
    QObject::connect(b, &QToolButton::toggled, this, [this, name](bool on) {
      if (on) chart_.hidden.erase(name);
      else chart_.hidden.insert(name);
      chart_.refresh();
    });
    row_->insertWidget(i, b);
  }
}

}  // namespace vantor
