#pragma once
// The boot screen over the whole window: the product name, a message ("Loading robot meshes…",
// "Failed to load: …") and the progress bar; it fades out when the first robot is in.
#include <QWidget>

class QLabel;

namespace vantor {

class BootScreen : public QWidget {
  Q_OBJECT
public:
  static constexpr int fadeMs = 400;
  static constexpr int messageWidth = 520;

  explicit BootScreen(QWidget* window);

  void setMessage(const QString& text);
  // percent 0 … 100 of the bar's width.
  void setProgress(double percent);
  // Fades out and removes itself after fadeMs.
  void finish();

  QString message() const;
  double progress() const { return progress_; }

protected:
  void paintEvent(QPaintEvent*) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QLabel* message_;
  QWidget* bar_;
  double progress_ = 0;
};

}  // namespace vantor
