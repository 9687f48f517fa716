#pragma once
// The screenshot script's import actions: import DIR…, tick PATH, arg PATH NAME VALUE and
// import-load, done to the engine's importer as the window and the Import panel would do them.
#include <functional>
#include <string>

namespace vantor {

struct Engine;
struct ScriptAction;

bool isImportAction(const ScriptAction& action);
// Starts the action; done gets "Script line {n}: …" when it cannot be done, else an empty text,
// once the importer has finished listing, reading and loading.
void runImportAction(Engine& e, const ScriptAction& action, std::function<void(const std::string& error)> done);

}  // namespace vantor
