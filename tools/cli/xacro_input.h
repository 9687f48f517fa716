#pragma once
// Xacro files given on the command line: the file set they are expanded in, read from disk.
#include <map>
#include <optional>
#include <string>

#include "engine/description/fileset.h"
#include "engine/description/urdf.h"
#include "engine/description/xacro.h"

namespace vantor::cli {

struct XacroInput {
  FileSet files;         // lazy handles on the files of the chosen folders
  std::string mainPath;  // the xacro file's path in the set
};

// With root: every file below root, paths relative to it. Without: the file's package (the nearest
// folder upwards holding a package.xml) as "<package folder>/…", plus each sibling package (a folder
// beside it with a package.xml) whose manifest gives a name that the set's files refer to by
// $(find name) or package://name, until no new one is referred to; a file outside any package brings
// the files of its own folder. Symbolic links below these folders, to files or folders, are passed
// over and never read.
XacroInput xacroInput(const std::string& file, const std::optional<std::string>& root);

// A robot folder: its main file is mainFile (relative to dir, or absolute) when given, else the
// folder's best-scoring robot file (see mainFileScore); the file set is then xacroInput's for that file.
XacroInput folderInput(const std::string& dir, const std::optional<std::string>& mainFile,
                       const std::optional<std::string>& root);

// "name:=value" (or "name=value") pairs; UsageError when one has neither.
std::map<std::string, std::string> xacroArgs(const std::vector<std::string>& pairs);

bool isXacroFile(const std::string& path);

struct XacroRobot {
  RobotModel model;           // the xacro warnings first, then the model's own
  std::vector<ArgDecl> args;  // the argument declarations found
};

// The robot model of a xacro file, expanded in the file set xacroInput makes.
XacroRobot loadXacroRobot(const std::string& file, const std::optional<std::string>& root,
                          const std::map<std::string, std::string>& args);

}  // namespace vantor::cli
