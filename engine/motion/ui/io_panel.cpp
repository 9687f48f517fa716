/*
 * Builds the rows for digital outputs and inputs and keeps them in step with the engine's signal
 * arrays. A switch writes its signal through setDO or setDI, while sync() repaints a row from
 * those arrays whenever an `io` bus event names it. Every render makes new widgets and stores
 * guarded pointers to them in out_ or in_, so sync() reaches the latest widgets and skips deleted
 * ones.
 */
#include "engine/motion/ui/io_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/motion/ui/io_panel_text.h"
#include "engine/shell/fold.h"
#include "engine/shell/form.h"
#include "engine/shell/theme.h"
#include "engine/shell/ui.h"

namespace vantor {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

void setSummary(Fold* fold, const std::string& text) {
  for (QLabel* l : fold->header()->findChildren<QLabel*>())
    if (l->property("role").toString() == "foldSummary") l->setText(qs(text));
  fold->header()->setToolTip(qs(text));
}

}  // namespace

IoPanel::IoPanel(Engine& e, UI& ui) : e_(e), ui_(ui) {
  sub_ = ScopedSubscription(e_.bus.on(ev::io, [this](const BusArgs& a) {
    if (a.size() < 2) return;
    // The arguments are the direction and the index. "do" selects the outputs and other text the
    // inputs; the value itself is read from the engine in sync().
    sync(a.get<std::string>(0) == "do", a.get<int>(1));
  }));
}

Panel IoPanel::record() {
  Panel p;
  p.id = "io";
  p.title = "I/O signals";
  p.icon = "io";
  p.shortLabel = "I/O";
  p.heading = [] { return std::string("Digital I/O"); };
  p.render = [this](Body& b) { render(b); };
  return p;
}

void IoPanel::render(Body& b) {
  b.add(section(b.f, true));
  b.add(section(b.f, false));
  b.addStretch();
}

QWidget* IoPanel::section(const F& f, bool output) {
  Section& s = output ? out_ : in_;
  const auto& values = output ? e_.io.dout : e_.io.di;
  std::vector<QWidget*> kids;
  for (int i = 0; i < IO::count; ++i) {
    auto* row = new QWidget;
    row->setProperty("role", "ioRow");
    auto* grid = new QHBoxLayout(row);
    grid->setContentsMargins(0, 2, 0, 2);
    grid->setSpacing(8);
    auto* label = new QLabel(qs(ioLabel(output, i)));
    label->setProperty("role", "fieldLabel");
    label->setFixedWidth(40);
    auto* name = new QLineEdit(qs(output ? e_.io.doNames[i] : e_.io.diNames[i]));
    name->setPlaceholderText("Add a name");
    // The name is stored when editing ends, not per keystroke, and trimmed, so a name of spaces
    // becomes empty and the placeholder returns on the next render.
    QObject::connect(name, &QLineEdit::editingFinished, name, [this, name, output, i] {
      (output ? e_.io.doNames : e_.io.diNames)[i] = name->text().trimmed().toStdString();
    });
    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    column->addWidget(name);
    const std::string wiring = ioWiring(output, i, e_.ctl.gripperDO);
    if (!wiring.empty()) {
      auto* note = new QLabel(qs(wiring));
      note->setProperty("role", "hint");
      column->addWidget(note);
    }
    SwitchButton* sw = f.sw(values[i] != 0, [this, output, i](bool on) {
      if (output)
        e_.io.setDO(i, on ? 1 : 0);
      else
        e_.io.setDI(i, on ? 1 : 0);
    }, output ? "Set this output" : "Simulate this input");
    sw->setObjectName(qs((output ? "do" : "di") + std::to_string(i)));
    grid->addWidget(label);
    grid->addLayout(column, 1);
    grid->addWidget(sw);
    s.switches[i] = sw;
    s.rows[i] = label;
    kids.push_back(row);
  }
  kids.push_back(f.hint(output ? "Set from a program with set_do 1 1 (output 1 on)."
                               : "Switch an input to simulate a sensor. Programs wait for it with wait_di 1 1."));
  Fold* fold = f.fold(output ? "io-do" : "io-di", output ? "Outputs" : "Inputs", ioSummary(values), kids, true);
  s.fold = fold;
  // Runs after the switches, labels and fold are stored, because sync() finds them through the
  // section; it gives signals that are already on their tone before the first event.
  for (int i = 0; i < IO::count; ++i) sync(output, i);
  return fold;
}

void IoPanel::sync(bool output, int i) {
  // The index may come straight from a bus event, so it is checked before it reaches the arrays.
  if (i < 0 || i >= IO::count) return;
  Section& s = output ? out_ : in_;
  const auto& values = output ? e_.io.dout : e_.io.di;
  const bool on = values[i] != 0;
  if (SwitchButton* sw = s.switches[i]) {
    // Without the blocker setChecked could run the switch's callback and write the signal again
    // from within its own event.
    const QSignalBlocker quiet(sw);
    sw->setChecked(on);
  }
  if (QWidget* label = s.rows[i]) setStyleProperty(label, "tone", on ? "on" : "");
  if (Fold* fold = s.fold) setSummary(fold, ioSummary(values));
}

}  // namespace vantor
