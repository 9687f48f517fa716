#include "engine/core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <streambuf>
#include <string>

#include "engine/core/error.h"

namespace vantor {

// A stream buffer writing to a file descriptor. The first failed write is remembered with its
// errno; everything after it is dropped, and commit() reports it.
class AtomicFile::Buffer : public std::streambuf {
public:
  explicit Buffer(int fd) : fd_(fd) { setp(data_, data_ + sizeof data_); }
  ~Buffer() override { close(); }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  int fd() const { return fd_; }
  int error() const { return error_; }

  // Writes out what is buffered; false once any write has failed.
  bool drain() {
    const char* at = pbase();
    while (error_ == 0 && at < pptr()) {
      const ssize_t n = ::write(fd_, at, static_cast<size_t>(pptr() - at));
      if (n > 0)
        at += n;
      else if (n < 0 && errno != EINTR)
        error_ = errno;
    }
    setp(data_, data_ + sizeof data_);
    return error_ == 0;
  }

  // Closes the descriptor; its errno when closing failed (an error deferred by the file system), else 0.
  int close() {
    if (fd_ < 0) return 0;
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

protected:
  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return drain() ? 0 : -1; }

private:
  int fd_ = -1;
  int error_ = 0;
  char data_[1 << 16];
};

namespace {

// A name no other writer in this or another process uses: hidden, beside the target, so that the
// rename stays within one file system.
std::filesystem::path tempPathFor(const std::filesystem::path& target) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path name = "." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                               std::to_string(counter.fetch_add(1));
  return target.parent_path() / name;
}

}  // namespace

AtomicFile::AtomicFile(const std::filesystem::path& path) : shown_(path), target_(path), out_(nullptr) {
  std::error_code ec;
  if (std::filesystem::is_symlink(path, ec)) {
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
    if (!ec) target_ = resolved;
  }
  struct stat existing {};
  const bool exists = ::stat(target_.c_str(), &existing) == 0;
  int fd = -1;
  if (exists && !S_ISREG(existing.st_mode)) {
    // Nothing to replace: a device or a pipe takes the bytes as they come (a folder refuses them).
    fd = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
  } else {
    // 0666 lets the umask decide the permissions of a new file, as for any other file written.
    for (int attempt = 0; attempt < 100; ++attempt) {
      temp_ = tempPathFor(target_);
      fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0 || errno != EEXIST) break;
    }
    if (fd >= 0 && exists) ::fchmod(fd, existing.st_mode & 07777);
  }
  if (fd < 0) {
    const int err = errno;
    temp_.clear();
    fail(err);
  }
  buffer_ = std::make_unique<Buffer>(fd);
  out_.rdbuf(buffer_.get());
}

AtomicFile::~AtomicFile() {
  if (buffer_) buffer_->close();
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void AtomicFile::commit() {
  if (committed_) return;
  buffer_->drain();
  if (buffer_->error()) fail(buffer_->error());
  // A device may not support syncing (EINVAL); only the temporary file must be on disk before the rename.
  if (!temp_.empty() && ::fsync(buffer_->fd()) != 0) fail(errno);
  if (const int err = buffer_->close()) fail(err);
  if (!temp_.empty() && ::rename(temp_.c_str(), target_.c_str()) != 0) fail(errno);
  committed_ = true;
  // Without this the rename may still be lost on a power cut, bringing the old file back.
  if (!temp_.empty()) syncFolder(target_.parent_path());
}

void AtomicFile::fail(int err) { throw Error("cannot write " + shown_.string() + ": " + std::strerror(err)); }

void syncFolder(const std::filesystem::path& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  AtomicFile file(path);
  file.out().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.commit();
}

}  // namespace vantor
