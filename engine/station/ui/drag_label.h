#pragma once
// The label that follows the pointer while tree rows are dragged: the row's icon and name, " and
// N more" with a badge counting every moved row when several go, a "+" while the drag copies, and
// drawn faint over places that take no drop. Also the tree's scroll step near its edges.
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace vantor {

// Pointer this near the top or bottom of the tree's visible part scrolls it by SCROLL_STEP a move.
inline constexpr int EDGE_PX = 18, SCROLL_STEP = 10;
// How far to scroll for a pointer at y within a visible height h: -SCROLL_STEP, 0 or SCROLL_STEP.
int edgeScroll(int y, int h);

class DragLabel : public QWidget {
  Q_OBJECT
public:
  DragLabel(QPixmap icon, QString name, int count, QWidget* parent);

  // The text as drawn: "+ " while copying, the name, " and N more".
  QString text() const;
  int count() const { return count_; }
  bool copying() const { return copy_; }
  bool droppable() const { return droppable_; }
  void setState(bool copy, bool droppable);

protected:
  void paintEvent(QPaintEvent*) override;

private:
  void fit();

  QPixmap icon_;
  QString name_;
  int count_;
  bool copy_ = false, droppable_ = true;
};

}  // namespace vantor
