#pragma once
// A joint's slim track with its limits under the ends and a round handle at the current value. A
// drag of more than 3 pixels servos the joint to the pointer (onServo, live); a click without drag
// asks for a move there (onClick). The tick's value is ignored while dragging.
#include <functional>

#include <QWidget>

namespace vantor {

class JointTrack : public QWidget {
  Q_OBJECT
public:
  static constexpr int dragPx = 3;

  JointTrack(double lo, double hi, QString loText, QString hiText, QWidget* parent = nullptr);

  void setValue(double v);
  double value() const { return value_; }
  bool dragging() const { return dragging_; }
  // The joint value under x (widget pixels), within the limits.
  double valueAt(int x) const;

  std::function<void(double)> onServo;
  std::function<void(double)> onClick;
  std::function<void()> onDragEnd;

  QSize sizeHint() const override { return {120, 30}; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  int xOf(double v) const;
  double lo_, hi_, value_ = 0;
  QString loText_, hiText_;
  int pressX_ = 0;
  bool pressed_ = false, dragging_ = false;
};

}  // namespace vantor
