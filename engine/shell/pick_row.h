#pragma once
// A row of a list that the pointer picks: it shows the pointer over it, a click picks it and a
// right-click asks for its menu. The list redraws itself on a pick; hovering only tells the owner.
#include <functional>

#include <QFrame>
#include <QPoint>

namespace vantor {

class PickRow : public QFrame {
public:
  explicit PickRow(bool picked, QWidget* parent = nullptr);

  std::function<void(bool on)> hovered;
  std::function<void()> clicked;
  std::function<void(QPoint global)> menu;

protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  void setHover(bool on);
};

}  // namespace vantor
