/*
 * Takes lists of picked files through a queue into a file set, then finds the candidates and ticks
 * the likely ones. A list is placed into the set first, its texts are read by pool jobs, and each
 * result is posted back through the executor; the last one triggers addRead, which fills the set,
 * runs the survey and may start the load. Only the list at the front of the queue is in progress.
 * Jobs leave the importer's state alone: it changes in direct calls and in posted work, which
 * first checks that the importer still exists.
 */
#include "engine/robot/importer.h"

#include <algorithm>

#include "engine/core/disk_file.h"
#include "engine/core/error.h"
#include "engine/robot/import_files.h"
#include "engine/robot/worker_pool.h"

namespace vantor {

// One setFiles call: its list as placed into the set, and the texts read for it.
struct Importer::Reading {
  std::shared_ptr<FileSet> set;  // the set it adds to; replaced or cleared meanwhile: nothing is added
  std::vector<PickedEntry> list;
  bool add = false;
  std::size_t other = 0;
  std::shared_ptr<const FileSet::Reader> reader;  // null: the disk
  std::vector<std::optional<std::string>> texts;  // by entry; none where unread or unreadable
  std::vector<std::string> errors;                // by entry: why a text could not be read
  // Texts still to come; counted in readNext and lowered by posted results, not by the pool's
  // jobs.
  std::size_t pending = 0;
};

Importer::Importer(RobotContext& ctx, AddRobot addRobot) : ctx_(ctx), addRobot_(std::move(addRobot)) {}

// Made on first use and shared by the walks of drops and the reading of texts.
WorkerPool& Importer::pool() {
  if (!pool_) pool_ = std::make_unique<WorkerPool>(unsigned(kTextsInFlight));
  return *pool_;
}

void Importer::changed() {
  if (seams.changed) seams.changed();
}

void Importer::open(std::optional<std::vector<PickedEntry>> list, std::size_t other) {
  panelOpen = true;
  if (seams.showPanel) seams.showPanel(true);
  // Whether to add is settled here, at the call; readNext still starts a new set if none is left
  // when the list's turn comes.
  if (list) setFiles(std::move(*list), files != nullptr, other);
  changed();
}

void Importer::quick() {
  if (panelOpen) {
    panelOpen = false;
    if (seams.showPanel) seams.showPanel(false);
    changed();
    return;
  }
  open();
  // pick without add would replace the set, so opening the panel again over files already picked
  // shows no dialog.
  if (!loading && !files) pick(true, false);
}

void Importer::pick(bool folders, bool add) {
  const std::function<void(PickDone)>& dialog = folders ? seams.pickFolders : seams.pickFiles;
  if (!dialog) return;
  // The dialog may answer after the importer is gone, so the weak pointer is tested before
  // anything touches this. An error or an empty list leaves the current set as it was.
  dialog([this, folders, add, alive = std::weak_ptr<char>(alive_)](std::vector<PickedEntry> list, std::string err) {
    if (alive.expired()) return;
    if (!err.empty()) {
      ctx_.toast.show(err, "error");
      return;
    }
    // Only the folder dialog's files are the host's to read; chosen files are the user's own.
    if (!list.empty()) setFilesReadBy(std::move(list), add, 0, folders ? seams.read : nullptr);
  });
}

void Importer::fromDrop(const std::vector<std::filesystem::path>& dropped) {
  walking = true;
  changed();
  pool().run([this, dropped, alive = std::weak_ptr<char>(alive_)] {
    auto walk = std::make_shared<FolderWalk>();
    std::string why;
    // A failed walk is carried over as text, so the toast is shown from posted work. The result is
    // assigned only when the walk succeeds, so a partial list is not imported.
    try {
      *walk = collectDropped(dropped);
    } catch (const std::exception& e) {
      why = e.what();
    }
    ctx_.executor.post([this, walk, why, alive] {
      if (alive.expired()) return;
      walking = false;
      if (!why.empty()) {
        ctx_.toast.show(why, "error");
        changed();
        return;
      }
      panelOpen = true;
      if (seams.showPanel) seams.showPanel(true);
      setFilesReadBy(std::move(walk->files), files != nullptr, walk->other, nullptr);
      changed();
    });
  });
}

void Importer::setFiles(std::vector<PickedEntry> list, bool add, std::size_t other) {
  setFilesReadBy(std::move(list), add, other, seams.read);
}

void Importer::setFilesReadBy(std::vector<PickedEntry> list, bool add, std::size_t other,
                              std::shared_ptr<const FileSet::Reader> reader) {
  auto r = std::make_shared<Reading>();
  r->list = std::move(list);
  r->add = add;
  r->other = other;
  r->reader = std::move(reader);
  queue_.push_back(std::move(r));
  // The list in progress stays at the front until finishReading erases it, so a length of 1 means
  // that nothing was running. At 2 or more the new list waits, and finishReading starts it in
  // turn.
  if (queue_.size() == 1) readNext();
}

// Calls wait for the ones before them, so each is placed into the set as the earlier ones left it.
void Importer::readNext() {
  // Holds its own pointer, because finishReading takes it by reference and erases the queue's
  // front while still using it.
  const std::shared_ptr<Reading> r = queue_.front();
  mode = ImportMode::files;
  error.clear();
  errorTitle.clear();
  // An adding call also lands here when the set was cleared while it waited. Ticks and arguments
  // are keyed by path and belong to the old set, so they go with it.
  if (!r->add || !files) {
    files = std::make_shared<FileSet>();
    on.clear();
    args.clear();
    argDefs.clear();
    other_ = 0;
  }
  r->set = files;
  r->list = placePicked(*files, std::move(r->list));
  // Sized after placement, so that one index means the same entry in list, texts and errors.
  r->texts.resize(r->list.size());
  r->errors.resize(r->list.size());
  for (std::size_t i = 0; i < r->list.size(); ++i)
    if (importKind(r->list[i].path) == ImportKind::text) ++r->pending;
  // A list without texts, such as meshes alone, posts no result that could finish it, so it is
  // finished here.
  if (r->pending == 0) {
    finishReading(r);
    return;
  }
  reading = true;
  changed();
  for (std::size_t i = 0; i < r->list.size(); ++i) {
    if (importKind(r->list[i].path) != ImportKind::text) continue;
    pool().run([this, r, i, abs = std::filesystem::path(r->list[i].abs), reader = r->reader,
                alive = std::weak_ptr<char>(alive_)] {
      std::optional<std::string> text;
      std::string why;
      try {
        // A missing reader and an empty one both fall back to the disk.
        text = reader && *reader ? (*reader)(abs) : readWholeFile(abs, LinkPolicy::refuse);
      } catch (const std::exception& e) {
        why = e.what();
      }
      ctx_.executor.post([this, r, i, text = std::move(text), why = std::move(why), alive]() mutable {
        if (alive.expired()) return;
        r->texts[i] = std::move(text);
        r->errors[i] = std::move(why);
        // Results may arrive in any order; the index puts each in its place, and the last to
        // arrive finishes the list.
        if (--r->pending == 0) finishReading(r);
      });
    });
  }
}

void Importer::finishReading(const std::shared_ptr<Reading>& r) {
  reading = false;
  queue_.erase(queue_.begin());
  if (r->set == files) addRead(*r);
  // Comes after addRead, because placing the next list needs the files just added.
  if (!queue_.empty()) readNext();
}

void Importer::addRead(Reading& read) {
  Reading* r = &read;
  other_ += r->other;
  for (std::size_t i = 0; i < r->list.size(); ++i) {
    const PickedEntry& e = r->list[i];
    switch (importKind(e.path)) {
      case ImportKind::text:
        if (r->texts[i])
          files->add(e.path, FileSet::Entry::text(std::move(*r->texts[i]), e.abs));
        else
          ctx_.log.warn("Could not read " + e.path + ": " + r->errors[i]);
        break;
      case ImportKind::mesh:
        // The handle keeps this call's reader, so the mesh is later read through the same source
        // as the texts picked with it.
        files->add(e.path, FileSet::Entry::handle(e.abs, r->reader));
        break;
      case ImportKind::other:
        ++other_;
        break;
    }
  }
  survey();
  // Must follow survey, which fills the candidates and ticks that needsChoice judges. Files added
  // to an existing set do not start a load.
  if (!r->add && loadAtOnce && !cands.empty() && !needsChoice()) load();
  changed();
}

std::string Importer::rootOf(const std::string& path) const { return files ? importRoot(*files, path) : dirOf(path); }

int Importer::score(const std::string& path) const { return files ? importScore(*files, path) : 0; }

void Importer::survey() {
  ImportSurvey s = files ? surveyFiles(*files, other_) : ImportSurvey{};
  groups = std::move(s.groups);
  counts = s.counts;
  cands.clear();
  for (const ImportGroup& g : groups) cands.insert(cands.end(), g.list.begin(), g.list.end());
  // Ticks survive a new survey as long as their file is in the set.
  std::erase_if(on, [&](const std::string& path) { return !files || !files->get(path); });

  // A group's best file is ticked the first time the group is seen, when it can be a robot at
  // all: a file of settings alone (properties, colours) holds a <robot> element too.
  const bool seenBefore = seenAny;
  for (const ImportGroup& g : groups) {
    // A root handled before is skipped, so adding more files does not tick again what the user has
    // unticked.
    if (!seen.insert(g.root).second) continue;
    const ImportCandidate& best = g.list.front();
    if (best.score >= 0 && best.makesLinks) tick(best.path, true);
  }
  // Fallback for the first survey that finds candidates: if none passed the test above, the best
  // score over all groups is ticked anyway. With group bests of -3 and -1, the -1 is taken; on a
  // tie the earlier one stays.
  if (on.empty() && !cands.empty() && !seenBefore) {
    const ImportCandidate* best = &cands.front();
    for (const ImportCandidate& c : cands)
      if (c.score > best->score) best = &c;
    tick(best->path, true);
  }
  // Set only once there are candidates, so a first pick without any does not use up the fallback.
  if (!cands.empty()) seenAny = true;
}

bool Importer::needsChoice() const {
  if (on.empty()) return true;
  // Lists are sorted best first, so the first two entries decide: scores 5 and 4 ask, 5 and 3 do
  // not. Ticks play no part in this test.
  for (const ImportGroup& g : groups)
    if (g.list.size() >= 2 && g.list[1].score >= g.list[0].score - 1) return true;
  for (const std::string& path : on) {
    auto defs = argDefs.find(path);
    if (defs == argDefs.end()) continue;
    const auto values = args.find(path);
    for (const ImportArg& a : defs->second) {
      if (!a.required) continue;
      // An empty value counts as not given; a required argument starts out that way.
      if (values == args.end() || !values->second.count(a.name) || values->second.at(a.name).empty()) return true;
    }
  }
  return false;
}

// Unticking keeps the file's arguments, so values already entered are there when it is ticked
// again. Paths that are not current candidates are ignored, which means cands must be filled
// first.
void Importer::tick(const std::string& path, bool ticked) {
  if (!ticked) {
    on.erase(path);
    changed();
    return;
  }
  if (std::none_of(cands.begin(), cands.end(), [&](const ImportCandidate& c) { return c.path == path; })) return;
  on.insert(path);
  if (!argDefs.count(path)) {
    // The entry is made even when the file has no arguments or no held text, which marks it as
    // read.
    std::vector<ImportArg>& defs = argDefs[path];
    const FileSet::Entry* entry = files ? files->get(path) : nullptr;
    const std::string* text = entry ? entry->heldText() : nullptr;
    if (text && isXacroCandidate(path, *text)) defs = xacroArgsOf(*text);
    std::map<std::string, std::string>& values = args[path];
    // emplace leaves a value that is already set for this name untouched.
    for (const ImportArg& a : defs) values.emplace(a.name, a.value);
  }
  changed();
}

// Walks cands because the set of ticks is sorted by path, which would lose the order by group and
// score.
std::vector<std::string> Importer::ticked() const {
  std::vector<std::string> out;
  for (const ImportCandidate& c : cands)
    if (on.count(c.path)) out.push_back(c.path);
  return out;
}

void Importer::clearFiles() {
  // A reading in progress still holds the old set, so finishReading sees the mismatch and drops
  // its texts. Lists waiting in the queue are kept and go into a new set.
  files.reset();
  groups.clear();
  cands.clear();
  on.clear();
  args.clear();
  argDefs.clear();
  counts = {};
  other_ = 0;
  error.clear();
  errorTitle.clear();
  seen.clear();
  seenAny = false;
  mode = ImportMode::files;
  changed();
}

}  // namespace vantor
