// A write vantor-cli cannot finish is an error, never a success: standard output on a full disk, a
// trace file on a full device or over its size limit. A file that was there stays as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/wait.h>

#include "support/cli_files.h"
#include "support/kin_fixtures.h"
#include "support/urdf_builders.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int code = -1;
  std::string err;
};

class CliWrites : public test::CliFiles {
protected:
  // vantor-cli through the shell with standard output sent to stdoutTo (the shared runner keeps it
  // in a file of its own); shell runs first, e.g. to set a limit.
  Outcome run(const std::string& args, const std::string& stdoutTo, const std::string& shell = "") const {
    const fs::path err = dir / "stderr.txt";
    const std::string command = shell + "'" + std::string(VANTOR_CLI_PATH) + "' " + args + " >" + stdoutTo + " 2>'" +
                                err.string() + "' </dev/null";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::readText(err.string()).value_or("")};
  }
};

TEST_F(CliWrites, StandardOutputOnAFullDiskFails) {
  const std::string urdf = file("arm.urdf", test::robotXml(test::linkXml("base")));
  const std::string xacro =
      file("arm.xacro", "<robot name=\"arm\" xmlns:xacro=\"http://www.ros.org/wiki/xacro\"><link name=\"a\"/></robot>");
  for (const std::string& args : {std::string("inspect --builtin mx58_2"), "urdf " + urdf, "xacro " + xacro,
                                  "fk " + urdf, std::string("--help")}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(run(args, "/dev/null").code, 0);
    Outcome full = run(args, "/dev/full");
    EXPECT_EQ(full.code, 1);
    EXPECT_EQ(full.err, "vantor-cli: cannot write standard output: No space left on device\n");
  }
}

TEST_F(CliWrites, ATraceFileThatCannotBeWrittenFailsAndLeavesTheOldOne) {
  const std::string program = file("p.txt", "wait 2");
  const std::string moves = file("m.json", R"([{"kind": "movej", "q": [0.5, 0, -1.5708, 0, 1.5708, 0, 0]}])");
  const fs::path old = path("old.csv", "the previous trace\n");
  for (const std::string& command :
       {"run " + program + " --builtin mx58_2 --dt 0.01", "move --builtin mx58_2 --moves " + moves + " --dt 0.01"}) {
    SCOPED_TRACE(command);
    Outcome full = run(command + " --csv /dev/full", "/dev/null");
    EXPECT_EQ(full.code, 1);
    EXPECT_TRUE(full.err.ends_with("cannot write /dev/full: No space left on device\n")) << full.err;

    // A file-size limit makes the writes fail as a full disk would, after part of the trace.
    Outcome limited = run(command + " --csv '" + old.string() + "'", "/dev/null", "trap '' XFSZ; ulimit -f 8; ");
    EXPECT_EQ(limited.code, 1);
    EXPECT_TRUE(limited.err.ends_with("cannot write " + old.string() + ": File too large\n")) << limited.err;
    EXPECT_EQ(test::readText(old.string()), "the previous trace\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 4);  // no temporary file left
  }
}

}  // namespace
}  // namespace vantor
