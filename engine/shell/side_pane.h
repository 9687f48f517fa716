#pragma once
// The pane that shows the current panel: a header with the heading and the panel's actions, and a
// scrolling body that a redraw replaces. The body always fits the pane's width (it scrolls only up
// and down); actions that do not fit beside the heading go on a row of their own under it.
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace vantor {

class SidePane : public QWidget {
  Q_OBJECT
public:
  explicit SidePane(QWidget* parent = nullptr);

  // Sets the header; actions (may be null) replaces the previous ones.
  void setHeader(const QString& heading, QWidget* actions);
  // Puts the station tree above the panel (once), sharing the pane's height with it.
  void setTree(QWidget* tree);
  QWidget* tree() const { return tree_; }
  // Shows or hides the panel part; the pane itself stays while it holds the tree.
  void showPanel(bool on);
  // Widens the pane for a panel that needs the room; 0 gives back the width the window gave it.
  // A pane that fills its place (fillWidth) keeps whatever width the layout gives it.
  void setPanelWidth(int px);
  // The width the window gives the pane (the user's, from the grip); a panel that widened it keeps
  // its width until it goes.
  void setStandardWidth(int px);
  void fillWidth() { fills_ = true; }
  // A new empty body for a redraw to fill; setBody then puts it in place of the old one (which is
  // deleted later, so a control that caused the redraw may still return from its own handler).
  QWidget* newBody();
  void setBody(QWidget* body);
  QWidget* body() const { return body_; }
  QScrollArea* scroll() const { return scroll_; }
  QString heading() const;
  QWidget* header() const { return header_; }
  // Whether the actions sit on their own row under the heading.
  bool actionsBelow() const { return below_; }

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void placeActions();

  QWidget* header_;
  QLabel* heading_;
  QHBoxLayout* headingRow_;
  QHBoxLayout* actionsRow_;
  QWidget* actions_ = nullptr;
  bool below_ = false;
  QScrollArea* scroll_;
  QWidget* body_ = nullptr;
  QWidget* tree_ = nullptr;
  int standardWidth_ = 0;
  bool widened_ = false;
  bool fills_ = false;
};

}  // namespace vantor
