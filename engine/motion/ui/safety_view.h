#pragma once
// The Safety panel's widgets: the status card (refreshed in place by the tick), the allowed
// self-collision pairs, the safety planes and the workspace box.
#include <QPointer>

#include "engine/shell/panel.h"

class QLabel;
class QPushButton;

namespace vantor {

struct Engine;
class UI;

class SafetyView {
public:
  SafetyView(Engine& e, UI& ui);
  Panel record();

private:
  void render(Body& b);
  void tick();
  QWidget* planesFold(const F& f);
  QWidget* boxFold(const F& f);

  Engine& e_;
  UI& ui_;
  QPointer<QWidget> card_;
  QPointer<QLabel> title_, text_;
  QPointer<QPushButton> reset_;
};

}  // namespace vantor
