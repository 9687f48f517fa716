// vantor-cli: the engine without a window. `vantor-cli <command> [args]`; JSON on stdout unless --text.
// Exit codes: 0 done, 1 error (message on stderr), 2 usage.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <sstream>

#include "engine/core/error.h"
#include "tools/cli/command.h"

using namespace vantor::cli;

namespace {

void printHelp(std::ostream& out) {
  out << "vantor-cli " << VANTOR_VERSION << ": the Vantor engine from the command line\n\n"
      << "usage: vantor-cli <command> [args] [--text]\n"
      << "       vantor-cli --help | --version | <command> --help\n\n"
      << "Results are JSON on stdout unless --text is given; errors go to stderr.\n"
      << "Exit codes: 0 done, 1 error, 2 usage.\n\ncommands:\n";
  for (const auto& [name, cmd] : commands()) out << "  " << name << " " << cmd.usage << "\n      " << cmd.summary << "\n";
}

void printCommandHelp(std::ostream& out, const Command& cmd) {
  out << "usage: vantor-cli " << cmd.name << " " << cmd.usage << "\n" << cmd.summary << "\n";
  if (cmd.options.empty()) return;
  out << "\noptions:\n";
  for (const auto& o : cmd.options)
    out << "  --" << o.name << (o.valueName.empty() ? "" : " " + o.valueName) << (o.repeatable ? " (repeatable)" : "")
        << "\n      " << o.help << "\n";
}

// A result that did not reach standard output (a full disk, a closed pipe) is a failure, not a
// success: the output is written in one go at the end, every write checked, and the descriptor closed
// so that an error the file system defers to the close is seen too.
int stdoutFailed(int err) {
  std::cerr << "vantor-cli: cannot write standard output: " << std::strerror(err) << "\n";
  return 1;
}

int writeStdout(const std::string& text, int code) {
  const char* at = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return stdoutFailed(n < 0 ? errno : EIO);
    at += n;
    left -= static_cast<size_t>(n);
  }
  if (::close(STDOUT_FILENO) != 0 && errno != EINTR) return stdoutFailed(errno);
  return code;
}

// A command that fails prints nothing on standard output: what it had written so far is dropped.
int runCommand(const Command& cmd, const std::vector<std::string>& rest, std::ostringstream& out) {
  try {
    return cmd.run(Args::parse(rest, cmd.options), out);
  } catch (const UsageError& e) {
    out.str("");
    std::cerr << "vantor-cli " << cmd.name << ": " << e.what() << "\nusage: vantor-cli " << cmd.name << " " << cmd.usage
              << "\n";
    return 2;
  } catch (const std::exception& e) {
    out.str("");
    std::cerr << e.what() << "\n";
    return 1;
  }
}

// The exit code; what goes to standard output is written to out.
int dispatch(const std::vector<std::string>& tokens, std::ostringstream& out) {
  if (tokens.empty()) {
    printHelp(std::cerr);
    return 2;
  }
  const std::string& first = tokens.front();
  if (first == "--help" || first == "-h" || first == "help") {
    printHelp(out);
    return 0;
  }
  if (first == "--version") {
    out << VANTOR_VERSION << "\n";
    return 0;
  }
  auto it = commands().find(first);
  if (it == commands().end()) {
    std::cerr << "vantor-cli: unknown command \"" << first << "\" (see vantor-cli --help)\n";
    return 2;
  }
  const Command& cmd = it->second;
  std::vector<std::string> rest(tokens.begin() + 1, tokens.end());
  for (const auto& t : rest)
    if (t == "--help" || t == "-h") {
      printCommandHelp(out, cmd);
      return 0;
    }
  return runCommand(cmd, rest, out);
}

}  // namespace

int main(int argc, char** argv) {
  std::ostringstream out;
  const int code = dispatch(std::vector<std::string>(argv + 1, argv + argc), out);
  return writeStdout(out.str(), code);
}
