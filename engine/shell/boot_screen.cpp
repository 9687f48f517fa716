/*
 * Covers its parent window with a filled widget holding a title, a message and a progress bar
 * until finish() fades it out. An event filter on the window keeps the cover at the window's size.
 * The percentage lives in progress_, which the bar reads at each paint, so setProgress() only
 * stores it and asks for a repaint. The widget deletes itself after finish(), so pointers to it
 * must not be used once fadeMs has passed.
 */
#include "engine/shell/boot_screen.h"

#include <algorithm>

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

#include "engine/shell/theme.h"

namespace vantor {

namespace {

class ProgressBar : public QWidget {
public:
  // Keeps a reference, not a copy, so percent must be a variable that lives as long as the bar
  // paints.
  explicit ProgressBar(const double& percent, QWidget* parent) : QWidget(parent), percent_(percent) {
    setFixedSize(260, 4);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    const ShellTheme& t = activeTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(t.border);
    p.drawRoundedRect(rect(), 2, 2);
    p.setBrush(t.accent);
    // 25 percent fills 65 of the 260 pixels; the clamp keeps 130 percent from drawing past the
    // track.
    p.drawRoundedRect(QRectF(0, 0, width() * std::clamp(percent_, 0.0, 100.0) / 100.0, height()), 2, 2);
  }

private:
  const double& percent_;
};

}  // namespace

BootScreen::BootScreen(QWidget* window) : QWidget(window) {
  setObjectName("bootScreen");
  setGeometry(window->rect());
  window->installEventFilter(this);
  auto* column = new QVBoxLayout(this);
  column->setAlignment(Qt::AlignCenter);
  column->setSpacing(14);
  auto* name = new QLabel("Vantor", this);
  name->setAlignment(Qt::AlignCenter);
  name->setStyleSheet("font-size: 30px; font-weight: 600; letter-spacing: 1px;");
  column->addWidget(name, 0, Qt::AlignHCenter);
  message_ = new QLabel(this);
  message_->setAlignment(Qt::AlignCenter);
  message_->setProperty("role", "muted");
  message_->setWordWrap(true);
  // A fixed width, so a message set later wraps at once to the height it needs instead of keeping
  // the size the empty label had.
  message_->setFixedWidth(messageWidth);
  column->addWidget(message_, 0, Qt::AlignHCenter);
  bar_ = new ProgressBar(progress_, this);
  column->addWidget(bar_, 0, Qt::AlignHCenter);
  raise();
}

// A child widget isn't resized with its parent unless a layout does it, hence the filter. The
// event is passed on, not consumed.
bool BootScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

void BootScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), activeTheme().window);
}

void BootScreen::setMessage(const QString& text) {
  message_->setText(text);
  // A wrapped label's height depends on its width, so it is computed for the fixed width, and the
  // layout is applied at once.
  message_->setMinimumHeight(message_->heightForWidth(messageWidth));
  layout()->activate();
}

QString BootScreen::message() const { return message_->text(); }

void BootScreen::setProgress(double percent) {
  progress_ = percent;
  bar_->update();
}

void BootScreen::finish() {
  auto* effect = new QGraphicsOpacityEffect(this);
  setGraphicsEffect(effect);
  auto* fade = new QPropertyAnimation(effect, "opacity", this);
  fade->setDuration(fadeMs);
  fade->setStartValue(1.0);
  fade->setEndValue(0.0);
  fade->start(QAbstractAnimation::DeleteWhenStopped);
  // With this as context, the timer does nothing if the screen is destroyed earlier.
  QTimer::singleShot(fadeMs, this, [this] {
    hide();
    deleteLater();
  });
}

}  // namespace vantor
