#pragma once
// The pane that shows the current panel: a header with the heading and the panel's actions, and a
// scrolling body that a redraw replaces.
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QScrollArea;

namespace vantor {

class SidePane : public QWidget {
  Q_OBJECT
public:
  explicit SidePane(QWidget* parent = nullptr);

  // Sets the header; actions (may be null) replaces the previous ones.
  void setHeader(const QString& heading, QWidget* actions);
  // Replaces the body (the old one is deleted later, so a control that caused the redraw may
  // still return from its own handler) and answers the new one.
  QWidget* newBody();
  QWidget* body() const { return body_; }
  QScrollArea* scroll() const { return scroll_; }
  QString heading() const;

private:
  QLabel* heading_;
  QHBoxLayout* headerRow_;
  QWidget* actions_ = nullptr;
  QScrollArea* scroll_;
  QWidget* body_ = nullptr;
};

}  // namespace vantor
