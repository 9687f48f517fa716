/*
 * Shows one dialog at a time as a card on a backdrop covering the window, and reports its outcome
 * through callbacks rather than by blocking. The request methods build a body and buttons, pass
 * them to open(), and then set onClose so that a dismissed dialog is answered too. A button press
 * closes the card first and runs its action second; Escape, the close button and a click on the
 * backdrop just close it. Once, shared between the button and onClose, makes sure a request gets a
 * single answer.
 */
#include "engine/shell/modal.h"

#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/core/ask_name.h"
#include "engine/core/toast.h"
#include "engine/shell/field_edit.h"
#include "engine/shell/icon_set.h"
#include "engine/shell/number_text.h"
#include "engine/shell/select_box.h"
#include "engine/shell/theme.h"

namespace vantor {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

QLabel* message(const std::string& text) {
  auto* l = new QLabel(qs(text));
  l->setWordWrap(true);
  l->setProperty("role", "muted");
  return l;
}

// Answers once: by a button, or with the fallback when the dialog closes otherwise.
template <class T>
struct Once {
  std::function<void(T)> answer;
  bool done = false;
  void operator()(T v) {
    if (done) return;
    // Set before the call, so an answer that leads back here cannot be delivered twice.
    done = true;
    answer(std::move(v));
  }
  // The answer of a dialog closed without its buttons: false, or nothing.
  void cancel() {
    if (done) return;
    done = true;
    answer(T{});
  }
};

}  // namespace

Modal::Modal(QWidget* window, Toast& toast, const IconSet& icons) : QWidget(window), toast_(toast), icons_(icons) {
  setObjectName("modal");
  hide();
  // The overlay is in no layout, so it watches the window's size itself to keep covering it.
  window->installEventFilter(this);
}

bool Modal::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

void Modal::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), activeTheme().backdrop);
}

void Modal::open(const std::string& title, QWidget* body, std::vector<ModalButton> buttons, bool wide) {
  // Closing the previous dialog runs its onClose, so its asker is still answered as cancelled.
  if (isOpen()) close();
  // Callers must set onClose after open(), because it is cleared here.
  onClose = nullptr;
  // Taken before the card grabs the focus, so that close() can give it back.
  if (!returnFocus_) returnFocus_ = QApplication::focusWidget();

  card_ = new QWidget(this);
  card_->setObjectName("modalCard");
  card_->setAttribute(Qt::WA_StyledBackground);
  card_->setFixedWidth(wide ? 560 : 400);
  auto* column = new QVBoxLayout(card_);
  column->setContentsMargins(20, 18, 20, 16);
  column->setSpacing(12);
  auto* head = new QHBoxLayout;
  auto* heading = new QLabel(qs(title), card_);
  heading->setObjectName("modalTitle");
  head->addWidget(heading, 1);
  auto* closer = new QToolButton(card_);
  closer->setObjectName("modalClose");
  closer->setToolTip("Close");
  closer->setCursor(Qt::PointingHandCursor);
  closer->setFocusPolicy(Qt::NoFocus);
  closer->setIcon(icons_.icon("x", activeTheme().muted, 16));
  connect(closer, &QToolButton::clicked, this, &Modal::close);
  head->addWidget(closer, 0, Qt::AlignTop);
  column->addLayout(head);
  // The layout makes body a child of the card, so it is deleted along with the card.
  if (body) column->addWidget(body);

  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  row->addStretch(1);
  default_ = nullptr;
  for (ModalButton& b : buttons) {
    auto* button = new QPushButton(qs(b.label), card_);
    button->setCursor(Qt::PointingHandCursor);
    // Enter on a focused button then presses that button, so it cancels when Cancel has the focus,
    // whatever the default is.
    button->setAutoDefault(true);
    if (!b.cls.empty()) button->setProperty("cls", qs(b.cls));
    if (b.isDefault) default_ = button;
    connect(button, &QPushButton::clicked, this, [this, run = std::move(b.onClick), accepts = std::move(b.accepts)] {
      // A refusal leaves the dialog open with its input intact. Otherwise it closes before run, so
      // that run can open another dialog without having it closed again.
      if (accepts && !accepts()) return;
      close();
      if (run) run();
    });
    row->addWidget(button);
  }
  column->addLayout(row);

  setGeometry(parentWidget()->rect());
  show();
  raise();
  card_->adjustSize();
  // Centred across, and placed a third of the way down the free height but at least 40 from the
  // top. In a 1440 by 900 window a 400 by 240 card lands at (520, 220).
  card_->move((width() - card_->width()) / 2, std::max(40, (height() - card_->height()) / 3));
  card_->show();
  // Focus goes to the first text field or combo box, with a field's text selected for overtyping,
  // else to the default button. Failing both, the overlay takes it so that Escape still arrives.
  QWidget* first = nullptr;
  for (QWidget* w : card_->findChildren<QWidget*>())
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) {
      first = w;
      break;
    }
  if (first) {
    first->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(first)) edit->selectAll();
  } else if (default_) {
    default_->setFocus(Qt::OtherFocusReason);
  } else {
    setFocus(Qt::OtherFocusReason);
  }
}

void Modal::close() {
  if (!isOpen()) return;
  hide();
  if (card_) {
    card_->hide();
    // Deferred because close() often runs inside the click of one of the card's own buttons. It
    // also keeps the fields alive for the button's action, which reads them after closing.
    card_->deleteLater();
    card_ = nullptr;
  }
  default_ = nullptr;
  if (returnFocus_) returnFocus_->setFocus(Qt::OtherFocusReason);
  returnFocus_ = nullptr;
  // onClose is emptied before it runs, so it can open a new dialog with a hook of its own, and it
  // cannot run twice.
  if (std::function<void()> run = std::exchange(onClose, nullptr)) run();
}

QToolButton* Modal::closeButton() const { return card_ ? card_->findChild<QToolButton*>("modalClose") : nullptr; }

// Matches the exact label on the card and returns the first hit; null when there is none or no
// dialog is open.
QPushButton* Modal::button(const QString& label) const {
  if (!card_) return nullptr;
  for (QPushButton* b : card_->findChildren<QPushButton*>())
    if (b->text() == label) return b;
  return nullptr;
}

// Handles keys that the focused child did not consume, such as Enter in a text field, which then
// presses the default button.
void Modal::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && default_) {
    default_->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void Modal::mousePressEvent(QMouseEvent* event) {
  // Presses on the card that its children ignore also arrive here, hence the geometry test.
  if (card_ && !card_->geometry().contains(event->position().toPoint())) close();
}

void Modal::ask(const std::string& title, const std::string& value, const std::string& okLabel,
                std::function<void(std::optional<std::string>)> answer) {
  auto once = std::make_shared<Once<std::optional<std::string>>>(Once<std::optional<std::string>>{std::move(answer)});
  auto* edit = new FieldEdit(qs(value));
  open(title, edit, {{"Cancel", nullptr, "", false}, {okLabel.empty() ? "OK" : okLabel, [once, edit] {
                        (*once)(edit->text().toStdString());
                      }, "primary", true}});
  // close() runs this before the button's action, so cancelling at once would beat the real
  // answer. The zero timer lets the button answer first; the later cancel() then finds done set
  // and does nothing.
  onClose = [once] { QTimer::singleShot(0, [once] { once->cancel(); }); };
}

void Modal::askName(const std::string& title, const std::string& value, const std::string& okLabel,
                    std::function<std::optional<std::string>(const std::string&)> check, bool isNew,
                    std::function<void(std::optional<std::string>)> answer) {
  // Qualified because the member function hides the free one, which runs the dialog through this
  // Modal.
  vantor::askName(*this, toast_, {title, value, okLabel.empty() ? "OK" : okLabel, std::move(check), isNew},
                  std::move(answer));
}

void Modal::confirm(const std::string& title, const std::string& text, const std::string& okLabel, bool danger,
                    std::function<void(bool)> answer) {
  auto once = std::make_shared<Once<bool>>(Once<bool>{std::move(answer)});
  open(title, message(text),
       {{"Cancel", nullptr, "", false}, {okLabel.empty() ? "OK" : okLabel, [once] { (*once)(true); }, danger ? "danger" : "primary", true}});
  onClose = [once] { QTimer::singleShot(0, [once] { once->cancel(); }); };
}

void Modal::confirm(ConfirmRequest r, std::function<void(bool)> answer) {
  confirm(r.title, r.message, r.okLabel, r.danger, std::move(answer));
}

void Modal::ask(AskRequest r, std::function<void(std::optional<std::string>)> answer) {
  ask(r.title, r.value, r.okLabel, std::move(answer));
}

void Modal::choose(ChoiceRequest r, std::function<void(std::optional<std::size_t>)> answer) {
  using A = std::optional<std::size_t>;
  auto once = std::make_shared<Once<A>>(Once<A>{std::move(answer)});
  std::vector<ModalButton> buttons;
  // The answer is the button's index. The last button is the default even when it has the danger
  // look: with three buttons, Enter gives 2. No Cancel is added, so dismissing the dialog answers
  // with nothing.
  for (std::size_t i = 0; i < r.buttons.size(); ++i) {
    const bool last = i + 1 == r.buttons.size();
    buttons.push_back({r.buttons[i].label, [once, i] { (*once)(i); },
                       r.buttons[i].danger ? "danger" : (last ? "primary" : ""), last});
  }
  open(r.title, message(r.message), std::move(buttons));
  onClose = [once] { QTimer::singleShot(0, [once] { once->cancel(); }); };
}

void Modal::askNumber(NumberRequest r, std::function<void(std::optional<double>)> answer) {
  using A = std::optional<double>;
  auto once = std::make_shared<Once<A>>(Once<A>{std::move(answer)});
  const NumLimits limits{r.min, r.max};
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  if (!r.message.empty()) column->addWidget(message(r.message));
  auto* row = new QHBoxLayout;
  auto* edit = new FieldEdit(qs(shownNumber(r.value, r.dp)));
  edit->setObjectName("numberField");
  row->addWidget(edit, 1);
  if (!r.unit.empty()) row->addWidget(new QLabel(qs(r.unit)));
  column->addLayout(row);
  // Edits that do not parse or are out of range are not passed on, so live keeps the last valid
  // number while the user is typing.
  if (r.live)
    connect(edit, &QLineEdit::textEdited, edit, [live = r.live, limits](const QString& text) {
      if (const A v = acceptedNumber(text.toStdString(), limits)) live(v);
    });
  // Runs before the dialog closes: a bad number shows the permitted range and leaves the field
  // open for correction, so the button's action parses text that has just passed the same limits.
  auto accepts = [this, edit, limits] {
    if (acceptedNumber(edit->text().toStdString(), limits)) return true;
    toast_.show(numberRangeHint(limits), "warn");
    return false;
  };
  open(r.title, body, {{"Cancel", nullptr, "", false}, {r.okLabel, [once, edit, limits] {
                         (*once)(acceptedNumber(edit->text().toStdString(), limits));
                       }, "primary", true, accepts}});
  onClose = [once, live = r.live] {
    QTimer::singleShot(0, [once, live] {
      // done is tested inside the timer because the button has not answered yet when onClose runs.
      // On a cancel, live gets nothing first, so a preview can be undone before the answer
      // arrives.
      if (!once->done && live) live(std::nullopt);
      once->cancel();
    });
  };
}

void Modal::pick(PickRequest r, std::function<void(std::optional<std::size_t>)> answer) {
  using A = std::optional<std::size_t>;
  auto once = std::make_shared<Once<A>>(Once<A>{std::move(answer)});
  auto* list = new SelectBox;
  for (const std::string& o : r.options) list->addItem(qs(o));
  if (r.current) list->setCurrentIndex(int(*r.current));
  open(r.title, list, {{"Cancel", nullptr, "", false}, {r.okLabel, [once, list] {
                         // A negative index means no option is selected, and is answered as
                         // nothing instead of being cast to a huge unsigned number.
                         const int i = list->currentIndex();
                         (*once)(i >= 0 ? A(std::size_t(i)) : A());
                       }, "primary", true}});
  onClose = [once] { QTimer::singleShot(0, [once] { once->cancel(); }); };
}

}  // namespace vantor
