/*
 * Refreshes the status line from the engine's state on a timer and once at construction.
 * Coordinates are converted to the jog frame and the display units, then stored; both the labels
 * and the copied text are made from the stored values. Clicks on the labels reach the bar through
 * its event filter. Each built-in item sits in a holder found by key, which keeps its place in the
 * row even while it is empty.
 */
#include "engine/shell/status_bar.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include "engine/app/engine.h"
#include "engine/shell/elided_label.h"
#include "engine/shell/theme.h"

namespace vantor {

namespace {

constexpr const char* AXIS_NAMES[3] = {"X", "Y", "Z"};

QString qs(const std::string& s) { return QString::fromStdString(s); }

// refresh runs at every tick, so a label whose text is the same is left alone.
void setTextIfChanged(QLabel* l, const QString& text) {
  if (l->text() != text) l->setText(text);
}

// A QLabel has no clicked signal, so the filter object receives its mouse events. The label has no
// parent until a layout takes it.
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
  message_ = new ElidedLabel;
  message_->setObjectName("statusMessage");
  message_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // Ignoring the width hint on both the label and its holder keeps a long message from widening
  // the bar; the stretch of 1 gives it the room left over.
  hold("msg", message_, 1)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

  point_ = coords("Point", "Copy the clicked point as X, Y, Z");
  hold("pick", point_.box);
  tcp_ = coords("TCP", "Copy the TCP position as X, Y, Z");
  hold("tcp", tcp_.box);
  frame_ = new QLabel;
  frame_->setObjectName("statusFrame");
  frame_->setToolTip("The jog frame the TCP position is given in");
  hold("frame", frame_);
  robot_ = new QLabel;
  robot_->setObjectName("statusRobot");
  robot_->setProperty("role", "muted");
  hold("robot", robot_);
  // Reserves the place after the robot, which setTemplate fills later.
  hold("tpl", nullptr);

  connect(&timer_, &QTimer::timeout, this, &StatusBar::refresh);
  timer_.start(refreshMs);
  refresh();
}

// The axis labels start empty and get their text from showCoords. Their object names join what and
// the axis, as in statusTCPX.
StatusBar::Coords StatusBar::coords(const std::string& what, const QString& tip) {
  Coords c;
  c.what = what;
  c.box = new QWidget;
  auto* row = new QHBoxLayout(c.box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  c.label = clickable(qs(what), tip, this);
  c.label->setProperty("role", "muted");
  row->addWidget(c.label);
  for (int i = 0; i < 3; ++i) {
    c.axes[i] = clickable({}, QString("Copy %1").arg(AXIS_NAMES[i]), this);
    c.axes[i]->setObjectName(qs("status" + what + AXIS_NAMES[i]));
    c.axes[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    c.axes[i]->setMinimumWidth(56);
    row->addWidget(c.axes[i]);
  }
  c.unit = new QLabel;
  c.unit->setProperty("role", "muted");
  row->addWidget(c.unit);
  return c;
}

// The holder is made even for a null widget. It is recorded only when key is among ITEMS;
// otherwise it is laid out but statusItem cannot find it.
QWidget* StatusBar::hold(const char* key, QWidget* w, int stretch) {
  auto* holder = new QWidget;
  holder->setObjectName(QString("status_") + key);
  auto* box = new QHBoxLayout(holder);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  if (w) box->addWidget(w);
  row_->addWidget(holder, stretch);
  for (std::size_t i = 0; i < holders_.size(); ++i)
    if (std::string_view(ITEMS[i]) == key) holders_[i] = holder;
  return holder;
}

QWidget* StatusBar::statusItem(const std::string& key) const {
  for (std::size_t i = 0; i < holders_.size(); ++i)
    if (ITEMS[i] == key) return holders_[i];
  return nullptr;
}

void StatusBar::setTemplate(QWidget* chips) { statusItem("tpl")->layout()->addWidget(chips); }

void StatusBar::addItem(QWidget* item) { row_->addWidget(item); }

std::string StatusBar::axisText(const Coords& c, int i) const { return fmt(c.shown[i], e_.units.linDp()); }

// Without a point the whole group is hidden and the stored values stay as they were.
void StatusBar::showCoords(Coords& c, const std::optional<V3>& world) {
  c.box->setVisible(world.has_value());
  if (!world) return;
  // The point goes into the frame first, and each component is then converted to the display unit,
  // so shown holds what the user reads.
  const V3 inFrame = M4::transformPoint(matT(e_.frames.mat(e_.ctl.rb)), *world);
  for (int i = 0; i < 3; ++i) {
    c.shown[i] = e_.units.lin(inFrame[i]);
    setTextIfChanged(c.axes[i], qs(axisText(c, i)));
  }
  setTextIfChanged(c.unit, qs(std::string(e_.units.linU())));
}

void StatusBar::refresh() {
  // The theme is looked up at each refresh, so a switch of theme reaches the message colour by the
  // next tick.
  const ShellTheme& theme = shellTheme(QString::fromStdString(e_.app.theme));
  if (e_.log.items().empty()) {
    message_->setLine({});
  } else {
    const LogRecord& last = e_.log.items().back();
    message_->setLine(qs(last.msg));
    const QColor colour = last.level == LogLevel::error  ? theme.danger
                          : last.level == LogLevel::warn ? theme.warn
                                                         : theme.muted;
    const QString sheet = "color:" + colour.name() + ";";
    // Setting a style sheet makes Qt style the label again, so it is done only when the colour
    // differs.
    if (message_->styleSheet() != sheet) message_->setStyleSheet(sheet);
  }

  const RobotInstance* rb = e_.ctl.rb;
  // An unset pickedPoint counts as no point, which hides the group.
  showCoords(point_, pickedPoint ? pickedPoint() : std::nullopt);
  showCoords(tcp_, rb ? std::optional<V3>(M4::getTranslation(rb->tcp())) : std::nullopt);
  frame_->setVisible(rb != nullptr);
  robot_->setVisible(rb != nullptr);
  if (rb) {
    setTextIfChanged(frame_, qs("Frame: " + e_.frames.label(e_.frames.active)));
    setTextIfChanged(robot_, qs(rb->name));
  }
  Q_EMIT refreshed();
}

// The unit appears in the toast only; the clipboard gets the bare numbers.
void StatusBar::copy(const std::string& what, const std::string& text) {
  QApplication::clipboard()->setText(qs(text));
  e_.toast.show("Copied " + what + " " + text + " " + std::string(e_.units.linU()));
}

// Acts on the release of the left button. The group's label copies all three axes joined by
// commas, an axis label just its own, and the event is then consumed; anything else goes on to the
// default handling.
bool StatusBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    for (const Coords* c : {&point_, &tcp_}) {
      if (watched == c->label) {
        copy(c->what, axisText(*c, 0) + ", " + axisText(*c, 1) + ", " + axisText(*c, 2));
        return true;
      }
      for (int i = 0; i < 3; ++i)
        if (watched == c->axes[i]) {
          copy(c->what + " " + AXIS_NAMES[i], axisText(*c, i));
          return true;
        }
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace vantor
