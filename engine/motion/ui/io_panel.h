#pragma once
// The I/O panel: the eight outputs and inputs with their names, wiring notes and switches. An `io`
// event updates the row's look, its switch and the section summary in place.
#include <array>

#include <QPointer>

#include "engine/core/bus.h"
#include "engine/motion/io.h"
#include "engine/shell/panel.h"

class QLabel;

namespace vantor {

struct Engine;
class Fold;
class SwitchButton;
class UI;

class IoPanel {
public:
  IoPanel(Engine& e, UI& ui);
  Panel record();

private:
  struct Section {
    QPointer<Fold> fold;
    std::array<QPointer<SwitchButton>, IO::count> switches;
    std::array<QPointer<QWidget>, IO::count> rows;
  };
  void render(Body& b);
  QWidget* section(const F& f, bool output);
  void sync(bool output, int i);

  Engine& e_;
  UI& ui_;
  Section out_, in_;
  ScopedSubscription sub_;
};

}  // namespace vantor
