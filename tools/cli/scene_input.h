#pragma once
// Scene objects for the commands that start from a scene file: a JSON array of scene-object
// records, added to an engine as a station takes them in.
#include <string>

namespace vantor {
struct Engine;
}

namespace vantor::cli {

// vantor::Error naming the file when it cannot be read or a record is wrong.
void loadSceneFile(Engine& e, const std::string& path);

}  // namespace vantor::cli
