#pragma once
// Where the mesh files of a robot come from: the system's own assets for the built-in robots
// ("package://tolvar/…"), or the file set of an imported robot. A source turns a mesh reference into
// a pending load, or none when it cannot find the file.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/assets_folder.h"
#include "engine/description/fileset.h"

namespace vantor {

struct PendingMesh {
  std::string key;   // MeshCache key
  std::string name;  // the file's name; its extension picks the parser
  // Reads the bytes. Runs on a worker thread; throws vantor::Error with the reason.
  std::function<std::string()> read;
  // Runs on the engine thread with the bytes of a successful read (may be empty: nothing to keep).
  std::function<void(std::string bytes)> keep;
};

using MeshSource = std::function<std::optional<PendingMesh>(std::string_view reference)>;

// "package://tolvar/{path}" read from the assets folder's {path}, key "site:{path}"; without a folder
// the read fails, saying where the folder was looked for. Other references, and paths that would
// leave the assets folder, have no source.
MeshSource builtinMeshSource(AssetsFolder assets);
// The reference resolved by the file set relative to dir, key "file:{path in the set}". A file
// picked on disk is read on first use and its bytes are kept in the set for the next one.
MeshSource fileSetMeshSource(std::shared_ptr<FileSet> files, std::string dir);

}  // namespace vantor
