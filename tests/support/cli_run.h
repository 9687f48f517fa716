#pragma once
// Runs vantor-cli as a user would and captures what it prints.
#include <string>

namespace vantor::test {

struct CliRun {
  int code = -1;    // exit code; -1 when the process did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error
};

// args are shell words after the program name: quote paths that may hold blanks.
CliRun runCli(const std::string& args);

}  // namespace vantor::test
