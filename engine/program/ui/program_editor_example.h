#pragma once
// One example line of the command reference: its first word bold and option names highlighted in
// the editor's option colour, on one line, cut with "…" when the pane is too narrow for it.
#include <string>

#include <QWidget>

namespace vantor {

class ExampleLine : public QWidget {
public:
  explicit ExampleLine(std::string line, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  const std::string& line() const { return line_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  std::string line_;
};

}  // namespace vantor
