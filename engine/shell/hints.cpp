/*
 * Walks the hint labels under a panel body, moves each text to a nearby control or header as a
 * tooltip, and removes the label. Labels are recognised by the properties that F::hint sets.
 */
#include "engine/shell/hints.h"

#include <QLabel>
#include <QLayout>
#include <QWidget>

#include "engine/shell/fold.h"

namespace vantor {

namespace {

bool isHint(const QWidget* w) { return w && w->property("hint").toBool(); }

// The last widget before hint in its layout that is not itself a hint.
QWidget* controlBefore(QWidget* hint) {
  QWidget* parent = hint->parentWidget();
  QLayout* layout = parent ? parent->layout() : nullptr;
  if (!layout) return nullptr;
  QWidget* before = nullptr;
  // Looks at the widgets held directly by the layout; a hint placed in a nested layout is not
  // found here, and the caller falls back to the header.
  for (int i = 0; i < layout->count(); ++i) {
    QWidget* w = layout->itemAt(i)->widget();
    if (w == hint) return before;
    if (w && !isHint(w)) before = w;
  }
  return nullptr;
}

// Climbs from the hint to the nearest fold or section header; a section without a head is passed
// over and the climb goes on outwards.
QWidget* enclosingHeader(QWidget* w) {
  for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
    if (auto* fold = qobject_cast<Fold*>(p)) return fold->header();
    if (p->property("role").toString() == "sec")
      for (QWidget* child : p->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->property("role").toString() == "secHead") return child;
  }
  return nullptr;
}

}  // namespace

void hintsToTooltips(QWidget* body) {
  for (QLabel* hint : body->findChildren<QLabel*>()) {
    if (!isHint(hint) || hint->property("stay").toBool()) continue;
    QWidget* target = controlBefore(hint);
    if (!target) target = enclosingHeader(hint);
    // The first text wins, so of two hints after the same control the second is dropped.
    if (target && target->toolTip().isEmpty()) target->setToolTip(hint->text());
    // Deletion waits for the event loop, so hiding takes the line off the panel at once.
    hint->hide();
    hint->deleteLater();
  }
}

}  // namespace vantor
