/*
 * Fills the tab row with the robot selector, state pill and controller buttons, and keeps them in
 * step with the engine. Button clicks act on the controller or the app and then call refresh(),
 * which also runs on the controller's state event and at the engine's state step. refresh()
 * rewrites the existing widgets from stateDisplay and refills the selector when it no longer
 * matches the library. An application-wide event filter adds the Space key as a second way to the
 * emergency stop.
 */
#include "engine/motion/ui/robot_controls.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>

#include "engine/app/engine.h"
#include "engine/core/bus_events.h"
#include "engine/motion/controller_display.h"
#include "engine/shell/icon_set.h"
#include "engine/shell/select_box.h"
#include "engine/shell/theme.h"

namespace vantor {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

const char* lookName(PillLook l) {
  switch (l) {
    case PillLook::ready: return "ready";
    case PillLook::running: return "running";
    case PillLook::fault: return "fault";
    case PillLook::off: return "off";
  }
  return "ready";
}

}  // namespace

RobotControls::RobotControls(Engine& e, const IconSet& icons, QHBoxLayout* into, QWidget* window)
    : QObject(window), e_(e), icons_(icons), window_(window) {
  selector_ = new SelectBox;
  selector_->setObjectName("robotSelector");
  selector_->setToolTip("Active robot");
  selector_->setMinimumWidth(150);
  connect(selector_, &QComboBox::activated, this, [this](int i) {
    const std::string key = selector_->itemData(i).toString().toStdString();
    // activated is also emitted when the user picks the entry already shown; the robot is not
    // switched again then.
    if (key == e_.library.currentKey.value_or("")) return;
    try {
      e_.app.switchRobot(key);
    } catch (const std::exception& err) {
      // After a failed switch the box still shows the picked entry. If currentKey has not changed,
      // the next refresh() sees the difference and puts the selection back.
      e_.toast.show(err.what(), "error");
    }
  });

  pill_ = new QLabel;
  pill_->setObjectName("statePill");
  pill_->setAlignment(Qt::AlignCenter);
  pill_->setMinimumWidth(120);
  pill_->setFixedHeight(24);
  reset_ = new QPushButton("Reset");
  reset_->setObjectName("reset");
  connect(reset_, &QPushButton::clicked, this, [this] {
    e_.ctl.reset();
    refresh();
  });
  enable_ = new QPushButton;
  enable_->setObjectName("enable");
  connect(enable_, &QPushButton::clicked, this, [this] {
    pressEnable(e_.ctl);
    refresh();
  });
  estop_ = new QPushButton;
  estop_->setObjectName("estop");
  estop_->setProperty("cls", "danger");
  estop_->setToolTip(qs(ESTOP_TOOLTIP));
  estop_->setMinimumWidth(84);
  connect(estop_, &QPushButton::clicked, this, [this] {
    pressEstop(e_.ctl);
    refresh();
  });
  theme_ = new QToolButton;
  theme_->setObjectName("theme");
  theme_->setToolTip("Light or dark theme");
  theme_->setAutoRaise(true);
  connect(theme_, &QToolButton::clicked, this, [this] {
    e_.app.setTheme(e_.app.theme == "dark" ? "light" : "dark");
    refresh();
  });
  followTheme(theme_, [this] { syncThemeIcon(); });
  // Without this a click would leave the focus on the button, and spaceIsEstop gives Space to a
  // focused button. The emergency stop key would then stop working after a click here.
  for (QWidget* w : std::initializer_list<QWidget*>{pill_, reset_, enable_, estop_, theme_})
    w->setFocusPolicy(Qt::NoFocus);

  into->addSpacing(12);
  into->addWidget(selector_);
  into->addSpacing(10);
  into->addWidget(pill_, 0, Qt::AlignVCenter);
  into->addWidget(reset_);
  into->addWidget(enable_);
  into->addWidget(estop_);
  into->addSpacing(6);
  into->addWidget(theme_);

  stateSub_ = ScopedSubscription(e_.bus.on(ev::ctlState, [this] { refresh(); }));
  e_.app.shell.refreshSelector = [this] { fillSelector(); };
  e_.app.shell.selectorEnabled = [this](bool on) { selector_->setEnabled(on); };
  // Replaces any earlier state step instead of chaining to it, so this must be the only one to set
  // it.
  e_.steps.state = [this] { refresh(); };
  // Installed on the application, the filter sees a key press before the widget it is meant for.
  qApp->installEventFilter(this);
  fillSelector();
  refresh();
}

void RobotControls::fillSelector() {
  // Clearing and refilling changes the current index several times; the blocker keeps those steps
  // from reaching the box's listeners.
  const QSignalBlocker quiet(selector_);
  selector_->clear();
  for (const LibraryEntry& entry : e_.library.entries)
    if (!entry.hidden) selector_->addItem(QString::fromStdString(entry.name), QString::fromStdString(entry.key));
  // findData gives -1 for a key that is not listed, which leaves the box without a selection.
  selector_->setCurrentIndex(selector_->findData(QString::fromStdString(e_.library.currentKey.value_or(""))));
}

void RobotControls::refresh() {
  ++refreshes_;
  // The library fills and the active robot changes without an event of their own.
  const auto listed = std::count_if(e_.library.entries.begin(), e_.library.entries.end(),
                                    [](const LibraryEntry& entry) { return !entry.hidden; });
  // Comparing the count and the current key avoids rebuilding the list at every state step. A
  // change to an entry's name alone is not noticed here and needs fillSelector, which the shell
  // can call through refreshSelector.
  if (selector_->count() != listed ||
      selector_->currentData().toString().toStdString() != e_.library.currentKey.value_or(""))
    fillSelector();
  const StateDisplay d = stateDisplay(e_.ctl);
  const QString text = QString::fromStdString(d.text);
  if (pill_->text() != text) {
    pill_->setText(text);
    pill_->setToolTip(text);
  }
  // The pill's colours per look come from the theme's style sheet.
  setStyleProperty(pill_, "look", lookName(d.look));
  reset_->setVisible(d.showReset);
  enable_->setText(QString::fromStdString(d.enableLabel));
  setStyleProperty(enable_, "cls", d.enableEmphasis ? "primary" : "");
  estop_->setText(QString::fromStdString(d.estopLabel));
  syncThemeIcon();
}

void RobotControls::syncThemeIcon() {
  theme_->setIcon(icons_.icon(e_.app.theme == "dark" ? "sun" : "moon", activeTheme().text));
}

// With no focus at all Space is the emergency stop. Widgets that use Space themselves keep it, and
// others can claim it by setting the ownsKeys property to true; an unset property reads as false.
bool RobotControls::spaceIsEstop(const QWidget* focus) {
  if (!focus) return true;
  if (qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QTextEdit*>(focus) ||
      qobject_cast<const QPlainTextEdit*>(focus) || qobject_cast<const QAbstractSpinBox*>(focus) ||
      qobject_cast<const QComboBox*>(focus) || qobject_cast<const QAbstractButton*>(focus))
    return false;
  return !focus->property("ownsKeys").toBool();
}

bool RobotControls::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !window_) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // Auto-repeat is left out so that holding Space down counts as one press, and a modifier makes
  // it a different shortcut.
  if (key->key() != Qt::Key_Space || key->isAutoRepeat() || key->modifiers() != Qt::NoModifier) return false;
  auto* target = qobject_cast<QWidget*>(watched);
  // The filter also receives events sent to objects that are not widgets, such as the native
  // window; dropping them keeps one key press from counting twice. Keys typed in a separate dialog
  // window are left alone too.
  if (!target || target->window() != window_->window()) return false;
  if (!spaceIsEstop(QApplication::focusWidget())) return false;
  pressEstop(e_.ctl);
  refresh();
  // Consumes the event, so the focused widget does not act on the same Space.
  return true;
}

}  // namespace vantor
