#pragma once
// A robot's file set as a station document carries it: an array of { path, text } for files held as
// text and { path, b64 } for the others, in set order, so a station opens on a machine without the
// folders it came from. A file picked from disk is read now; one that cannot be read is left out.
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/description/fileset.h"

namespace vantor {

nlohmann::ordered_json packFileSet(const FileSet& files);

// The packed set back as an in-memory set. The document is untrusted: every entry must be an
// object with a "path" string and a "text" or a "b64" string, and no path may leave the set (empty,
// absolute, a drive letter, a backslash or a ".." segment). Throws vantor::Error naming the entry.
std::shared_ptr<FileSet> unpackFileSet(const nlohmann::json& packed);

}  // namespace vantor
