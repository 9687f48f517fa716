#pragma once
// The importer in the studio: the Import panel (first in the rail), the "Import robot" command (the
// ribbon's Home tab calls it), files dropped anywhere on the window, the host's folder dialog and file reader, the
// platform's file chooser, and the view framed on the robots a load added.
#include <memory>
#include <optional>
#include <string>

#include <QObject>

#include "engine/description/fileset.h"
#include "engine/robot/importer.h"
#include "engine/robot/ui/import_panel.h"


namespace vantor {

struct Engine;
class HostClient;
class Shell;

class ImportUi : public QObject {
public:
  static constexpr int frameAfterMs = 50;  // the new robot is drawn once before the view frames it

  // host answers pick_robot_folders; read reads what it picked (read_picked_file). Built before
  // the other panels are registered, so that Import comes first.
  ImportUi(Engine& e, Shell& shell, HostClient& host, std::shared_ptr<const FileSet::Reader> read);
  ~ImportUi() override;

  ImportPanel panel;

  // The "Import robot" command.
  void quick();

private:
  void showPanel(bool open);
  void pickFolders(PickDone done);
  void pickFiles(PickDone done);
  void changed();

  Engine& e_;
  Shell& shell_;
  HostClient& host_;
  std::optional<std::string> before_;  // the panel shown before Import opened
  bool wasLoading_ = false;
};

// The host's answer to pick_robot_folders as picked entries; throws vantor::Error for anything else.
std::vector<PickedEntry> pickedEntries(const nlohmann::json& answer);

}  // namespace vantor
