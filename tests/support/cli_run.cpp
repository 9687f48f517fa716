/*
 * Runs the tool through the shell with both output streams redirected to scratch files, which are
 * read back into the result and then deleted. Standard input is /dev/null, so a command that reads
 * it meets end of file at once instead of waiting.
 */
#include "support/cli_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vantor::test {

namespace {

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A file name no other run of this process or a parallel test process uses.
std::filesystem::path scratch(const char* tag) {
  static int counter = 0;
  return std::filesystem::temp_directory_path() /
         ("vantor_cli_" + std::to_string(::getpid()) + "_" + std::to_string(++counter) + tag);
}

}  // namespace

CliRun runCli(const std::string& args) {
  auto out = scratch(".out"), err = scratch(".err");
  std::string command = std::string("'") + VANTOR_CLI_PATH + "' " + args + " >'" + out.string() + "' 2>'" +
                        err.string() + "' </dev/null";
  int status = std::system(command.c_str());
  // std::system gives a wait status, so on Linux exit code 3 arrives as 768 until WEXITSTATUS
  // unpacks it.
  CliRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return r;
}

}  // namespace vantor::test
