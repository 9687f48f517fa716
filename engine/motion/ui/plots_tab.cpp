/*
 * Puts a chart of the recorded signals, its legend and its tools together, and offers them both as
 * a drawer tab and as a document. User choices in the tools are written to the chart or the
 * recorder and followed by refresh(), which brings button, legend and chart up to date. The two
 * add functions each build their own PlotsTab over the engine's one recording and hook it into the
 * plot step, where it refreshes only while it is showing.
 */
#include "engine/motion/ui/plots_tab.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/app/engine.h"
#include "engine/core/download.h"
#include "engine/motion/rec_signals.h"
#include "engine/motion/ui/chart.h"
#include "engine/shell/doc_tabs.h"
#include "engine/shell/drawer.h"
#include "engine/shell/select_box.h"

namespace vantor {

namespace {

const double WINDOWS[] = {5, 10, 30, 60};

QPushButton* ghost(const QString& text, const char* name) {
  auto* b = new QPushButton(text);
  b->setProperty("cls", "ghost");
  b->setObjectName(name);
  return b;
}

}  // namespace

PlotsTab::PlotsTab(Engine& e, QWidget* parent) : QWidget(parent), e_(e) {
  setObjectName("signalsPage");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 2, 4, 4);
  column->setSpacing(2);
  chart_ = new Chart(e);
  legend_ = new ChartLegend(e, *chart_);
  column->addWidget(legend_);
  column->addWidget(chart_, 1);

  // The tools stay out of this widget's own layout. Whoever creates the tab places them: the
  // drawer takes them with the tab, the document puts them above the chart.
  tools_ = new QWidget;
  auto* outer = new QHBoxLayout(tools_);
  outer->setContentsMargins(0, 0, 0, 0);
  // The toolbar inside may be hidden by the window layout while the drawer shows the tools' box.
  auto* bar = new QWidget;
  bar->setObjectName("signalsToolbar");
  outer->addWidget(bar);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  signal_ = new SelectBox;
  signal_->setObjectName("signalsSignal");
  for (const RecSignal& s : REC_SIGNALS) signal_->addItem(s.label, QString(s.key));
  window_ = new SelectBox;
  window_->setObjectName("signalsWindow");
  for (double w : WINDOWS) window_->addItem(QString::number(w) + " s", w);
  // Index 1 is the 10 s entry. Setting it from code does not emit activated, so chart_->window is
  // not written here and the chart's own starting window has to agree with it.
  window_->setCurrentIndex(1);
  start_ = ghost("Start", "signalsStart");
  QPushButton* clear = ghost("Clear", "signalsClear");
  QPushButton* csv = ghost("Export CSV", "signalsExport");
  for (QWidget* w : std::initializer_list<QWidget*>{signal_, window_, start_, clear, csv}) row->addWidget(w);

  QObject::connect(signal_, &QComboBox::activated, this, [this](int i) {
    chart_->signal = signal_->itemData(i).toString().toStdString();
    // Emptied with the change of signal, so that nothing hidden under the former signal stays
    // hidden under the new one.
    chart_->hidden.clear();
    refresh();
  });
  QObject::connect(window_, &QComboBox::activated, this, [this](int i) {
    chart_->window = window_->itemData(i).toDouble();
    refresh();
  });
  QObject::connect(start_, &QPushButton::clicked, this, [this] {
    e_.rec.toggle();
    refresh();
  });
  QObject::connect(clear, &QPushButton::clicked, this, [this] {
    e_.rec.clear();
    refresh();
  });
  QObject::connect(csv, &QPushButton::clicked, this, [this] { exportCsv(); });
}

void PlotsTab::refresh() {
  const QString label = QString::fromStdString(e_.rec.buttonLabel());
  // Runs at each plot step while showing, so the text is set only when it differs, which spares
  // the button needless updates.
  if (start_->text() != label) start_->setText(label);
  legend_->sync();
  chart_->refresh();
}

void PlotsTab::exportCsv() {
  const RobotInstance* rb = e_.ctl.rb;
  // Without a robot or its model the file is named after "robot", so a recording can still be
  // exported.
  const std::string model = rb && rb->model ? rb->model->name : std::string("robot");
  download(e_, recCsvName(model), recCsv(e_.rec), "text/csv");
}

PlotsTab* addPlotsTab(Engine& e, Drawer& drawer) {
  auto* plots = new PlotsTab(e);
  drawer.addTab("plots", "Plots", plots, plots->tools());
  // The step holds a single function, so the earlier one is kept and called first. Without this
  // chaining, adding a second plot page would stop the first from refreshing.
  std::function<void()> before = e.steps.plot;
  e.steps.plot = [before, &drawer, plots] {
    if (before) before();
    if (drawer.isOpen() && drawer.tab() == "plots") plots->refresh();
  };
  // The plot step skips a closed drawer, so the chart may be out of date when it opens; this draws
  // it at once. With plots as the context object the connection ends when the tab is destroyed.
  QObject::connect(&drawer, &Drawer::openChanged, plots, [&drawer, plots](bool open) {
    if (open && drawer.tab() == "plots") plots->refresh();
  });
  return plots;
}

PlotsTab* addSignalsDoc(Engine& e, DocTabs& tabs) {
  auto* page = new QWidget;
  page->setObjectName("signalsDoc");
  auto* col = new QVBoxLayout(page);
  col->setContentsMargins(12, 8, 12, 8);
  auto* plots = new PlotsTab(e);
  col->addWidget(plots->tools(), 0, Qt::AlignLeft);
  col->addWidget(plots, 1);
  tabs.addDoc("signals", page, {[plots] { plots->refresh(); }, {}});
  std::function<void()> before = e.steps.plot;
  // The tabs are captured by reference and plots by pointer, so both must outlive the plot step.
  e.steps.plot = [before, &tabs, plots] {
    if (before) before();
    if (tabs.doc() == "signals") plots->refresh();
  };
  return plots;
}

}  // namespace vantor
