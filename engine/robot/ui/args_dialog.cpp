/*
 * Builds the argument form of the active robot and rebuilds that robot from the edited values. The
 * fields start from the importer's current arguments; the button collects their texts and gives
 * them to the importer, whose callback puts the finished robot in place. The robot is tracked by
 * its library key, which is looked up again at each stage because the library can change in
 * between.
 */
#include "engine/robot/ui/args_dialog.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "engine/app/engine.h"
#include "engine/robot/ui/import_panel_text.h"
#include "engine/shell/modal.h"

namespace vantor {

void openArgsDialog(Engine& e, Modal& modal) {
  LibraryEntry* entry = e.library.current();
  if (!entry || !entry->rb) return;
  const std::vector<ImportArg> args = e.importer.argsOf(*entry->rb);
  if (args.empty()) return;

  auto* body = new QWidget;
  auto* form = new QFormLayout(body);
  form->setContentsMargins(0, 0, 0, 0);
  form->setSpacing(8);
  // Shared with the button's callback, which runs after this function has returned. The QLineEdit
  // pointers do not own the fields, so they hold only while the dialog's body exists.
  auto fields = std::make_shared<std::vector<std::pair<std::string, QLineEdit*>>>();
  for (const ImportArg& a : args) {
    auto* field = new QLineEdit(QString::fromStdString(a.value));
    field->setPlaceholderText(ImportText::argPlaceholder);
    field->setObjectName(QString::fromStdString("rebuildArg:" + a.name));
    field->setMinimumWidth(220);
    auto* name = new QLabel(QString::fromStdString(a.name));
    name->setTextFormat(Qt::PlainText);
    name->setProperty("role", "fieldLabel");
    form->addRow(name, field);
    fields->push_back({a.name, field});
  }

  const std::string key = entry->key;
  ModalButton rebuild{ImportText::rebuild, {}, "primary", true, [&e, key, fields]() -> bool {
    LibraryEntry* en = e.library.entry(key);
    if (!en || !en->rb) return true;
    std::map<std::string, std::string> values;
    for (const auto& field : *fields) values[field.first] = field.second->text().toStdString();
    try {
      e.importer.rebuild(*en->rb, std::move(values), [&e, key](std::unique_ptr<RobotInstance> rb) {
        LibraryEntry* now = e.library.current();
        if (!now || now->key != key) return;  // another robot became active meanwhile
        // The shown name is copied before the replacement and written back to an entry looked up
        // afresh, since now may not survive replaceRobot.
        const std::string shown = now->name;
        // This callback can run after the outer try has ended, so it reports its own errors.
        try {
          e.app.replaceRobot(std::move(rb));
          if (LibraryEntry* same = e.library.entry(key)) same->name = shown;
          e.station.markDirty();
          e.toast.show(ImportText::rebuilt, "ok");
        } catch (const std::exception& ex) {
          e.toast.show(ex.what(), "error");
        }
      });
    } catch (const std::exception& ex) {
      e.toast.show(ex.what(), "error");
      return false;
    }
    return true;
  }};
  modal.open(ImportText::argsTitle, body, {ModalButton{"Cancel"}, std::move(rebuild)});
}

}  // namespace vantor
