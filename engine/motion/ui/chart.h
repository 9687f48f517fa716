#pragma once
// Chart: one signal of the recording as a live time-series chart, drawn with QPainter: the value
// axis with its ticks and grid lines, time labels, a 2 px polyline per visible series, and a
// crosshair with a value tooltip under the pointer. The legend (ChartLegend) toggles series.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include "engine/motion/chart_scale.h"

class QPainter;
class QHBoxLayout;

namespace vantor {

struct Engine;

// Series i's colour in the named theme ("light" or "dark").
QColor seriesColor(const QString& theme, int i);

class Chart : public QWidget {
  Q_OBJECT
public:
  static constexpr int marginLeft = 46, marginRight = 10, marginTop = 8, marginBottom = 20;

  explicit Chart(Engine& e, QWidget* parent = nullptr);

  std::string signal = "q";
  double window = 10;  // s: 5, 10, 30 or 60
  std::set<std::string> hidden;
  bool grid = true;

  // What the last paint drew, for the views around it and for tests.
  struct Drawn {
    bool empty = true;
    ChartRange range;
    double step = 0;
    std::vector<double> ticks;
    int lines = 0;          // series drawn
    int samples = 0;        // samples inside the window
    std::string tip;        // the crosshair's tooltip, lines joined by "\n"; empty without one
    bool tipLeft = false;   // flipped to the left of the line
  };
  const Drawn& drawn() const { return drawn_; }

  // Draws into p over a box of the given size (logical pixels).
  void paint(QPainter& p, QSize size);
  // Repaints when the recording or the chart's choices changed since the last paint.
  void refresh();
  // The pointer position over the chart (none: off the chart).
  void setPointer(std::optional<QPoint> at);

protected:
  void paintEvent(QPaintEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void leaveEvent(QEvent*) override;

private:
  Engine& e_;
  std::optional<QPoint> pointer_;
  Drawn drawn_;
  QImage surface_;
  std::uint64_t paintedVersion_ = ~std::uint64_t(0);
  std::string paintedKey_;
  std::string choiceKey() const;
};

// One toggle per series ("Show / hide") in its colour, rebuilt when the series or the theme change.
class ChartLegend : public QWidget {
  Q_OBJECT
public:
  ChartLegend(Engine& e, Chart& chart, QWidget* parent = nullptr);
  void sync();
  const std::vector<std::string>& names() const { return names_; }

private:
  void rebuild();
  Engine& e_;
  Chart& chart_;
  QHBoxLayout* row_;
  std::vector<std::string> names_;
  QString theme_;
};

}  // namespace vantor
