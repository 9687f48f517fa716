/*
 * Keeps a number box's text, its stored value and its two callbacks in step. Typing arms the
 * commit gate and sends the bounded number to live; Enter or leaving the box calls commit(), which
 * parses, bounds, shows and reports the value. Enter commits first and then drops the focus, so
 * the focus handler calls commit() a second time, finds the gate already taken and reports
 * nothing.
 */
#include "engine/shell/num_box.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>

#include "engine/shell/field_edit.h"

namespace vantor {

NumBox::NumBox(double value, std::function<void(double)> onChange, NumOpts opts, QWidget* parent)
    : QFrame(parent), value_(value), onChange_(std::move(onChange)), opts_(std::move(opts)) {
  setProperty("role", "numBox");
  if (!opts_.cls.empty()) setProperty("cls", QString::fromStdString(opts_.cls));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 3, 8, 3);
  row->setSpacing(4);
  if (!opts_.pre.empty()) row->addWidget(new QLabel(QString::fromStdString(opts_.pre + ":"), this));
  edit_ = new FieldEdit(this);
  edit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  edit_->setMinimumWidth(24);
  row->addWidget(edit_, 1);
  if (!opts_.suf.empty()) row->addWidget(new QLabel(QString::fromStdString(opts_.suf), this));
  if (!opts_.widest.empty()) {
    // Measured with the style sheet's font; the 6 px are the line edit's own margins and the caret.
    edit_->ensurePolished();
    edit_->setMinimumWidth(edit_->fontMetrics().horizontalAdvance(QString::fromStdString(opts_.widest)) + 6);
  }
  // Comes after the labels and the edit's minimum width, because the minimum size depends on them:
  // w 40 with contents that need 62 gives 62.
  if (opts_.w > 0) setFixedWidth(std::max(opts_.w, minimumSizeHint().width()));
  if (!opts_.title.empty()) setToolTip(QString::fromStdString(opts_.title));
  setFocusProxy(edit_);
  showValue();

  // textEdited fires for the user's edits and not for setText(), so showValue() cannot arm the
  // gate. The text is left as typed: with max 10, typing 12 sends 10 to live.
  connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
    gate_.typed();
    if (opts_.live)
      if (std::optional<double> v = parseTyped(text.toStdString())) opts_.live(bounded(*v, {opts_.min, opts_.max}));
  });
  connect(edit_, &QLineEdit::returnPressed, this, [this] {
    commit();
    edit_->clearFocus();
  });
  connect(edit_, &FieldEdit::focusChanged, this, [this](bool in) {
    setProperty("focused", in);
    // A changed property does not restyle a widget by itself; the style has to be applied again.
    style()->unpolish(this);
    style()->polish(this);
    if (in) {
      if (opts_.live) opts_.live(value_);
      return;
    }
    commit();
    if (opts_.live) opts_.live(std::nullopt);
  });
}

// Resetting the gate drops a pending edit, so a later focus loss cannot commit over the new value.
void NumBox::set(double v) {
  if (edit_->hasFocus()) return;
  value_ = v;
  gate_.reset();
  showValue();
}

void NumBox::showValue() { edit_->setText(QString::fromStdString(shownNumber(value_, opts_.dp))); }

void NumBox::commit() {
  if (!gate_.take()) return;
  std::optional<double> typed = parseTyped(edit_->text().toStdString());
  if (!typed) {
    showValue();  // not a number: the previous value stays
    return;
  }
  // Stored before onChange runs, so a callback that reads value() gets the new number.
  value_ = bounded(*typed, {opts_.min, opts_.max});
  showValue();
  if (onChange_) onChange_(value_);
}

}  // namespace vantor
