#pragma once
// The program text area: a gutter of line numbers with error and current-line marks, syntax
// colouring, Tab as two spaces, Enter keeping (or deepening) the indentation, and the caret
// remembered on every key release, click and selection so that lines can be inserted at it later.
// The gutter and the colouring can be turned off and the text drawn small, medium or large.
#include <functional>
#include <optional>
#include <set>
#include <string>

#include <QPlainTextEdit>

class QSyntaxHighlighter;

namespace vantor {

class ProgramEditor : public QPlainTextEdit {
  Q_OBJECT
public:
  explicit ProgramEditor(QWidget* parent = nullptr);

  std::optional<std::size_t> caret() const { return caret_; }
  void setMarks(std::set<int> errorLines, std::optional<int> current);
  // Whether a word is one of the robot's targets, for the colouring.
  std::function<bool(std::string_view)> isTarget;
  void paintGutter(QPaintEvent* event);
  int gutterWidth() const;

  void setGutterShown(bool on);
  bool gutterShown() const { return gutterShown_; }
  void setColouring(bool on);
  bool colouring() const { return colouring_; }
  // "sm", "md" or "lg" (anything else reads as "md"); the pixel sizes are the theme's.
  void setTextSize(const std::string& size);
  std::string textSize() const;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void remember();
  void placeGutter();
  // Reformats every line without the edit counting as typing.
  void recolour();
  QWidget* gutter_;
  QSyntaxHighlighter* highlighter_;
  bool gutterShown_ = true;
  bool colouring_ = true;
  std::set<int> errors_;
  std::optional<int> current_;
  std::optional<std::size_t> caret_;
};

}  // namespace vantor
