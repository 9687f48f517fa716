#pragma once
// The studio's own edit menu for text fields (in place of the toolkit's): "Undo", "Cut", "Copy",
// "Paste", "Select all". Cut and Paste are disabled in read-only fields, Cut and Copy without a
// selection. Paste inserts the clipboard's text as typing would, so the field's own undo keeps it.
#include <functional>
#include <string>
#include <vector>

#include "engine/shell/menu_item.h"

class QWidget;

namespace vantor {

// A one-line or multi-line text field; the line inside a drop-down list does not count.
QWidget* textFieldOf(QWidget* w);

// What the menu's enable rules read from a field.
struct EditFieldState {
  bool readOnly = false;
  bool selection = false;
  bool undo = false;
};
EditFieldState editFieldState(const QWidget* field);

// say: shows a short message ("Press Ctrl+V to paste here" when neither the clipboard nor the
// system paste gives anything).
std::vector<MenuItem> editMenuItems(QWidget* field, std::function<void(const std::string&)> say);

}  // namespace vantor
