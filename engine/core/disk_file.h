#pragma once
// Reading a file from disk whole: one read of the length the system reports, not a byte at a time.
// The files of an imported robot are read with links refused: a symbolic link inside a package may
// point anywhere on the machine, outside what the user handed over.
#include <filesystem>
#include <string>

namespace vantor {

enum class LinkPolicy { follow, refuse };

// The whole file. With LinkPolicy::refuse the path must name a regular file that is not itself a
// symbolic link (a pipe or device would block or never end). Throws vantor::Error with the reason:
// the system's text, "is a symbolic link" or "is not a regular file".
std::string readWholeFile(const std::filesystem::path& path, LinkPolicy links = LinkPolicy::follow);

}  // namespace vantor
