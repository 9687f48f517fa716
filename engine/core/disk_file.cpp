#include "engine/core/disk_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/error.h"
#include "engine/core/huge_pages.h"

namespace vantor {

namespace {

class OpenFile {
public:
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile() { ::close(fd_); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

private:
  int fd_;
};

[[noreturn]] void failWithErrno() { throw Error(std::strerror(errno)); }

// Reads into bytes[have…] until the end of the file or of bytes; answers the new fill.
size_t readInto(int fd, std::string& bytes, size_t have) {
  while (have < bytes.size()) {
    ssize_t got = ::read(fd, bytes.data() + have, bytes.size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failWithErrno();
    if (got == 0) break;
    have += size_t(got);
  }
  return have;
}

}  // namespace

std::string readWholeFile(const std::filesystem::path& path, LinkPolicy links) {
  int flags = O_RDONLY | O_CLOEXEC;
  // O_NOFOLLOW refuses a link in the same call that opens the file, so it cannot be swapped in
  // between a check and the open; O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
  if (links == LinkPolicy::refuse) flags |= O_NOFOLLOW | O_NONBLOCK;
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    if (errno == ELOOP && links == LinkPolicy::refuse) throw Error("is a symbolic link");
    failWithErrno();
  }
  OpenFile file(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0) failWithErrno();
  const bool regular = S_ISREG(st.st_mode);
  if (!regular && links == LinkPolicy::refuse) throw Error("is not a regular file");
  if (links == LinkPolicy::refuse && std::uintmax_t(st.st_size) > kMaxRobotFileBytes) {
    char size[32];
    std::snprintf(size, sizeof size, "%.1f GB", double(st.st_size) / double(kMaxRobotFileBytes));
    throw Error(std::string("is too large (") + size + "; robot files are read up to 1 GB)");
  }

  std::string bytes;
  if (regular) {
    bytes.reserve(size_t(st.st_size));
    adviseHugePages(bytes.data(), size_t(st.st_size));
    bytes.resize(size_t(st.st_size));
    bytes.resize(readInto(fd, bytes, 0));
    return bytes;
  }
  // A pipe named on the command line has no length: read it in growing pieces to its end.
  size_t have = 0;
  for (bytes.resize(size_t(1) << 16);; bytes.resize(bytes.size() * 2)) {
    have = readInto(fd, bytes, have);
    if (have < bytes.size()) break;
  }
  bytes.resize(have);
  return bytes;
}

}  // namespace vantor
