#pragma once
// What the Import panel says, computed from the importer's state without widgets: which view it
// shows, the summary card's title and facts, the group and candidate labels, the prompt and the
// load button's label.
#include <cstddef>
#include <string>

#include "engine/robot/importer.h"

namespace vantor {

enum class ImportView {
  loading,       // a load runs: its progress
  reading,       // dropped folders are listed or texts read
  paste,         // the pasted URDF text
  empty,         // no files: the drop zone
  noCandidates,  // files picked, none a robot file
  oneFailed,     // the one candidate failed
  choosing,      // the candidate list
};

ImportView importView(const Importer& im);

namespace ImportText {

inline constexpr const char* title = "Import";
inline constexpr const char* heading = "Import robots";
inline constexpr const char* dropTitle = "Drop robot folders here";
inline constexpr const char* dropLine = "or click to choose them (Ctrl+click picks several). They load right away.";
inline constexpr const char* chooseFolders = "Choose folders";
inline constexpr const char* chooseFiles = "Choose files";
inline constexpr const char* filesHint =
    "A URDF or xacro file with its meshes (STL, DAE, OBJ). Whole ROS description folders work best.";
inline constexpr const char* pasteInstead = "Paste URDF text instead";
inline constexpr const char* pastePlaceholder =
    "<robot name=\"my_robot\">\n  <link name=\"base_link\"/>\n</robot>";
inline constexpr const char* pasteHint = "Meshes can\u2019t be pasted, so links with mesh geometry show as boxes.";
inline constexpr const char* backToFolders = "Back to folders";
inline constexpr const char* startOver = "Start over";
inline constexpr const char* noRobotFile = "No robot file found";
inline constexpr const char* noRobotFileLine = "Pick the folder with the .urdf or .xacro file that contains <robot>.";
inline constexpr const char* tryAgain = "Try again";
inline constexpr const char* chooseOther = "Choose other folders";
inline constexpr const char* promptChoose = "Some folders hold several robot files. Tick the ones to load.";
inline constexpr const char* promptFailed = "Fix or untick the files that failed, then load again.";
inline constexpr const char* selectedFiles = "Selected files";
inline constexpr const char* argsHint = "Defaults come from the file. You can change them later in the robot's settings.";
inline constexpr const char* argPlaceholder = "(empty)";
inline constexpr const char* addFolder = "Add folder";
inline constexpr const char* addFiles = "Add files";
inline constexpr const char* tipPackage =
    "Pick the whole package folder so package:// mesh paths can be found. For very complex xacro, expand it to "
    "plain URDF first:";
inline constexpr const char* tipCommand = "xacro robot.urdf.xacro > robot.urdf";
inline constexpr const char* tipConsole = "Missing meshes and other notes are listed in the Console at the bottom.";
inline constexpr const char* reading = "Reading the robot files\u2026";
inline constexpr const char* command = "Import robot";
inline constexpr const char* unlikelyTitle = "Less likely robot files";
inline constexpr const char* argsTitle = "Xacro arguments";
inline constexpr const char* rebuild = "Rebuild robot";
inline constexpr const char* rebuilt = "Robot rebuilt";

}  // namespace ImportText

// The summary card's title: the folder's name (one folder), "{n} folders", or "Selected files".
std::string importSummaryTitle(const Importer& im);
// "{n} robot file(s) · {m} mesh(es)", singular without the s.
std::string importSummaryFacts(std::size_t robotFiles, std::size_t meshes);
// A package group's heading: its folder's name, or "Selected files" for the whole selection.
std::string importGroupTitle(const std::string& root);
// A candidate's path below its package root.
std::string importPathInGroup(const std::string& path, const std::string& root);
// "Xacro arguments", or "Xacro arguments: {file name}" when several files are ticked.
std::string importArgsTitle(const std::string& path, bool severalTicked);
// A candidate that scores below 0 (macro files, gazebo and test files): listed apart.
bool importUnlikely(const ImportCandidate& c);
// "{n} file(s) that score below 0".
std::string importUnlikelySummary(std::size_t n);
// "Load robot" or "Load {k} robots".
std::string importLoadLabel(std::size_t ticked);

}  // namespace vantor
