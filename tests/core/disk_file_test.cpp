// Reading files whole: regular files in one piece; links, special files and oversized robot files
// refused where asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "engine/core/disk_file.h"
#include "engine/core/error.h"
#include "support/cli_files.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

class DiskFile : public test::CliFiles {};

std::string failure(const fs::path& p, LinkPolicy links) {
  try {
    readWholeFile(p, links);
  } catch (const Error& e) {
    return e.what();
  }
  return "(read)";
}

TEST_F(DiskFile, ReadsEveryByte) {
  // Longer than any stream buffer, with zero bytes in it.
  std::string bytes(300'000, 'x');
  bytes[1] = '\0';
  bytes.back() = '\n';
  const fs::path p = path("big.bin", bytes);
  EXPECT_EQ(readWholeFile(p), bytes);
  EXPECT_EQ(readWholeFile(p, LinkPolicy::refuse), bytes);
  EXPECT_EQ(readWholeFile(path("empty", "")), "");
}

TEST_F(DiskFile, RefusesLinksAndSpecialFilesWhenAsked) {
  const fs::path target = path("target.txt", "secret");
  fs::create_symlink(target, dir / "link.txt");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);

  EXPECT_EQ(readWholeFile(dir / "link.txt"), "secret");
  EXPECT_EQ(failure(dir / "link.txt", LinkPolicy::refuse), "is a symbolic link");
  // A FIFO without a writer would block an ordinary open for ever.
  EXPECT_EQ(failure(dir / "fifo", LinkPolicy::refuse), "is not a regular file");
  EXPECT_EQ(failure(dir / "missing", LinkPolicy::follow), "No such file or directory");
  EXPECT_EQ(failure(dir, LinkPolicy::refuse), "is not a regular file");
}

TEST_F(DiskFile, ARobotFileOverTheLimitIsRefusedUnread) {
  // A sparse 2 GB mesh: it takes no disk, and reading it would take 2 GB of memory.
  const fs::path huge = dir / "huge.stl";
  path("huge.stl", "");
  fs::resize_file(huge, std::uintmax_t(2) << 30);
  EXPECT_EQ(failure(huge, LinkPolicy::refuse), "is too large (2.0 GB; robot files are read up to 1 GB)");
}

}  // namespace
}  // namespace vantor
