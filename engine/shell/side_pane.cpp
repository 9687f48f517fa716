#include "engine/shell/side_pane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vantor {

namespace {

constexpr int rowHeight = 44, actionsRowHeight = 38, marginLeft = 14, marginRight = 8, gap = 10;

}  // namespace

SidePane::SidePane(QWidget* parent) : QWidget(parent) {
  setObjectName("sidePane");
  setAttribute(Qt::WA_StyledBackground);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  header_ = new QWidget(this);
  header_->setObjectName("paneHeader");
  header_->setAttribute(Qt::WA_StyledBackground);
  auto* headerColumn = new QVBoxLayout(header_);
  headerColumn->setContentsMargins(marginLeft, 0, marginRight, 0);
  headerColumn->setSpacing(0);
  auto* top = new QWidget(header_);
  top->setFixedHeight(rowHeight);
  headingRow_ = new QHBoxLayout(top);
  headingRow_->setContentsMargins(0, 0, 0, 0);
  headingRow_->setSpacing(gap);
  heading_ = new QLabel(top);
  heading_->setObjectName("paneHeading");
  heading_->setMinimumWidth(0);
  heading_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  headingRow_->addWidget(heading_, 1);
  headerColumn->addWidget(top);
  actionsRow_ = new QHBoxLayout;
  actionsRow_->setContentsMargins(0, 0, 0, 8);
  headerColumn->addLayout(actionsRow_);
  column->addWidget(header_);
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setFrameShape(QFrame::NoFrame);
  column->addWidget(scroll_, 2);
  setBody(newBody());
}

void SidePane::setHeader(const QString& heading, QWidget* actions) {
  heading_->setText(heading);
  heading_->setToolTip(heading);
  if (actions_) {
    headingRow_->removeWidget(actions_);
    actionsRow_->removeWidget(actions_);
    actions_->hide();
    actions_->deleteLater();
  }
  actions_ = actions;
  placeActions();
}

void SidePane::placeActions() {
  below_ = false;
  if (actions_) {
    // Measured with the style sheet's fonts and paddings, which polishing applies.
    heading_->ensurePolished();
    actions_->ensurePolished();
    const int room = width() - marginLeft - marginRight;
    below_ = heading_->sizeHint().width() + gap + actions_->sizeHint().width() > room;
    headingRow_->removeWidget(actions_);
    actionsRow_->removeWidget(actions_);
    if (below_)
      actionsRow_->addWidget(actions_, 1);
    else
      headingRow_->addWidget(actions_);
    actions_->show();
  }
  header_->setFixedHeight(rowHeight + (below_ ? actionsRowHeight : 0));
}

void SidePane::setPanelWidth(int px) {
  if (fills_) return;
  if (!standardWidth_) standardWidth_ = minimumWidth();
  widened_ = px > 0;
  const int w = px > 0 ? px : standardWidth_;
  if (w > 0 && w != width()) setFixedWidth(w);
}

void SidePane::setStandardWidth(int px) {
  standardWidth_ = px;
  if (!widened_ && px > 0 && px != width()) setFixedWidth(px);
}

void SidePane::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (event->size().width() != event->oldSize().width()) placeActions();
}

void SidePane::setTree(QWidget* tree) {
  if (tree_ || !tree) return;
  tree_ = tree;
  tree_->setParent(this);
  static_cast<QVBoxLayout*>(layout())->insertWidget(0, tree_, 1);
}

void SidePane::showPanel(bool on) {
  header_->setVisible(on);
  scroll_->setVisible(on);
  setVisible(on || tree_);
}

QString SidePane::heading() const { return heading_->text(); }

QWidget* SidePane::newBody() {
  auto* body = new QWidget;
  body->setObjectName("paneBody");
  // The body takes the viewport's width whatever its rows would like: a row too wide for the
  // pane is cut at its own right edge instead of pushing every other row out of view.
  body->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  auto* column = new QVBoxLayout(body);
  column->setSizeConstraint(QLayout::SetNoConstraint);
  column->setContentsMargins(0, 0, 0, 8);
  column->setSpacing(0);
  return body;
}

void SidePane::setBody(QWidget* body) {
  if (QWidget* old = scroll_->takeWidget()) {
    old->hide();
    old->deleteLater();
  }
  body_ = body;
  scroll_->setWidget(body_);
  // Shown here, once it is filled: rows added to a body already on screen would only be shown by a
  // queued call, and until then the layout would measure the body without them and squeeze them
  // on top of each other.
  body_->show();
  body_->adjustSize();
}

}  // namespace vantor
