#pragma once
// Hint and note lines of a panel become tooltips: each (unless it stays) is removed and its text
// goes to the control just before it (skipping other hints), or else to the header of its fold
// or section, unless that already has a tooltip.
class QWidget;

namespace vantor {

void hintsToTooltips(QWidget* body);

}  // namespace vantor
