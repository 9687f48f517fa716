#pragma once
// Program files given on the command line: a .program.json record (text, targets, its work
// objects, loop) or a plain .txt or .mod text, and target lists (--targets).
#include <string>
#include <vector>

#include "engine/motion/frames.h"
#include "engine/program/program_record.h"

namespace vantor::cli {

struct ProgramFile {
  RecordLoad record;              // its problems are empty: a file with any is refused
  std::vector<WorkObject> wobjs;  // the work objects the file was saved with, as fixed frames
};

// vantor::Error naming the file when it is no program file or holds a field of the wrong type.
ProgramFile readProgramFile(const std::string& path);

// A JSON array of targets, as a program record holds them; vantor::Error naming the file otherwise.
Targets readTargetsFile(const std::string& path);

}  // namespace vantor::cli
