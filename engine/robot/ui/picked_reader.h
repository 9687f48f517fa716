#pragma once
// Picked files read through the host's read_picked_file, which reads only inside the folders the
// user picked. The reader runs the command on the calling thread: mesh loads and text reads call
// it from worker threads, a station save from the engine's thread, and each needs the bytes
// before it goes on.
#include <memory>

#include "engine/description/fileset.h"

namespace vantor {

class CommandTable;

// table must outlive the reader.
std::shared_ptr<const FileSet::Reader> pickedFileReader(const CommandTable& table);

}  // namespace vantor
