#include "engine/shell/doc_tabs.h"

#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vantor {

namespace {

int rank(std::string_view id) {
  for (std::size_t i = 0; i < DOCS.size(); ++i)
    if (DOCS[i].id == id) return int(i);
  return -1;
}

}  // namespace

DocTabs::DocTabs(QWidget* viewPage, QWidget* parent) : QWidget(parent) {
  setObjectName("docTabs");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  row_ = new QWidget(this);
  row_->setObjectName("docTabRow");
  row_->setAttribute(Qt::WA_StyledBackground);
  buttons_ = new QHBoxLayout(row_);
  buttons_->setContentsMargins(8, 0, 8, 0);
  buttons_->setSpacing(0);
  buttons_->addStretch(1);
  column->addWidget(row_);
  pages_ = new QStackedWidget(this);
  column->addWidget(pages_, 1);
  addDoc("view", viewPage);
}

const DocTabs::Doc* DocTabs::find(const std::string& id) const {
  for (const Doc& d : docs_)
    if (d.id == id) return &d;
  return nullptr;
}

bool DocTabs::has(const std::string& id) const { return find(id) != nullptr; }

QPushButton* DocTabs::tabButton(const std::string& id) const {
  const Doc* d = find(id);
  return d ? d->button : nullptr;
}

QWidget* DocTabs::page(const std::string& id) const {
  const Doc* d = find(id);
  return d ? d->page : nullptr;
}

bool DocTabs::addDoc(const std::string& id, QWidget* page, Steps steps) {
  const int r = rank(id);
  if (r < 0 || !page || has(id)) {
    delete page;
    return false;
  }
  auto* b = new QPushButton(QString::fromUtf8(DOCS[std::size_t(r)].label.data(), int(DOCS[std::size_t(r)].label.size())));
  b->setObjectName(QString::fromStdString("doc_" + id));
  b->setProperty("role", "docTab");
  b->setCheckable(true);
  b->setCursor(Qt::PointingHandCursor);
  connect(b, &QPushButton::clicked, this, [this, id] { showDoc(id); });
  b->installEventFilter(this);
  // Kept in the order of DOCS, however late a document is added.
  const auto at = std::find_if(docs_.begin(), docs_.end(), [r](const Doc& d) { return rank(d.id) > r; });
  const int index = int(at - docs_.begin());
  buttons_->insertWidget(index, b);
  // Shown unless the layout hides it, also when added to a row already on screen.
  b->show();
  pages_->insertWidget(index, page);
  docs_.insert(at, {id, b, page, std::move(steps)});
  sync();
  return true;
}

void DocTabs::showDoc(const std::string& id) {
  const Doc* to = find(id);
  // A step that opens a panel may ask for a document while the switch runs: the switch in progress stands.
  if (!to || switching_) return;
  if (to->button->isHidden() && id != "view") {
    // The layout turns the tab's switch on first, so that its gate lets the button show.
    if (tabShownAgain) tabShownAgain(id);
    to->button->show();
  }
  switching_ = true;
  if (id != doc_)
    if (const Doc* from = find(doc_); from && from->steps.leave) from->steps.leave();
  const bool entering = id != doc_;
  doc_ = id;
  if (entering && to->steps.enter) to->steps.enter();
  sync();
  switching_ = false;
  if (changed) changed();
}

bool DocTabs::eventFilter(QObject* watched, QEvent* event) {
  // Only a hide of the button itself (also before the window is shown), not of the row around it.
  if (event->type() == QEvent::HideToParent)
    if (const Doc* d = find(doc_); d && d->button == watched && doc_ != "view") showDoc("view");
  return QWidget::eventFilter(watched, event);
}

void DocTabs::sync() {
  for (const Doc& d : docs_) {
    d.button->setChecked(d.id == doc_);
    if (d.id == doc_) pages_->setCurrentWidget(d.page);
  }
}

}  // namespace vantor
