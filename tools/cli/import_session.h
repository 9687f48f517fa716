#pragma once
// The importer without a window: folders surveyed and loaded as the studio would, with the engine's
// queue and display frames run until the work is done, and the survey as JSON.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/queue_executor.h"
#include "engine/robot/importer.h"

namespace vantor {
struct Engine;
}  // namespace vantor

namespace vantor::cli {

// Runs the executor's tasks and display frames until done() holds; vantor::Error when five minutes
// pass first.
void settle(Engine& e, QueueExecutor& executor, const std::function<bool()>& done);

// The folders walked as the host's folder dialog lists them and given to the importer, which then
// reads their texts and surveys them; it loads nothing by itself. Throws vantor::Error when a folder
// is none, or with the walk's message.
void surveyFolders(Engine& e, QueueExecutor& executor, const std::vector<std::string>& folders);

// [{root, candidates: [{path, score, ticked, args: [{name, default, required}]}]}]
nlohmann::ordered_json groupsJson(const Importer& importer);
// {meshes, texts, other, folders}
nlohmann::ordered_json countsJson(const ImportCounts& counts);

}  // namespace vantor::cli
