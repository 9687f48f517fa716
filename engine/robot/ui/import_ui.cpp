/*
 * Connects the importer to the window by filling its seams with callbacks into this object. A
 * request to pick files goes out through the host's folder dialog or the platform's file chooser,
 * and comes back as picked entries or an error text. Each change of the importer redraws the
 * panel, and the end of a load also schedules the framing of the view. The destructor takes the
 * callbacks out again.
 */
#include "engine/robot/ui/import_ui.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QTimer>

#include "engine/app/engine.h"
#include "engine/core/error.h"
#include "engine/core/host_client.h"
#include "engine/robot/ui/args_dialog.h"
#include "engine/robot/ui/import_panel_text.h"
#include "engine/shell/shell.h"

namespace vantor {

namespace {

// The chooser's filter: every robot file kind, in either case (the dialog compares them as written).
QString robotFilesFilter() {
  QStringList patterns;
  for (const char* ext : {"urdf", "xacro", "yaml", "yml", "xml", "srdf", "stl", "dae", "obj"}) {
    patterns << QString("*.") + ext;
    patterns << QString("*.") + QString(ext).toUpper();
  }
  return "Robot files (" + patterns.join(' ') + ")";
}

}  // namespace

std::vector<PickedEntry> pickedEntries(const nlohmann::json& answer) {
  if (!answer.is_array()) throw Error("pick_robot_folders answered no list of files");
  std::vector<PickedEntry> out;
  out.reserve(answer.size());
  for (const nlohmann::json& f : answer) {
    // One entry without both texts rejects the whole answer, so no partial list gets through. Only
    // the size may be absent or of another type, and it then counts as 0.
    if (!f.is_object() || !f.contains("path") || !f["path"].is_string() || !f.contains("abs") || !f["abs"].is_string())
      throw Error("pick_robot_folders answered a file without its path");
    out.push_back({f["path"].get<std::string>(), f["abs"].get<std::string>(),
                   f.contains("size") && f["size"].is_number_unsigned() ? f["size"].get<std::uint64_t>() : 0});
  }
  return out;
}

// panel is declared before e_ and shell_ and so is built first; its callbacks therefore capture
// the parameters, not the members.
ImportUi::ImportUi(Engine& e, Shell& shell, HostClient& host, std::shared_ptr<const FileSet::Reader> read)
    : QObject(&shell.window),
      panel(e, {[&e](const std::vector<std::string>& paths) {
                  e.importer.fromDrop(std::vector<std::filesystem::path>(paths.begin(), paths.end()));
                },
                [&e, &shell] { openArgsDialog(e, *shell.window.modal()); }}),
      e_(e),
      shell_(shell),
      host_(host) {
  ImporterSeams& s = e_.importer.seams;
  s.pickFolders = [this](PickDone done) { pickFolders(std::move(done)); };
  s.pickFiles = [this](PickDone done) { pickFiles(std::move(done)); };
  s.read = std::move(read);
  s.showPanel = [this](bool open) { showPanel(open); };
  s.changed = [this] { changed(); };
  shell_.ui.registerPanel(panel.record());

  shell_.window.onDrop = [this](const std::vector<std::string>& paths) {
    e_.importer.fromDrop(std::vector<std::filesystem::path>(paths.begin(), paths.end()));
  };

}

ImportUi::~ImportUi() {
  // The seams and onDrop hold lambdas that capture this, so they must be emptied before the object
  // goes.
  e_.importer.seams = {};
  shell_.window.onDrop = nullptr;
}

void ImportUi::quick() {
  // The user may have left the panel through the rail: a second click closes it only while shown.
  e_.importer.panelOpen = shell_.ui.current == "import";
  e_.importer.quick();
}

void ImportUi::showPanel(bool open) {
  UI& ui = shell_.ui;
  if (open) {
    if (ui.current == "import") return;
    // Remembered only when Import was not already showing, so before_ is the panel to return to.
    // If "robotprops" was open, closing Import shows it again; if none was, before_ is empty and
    // closing leaves no panel.
    before_ = ui.current;
    ui.show("import");
    return;
  }
  // If the user has moved to another panel, closing Import leaves that one alone.
  if (ui.current != "import") return;
  ui.show(before_ && *before_ != "import" ? before_ : std::nullopt);
}

void ImportUi::pickFolders(PickDone done) {
  // A HostError passes on its text, and a malformed list becomes an error text through the catch.
  // An answer that is neither JSON nor an error counts as an empty pick.
  host_.call("pick_robot_folders", nlohmann::json::object(), [done = std::move(done)](HostAnswer answer) {
    if (const HostError* error = std::get_if<HostError>(&answer)) return done({}, error->text);
    try {
      const nlohmann::json* list = std::get_if<nlohmann::json>(&answer);
      done(list ? pickedEntries(*list) : std::vector<PickedEntry>{}, {});
    } catch (const std::exception& ex) {
      done({}, ex.what());
    }
  });
}

void ImportUi::pickFiles(PickDone done) {
  auto* dialog = new QFileDialog(&shell_.window, "Choose robot files");
  dialog->setFileMode(QFileDialog::ExistingFiles);
  dialog->setNameFilters({robotFilesFilter(), "All files (*)"});
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // Both signal handlers share the one callback. Whichever fires first takes it out with
  // std::exchange before calling it, so done runs at most once.
  auto answer = std::make_shared<PickDone>(std::move(done));
  QObject::connect(dialog, &QFileDialog::filesSelected, this, [answer](const QStringList& files) {
    std::vector<PickedEntry> list;
    for (const QString& file : files) {
      const QFileInfo info(file);
      list.push_back({info.fileName().toStdString(), info.absoluteFilePath().toStdString(), std::uint64_t(info.size())});
    }
    if (*answer) std::exchange(*answer, nullptr)(std::move(list), {});
  });
  // Cancelling still answers, with no files and no error, so the importer is not left waiting.
  QObject::connect(dialog, &QFileDialog::rejected, this, [answer] {
    if (*answer) std::exchange(*answer, nullptr)({}, {});
  });
  // open() returns at once, so the result arrives through the signals above and the dialog deletes
  // itself when closed.
  dialog->open();
}

void ImportUi::changed() {
  // Only the step from loading to not loading starts the timer: a later change finds wasLoading_
  // false and does not frame the view again. With this as context, the shot is dropped if the
  // object is destroyed first.
  const Importer& im = e_.importer;
  // A load that added robots: the view frames them once they have been drawn.
  if (wasLoading_ && !im.loading && !im.loadedKeys.empty())
    QTimer::singleShot(frameAfterMs, this, [this] {
      if (e_.robotOps.resetView) e_.robotOps.resetView();
    });
  wasLoading_ = im.loading;
  shell_.ui.refreshPanel("import");
}

}  // namespace vantor
