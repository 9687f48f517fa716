#include "engine/shell/side_pane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vantor {

SidePane::SidePane(QWidget* parent) : QWidget(parent) {
  setObjectName("sidePane");
  setAttribute(Qt::WA_StyledBackground);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* header = new QWidget(this);
  header->setObjectName("paneHeader");
  header->setAttribute(Qt::WA_StyledBackground);
  header->setFixedHeight(44);
  headerRow_ = new QHBoxLayout(header);
  headerRow_->setContentsMargins(14, 0, 8, 0);
  heading_ = new QLabel(header);
  heading_->setObjectName("paneHeading");
  headerRow_->addWidget(heading_, 1);
  column->addWidget(header);
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setFrameShape(QFrame::NoFrame);
  column->addWidget(scroll_, 1);
  newBody();
}

void SidePane::setHeader(const QString& heading, QWidget* actions) {
  heading_->setText(heading);
  if (actions_) actions_->deleteLater();
  actions_ = actions;
  if (actions_) headerRow_->addWidget(actions_);
}

QString SidePane::heading() const { return heading_->text(); }

QWidget* SidePane::newBody() {
  if (QWidget* old = scroll_->takeWidget()) {
    old->hide();
    old->deleteLater();
  }
  body_ = new QWidget;
  body_->setObjectName("paneBody");
  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(0, 0, 0, 8);
  column->setSpacing(0);
  scroll_->setWidget(body_);
  return body_;
}

}  // namespace vantor
