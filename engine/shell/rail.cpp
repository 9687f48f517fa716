/*
 * Builds a column of checkable buttons from item records and reports a click as a signal with the
 * item's id; the mark on the current button is set from outside.
 */
#include "engine/shell/rail.h"

#include <QToolButton>
#include <QVBoxLayout>

#include "engine/shell/icon_set.h"
#include "engine/shell/theme.h"

namespace vantor {

Rail::Rail(const IconSet& icons, QWidget* parent) : QWidget(parent), icons_(icons) {
  setObjectName("rail");
  setAttribute(Qt::WA_StyledBackground);
  setFixedWidth(60);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(6, 8, 6, 8);
  column_->setSpacing(4);
  // The stretch stays last: setItems inserts its buttons from index 0, ahead of it, which keeps
  // them at the top.
  column_->addStretch(1);
}

void Rail::setItems(const std::vector<RailItem>& items) {
  // Deletion waits for the event loop, so a handler of chosen may call setItems while the clicked
  // button is still running.
  for (auto& [id, b] : buttons_) b->deleteLater();
  buttons_.clear();
  int at = 0;
  for (const RailItem& item : items) {
    auto* b = new QToolButton(this);
    b->setCheckable(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setText(QString::fromStdString(item.label));
    b->setToolTip(QString::fromStdString(item.tooltip));
    followTheme(b, [this, b, name = QString::fromStdString(item.icon)] {
      b->setIcon(icons_.icon(name, activeTheme().text, 20));
    });
    b->setIconSize(QSize(20, 20));
    b->setFixedWidth(48);
    connect(b, &QToolButton::clicked, this, [this, id = item.id] { Q_EMIT chosen(QString::fromStdString(id)); });
    column_->insertWidget(at++, b);
    buttons_.emplace_back(item.id, b);
  }
}

void Rail::setCurrent(const std::string& id) {
  // Setting every button also undoes the toggle a click made by itself; an unknown id leaves none
  // checked.
  for (auto& [bid, b] : buttons_) b->setChecked(bid == id);
}

QToolButton* Rail::button(const std::string& id) const {
  for (const auto& [bid, b] : buttons_)
    if (bid == id) return b;
  return nullptr;
}

}  // namespace vantor
