#pragma once
// The toasts drawn over the window from the engine's Toast model: bottom right, at most 380 px
// wide, newest lowest, fading in and out. Mouse events pass through.
#include <QWidget>

namespace vantor {

class Toast;

class ToastStack : public QWidget {
  Q_OBJECT
public:
  ToastStack(const Toast& toast, QWidget* window);
  // Follows the model; called once per display frame.
  void sync();
  // Keeps the stack above w (the bottom drawer), wherever w is when the stack paints.
  void keepAbove(const QWidget* w) { above_ = w; }
  // The rectangles drawn at the last paint, oldest first.
  const std::vector<QRect>& drawn() const { return drawn_; }

protected:
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  int heightFor(const QString& text, int width) const;

  const Toast& toast_;
  std::vector<QRect> drawn_;
  const QWidget* above_ = nullptr;
};

}  // namespace vantor
