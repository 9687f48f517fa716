// vantor-cli: the engine without a window. `vantor-cli <command> [args]`; JSON on stdout unless --text.
// Exit codes: 0 done, 1 error (message on stderr), 2 usage.
#include <iostream>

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

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> tokens(argv + 1, argv + argc);
  if (tokens.empty()) {
    printHelp(std::cerr);
    return 2;
  }
  const std::string& first = tokens.front();
  if (first == "--help" || first == "-h" || first == "help") {
    printHelp(std::cout);
    return 0;
  }
  if (first == "--version") {
    std::cout << VANTOR_VERSION << "\n";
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
      printCommandHelp(std::cout, cmd);
      return 0;
    }
  try {
    return cmd.run(Args::parse(rest, cmd.options), std::cout);
  } catch (const UsageError& e) {
    std::cerr << "vantor-cli " << cmd.name << ": " << e.what() << "\nusage: vantor-cli " << cmd.name << " " << cmd.usage
              << "\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}
