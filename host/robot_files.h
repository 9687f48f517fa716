#pragma once
// Listing the robot files below the folders a user picked: descriptions, their configuration and
// meshes, and nothing of the tool folders that often sit beside them.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vantor {

struct RobotFile {
  std::string path;  // the picked folder's name, then the path below it, "/" between
  std::string abs;   // the file's absolute path
  std::uintmax_t size = 0;
};

inline constexpr std::size_t ROBOT_FILE_LIMIT = 50000;

// Whether the file's extension, compared without case, is one of urdf xacro yaml yml xml srdf stl
// dae obj.
bool isRobotFileKind(const std::filesystem::path& file);

// The name entries of a picked folder start with: its last component, "folder" when it has none.
std::string pickedFolderPrefix(const std::filesystem::path& folder);

// The error a pick answers when it holds more robot files than the limit.
std::string tooManyRobotFiles(std::size_t limit);

// Appends the robot files below folder to files, each path starting with prefix. Symbolic links
// are passed over (a link cannot lead the walk out of the folder or round in a loop), and so are
// folders whose name starts with "." and "node_modules"; a folder that cannot be listed adds
// nothing. Throws vantor::Error tooManyRobotFiles(limit) rather than let files hold more than limit
// entries.
void listRobotFiles(const std::filesystem::path& folder, const std::string& prefix, std::size_t limit,
                    std::vector<RobotFile>& files);

}  // namespace vantor
