/*
 * Walks a picked folder recursively and collects the files whose extension is on a fixed list,
 * each with a display path, an absolute path and a size. pickedFolderPrefix supplies the first
 * part of the display path, and the walk adds "/" and a name at each level. The caller's vector is
 * shared by the whole recursion, so the limit counts everything already in it.
 */
#include "host/robot_files.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "engine/core/error.h"

namespace vantor {

namespace {

constexpr std::array<std::string_view, 9> robotFileKinds{"urdf", "xacro", "yaml", "yml", "xml",
                                                         "srdf", "stl",   "dae",  "obj"};

std::string lowerAscii(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool passedOverFolder(const std::string& name) { return name.starts_with('.') || name == "node_modules"; }

}  // namespace

bool isRobotFileKind(const std::filesystem::path& file) {
  const std::string ext = file.extension().string();
  // extension() keeps the dot, so "arm.URDF" gives ".URDF" and then "urdf"; no extension or a lone
  // dot stops here.
  if (ext.size() < 2) return false;
  const std::string kind = lowerAscii(ext.substr(1));
  return std::find(robotFileKinds.begin(), robotFileKinds.end(), kind) != robotFileKinds.end();
}

// "/data/robots/" gives "robots", while "/" and "." give "folder".
std::string pickedFolderPrefix(const std::filesystem::path& folder) {
  std::filesystem::path p = folder.lexically_normal();
  // "robots/" names the folder robots: its last component is the empty one after the separator.
  if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
  const std::string name = p.filename().string();
  return name.empty() || name == "." || name == ".." ? "folder" : name;
}

std::string tooManyRobotFiles(std::size_t limit) {
  return "\nMore than " + std::to_string(limit) + " robot files in these folders: pick the robot folders themselves";
}

void listRobotFiles(const std::filesystem::path& folder, const std::string& prefix, std::size_t limit,
                    std::vector<RobotFile>& files) {
  // A failed open or a failed step sets ec and ends the loop; files found before that stay in the
  // list.
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::directory_entry& entry = *it;
    std::error_code typeEc;
    // This must come before is_directory, which follows links. An entry whose type cannot be read
    // is skipped as well.
    if (entry.is_symlink(typeEc) || typeEc) continue;
    const std::string name = entry.path().filename().string();
    if (entry.is_directory(typeEc)) {
      if (!passedOverFolder(name)) listRobotFiles(entry.path(), prefix + "/" + name, limit, files);
      continue;
    }
    if (!entry.is_regular_file(typeEc) || !isRobotFileKind(entry.path())) continue;
    // Tested before the append, so exactly limit files pass and the next match throws.
    if (files.size() >= limit) throw Error(tooManyRobotFiles(limit));
    std::error_code sizeEc;
    const std::uintmax_t size = entry.file_size(sizeEc);
    files.push_back({prefix + "/" + name, std::filesystem::absolute(entry.path()).string(), sizeEc ? 0 : size});
  }
}

}  // namespace vantor
