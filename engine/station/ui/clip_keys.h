#pragma once
// Ctrl+C and Ctrl+V (Cmd as well) for the station's own clipboard, watched over the whole studio:
// left alone while a text field, number box, text area or select has focus, while a dialog is open,
// with no station open, and for Ctrl+C while some text is selected (the system copies that).
#include <QObject>

namespace vantor {

struct Engine;
class Modal;

class ClipKeys : public QObject {
public:
  // modal: the studio's dialog, when there is one.
  ClipKeys(Engine& e, const Modal* modal, QObject* parent);

  // "copy", "paste", or empty when the key is left to others; the focus and dialogs as they are now.
  const char* actionFor(int key, Qt::KeyboardModifiers mods) const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  Engine& e_;
  const Modal* modal_;
};

}  // namespace vantor
