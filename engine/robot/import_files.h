#pragma once
// How the importer's file sets are made: picked files placed into the current set (a folder given
// again, another folder of the same name), and the reduced set a loaded robot keeps.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/description/fileset.h"
#include "engine/robot/import_walk.h"

namespace vantor {

// The list as it joins set. Its top-level folders are told apart by name and by where they lie on
// disk (two picked folders may share a name). A folder whose name the set has already: when every
// file of it is in the set under the same path (from the same disk file where that is known) it
// was given again and is left out; otherwise it is renamed "{name} ({k})" with the smallest k ≥ 2
// not in use. Loose files (no folder) stay as they are.
std::vector<PickedEntry> placePicked(const FileSet& set, std::vector<PickedEntry> list);

// The files a station keeps with robots built from all: those their builds used, every file below
// one of roots (all of them when a root is ""), and the package.xml of every package among those.
std::shared_ptr<FileSet> reducedFileSet(const FileSet& all, const std::set<std::string>& used,
                                        const std::vector<std::string>& roots);

}  // namespace vantor
