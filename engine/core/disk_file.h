#pragma once
// Reading a file from disk whole: one read of the length the system reports, not a byte at a time.
// The files of an imported robot are read with links refused: a symbolic link inside a package may
// point anywhere on the machine, outside what the user handed over.
#include <cstdint>
#include <filesystem>
#include <string>

namespace vantor {

enum class LinkPolicy { follow, refuse };

// The largest robot file read: a package's mesh beyond it would hold gigabytes in memory for a
// picture nobody could use.
inline constexpr std::uintmax_t kMaxRobotFileBytes = std::uintmax_t(1) << 30;

// The whole file. With LinkPolicy::refuse (the files of a robot) the path must name a regular file
// that is not itself a symbolic link (a pipe or device would block or never end) and holds at most
// kMaxRobotFileBytes. Throws vantor::Error with the reason: the system's text, "is a symbolic link",
// "is not a regular file" or "is too large ({size}; robot files are read up to 1 GB)".
std::string readWholeFile(const std::filesystem::path& path, LinkPolicy links = LinkPolicy::follow);

}  // namespace vantor
