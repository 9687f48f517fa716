// The importer's load: the ticked files (or the pasted text) built one after another, a display
// frame between them so the progress shows, the reduced file set given to the robots that loaded,
// and the report.
#include <algorithm>
#include <cctype>

#include "engine/core/error.h"
#include "engine/robot/import_files.h"
#include "engine/robot/importer.h"
#include "engine/robot/worker_pool.h"

namespace vantor {

namespace {

// The file name without its ".urdf" / ".xacro" endings.
std::string labelOf(const std::string& path) {
  // Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole path is the name.
  std::string name = path.substr(path.rfind('/') + 1);
  // The order matters: "arm.urdf.xacro" loses ".xacro" first and then ".urdf", which leaves "arm".
  // A file called just ".urdf" keeps its name, so the label does not become empty.
  for (std::string_view ext : {std::string_view(".xacro"), std::string_view(".urdf")}) {
    if (name.size() > ext.size() &&
        std::equal(ext.begin(), ext.end(), name.end() - ext.size(),
                   [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }))
      name.resize(name.size() - ext.size());
  }
  return name;
}

std::string trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

}  // namespace

// State of one load over several files. The callbacks share ownership of it and compare it with
// run_, so one that arrives after the load has ended or failed returns without effect.
struct Importer::LoadRun {
  std::shared_ptr<FileSet> files;
  std::vector<std::string> list;  // the ticked files, in list order
  // The file set writes here through a raw pointer while recording is on, so recording must be
  // switched off before the run is freed.
  std::set<std::string> used;     // every file the builds looked up
  std::vector<std::unique_ptr<RobotInstance>> built;
  std::vector<std::string> builtPaths;
  std::vector<ImportFailure> failures;
};

Importer::~Importer() {
  // The file set is shared and may outlive the importer, so it must let go of its pointer into the
  // run first.
  if (run_ && run_->files) run_->files->recordLookups(nullptr);
}

void Importer::load() {
  if (loading) return;
  loading = true;
  pct = 5;
  nowText = "Loading…";
  error.clear();
  errorTitle.clear();
  loadedKeys.clear();
  failures.clear();
  changed();
  // Catches what is thrown while the load is being started. Callbacks that run later are outside
  // this block and handle their own exceptions.
  try {
    if (mode == ImportMode::paste)
      loadPaste();
    else
      loadFiles();
  } catch (const std::exception& e) {
    fail("Could not load the robot", e.what());
  }
}

// Ends a load from any point. Lookups are detached before the run is released, and clearing run_
// turns callbacks still under way into no-ops.
void Importer::fail(const std::string& title, const std::string& message) {
  if (run_ && run_->files) run_->files->recordLookups(nullptr);
  run_.reset();
  loading = false;
  errorTitle = title;
  error = message;
  changed();
}

std::string Importer::addToLibrary(std::unique_ptr<RobotInstance> rb, bool go) {
  if (addRobot_) return addRobot_(std::move(rb), go);
  // The key is copied now because the robot is moved into the library entry on the next line.
  const std::string key = rb->id;
  ctx_.library.entries.push_back({key, rb->name, nullptr, std::move(rb), {}, false});
  if (go) ctx_.library.currentKey = key;
  return key;
}

// Wraps the pasted text in a file set holding one made-up file, so that it goes through the same
// build as picked files.
void Importer::loadPaste() {
  const std::string text = trimmed(pasteText);
  if (text.empty()) throw Error("Paste a URDF first.");
  auto set = std::make_shared<FileSet>();
  const std::string name = text.find("<xacro:") != std::string::npos ? "pasted.urdf.xacro" : "pasted.urdf";
  set->add(name, FileSet::Entry::text(text));
  // The callbacks hold the importer by plain this, so each checks this token first and returns if
  // the importer is gone.
  const std::weak_ptr<char> alive = alive_;
  ctx_.robots.buildFromFiles(
      set, name, {},
      [this, alive](size_t done, size_t total) {
        if (alive.expired()) return;
        // The bar runs from 5 to 100: 1 of 4 steps gives 28.75. The max avoids a division by zero
        // when there is nothing to count.
        pct = 5 + 95.0 * double(done) / double(std::max<size_t>(total, 1));
        changed();
      },
      [this, alive](std::unique_ptr<RobotInstance> rb) {
        if (alive.expired()) return;
        try {
          const std::string key = addToLibrary(std::move(rb), true);
          loadedKeys = {key};
          // The text is cleared only once the robot is in the library, so after a failed build the
          // user can still correct it.
          pasteText.clear();
          mode = ImportMode::files;
          loading = false;
          pct = 100;
          if (const LibraryEntry* en = ctx_.library.entry(key); en && en->rb) loaded({en->rb.get()});
          panelOpen = false;
          if (seams.showPanel) seams.showPanel(false);
          changed();
        } catch (const std::exception& e) {
          fail("Could not load the robot", e.what());
        }
      });
}

void Importer::loadFiles() {
  std::vector<std::string> list = ticked();
  if (!files || list.empty()) throw Error("Tick a robot file first.");
  run_ = std::make_shared<LoadRun>();
  run_->files = files;
  run_->list = std::move(list);
  // Recording has to be on before the first build, because finishLoad decides from these lookups
  // which files the robots keep.
  run_->files->recordLookups(&run_->used);
  loadOne(0);
}

// What a build is given: every value the user has, but never an empty one for an argument whose
// file gives no default, so the build names the argument it misses.
std::map<std::string, std::string> Importer::buildArgs(const std::string& path) const {
  std::map<std::string, std::string> out;
  auto values = args.find(path);
  if (values == args.end()) return out;
  auto defs = argDefs.find(path);
  for (const auto& [name, value] : values->second) {
    // Stays null for a value whose argument has no known declaration; such a value is passed on
    // even when empty.
    const ImportArg* def = nullptr;
    if (defs != argDefs.end())
      for (const ImportArg& a : defs->second)
        if (a.name == name) def = &a;
    if (value.empty() && def && !def->def) continue;
    out[name] = value;
  }
  return out;
}

// Handles file i and, from its outcome, starts file i + 1, so the builds never overlap. Reaching
// the end of the list, i == k, leads to finishLoad.
void Importer::loadOne(std::size_t i) {
  const std::shared_ptr<LoadRun> run = run_;
  const std::size_t k = run->list.size();
  if (i == k) {
    finishLoad();
    return;
  }
  const std::string path = run->list[i];
  nowText = "Loading " + labelOf(path) + (k > 1 ? " (" + std::to_string(i + 1) + " of " + std::to_string(k) + ")" : "");
  changed();
  ctx_.frameWaiters.nextFrame([this, run, i, k, path, alive = std::weak_ptr<char>(alive_)] {
    // The frame may come after the importer was destroyed or the load was ended, and the token
    // must be tested before run_ is read.
    if (alive.expired() || run != run_) return;
    LoadProgress progress = [this, run, i, k, alive](size_t done, size_t total) {
      if (alive.expired() || run != run_) return;
      // A build with nothing to count is taken as complete. With 4 files, the second one half done
      // gives 5 + 95 * 1.5 / 4 = 40.625.
      const double meshes = total ? double(done) / double(total) : 1.0;
      pct = 5 + 95.0 * (double(i) + meshes) / double(k);
      changed();
    };
    try {
      ctx_.robots.buildFromFiles(run->files, path, buildArgs(path), std::move(progress),
                                 [this, run, i, path, alive](std::unique_ptr<RobotInstance> rb) {
                                   if (alive.expired() || run != run_) return;
                                   run->built.push_back(std::move(rb));
                                   run->builtPaths.push_back(path);
                                   loadOne(i + 1);
                                 });
    } catch (const std::exception& e) {
      // An exception here costs only this file: it is noted for the report and the load goes on
      // with the next.
      run->failures.push_back({path, e.what()});
      loadOne(i + 1);
    }
  });
}

void Importer::finishLoad() {
  // Taking the run out of run_ makes any late callback fail its comparison, while the local
  // pointer keeps the data alive to the end of this function.
  const std::shared_ptr<LoadRun> run = std::move(run_);
  run->files->recordLookups(nullptr);
  try {
    if (!run->built.empty()) {
      std::vector<std::string> roots;
      for (const std::string& path : run->builtPaths) roots.push_back(importRoot(*run->files, path));
      // One reduced set is shared by all robots of this load, so each also keeps the files the
      // others need.
      const std::shared_ptr<FileSet> kept = reducedFileSet(*run->files, run->used, roots);
      for (const std::unique_ptr<RobotInstance>& rb : run->built) {
        // Both places that refer to the files are switched over; one left behind would keep the
        // full set in memory.
        if (rb->source) rb->source->files = kept;
        if (rb->cfg.source) rb->cfg.source->files = kept;
      }
    }
    std::vector<const RobotInstance*> added;
    for (std::size_t i = 0; i < run->built.size(); ++i) {
      // Only the last robot asks to become the current one, so the selection does not jump with
      // each addition.
      const std::string key = addToLibrary(std::move(run->built[i]), i + 1 == run->built.size());
      loadedKeys.push_back(key);
      if (const LibraryEntry* en = ctx_.library.entry(key); en && en->rb) added.push_back(en->rb.get());
    }
    failures = run->failures;
    loading = false;
    pct = 100;
    if (!failures.empty()) {
      // The ticks are reduced to the files that failed, so pressing load again tries just those.
      on.clear();
      std::string lines;
      for (const ImportFailure& f : failures) {
        on.insert(f.path);
        lines += (lines.empty() ? "" : "\n") + f.path + ": " + f.message;
      }
      error = lines;
      const std::size_t n = loadedKeys.size(), m = failures.size();
      // With 2 loaded and 1 failed this reads "Loaded 2, 1 could not load"; the other two titles
      // are for loads where nothing succeeded.
      errorTitle = n > 0   ? "Loaded " + std::to_string(n) + ", " + std::to_string(m) + " could not load"
                   : m > 1 ? "Could not load " + std::to_string(m) + " robots"
                           : "Could not load the robot";
    } else {
      clearFiles();
      panelOpen = false;
      if (seams.showPanel) seams.showPanel(false);
    }
    if (!added.empty()) loaded(added);
    changed();
  } catch (const std::exception& e) {
    fail("Could not load the robot", e.what());
  }
}

void Importer::loaded(const std::vector<const RobotInstance*>& robots) {
  if (robots.empty()) return;
  std::size_t notes = 0;
  // Missing items and model warnings both count as notes, and a single one turns the toast into a
  // warning.
  for (const RobotInstance* rb : robots) notes += rb->missing.size() + rb->model->warnings.size();
  std::string msg;
  if (robots.size() == 1) {
    msg = "Loaded " + robots.front()->name + ": " + std::to_string(robots.front()->groupDofs().size()) + "-DOF chain";
  } else {
    std::string names;
    for (const RobotInstance* rb : robots) names += (names.empty() ? "" : ", ") + rb->name;
    msg = "Loaded " + std::to_string(robots.size()) + " robots: " + names;
  }
  if (notes > 0) msg += ", " + std::to_string(notes) + " notes in the console";
  ctx_.toast.show(msg, notes > 0 ? "warn" : "ok");
}

std::vector<ImportArg> Importer::argsOf(const RobotInstance& rb) const {
  std::vector<ImportArg> out;
  if (!rb.source || rb.source->kind != RobotSource::Kind::files) return out;
  for (const ArgDecl& d : rb.source->argDefs) {
    auto given = rb.source->args.find(d.name);
    // A value given at build time wins over the declared one, and no argument is marked as
    // required.
    out.push_back({d.name, d.def, given != rb.source->args.end() ? given->second : d.value, false});
  }
  return out;
}

void Importer::rebuild(const RobotInstance& rb, std::map<std::string, std::string> values, RobotReady done) {
  if (!rb.source || rb.source->kind != RobotSource::Kind::files || !rb.source->files)
    throw Error("This robot was not imported from files.");
  // Copied now, because rb may be gone by the time the build is ready.
  const Pose placement = rb.placement;
  ctx_.robots.buildFromFiles(rb.source->files, rb.source->mainPath, std::move(values), nullptr,
                             [placement, done = std::move(done)](std::unique_ptr<RobotInstance> built) {
                               built->placement = placement;
                               // Setting the placement alone is not enough; it is applied before
                               // the caller receives the new robot.
                               built->applyPlacement();
                               done(std::move(built));
                             });
}

}  // namespace vantor
