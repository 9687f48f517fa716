#include "engine/shell/top_bar.h"

#include <QHBoxLayout>
#include <QLabel>

#include "engine/shell/elided_label.h"
#include "engine/shell/icon_set.h"
#include "engine/shell/theme.h"
#include "engine/shell/win_frame.h"

namespace vantor {

TopBar::TopBar(const IconSet& icons, QWidget* window, QWidget* parent) : QWidget(parent) {
  setObjectName("topBar");
  setAttribute(Qt::WA_StyledBackground);
  setFixedHeight(height);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14, 0, 0, 0);
  row->setSpacing(10);
  auto* mark = new QLabel(this);
  followTheme(mark, [mark, &icons] {
    mark->setPixmap(icons.pixmap("robot", activeTheme().accent, 20, mark->devicePixelRatioF()));
  });
  mark->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(mark);
  // The station's title shows here: a fixed width keeps the controls from moving as it changes, and
  // a long name ends in "…" with the whole title as its tooltip.
  auto* name = new ElidedLabel(this);
  name->setLine("Vantor");
  name->setFixedWidth(productNameWidth);
  name->setObjectName("productName");
  name->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(name);
  row->addSpacing(16);
  controls_ = new QHBoxLayout;
  controls_->setSpacing(8);
  row->addLayout(controls_);
  row->addStretch(1);
  buttons_ = new WinFrame(icons, window, this);
  row->addWidget(buttons_);
  WinFrame::dragRegion(this, window);
}

}  // namespace vantor
