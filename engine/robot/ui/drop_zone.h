#pragma once
// The Import panel's drop zone, which is also a button: a click, Enter or Space activates it, files
// dragged over it highlight it, and a drop hands their paths over.
#include <functional>
#include <string>
#include <vector>

#include <QFrame>

namespace vantor {

class DropZone : public QFrame {
  Q_OBJECT
public:
  explicit DropZone(QWidget* parent = nullptr);

  std::function<void()> onActivate;
  std::function<void(const std::vector<std::string>& paths)> onDrop;

protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  void setOver(bool over);
};

// The local files among dropped URLs, as absolute paths.
std::vector<std::string> droppedPaths(const QList<QUrl>& urls);

}  // namespace vantor
