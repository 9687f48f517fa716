/*
 * Drives the engine's importer from blocking code and reports its findings as JSON. surveyFolders
 * collects the files of all folders, hands them to the importer and waits in settle until reading
 * ends; groupsJson then shows the importer's state.
 */
#include "tools/cli/import_session.h"

#include <chrono>
#include <filesystem>

#include "engine/app/engine.h"
#include "engine/core/error.h"

namespace vantor::cli {

using nlohmann::ordered_json;

// Each round waits for work, runs what is queued and then plays one frame, because code waiting on
// a frame would otherwise never resume. The inner wait also ends when such a waiter appears.
void settle(Engine& e, QueueExecutor& executor, const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) throw Error("the import did not finish");
    executor.runUntil([&] { return done() || e.frameWaiters.waiting() > 0; },
                      std::chrono::milliseconds(50));
    executor.drain();
    e.frameWaiters.runFrame();
  }
}

void surveyFolders(Engine& e, QueueExecutor& executor, const std::vector<std::string>& folders) {
  FolderWalk walk;
  for (const std::string& folder : folders) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) throw Error("not a folder: " + folder);
    walkFolder(std::filesystem::absolute(folder), walk);
  }
  // Set before setFiles, which starts the reading. All folders are walked by then, so a bad one
  // throws before the importer is touched.
  e.importer.loadAtOnce = false;
  e.importer.setFiles(std::move(walk.files), false, walk.other);
  settle(e, executor, [&] { return !e.importer.reading; });
}

ordered_json groupsJson(const Importer& importer) {
  ordered_json groups = ordered_json::array();
  for (const ImportGroup& g : importer.groups) {
    ordered_json cands = ordered_json::array();
    for (const ImportCandidate& c : g.list) {
      // A ticked file shows the arguments the importer read for it; the others what their text declares.
      std::vector<ImportArg> declared;
      if (auto it = importer.argDefs.find(c.path); it != importer.argDefs.end()) {
        declared = it->second;
      } else if (const FileSet::Entry* entry = importer.files ? importer.files->get(c.path) : nullptr) {
        // heldText() can give null, in which case the candidate is listed without arguments.
        if (const std::string* text = entry->heldText(); text && isXacroCandidate(c.path, *text)) declared = xacroArgsOf(*text);
      }
      ordered_json args = ordered_json::array();
      for (const ImportArg& a : declared)
        args.push_back({{"name", a.name}, {"default", a.def ? ordered_json(*a.def) : nullptr}, {"required", a.required}});
      cands.push_back({{"path", c.path}, {"score", c.score}, {"ticked", importer.on.count(c.path) > 0}, {"args", args}});
    }
    groups.push_back({{"root", g.root}, {"candidates", cands}});
  }
  return groups;
}

ordered_json countsJson(const ImportCounts& c) {
  return {{"meshes", c.meshes}, {"texts", c.texts}, {"other", c.other}, {"folders", c.folders}};
}

}  // namespace vantor::cli
