#pragma once
// The robot files of folders on disk, listed as the host's folder dialog answers them: what the
// command line imports and what a drop on the window brings. Only robot description texts and meshes
// are listed; everything else is counted.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

// One picked file: path is the picked folder's name, "/", and the file's path below it ("/"
// separators); abs its absolute path on disk; size its length in bytes.
struct PickedEntry {
  std::string path;
  std::string abs;
  std::uint64_t size = 0;
};

enum class ImportKind { text, mesh, other };

// By extension, any case: urdf, xacro, yaml, yml, xml, srdf are texts; stl, dae, obj meshes.
ImportKind importKind(std::string_view path);

// More robot files than this in one pick is not a set of robot folders (a home folder, a disk).
constexpr std::size_t kMaxPickedFiles = 50000;

// "\nMore than 50000 robot files in these folders: pick the robot folders themselves"
std::string tooManyFilesMessage();

struct FolderWalk {
  std::vector<PickedEntry> files;
  std::size_t other = 0;  // files passed over for their kind
};

// Adds the robot files below folder, named after the folder ("folder" when it has no name), to
// into. Folders named ".…" or "node_modules" and symbolic links (to files or folders, however they
// loop) are passed over; a folder that cannot be listed adds nothing. Entries are taken in name
// order. Throws vantor::Error with tooManyFilesMessage() once kMaxPickedFiles robot files are
// listed and another entry is met.
void walkFolder(const std::filesystem::path& folder, FolderWalk& into);

// What a drop brings: each folder walked as above, each file (of any kind) under its own name.
FolderWalk collectDropped(const std::vector<std::filesystem::path>& dropped);

}  // namespace vantor
