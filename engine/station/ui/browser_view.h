#pragma once
// The station tree in the side pane, above the panels: the Layout and Paths & Targets tabs, the
// search field with Collapse all, and the rows the engine's Browser answers, drawn in one widget.
// Clicks, keys, right-clicks, drags and in-place renames go back to the Browser.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "engine/shell/menu_item.h"
#include "engine/station/browser.h"
#include "engine/station/ui/drag_label.h"

#include <QLabel>
#include <QLineEdit>
class QPushButton;
class QScrollArea;

namespace vantor {

struct Engine;
class IconSet;

class BrowserRows : public QWidget {
  Q_OBJECT
public:
  static constexpr int rowHeight = 22;
  BrowserRows(Engine& e, QWidget* parent);

  // The shown rows, as last drawn.
  const std::vector<RowPtr>& shown() const { return shown_; }
  void sync();
  int rowAt(int y) const { return y / rowHeight; }
  QRect rectOf(const std::string& key) const;
  void startRename(const std::string& key);
  QLineEdit* renameField() const { return rename_; }
  // Opens the row's menu (the picked group's when it belongs to it) at a point of this widget.
  void openMenu(const std::string& key, QPoint at);

  std::function<std::vector<MenuItem>(const std::string& key)> menuFor;
  std::function<void(const std::vector<MenuItem>&, QPoint global)> popup;
  // The row icons are drawn from it; none draws the rows without icons.
  const IconSet* icons = nullptr;
  // The label following a drag in progress, else null.
  DragLabel* dragLabel() const { return dragLabel_; }

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  void runFirst(const std::vector<std::string>& prefixes);
  void endDrag(bool dropIt, bool copy);
  // The pointer is over shown row i (out of range: none): the row's preview in the view.
  void hoverAt(int i);
  // Scrolls the tree when the pointer is near the top or bottom of its visible part.
  void scrollNearEdge(QPoint at);
  QPixmap iconOf(const BrowserRow& r, int size) const;

  Engine& e_;
  Browser& b_;
  std::vector<RowPtr> shown_;
  QPoint pressAt_;
  std::string pressKey_;
  bool pressed_ = false;
  std::optional<int> farRow_;  // the row under the pointer when out-of-reach targets were lit
  std::vector<std::string> dragging_;
  DropPlace place_;
  QPointer<DragLabel> dragLabel_;
  QPointer<QLineEdit> rename_;
};

class BrowserView : public QWidget {
  Q_OBJECT
public:
  BrowserView(Engine& e, const IconSet& icons, QWidget* parent = nullptr);

  BrowserRows* rows() const { return rows_; }
  QLineEdit* search() const { return search_; }
  // Refreshes the model and redraws, keeping the scroll position.
  void sync();
  // The studio's menu for a row: the engine's entries with the path and target menus of the studio.
  std::vector<MenuItem> menuFor(const std::string& key);

private:
  Engine& e_;
  const IconSet& icons_;
  QPushButton* layoutTab_;
  QPushButton* pathsTab_;
  QLineEdit* search_;
  QScrollArea* scroll_;
  BrowserRows* rows_;
  QLabel* empty_;
  bool queued_ = false;
};

}  // namespace vantor
