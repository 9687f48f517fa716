#pragma once
// The open station: its identity and state, the two documents it is saved as (the data document and
// the meta document), and the operations New, Open, Save, Save as, Close, Export and Import.
//
//   station_doc.h       the data document read into checked records
//   file_set_pack.h     robot file sets inside the document
//   station_store.h     where the documents are kept (the host's station commands)
//   station_shell.h     what the station asks of the studio
//
// Operations that touch storage or build robots are continuation-style: they return at once and
// call done on the engine's thread with the error text, or none when they succeeded.
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/bus.h"
#include "engine/robot/builtin.h"
#include "engine/robot/robot_instance.h"
#include "engine/station/station_doc.h"
#include "engine/station/station_shell.h"

namespace vantor {

struct StationContext;
struct LibraryEntry;

using StationDone = std::function<void(std::optional<std::string> error)>;

// What "Robot library" and New station offer: a built-in robot or one imported from files.
struct CatalogEntry {
  std::string id;    // "builtin:{id}", or "file:{main path}:{index in imported}"
  std::string name;
  std::string kind;  // "builtin", "files", or "empty" for a station without a robot
  const BuiltinDef* def = nullptr;
  std::shared_ptr<FileSet> files;
  std::string mainPath;
  std::map<std::string, std::string> args;
};

class Station {
public:
  static inline const std::string appName = "Vantor 1.0";

  explicit Station(StationContext& e);
  Station(const Station&) = delete;
  Station& operator=(const Station&) = delete;

  std::optional<std::string> id;
  std::string name;
  double created = 0;
  std::string desc;
  bool dirty = false;
  bool loading = false;
  bool open = false;
  std::vector<CatalogEntry> imported;  // robots built from files this run, or found in the open station

  StationShell shell;
  const BuiltinTable* builtins = &BUILTIN();

  std::string newId();
  // The window title ("{name} * — Vantor", "Vantor" with none open), and the host's close guard
  // (set_dirty) kept equal to open and dirty.
  void title();
  // Marks an open station dirty unless it is being rebuilt.
  void markDirty();
  // true at once when nothing would be lost; else asks "Unsaved changes" first.
  void confirmDiscard(std::function<void(bool discard)> then);

  // The built-in robots in their order, then the imported ones in the order registered.
  std::vector<CatalogEntry> catalog() const;
  // The catalogue entry of that id; a built-in robot's own id names it too.
  std::optional<CatalogEntry> catalogEntry(const std::string& id) const;
  void registerImported(const RobotInstance& rb);
  // Builds the entry's robot with its meshes; done gets it, or the error text.
  void build(const CatalogEntry& cat, std::function<void(std::unique_ptr<RobotInstance>, std::optional<std::string>)> done);
  // Puts a robot being added beside the others.
  void place(RobotInstance& rb) const;
  std::string uniqueName(const std::string& base) const;
  std::string uniqueKey(const std::string& base) const;
  void addRobot(const CatalogEntry& cat, StationDone done = {});
  // A robot the importer built joins the station: placed beside the others, its files in the
  // catalogue and saved with the station, under a free key and name; go: it becomes the active
  // robot, the camera left where it is (the studio frames the view once it is drawn). Answers its key.
  std::string addImported(std::unique_ptr<RobotInstance> rb, bool go);
  // Unless sure, asks "Remove robot" first; done(true) when it was removed.
  void removeRobot(const std::string& key, bool sure, std::function<void(bool removed)> done = {});
  void setHome(LibraryEntry& entry);
  void activate(const std::string& key);

  // A scene object's record as the document stores it: known fields first, then those of later builds.
  static nlohmann::ordered_json plain(const SceneObject& o);
  // The data document of the current state, fields in the stored order.
  nlohmann::ordered_json serialize();
  // The thumbnail of the view, else old, else none.
  std::optional<std::string> thumb(const std::optional<std::string>& old) const;
  nlohmann::ordered_json meta(const std::optional<std::string>& thumb) const;

  void save(StationDone done = {});
  // Asks "Save the station as"; a cancel does nothing (done is not called).
  void saveAs(StationDone done = {});
  // Save as under this name without asking (an empty one keeps the name): a new id and creation time.
  void saveAsNamed(const std::string& newName, StationDone done = {});
  // cat none or of kind "empty": a station without robots.
  void newStation(const std::string& name, const std::optional<CatalogEntry>& cat, StationDone done = {});
  // Opens a stored station; meta is its entry of the store's list (or an empty object).
  void load(const std::string& id, const nlohmann::json& meta, StationDone done = {});
  // Throws vantor::Error when the document can't be opened; nothing is changed.
  void check(const nlohmann::json& doc) const;
  // Replaces the engine's state by the document's; on failure the state is as it was when the
  // document was found unusable before anything was cleared.
  void loadData(const nlohmann::json& doc, StationDone done);
  void reset();
  void detachAll();
  // The station file { meta, data } offered to the user under stationFileName(name).
  void exportFile();
  // The station file's text, as a picked file holds it; stored under a new id. done gets the id.
  void importText(const std::string& fileName, const std::string& text,
                  std::function<void(std::optional<std::string> id, std::optional<std::string> error)> done = {});
  // The user picks a station file, which is imported.
  void importFile();
  // Asks to discard unsaved changes first (unless sure); done(true) when closed. The engine is
  // cleared: nothing of the closed station is left to be edited.
  void close(std::function<void(bool closed)> done = {}, bool sure = false);
  // Sets the description; a station already stored gets it written into its meta document at once
  // (done gets the store's error), one never saved keeps it for its first save.
  void setDesc(const std::string& text, StationDone done = {});

  // The session as it is (the robots loaded at start) becomes an unsaved station named name.
  void adopt(const std::string& name);
  // adopt("Untitled station") unless a station is open: what an edit of the session needs first.
  void adoptUnlessOpen();

  // The previous save's thumbnail, kept for a save made while the view cannot picture the station.
  std::optional<std::string> lastThumb;

private:
  struct Built;
  void buildAll(std::shared_ptr<StationDoc> doc, size_t i, std::shared_ptr<std::vector<Built>> out,
                std::function<void()> done);
  void install(StationDoc& doc, std::vector<Built>& built);
  // Fits on each robot of the list what its record says it carried.
  void fitSavedTools(const std::vector<EeRecord>& saved);
  void writeStation(const std::string& storeId, StationDone done);
  void toastSaveResult(const std::optional<std::string>& error, StationDone done);

  StationContext& e_;
  std::mt19937_64 random_;
  nlohmann::json display_ = nlohmann::json::object();  // headless: the document's flags
  std::optional<nlohmann::json> camera_;               // headless: the document's camera
  nlohmann::ordered_json carried_ = nlohmann::ordered_json::object();
  std::vector<ScopedSubscription> edits_;
};

}  // namespace vantor
