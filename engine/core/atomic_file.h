#pragma once
// Files written whole or not at all. The bytes go to a temporary file beside the target; commit()
// flushes it to disk, renames it over the target and flushes the folder, so no reader ever sees half a file and a write
// that fails leaves an existing file as it was. A target that cannot be replaced because it is no
// regular file (a device such as /dev/null, a pipe) is written in place. A symbolic link is followed:
// the file it points to is replaced, the link stays.
//
// Every failure is a vantor::Error "cannot write {path}: {the system's reason}".
#include <filesystem>
#include <memory>
#include <ostream>
#include <string_view>

namespace vantor {

class AtomicFile {
public:
  // Opens the temporary file (or the device); throws when it cannot.
  explicit AtomicFile(const std::filesystem::path& path);
  // Without a successful commit() the temporary file is removed and the target stays untouched.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  std::ostream& out() { return out_; }
  // Flushes, syncs and renames the file into place; throws when any of it, or any earlier write,
  // failed.
  void commit();

private:
  class Buffer;
  [[noreturn]] void fail(int err);

  std::filesystem::path shown_;   // the path as given, for messages
  std::filesystem::path target_;  // the file replaced, symbolic links resolved
  std::filesystem::path temp_;    // empty when writing in place
  std::unique_ptr<Buffer> buffer_;
  std::ostream out_;
  bool committed_ = false;
};

// Flushes a folder's entries to disk (a rename or a new file in it survives a power loss only then).
// Quiet: a folder or file system that cannot be synced is left as it is.
void syncFolder(const std::filesystem::path& dir);

// bytes as the whole file at path, through an AtomicFile.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace vantor
