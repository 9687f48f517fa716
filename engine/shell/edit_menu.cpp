/*
 * Finds the text field behind a widget, reads what can be done with it and builds the menu entries
 * that act on it. The enable flags are taken once, when the entries are built, while the actions
 * run later on the field itself. Single-line, plain and rich text fields share no common editing
 * base, so each helper tries the three types in turn.
 */
#include "engine/shell/edit_menu.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace vantor {

QWidget* textFieldOf(QWidget* w) {
  // The press lands on a multi-line field's viewport, not on the field.
  for (int up = 0; w && up < 2; ++up, w = w->parentWidget()) {
    // The line inside a combo box ends the search with null instead of climbing further.
    if (auto* line = qobject_cast<QLineEdit*>(w)) return qobject_cast<QComboBox*>(line->parentWidget()) ? nullptr : line;
    if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) return w;
  }
  return nullptr;
}

// Undo history can exist in a field that is read-only, so undo also requires the field to be
// editable.
EditFieldState editFieldState(const QWidget* field) {
  if (auto* line = qobject_cast<const QLineEdit*>(field))
    return {line->isReadOnly(), line->hasSelectedText(), line->isUndoAvailable() && !line->isReadOnly()};
  if (auto* plain = qobject_cast<const QPlainTextEdit*>(field))
    return {plain->isReadOnly(), plain->textCursor().hasSelection(), plain->document()->isUndoAvailable() && !plain->isReadOnly()};
  if (auto* rich = qobject_cast<const QTextEdit*>(field))
    return {rich->isReadOnly(), rich->textCursor().hasSelection(), rich->document()->isUndoAvailable() && !rich->isReadOnly()};
  // Null and other widgets end up here. Reporting them as read-only without a selection disables
  // Undo, Cut, Copy and Paste.
  return {true, false, false};
}

namespace {

// Calls the member of whichever field it is.
template <class Fn>
void onField(QWidget* field, Fn fn) {
  // The generic lambda is compiled for all three types, so it may only call members that each of
  // them has.
  if (auto* line = qobject_cast<QLineEdit*>(field)) return fn(line);
  if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) return fn(plain);
  if (auto* rich = qobject_cast<QTextEdit*>(field)) return fn(rich);
}

QString fieldText(QWidget* field) {
  if (auto* line = qobject_cast<QLineEdit*>(field)) return line->text();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) return plain->toPlainText();
  if (auto* rich = qobject_cast<QTextEdit*>(field)) return rich->toPlainText();
  return {};
}

void insertText(QWidget* field, const QString& text) {
  if (auto* line = qobject_cast<QLineEdit*>(field)) return line->insert(text);
  if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) return plain->insertPlainText(text);
  if (auto* rich = qobject_cast<QTextEdit*>(field)) return rich->insertPlainText(text);
}

void paste(QWidget* field, const std::function<void(const std::string&)>& say) {
  const QClipboard* clip = QGuiApplication::clipboard();
  const QMimeData* data = clip ? clip->mimeData() : nullptr;
  if (data) {
    // Clipboard data without text, such as an image, inserts nothing and shows no message.
    if (data->hasText()) insertText(field, data->text());
    return;
  }
  // The clipboard could not be read here: the system's own paste may still reach it.
  const QString before = fieldText(field);
  // paste() returns no result, so an unchanged text is taken to mean that nothing arrived.
  onField(field, [](auto* f) { f->paste(); });
  if (fieldText(field) == before && say) say("Press Ctrl+V to paste here");
}

MenuItem enabledIf(MenuItem m, bool on) {
  m.disabled = !on;
  return m;
}

}  // namespace

std::vector<MenuItem> editMenuItems(QWidget* target, std::function<void(const std::string&)> say) {
  const EditFieldState s = editFieldState(target);
  // The field may be destroyed while the menu is open. The guarded pointer then turns null and the
  // action does nothing.
  QPointer<QWidget> field(target);
  auto run = [field](auto member) {
    return [field, member] {
      if (field) onField(field, member);
    };
  };
  return {
      enabledIf(MenuItem::action("Undo", run([](auto* f) { f->undo(); }), "Ctrl+Z"), s.undo),
      MenuItem::sep(),
      enabledIf(MenuItem::action("Cut", run([](auto* f) { f->cut(); }), "Ctrl+X"), !s.readOnly && s.selection),
      enabledIf(MenuItem::action("Copy", run([](auto* f) { f->copy(); }), "Ctrl+C"), s.selection),
      enabledIf(MenuItem::action("Paste", [field, say = std::move(say)] { if (field) paste(field, say); }, "Ctrl+V"),
                !s.readOnly),
      MenuItem::sep(),
      MenuItem::action("Select all", run([](auto* f) { f->selectAll(); }), "Ctrl+A"),
  };
}

}  // namespace vantor
