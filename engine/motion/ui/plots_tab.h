#pragma once
// The drawer's Plots tab: the chart of the recording with its legend, and at the drawer's right the
// tools: the signal, the time window, Start / Pause / Resume, Clear and Export CSV. While the tab
// shows, the main loop's plot step refreshes it (at most every 33 ms).
#include <QWidget>

class QPushButton;

namespace vantor {

struct Engine;
class Chart;
class ChartLegend;
class Drawer;
class DocTabs;
class SelectBox;

class PlotsTab : public QWidget {
  Q_OBJECT
public:
  explicit PlotsTab(Engine& e, QWidget* parent = nullptr);

  QWidget* tools() const { return tools_; }
  Chart* chart() const { return chart_; }
  ChartLegend* legend() const { return legend_; }
  QPushButton* startButton() const { return start_; }
  SelectBox* signalBox() const { return signal_; }
  SelectBox* windowBox() const { return window_; }

  // The button's label, the legend and the chart follow the recording.
  void refresh();
  // Offers the recording as "{model}_signals.csv".
  void exportCsv();

private:
  Engine& e_;
  QWidget* tools_;
  Chart* chart_;
  ChartLegend* legend_;
  QPushButton* start_;
  SelectBox* signal_;
  SelectBox* window_;
};

// Adds the Plots tab to the drawer and drives it from the plot step while it is showing.
PlotsTab* addPlotsTab(Engine& e, Drawer& drawer);
// The Signal analyzer document: the same recording's chart at the size of the centre, its tools above it.
PlotsTab* addSignalsDoc(Engine& e, DocTabs& tabs);

}  // namespace vantor
