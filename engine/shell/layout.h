#pragma once
// The window layout: which parts of the studio window show (quick access buttons, document tabs,
// status bar items, the station browser's bar, bottom section tabs, the program editor's parts …),
// the left pane's width and the ribbon's minimised state, kept across starts in the persistent
// setting "studio.layout". Every change is saved at once (a failed save is ignored) and applied.
// Parts register with bind (a widget shown with its switch) or the applied hook; the right-click
// menus on the parts of the window change the switches (layout_menus.cpp).
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <QObject>
#include <QPointer>

#include <nlohmann/json.hpp>

#include "engine/core/layout_record.h"
#include "engine/shell/menu_item.h"

class QHBoxLayout;
class QToolButton;
class QWidget;

namespace vantor {

struct Engine;
class PaneGrip;
class Shell;
class SettingsFile;

class Layout : public QObject {
  Q_OBJECT
public:
  Layout(Engine& e, Shell& shell, SettingsFile& settings);
  ~Layout() override;

  // Reads the record, adds the quick access buttons and the pane grip, binds the parts that exist,
  // applies the record and installs the menus and the key handling.
  void init();

  const LayoutRecord& record() const { return record_; }
  bool on(const std::string& group, const std::string& key = {}) const { return record_.on(group, key); }
  // Change, save, apply. key empty: a top-level value. Throws Error for an unknown switch or value.
  void set(const std::string& group, const std::string& key, const nlohmann::json& value);
  bool flip(const std::string& group, const std::string& key = {});
  // Back to the defaults (saved and applied).
  void reset();
  // The window section's "Default layout": the defaults, the ribbon restored, the left pane shown,
  // and the message "Default layout".
  void defaultLayout();
  // Makes the window match the record.
  void apply();

  // w shows while the switch is on (several widgets may share one switch).
  void bind(const std::string& group, const std::string& key, QWidget* w);
  // Runs at the end of every apply(), for what is not a plain widget.
  std::function<void()> applied;
  // Adds f to the applied hook, after what it already runs.
  void whenApplied(std::function<void()> f);

  // Parts built elsewhere, filled by whoever builds them; empty members are skipped.
  struct Seams {
    // The document shown in the centre ("view": the 3D view) and showing one.
    std::function<std::string()> shownDoc;
    std::function<void(const std::string& doc)> showDoc;
    // The ribbon's minimised state.
    std::function<void(bool minimized)> minimizeRibbon;
  } seams;
  // Showing a document whose tab is hidden first turns the tab on again (saved); the document tabs
  // call it before they show one.
  void docShowing(const std::string& doc);
  // The ribbon reports a change of its minimised state (Ctrl+F1, a double-click on a tab, a menu).
  void ribbonMinimizedChanged(bool minimized);

  // Puts the quick access buttons: Save before, Run and Stop after (the ribbon's tab row, or the
  // top bar around Undo and Redo until there is one).
  void placeQuickAccess(QHBoxLayout* before, QHBoxLayout* after);
  QToolButton* quickButton(const std::string& key) const;

  // The left pane: shown or hidden for this session (the window section's "Left pane").
  void showLeftPane(bool on);
  bool leftPaneShown() const;
  // The pane's width as the user set it (kept) and as shown (clamped to the window).
  void setPaneWidth(int px, bool keep);
  PaneGrip* grip() const { return grip_; }

  // Marks w as a part of the window whose right-click menu is the part's (the names of the menus in
  // layout_menus.h: "pe", "sa", "st", "wz", "dr", "sb", "docs", "br", "qa").
  static void markPart(QWidget* w, const char* part);
  // Marks w as one that opens its own right-click menu.
  static void markOwnMenu(QWidget* w);
  // The menu a right-click on w opens, or none when w is left to itself or no layout menu applies.
  std::vector<MenuItem> menuAt(QWidget* w);
  std::vector<MenuItem> partMenu(const std::string& part);
  std::vector<MenuItem> windowSection(bool docTabs = true);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void save();
  void bindExisting();
  void showPaneWidth();
  void syncBottomSection();
  bool menuAllowed(QWidget* w) const;
  // Switch entries for a part's menu: label → key of group.
  std::vector<MenuItem> switches(const std::string& group,
                                 std::initializer_list<std::pair<const char*, const char*>> entries);
  MenuItem bottomSectionEntry();

  Engine& e_;
  Shell& shell_;
  SettingsFile& settings_;
  LayoutRecord record_;
  std::multimap<std::pair<std::string, std::string>, QPointer<QWidget>> bound_;
  std::map<std::string, QToolButton*> quick_;
  PaneGrip* grip_ = nullptr;
  bool leftPane_ = true;
  int shownPaneW_ = 0;
};

}  // namespace vantor
