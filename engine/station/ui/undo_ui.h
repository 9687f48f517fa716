#pragma once
// The studio's side of the edit history: the undo and redo arrows in the ribbon's tab row, Ctrl+Z and
// Ctrl+Y / Ctrl+Shift+Z, and telling the history when a pointer button or a key goes up or down
// anywhere in the window (so a drag settles into one step).
#include <QObject>

class QToolButton;
class QWidget;

namespace vantor {

struct Engine;
class Shell;

class UndoUi : public QObject {
public:
  UndoUi(Engine& e, Shell& shell);
  ~UndoUi() override;

  // The arrows' enabled state and tooltips from the history.
  void refresh();
  // What the keys do; false when the key is left to the focused control or nothing may be undone now.
  bool key(bool redo);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  Engine& e_;
  Shell& shell_;
  QToolButton* undo_;
  QToolButton* redo_;
};

// Whether the focused widget keeps Ctrl+Z for itself: text boxes, number boxes, selects, text areas
// and editable text.
bool keepsOwnUndo(const QWidget* focused);

}  // namespace vantor
