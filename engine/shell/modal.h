#pragma once
// The studio's dialog: one at a time, over a dimmed backdrop that covers the window. Its close
// button, a click on the backdrop or Esc closes it, Enter presses the default button, and focus goes back on close to
// what had it before. It answers the engine's questions (Dialogs).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "engine/core/dialogs.h"

class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace vantor {

class IconSet;
class Toast;

struct ModalButton {
  std::string label;
  std::function<void()> onClick;  // runs after the dialog has closed; none: the button just closes
  std::string cls;                // "primary", "danger" or none
  bool isDefault = false;         // Enter presses it; it has focus when the dialog opens
  std::function<bool()> accepts{};  // when it answers false the dialog stays open and onClick does not run
};

class Modal : public QWidget, public Dialogs {
  Q_OBJECT
public:
  // The dialog covers window; toast shows askName's refusals; icons draw the close button.
  Modal(QWidget* window, Toast& toast, const IconSet& icons);

  // Shows the dialog (closing one already open). onClose is cleared here.
  void open(const std::string& title, QWidget* body, std::vector<ModalButton> buttons, bool wide = false);
  void close();
  bool isOpen() const { return isVisible(); }
  // Runs on every close, after the dialog is gone.
  std::function<void()> onClose;

  // The text typed, or nothing when cancelled; the proposed text is selected.
  void ask(const std::string& title, const std::string& value, const std::string& okLabel,
           std::function<void(std::optional<std::string>)> answer);
  // A trimmed name or nothing (empty, unchanged unless isNew, cancelled); a name check refuses is
  // explained by a warning toast and asked for again with what was typed.
  void askName(const std::string& title, const std::string& value, const std::string& okLabel,
               std::function<std::optional<std::string>(const std::string&)> check, bool isNew,
               std::function<void(std::optional<std::string>)> answer);
  // true for the confirm button (which has focus, so Enter confirms); Esc, Cancel or the backdrop
  // answer false.
  void confirm(const std::string& title, const std::string& message, const std::string& okLabel, bool danger,
               std::function<void(bool)> answer);

  void confirm(ConfirmRequest request, std::function<void(bool)> answer) override;
  void choose(ChoiceRequest request, std::function<void(std::optional<std::size_t>)> answer) override;
  void ask(AskRequest request, std::function<void(std::optional<std::string>)> answer) override;
  void askNumber(NumberRequest request, std::function<void(std::optional<double>)> answer) override;
  void pick(PickRequest request, std::function<void(std::optional<std::size_t>)> answer) override;

  QWidget* card() const { return card_; }
  QPushButton* button(const QString& label) const;
  // The close button at the title's right.
  QToolButton* closeButton() const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  Toast& toast_;
  const IconSet& icons_;
  QWidget* card_ = nullptr;
  QPushButton* default_ = nullptr;
  QPointer<QWidget> returnFocus_;
};

}  // namespace vantor
