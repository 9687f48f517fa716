/*
 * Appends controls to a panel's layout in call order, and picks the tab and heading texts from the
 * panel's optional callbacks, falling back to its title.
 */
#include "engine/shell/panel.h"

#include <QVBoxLayout>
#include <QWidget>

namespace vantor {

void Body::add(QWidget* control) {
  if (control) layout_->addWidget(control);
}

void Body::addStretch() { layout_->addStretch(1); }

QVBoxLayout* Body::column() {
  auto* box = new QWidget;
  auto* out = new QVBoxLayout(box);
  out->setContentsMargins(14, 10, 14, 10);
  out->setSpacing(6);
  // The box has no parent until the layout takes it.
  add(box);
  return out;
}

std::string panelTabText(const Panel& panel) { return panel.tab ? panel.tab() : panel.title; }

std::string panelHeading(const Panel& panel) { return panel.heading ? panel.heading() : panel.title; }

}  // namespace vantor
