#pragma once
// The menu item record every menu is built from: the 3D view's, dropdowns and tree menus.
#include <functional>
#include <string>
#include <vector>

namespace vantor {

struct MenuItem {
  std::string label;
  std::string icon;                 // not shown for a toggle
  std::function<bool()> check;      // a toggle: ticked while it answers true
  bool choice = false;              // with check: one of a set of choices; choosing it closes the menu
  std::function<void()> run;
  std::vector<MenuItem> sub;        // a submenu
  std::string key;                  // shortcut text shown at the right
  bool bold = false;
  bool danger = false;              // destructive look
  std::string desc;                 // a grey line under the label
  bool disabled = false;
  std::function<void(bool on)> preview;  // true while the pointer is on the item, false when it leaves
  std::string head;                 // a section title (text only)
  bool separator = false;

  static MenuItem action(std::string label, std::function<void()> run, std::string key = {}) {
    MenuItem m;
    m.label = std::move(label);
    m.run = std::move(run);
    m.key = std::move(key);
    return m;
  }
  // A toggle: ticked while check answers true; running it keeps the menu open.
  static MenuItem toggled(std::string label, std::function<bool()> check, std::function<void()> run,
                          std::string key = {}) {
    MenuItem m = action(std::move(label), std::move(run), std::move(key));
    m.check = std::move(check);
    return m;
  }
  // One of a set of choices: ticked while check answers true; choosing it closes the menu.
  static MenuItem chosen(std::string label, std::function<bool()> check, std::function<void()> run) {
    MenuItem m = toggled(std::move(label), std::move(check), std::move(run));
    m.choice = true;
    return m;
  }
  static MenuItem submenu(std::string label, std::vector<MenuItem> sub) {
    MenuItem m;
    m.label = std::move(label);
    m.sub = std::move(sub);
    return m;
  }
  static MenuItem sep() {
    MenuItem m;
    m.separator = true;
    return m;
  }
  static MenuItem heading(std::string text) {
    MenuItem m;
    m.head = std::move(text);
    return m;
  }
  // Entries without label, heading or separator are skipped.
  bool empty() const { return label.empty() && head.empty() && !separator; }
  bool ticked() const { return static_cast<bool>(check); }
  // A ticked item that stays open when run.
  bool toggle() const { return ticked() && !choice; }
};

}  // namespace vantor
