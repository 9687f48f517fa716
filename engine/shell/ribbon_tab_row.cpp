/*
 * Builds the window's top row from left to right and reports what happens on its tabs through two
 * callbacks, which may be empty. The row never selects a tab by itself: a click is passed to
 * tabPressed, and the marks change when markTab is called with the tab to show. Each tab button
 * carries its id in the "tab" property, which lookup, marking and the double-click filter read
 * back.
 */
#include "engine/shell/ribbon_tab_row.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QToolButton>

#include "engine/shell/elided_label.h"
#include "engine/shell/win_frame.h"

namespace vantor {

namespace {

constexpr int kTitleWidth = 200;

QWidget* container(QWidget* parent, const char* name) {
  auto* w = new QWidget(parent);
  w->setObjectName(name);
  auto* row = new QHBoxLayout(w);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  return w;
}

}  // namespace

RibbonTabRow::RibbonTabRow(const IconSet& icons, QWidget* window, QWidget* parent) : QWidget(parent) {
  setObjectName("tabRow");
  // A QWidget subclass needs this attribute for a style sheet to paint its background.
  setAttribute(Qt::WA_StyledBackground);
  setFixedHeight(height);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 0, 0, 0);
  row->setSpacing(2);

  file_ = new QToolButton(this);
  file_->setText("File");
  file_->setObjectName("fileButton");
  file_->setToolTip("Stations, import / export, options");
  file_->setCheckable(true);
  row->addWidget(file_);
  row->addSpacing(6);
  const std::pair<const char*, const char*> tabs[] = {
      {"home", "Home"}, {"modeling", "Modeling"}, {"simulation", "Simulation"}, {"settings", "Settings"}};
  for (const auto& [id, label] : tabs) {
    auto* b = new QToolButton(this);
    b->setObjectName("ribbonTab");
    // Later code knows the button by this id, as the object name is the same for all tabs.
    b->setProperty("tab", id);
    b->setText(label);
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->installEventFilter(this);
    QObject::connect(b, &QToolButton::clicked, this, [this, b, tab = std::string(id)] {
      // The pressed look follows the ribbon, not the click.
      b->setChecked(!b->isChecked());
      if (tabPressed) tabPressed(tab);
    });
    tabs_.push_back(b);
    row->addWidget(b);
  }
  row->addSpacing(10);
  quickBefore_ = container(this, "quickBefore");
  row->addWidget(quickBefore_);
  undo_ = new QHBoxLayout;
  undo_->setSpacing(0);
  row->addLayout(undo_);
  quickAfter_ = container(this, "quickAfter");
  row->addWidget(quickAfter_);
  row->addSpacing(16);
  // The station's title: a fixed width keeps the controls from moving as it changes; a long one ends
  // in "…" with the whole title as its tooltip.
  auto* name = new ElidedLabel(this);
  name->setLine("Vantor");
  name->setFixedWidth(kTitleWidth);
  name->setObjectName("productName");
  // Mouse events pass through the title to the row, so the window can be dragged by it too.
  name->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(name);
  row->addStretch(1);
  controls_ = new QHBoxLayout;
  controls_->setSpacing(8);
  row->addLayout(controls_);
  windowButtons_ = container(this, "windowButtons");
  windowButtons_->layout()->addWidget(new WinFrame(icons, window, windowButtons_));
  row->addWidget(windowButtons_);
  // Comes after the row has been filled.
  WinFrame::dragRegion(this, window);
}

QToolButton* RibbonTabRow::tabButton(const std::string& id) const {
  for (QToolButton* b : tabs_)
    if (b->property("tab").toString().toStdString() == id) return b;
  return nullptr;
}

void RibbonTabRow::markTab(const std::string& id) {
  // An id that matches no button clears every mark.
  for (QToolButton* b : tabs_) b->setChecked(b->property("tab").toString().toStdString() == id);
}


// A double-click on a tab minimises or restores the ribbon instead of maximising the window.
bool RibbonTabRow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (tabDoubleClicked) tabDoubleClicked(watched->property("tab").toString().toStdString());
    // The event is consumed even without a callback, so it reaches neither the button nor the
    // row's own double-click. This filter is installed on the tab buttons alone, so watched has
    // the "tab" property.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace vantor
