/*
 * Puts a popup of line edits over the engine's OffsetDialog, which holds the field texts and
 * decides whether it stays shown. The popup copies the texts in when built; Enter copies them
 * back, applies them, and then either closes or reloads what the dialog now holds. The dialog has
 * to be opened before the popup is built, since title, tooltip and rows are read from it in the
 * constructor.
 */
#include "engine/shell/offset_popup.h"

#include <vector>

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "engine/render/offset_dialog.h"
#include "engine/shell/view_widget.h"

namespace vantor {
namespace {

class OffsetPopup : public QFrame {
public:
  OffsetPopup(ViewWidget& view, OffsetDialog& dialog) : QFrame(&view, Qt::Popup), dialog_(dialog) {
    // Closing destroys the popup, so the caller keeps no pointer to it; the dialog is held by
    // reference and must outlive it.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName("offsetPopup");
    setFrameShape(QFrame::StyledPanel);
    setToolTip(QString::fromStdString(dialog.tooltip()));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 8, 10, 10);
    grid->addWidget(new QLabel(QString::fromStdString(dialog.title())), 0, 0, 1, 3);
    int row = 1;
    for (const OffsetField& f : dialog.fields) {
      auto* edit = new QLineEdit(QString::fromStdString(f.text));
      edit->setFixedWidth(80);
      grid->addWidget(new QLabel(QString::fromStdString(f.axis)), row, 0);
      grid->addWidget(edit, row, 1);
      grid->addWidget(new QLabel(QString::fromStdString(f.unit)), row, 2);
      // Kept in field order: edits_[i] belongs to fields[i] when the texts are copied back.
      edits_.push_back(edit);
      ++row;
    }
    if (!edits_.empty()) edits_.front()->selectAll();
  }

protected:
  // Gets the keys the focused line edit does not handle itself.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      for (size_t i = 0; i < edits_.size() && i < dialog_.fields.size(); ++i)
        dialog_.fields[i].text = edits_[i]->text().toStdString();
      dialog_.apply();
      if (!dialog_.shown) return void(close());
      // Still shown after apply(), so the popup stays open and takes over the dialog's texts,
      // which apply() may have changed.
      for (size_t i = 0; i < edits_.size() && i < dialog_.fields.size(); ++i)
        edits_[i]->setText(QString::fromStdString(dialog_.fields[i].text));
      return;
    }
    if (event->key() == Qt::Key_Escape) return void(close());
    QFrame::keyPressEvent(event);
  }

private:
  OffsetDialog& dialog_;
  std::vector<QLineEdit*> edits_;
};

}  // namespace

void openOffsetPopup(ViewWidget& view, const std::string& handle, SceneObject* obj, double x, double y) {
  OffsetDialog& dialog = view.offsetDialog();
  dialog.open(handle, obj, x, y);
  if (!dialog.shown) return;
  auto* popup = new OffsetPopup(view, dialog);
  const QSize size = popup->sizeHint();
  // The popup's size is needed to place it, so it is built first. The place is in the view's
  // coordinates, while a popup window moves in global ones.
  const DialogPlace at = dialog.place(size.width(), size.height(), view.width(), view.height());
  popup->move(view.mapToGlobal(QPoint(int(at.x), int(at.y))));
  popup->show();
  if (auto* first = popup->findChild<QLineEdit*>()) first->setFocus();
}

}  // namespace vantor
