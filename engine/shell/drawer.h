#pragma once
// The bottom section: a row of tabs (Console now; Plots, Jacobian and Readouts add theirs) with the
// current tab's tools at the right, and the tab's page above it when open. It starts closed;
// clicking the open tab again closes it. Errors logged while the console is hidden show on a badge.
#include <functional>
#include <string>
#include <vector>

#include <QWidget>

#include "engine/core/bus.h"
#include "engine/shell/error_badge.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace vantor {

struct Engine;
class ConsoleView;

class Drawer : public QWidget {
  Q_OBJECT
public:
  // Tall enough for the Readouts of a six-axis arm with its gripper without scrolling.
  static constexpr int openHeight = 256;

  Drawer(Engine& e, QWidget* parent = nullptr);

  // Adds a tab; tools (may be null) show at the right while it is current.
  void addTab(const std::string& id, const std::string& title, QWidget* page, QWidget* tools);
  // Opens on the tab; an id without a tab changes nothing.
  void showTab(const std::string& id);
  // Runs before a tab is opened (the window layout shows a tab the user had hidden).
  std::function<void(const std::string& id)> beforeShow;
  // What a click on a tab does: open on it, or close when it is the open one.
  void clickTab(const std::string& id);
  void setOpen(bool open);
  bool isOpen() const { return open_; }
  const std::string& tab() const { return tab_; }

  ConsoleView* console() const { return console_; }
  bool consoleVisible() const;
  int errorBadge() const { return badge_.count(); }
  QPushButton* tabButton(const std::string& id) const;

Q_SIGNALS:
  void openChanged(bool open);

private:
  struct Tab {
    std::string id;
    QPushButton* button;
    QWidget* page;
    QWidget* tools;
  };
  void sync();

  Engine& e_;
  std::vector<Tab> tabs_;
  std::string tab_ = "console";
  bool open_ = false;
  QHBoxLayout* tabRow_;
  QHBoxLayout* toolRow_;
  QStackedWidget* pages_;
  ConsoleView* console_;
  QLabel* badgeLabel_ = nullptr;
  ErrorBadge badge_;
  ScopedSubscription logSub_;
};

}  // namespace vantor
