#pragma once
// The importer: turns robot folders the user picks or drops into robots of the station, in one step
// in the usual case. It reads the description texts at once and enters meshes as handles read when
// a build needs them, finds the likely main file of each package, reads its xacro arguments and
// loads the ticked files through the load pipeline; it asks (the Import panel shows its state) only
// when a package holds several likely robot files, a file needs arguments, nothing was found or a
// load failed.
//
// Its state is public and lives outside any panel, so the panel can be drawn again from it at any
// time. Reading and loading are continuation-style: they return at once, the work goes on on worker
// threads and display frames, and changed() is called whenever the state moved.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/description/fileset.h"
#include "engine/robot/import_survey.h"
#include "engine/robot/import_walk.h"
#include "engine/robot/robot_context.h"
#include "engine/robot/robot_instance.h"

namespace vantor {

class WorkerPool;

enum class ImportMode { files, paste };

struct ImportFailure {
  std::string path;
  std::string message;
};

// The picked files, or the error text of a dialog that failed; an empty list means cancelled.
using PickDone = std::function<void(std::vector<PickedEntry> files, std::string error)>;

// Adds a built robot to the station's library (go: makes it active); answers its key.
using AddRobot = std::function<std::string(std::unique_ptr<RobotInstance> rb, bool go)>;

// What the importer needs from the studio; an empty member is skipped.
struct ImporterSeams {
  std::function<void(PickDone)> pickFolders;  // the host's multi-folder dialog (pick_robot_folders)
  std::function<void(PickDone)> pickFiles;    // the platform's multi-file chooser
  // Reads the files the folder dialog picked (read_picked_file in the studio); null: the disk,
  // symbolic links refused. Dropped files and those of the file chooser are read from the disk.
  std::shared_ptr<const FileSet::Reader> read;
  std::function<void(bool open)> showPanel;  // the Import panel
  std::function<void()> changed;             // the state moved: the panel redraws
};

class Importer {
public:
  static constexpr std::size_t kTextsInFlight = 16;

  // Without addRobot, robots go into the library as they are.
  explicit Importer(RobotContext& ctx, AddRobot addRobot = {});
  ~Importer();
  Importer(const Importer&) = delete;
  Importer& operator=(const Importer&) = delete;

  ImporterSeams seams;

  // ---- State
  std::shared_ptr<FileSet> files;  // none before a pick
  std::vector<ImportGroup> groups;
  std::vector<ImportCandidate> cands;  // group by group
  std::set<std::string> on;            // ticked candidate paths
  std::map<std::string, std::map<std::string, std::string>> args;  // per candidate: name → value
  std::map<std::string, std::vector<ImportArg>> argDefs;           // per candidate, read on first tick
  ImportCounts counts;
  ImportMode mode = ImportMode::files;
  std::string pasteText;
  bool walking = false;  // dropped folders are being listed
  bool reading = false;  // text files are being read
  bool loading = false;
  double pct = 0;
  std::string nowText;
  std::string error, errorTitle;
  std::set<std::string> seen;  // package roots whose default tick is done
  bool seenAny = false;
  bool panelOpen = false;
  // Files set without adding load at once when no choice is needed; the command line turns it off
  // to decide itself.
  bool loadAtOnce = true;
  // The last load: the library keys of the robots it added, in order, and its failures.
  std::vector<std::string> loadedKeys;
  std::vector<ImportFailure> failures;

  // ---- Operations
  // Shows the Import panel; with files, adds them (to the current set when there is one).
  void open(std::optional<std::vector<PickedEntry>> list = std::nullopt, std::size_t other = 0);
  // The "Import robot" command: the panel opens (or closes when open) and, unless loading or files
  // are picked already, the folder dialog opens at once.
  void quick();
  // folders: the host's folder dialog, else the file chooser; add keeps the current set.
  void pick(bool folders, bool add);
  // Dropped paths: folders walked (their files under "{folder name}/…"), files under their names.
  // The walk runs off the engine's thread (a dropped disk takes a while to reach the file limit);
  // then its files are opened as open() does, read from the disk.
  void fromDrop(const std::vector<std::filesystem::path>& dropped);
  // Adds the files (a new set unless add): texts are read, meshes entered as handles, other files
  // counted (other counts files the list left out). A folder given again whole adds nothing;
  // another folder of the same name comes in as "{name} (2)", "{name} (3)" …
  // The files are read through seams.read.
  void setFiles(std::vector<PickedEntry> list, bool add, std::size_t other = 0);
  // Candidates, groups, counts and the default ticks from the current set.
  void survey();
  // Nothing ticked, a group whose second file scores within 1 of its best, or a ticked file that
  // needs an argument it has no value for.
  bool needsChoice() const;
  // The first tick of a xacro file reads its arguments.
  void tick(const std::string& path, bool on);
  // The ticked candidates in list order.
  std::vector<std::string> ticked() const;
  // Back to no files: set, ticks, arguments, errors, groups seen.
  void clearFiles();
  // Builds the ticked files (or the pasted text) and adds them to the library. Ignored while a
  // load runs.
  void load();
  // The report toast of a load.
  void loaded(const std::vector<const RobotInstance*>& robots);

  // What the arguments dialog of a loaded robot shows: every argument its main file declares, each
  // valued as the robot was built (else its default). Empty for a robot not built from files.
  std::vector<ImportArg> argsOf(const RobotInstance& rb) const;
  // Builds rb again from its file set and main file with these argument values, placed where rb
  // is. A model that cannot be made throws vantor::Error from the call, and nothing changes; done
  // gets the new robot once its meshes are in.
  void rebuild(const RobotInstance& rb, std::map<std::string, std::string> values, RobotReady done);

  std::string rootOf(const std::string& path) const;
  int score(const std::string& path) const;
  bool busy() const { return walking || reading || loading; }

private:
  struct Reading;
  struct LoadRun;

  // setFiles with the reader the files are read through (null: the disk).
  void setFilesReadBy(std::vector<PickedEntry> list, bool add, std::size_t other,
                      std::shared_ptr<const FileSet::Reader> reader);
  void readNext();
  void finishReading(const std::shared_ptr<Reading>& r);
  void addRead(Reading& r);
  void loadFiles();
  void loadPaste();
  void loadOne(std::size_t i);
  void finishLoad();
  std::map<std::string, std::string> buildArgs(const std::string& path) const;
  std::string addToLibrary(std::unique_ptr<RobotInstance> rb, bool go);
  void fail(const std::string& title, const std::string& message);
  void changed();
  WorkerPool& pool();

  RobotContext& ctx_;
  AddRobot addRobot_;
  std::size_t other_ = 0;  // files counted but not in the set
  std::vector<std::shared_ptr<Reading>> queue_;  // setFiles calls waiting for their texts, in order
  std::shared_ptr<LoadRun> run_;
  std::shared_ptr<char> alive_ = std::make_shared<char>();  // posted work checks it before running
  std::unique_ptr<WorkerPool> pool_;  // last: joined first
};

}  // namespace vantor
