/*
 * Flattens folders and dropped paths into one list of entries, recording paths and sizes but
 * reading no contents. Each folder is walked depth first under a prefix that starts with its own
 * name, and files of no robot kind are only counted. The list and the running count go through the
 * recursion by reference, so the file limit covers the whole tree and not each folder alone.
 */
#include "engine/robot/import_walk.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>

#include "engine/core/error.h"

namespace vantor {

namespace fs = std::filesystem;

namespace {

// Without the dot: "arm/Base.STL" gives "stl". A dot before the last slash belongs to a folder
// name, so "arm.v2/README" gives an empty extension.
std::string lowerExtension(std::string_view path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string ext(path.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

// A path ending in a separator has no filename after normalizing, so its parent supplies the name:
// "robots/arm/" gives "arm". A root such as "/" has none at all and gives "folder".
std::string nameOf(const fs::path& folder) {
  const fs::path clean = folder.lexically_normal();
  std::string name = (clean.has_filename() ? clean : clean.parent_path()).filename().string();
  return name.empty() || name == "." || name == ".." ? "folder" : name;
}

// Symbolic links are never followed: a link in a package may lead anywhere on the machine, or
// back into itself.
void walk(const fs::path& folder, const std::string& prefix, FolderWalk& into, size_t& robotFiles) {
  std::vector<fs::directory_entry> entries;
  std::error_code ec;
  // The error code keeps an unreadable folder from throwing; the loop ends at the first error and
  // keeps the entries read until then.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
  // Directory iteration has no specified order; sorting makes the same folder give the same list
  // each time.
  std::sort(entries.begin(), entries.end(),
            [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path().filename() < b.path().filename(); });
  for (const fs::directory_entry& entry : entries) {
    if (robotFiles >= kMaxPickedFiles) throw Error(tooManyFilesMessage());
    // Reads the status of the entry itself, not of a link's target, which is what lets the next
    // line recognize links.
    const fs::file_status st = entry.symlink_status(ec);
    if (ec || fs::is_symlink(st)) continue;
    const std::string name = entry.path().filename().string();
    if (fs::is_directory(st)) {
      if (name.starts_with(".") || name == "node_modules") continue;
      walk(entry.path(), prefix + "/" + name, into, robotFiles);
      continue;
    }
    if (!fs::is_regular_file(st)) continue;
    if (importKind(name) == ImportKind::other) {
      ++into.other;
      continue;
    }
    const uintmax_t size = entry.file_size(ec);
    // A file whose size cannot be read is still listed, with size 0.
    into.files.push_back({prefix + "/" + name, fs::absolute(entry.path()).string(), ec ? 0 : std::uint64_t(size)});
    ++robotFiles;
  }
}

}  // namespace

ImportKind importKind(std::string_view path) {
  static constexpr std::array<std::string_view, 6> texts{"urdf", "xacro", "yaml", "yml", "xml", "srdf"};
  static constexpr std::array<std::string_view, 3> meshes{"stl", "dae", "obj"};
  const std::string ext = lowerExtension(path);
  if (std::find(texts.begin(), texts.end(), ext) != texts.end()) return ImportKind::text;
  if (std::find(meshes.begin(), meshes.end(), ext) != meshes.end()) return ImportKind::mesh;
  return ImportKind::other;
}

std::string tooManyFilesMessage() {
  return "\nMore than " + std::to_string(kMaxPickedFiles) + " robot files in these folders: pick the robot folders themselves";
}

void walkFolder(const fs::path& folder, FolderWalk& into) {
  // Counting starts from the entries already in the list, so several folders of one drop share a
  // single limit.
  size_t robotFiles = into.files.size();
  walk(folder, nameOf(folder), into, robotFiles);
}

FolderWalk collectDropped(const std::vector<fs::path>& dropped) {
  FolderWalk out;
  for (const fs::path& p : dropped) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(p, ec);
    if (ec || fs::is_symlink(st)) continue;
    if (fs::is_directory(st)) {
      walkFolder(p, out);
    } else if (fs::is_regular_file(st)) {
      const uintmax_t size = fs::file_size(p, ec);
      out.files.push_back({p.filename().string(), fs::absolute(p).string(), ec ? 0 : std::uint64_t(size)});
    }
  }
  return out;
}

}  // namespace vantor
