#pragma once
// What an import holds: the candidate robot files of a file set grouped by package, how likely each
// is the robot's main file, the file counts for the summary, and the xacro arguments a file takes.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/description/fileset.h"

namespace vantor {

struct ImportCandidate {
  std::string path;  // in the set
  int score = 0;
  bool makesLinks = false;  // writes a <link or calls a macro: it can be a robot, not only settings
};

struct ImportGroup {
  std::string root;  // the package root ("" for the whole selection)
  std::vector<ImportCandidate> list;  // best first
};

struct ImportCounts {
  std::size_t meshes = 0, texts = 0, other = 0, folders = 0;
};

// One xacro argument of a main file: its default as written (none: the file gives none) and its
// value. Required: the file uses it without a default, so the build fails unless it is given.
struct ImportArg {
  std::string name;
  std::optional<std::string> def;
  std::string value;
  bool required = false;
};

// The package root of a file: the nearest folder above it holding a package.xml; else, going up
// from the file's own folder (the top-level folder excluded), the folder holding the first one
// named like a description folder (urdf, robot, …); else the file's own folder.
std::string importRoot(const FileSet& files, std::string_view path);

// The likelihood score of the file (see mainFileScore); 0 for a file without text.
int importScore(const FileSet& files, std::string_view path);

struct ImportSurvey {
  std::vector<ImportGroup> groups;  // by root
  ImportCounts counts;
};

// Candidates are the .urdf and .xacro files (any case) whose text has a <robot element, grouped by
// root, each group best score first, then by path. other is the count of files that are not in the
// set; folders the distinct top-level folders.
ImportSurvey surveyFiles(const FileSet& files, std::size_t other);

// Whether the file is expanded as xacro: a path ending in ".xacro" or a text holding "<xacro:".
bool isXacroCandidate(std::string_view path, std::string_view text);

// The arguments of a xacro main file, in the order met: each <xacro:arg name default/> (the value
// its default, else empty), then each $(arg name) the text uses but does not declare, required.
std::vector<ImportArg> xacroArgsOf(std::string_view text);

}  // namespace vantor
