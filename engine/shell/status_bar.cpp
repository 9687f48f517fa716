#include "engine/shell/status_bar.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include "engine/app/engine.h"
#include "engine/shell/theme.h"

namespace vantor {

namespace {

constexpr const char* AXIS_NAMES[3] = {"X", "Y", "Z"};

QString qs(const std::string& s) { return QString::fromStdString(s); }

void setTextIfChanged(QLabel* l, const QString& text) {
  if (l->text() != text) l->setText(text);
}

QLabel* clickable(const QString& text, const QString& tip, QObject* filter) {
  auto* l = new QLabel(text);
  l->setCursor(Qt::PointingHandCursor);
  l->setToolTip(tip);
  l->installEventFilter(filter);
  return l;
}

}  // namespace

StatusBar::StatusBar(Engine& e, QWidget* parent) : QWidget(parent), e_(e) {
  setObjectName("statusBar");
  setAttribute(Qt::WA_StyledBackground);
  setFixedHeight(height);
  row_ = new QHBoxLayout(this);
  row_->setContentsMargins(12, 0, 8, 0);
  row_->setSpacing(14);
  message_ = new QLabel;
  message_->setObjectName("statusMessage");
  message_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row_->addWidget(message_, 1);

  tcp_ = new QWidget;
  auto* tcpRow = new QHBoxLayout(tcp_);
  tcpRow->setContentsMargins(0, 0, 0, 0);
  tcpRow->setSpacing(6);
  tcpLabel_ = clickable("TCP", "Copy the TCP position as X, Y, Z", this);
  tcpLabel_->setProperty("role", "muted");
  tcpRow->addWidget(tcpLabel_);
  for (int i = 0; i < 3; ++i) {
    axes_[i] = clickable({}, QString("Copy %1").arg(AXIS_NAMES[i]), this);
    axes_[i]->setObjectName(QString("statusTcp%1").arg(AXIS_NAMES[i]));
    axes_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    axes_[i]->setMinimumWidth(56);
    tcpRow->addWidget(axes_[i]);
  }
  unit_ = new QLabel;
  unit_->setProperty("role", "muted");
  tcpRow->addWidget(unit_);
  row_->addWidget(tcp_);
  frame_ = new QLabel;
  frame_->setObjectName("statusFrame");
  frame_->setToolTip("The jog frame the TCP position is given in");
  row_->addWidget(frame_);
  robot_ = new QLabel;
  robot_->setObjectName("statusRobot");
  robot_->setProperty("role", "muted");
  row_->addWidget(robot_);

  connect(&timer_, &QTimer::timeout, this, &StatusBar::refresh);
  timer_.start(refreshMs);
  refresh();
}

void StatusBar::addItem(QWidget* item) { row_->addWidget(item); }

std::string StatusBar::axisText(int i) const { return fmt(shown_[i], e_.units.linDp()); }

void StatusBar::refresh() {
  const ShellTheme& theme = shellTheme(QString::fromStdString(e_.app.theme));
  if (e_.log.items().empty()) {
    setTextIfChanged(message_, {});
  } else {
    const LogRecord& last = e_.log.items().back();
    setTextIfChanged(message_, qs(last.msg));
    const QColor colour = last.level == LogLevel::error  ? theme.danger
                          : last.level == LogLevel::warn ? theme.warn
                                                         : theme.muted;
    const QString sheet = "color:" + colour.name() + ";";
    if (message_->styleSheet() != sheet) message_->setStyleSheet(sheet);
  }

  const RobotInstance* rb = e_.ctl.rb;
  tcp_->setVisible(rb != nullptr);
  frame_->setVisible(rb != nullptr);
  robot_->setVisible(rb != nullptr);
  if (rb) {
    const V3 world = M4::getTranslation(rb->tcp());
    const V3 inFrame = M4::transformPoint(matT(e_.frames.mat(rb)), world);
    for (int i = 0; i < 3; ++i) {
      shown_[i] = e_.units.lin(inFrame[i]);
      setTextIfChanged(axes_[i], qs(axisText(i)));
    }
    setTextIfChanged(unit_, qs(std::string(e_.units.linU())));
    setTextIfChanged(frame_, qs("Frame: " + e_.frames.label(e_.frames.active)));
    setTextIfChanged(robot_, qs(rb->name));
  }
  Q_EMIT refreshed();
}

void StatusBar::copy(const std::string& what, const std::string& text) {
  QApplication::clipboard()->setText(qs(text));
  e_.toast.show("Copied " + what + " " + text + " " + std::string(e_.units.linU()));
}

bool StatusBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == tcpLabel_) {
      copy("TCP", axisText(0) + ", " + axisText(1) + ", " + axisText(2));
      return true;
    }
    for (int i = 0; i < 3; ++i)
      if (watched == axes_[i]) {
        copy(std::string("TCP ") + AXIS_NAMES[i], axisText(i));
        return true;
      }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace vantor
