// Files written whole or not at all: the old file stays until the new one is complete, nothing is
// left behind when a write fails, and devices are written in place.
#include "engine/core/atomic_file.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <string>

#include "engine/core/error.h"
#include "support/cli_files.h"
#include "support/kin_fixtures.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public test::CliFiles {
protected:
  // The names in the folder: a temporary file left behind shows here.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(dir)) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::string text(const fs::path& p) { return test::readText(p.string()).value_or("<unreadable>"); }

  // The message of the Error that fn throws; empty when it throws none.
  template <class Fn>
  static std::string failure(Fn fn) {
    try {
      fn();
    } catch (const Error& e) {
      return e.what();
    }
    return "";
  }
};

TEST_F(AtomicFileTest, ReplacesTheFileOnlyOnCommit) {
  const fs::path target = path("trace.csv", "old\n");
  ::chmod(target.c_str(), 0640);
  {
    AtomicFile file(target);
    file.out() << "new,";
    EXPECT_EQ(text(target), "old\n");  // still the old file while the new one is written
    file.out() << "rows\n";
    file.commit();
  }
  EXPECT_EQ(text(target), "new,rows\n");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the replaced file's permissions stay
  EXPECT_EQ(names(), std::vector<std::string>{"trace.csv"});

  writeFileAtomically(dir / "fresh.png", std::string("\0png", 4));
  EXPECT_EQ(text(dir / "fresh.png"), std::string("\0png", 4));
}

TEST_F(AtomicFileTest, AWriterDroppedOrFailingLeavesTheOldFileAndNoTemporaryOne) {
  const fs::path target = path("trace.csv", "old\n");
  {
    AtomicFile file(target);
    file.out() << "half of it";
  }
  EXPECT_EQ(text(target), "old\n");
  EXPECT_EQ(names(), std::vector<std::string>{"trace.csv"});

  // A file-size limit makes the writes into the temporary file fail, as a full disk would.
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string message = failure([&] { writeFileAtomically(target, std::string(100000, 'x')); });
  ::setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(message, "cannot write " + target.string() + ": File too large");
  EXPECT_EQ(text(target), "old\n");
  EXPECT_EQ(names(), std::vector<std::string>{"trace.csv"});
}

TEST_F(AtomicFileTest, DevicesAreWrittenInPlaceAndTheirErrorsReported) {
  EXPECT_EQ(failure([] { writeFileAtomically("/dev/null", "gone"); }), "");
  EXPECT_EQ(failure([] { writeFileAtomically("/dev/full", "x"); }), "cannot write /dev/full: No space left on device");
  EXPECT_TRUE(fs::is_character_file("/dev/full"));

  const fs::path missing = dir / "no" / "such" / "folder" / "view.png";
  EXPECT_EQ(failure([&] { writeFileAtomically(missing, "x"); }),
            "cannot write " + missing.string() + ": No such file or directory");
  EXPECT_EQ(failure([&] { writeFileAtomically(dir, "x"); }), "cannot write " + dir.string() + ": Is a directory");
}

TEST_F(AtomicFileTest, ALinkKeepsPointingAtTheFileWritten) {
  const fs::path real = path("data/real.csv", "old");
  fs::create_symlink("data/real.csv", dir / "link.csv");
  writeFileAtomically(dir / "link.csv", "new");
  EXPECT_TRUE(fs::is_symlink(dir / "link.csv"));
  EXPECT_EQ(text(real), "new");
}

}  // namespace
}  // namespace vantor
