#pragma once
// The window's top row: the File button, the ribbon's four tabs, the undo and redo arrows, the
// station's title, the robot controls and the window buttons. Its empty parts drag the window; a
// double-click there maximises or restores it. Three containers (before Undo, after Redo, at the
// right end) each have a margin-free row for what other parts of the studio place there.
#include <functional>
#include <string>

#include <QWidget>

class QHBoxLayout;
class QToolButton;

namespace vantor {

class IconSet;

class RibbonTabRow : public QWidget {
  Q_OBJECT
public:
  static constexpr int height = 40;

  RibbonTabRow(const IconSet& icons, QWidget* window, QWidget* parent = nullptr);

  QToolButton* fileButton() const { return file_; }
  // The tab button of that id ("home" …), or null.
  QToolButton* tabButton(const std::string& id) const;
  // Marks the shown tab (none while the File page covers the ribbon).
  void markTab(const std::string& id);
  // Where the undo and redo arrows go.
  QHBoxLayout* undoSlot() const { return undo_; }
  QWidget* quickBefore() const { return quickBefore_; }
  QWidget* quickAfter() const { return quickAfter_; }
  QWidget* windowButtons() const { return windowButtons_; }
  // The robot selector, the state pill, Enable, E-STOP and the theme button.
  QHBoxLayout* controls() const { return controls_; }

  std::function<void(const std::string& tab)> tabPressed;
  std::function<void(const std::string& tab)> tabDoubleClicked;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QToolButton* file_;
  std::vector<QToolButton*> tabs_;
  QHBoxLayout* undo_;
  QWidget* quickBefore_;
  QWidget* quickAfter_;
  QWidget* windowButtons_;
  QHBoxLayout* controls_;
};

}  // namespace vantor
