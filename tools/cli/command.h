#pragma once
// The command table of vantor-cli. Each command lives in its own file and registers itself with a
// static CommandRegistration, so adding a command touches no other file.
#include <functional>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace vantor::cli {

// Bad command-line use: exit code 2 with the message and the command's usage.
class UsageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

struct OptionSpec {
  std::string name;        // without the leading "--"
  std::string valueName;   // empty for a flag
  std::string help;
  bool repeatable = false;
};

class Args {
public:
  std::vector<std::string> positional;
  // Every option with its value (empty for a flag) in command-line order, for options whose meaning
  // depends on the ones before them.
  std::vector<std::pair<std::string, std::string>> sequence;

  bool has(const std::string& name) const { return options_.count(name) != 0; }
  // The option's value; throws UsageError when the option is missing and no fallback is given.
  const std::string& value(const std::string& name) const;
  std::string value(const std::string& name, const std::string& fallback) const;
  const std::vector<std::string>& values(const std::string& name) const;
  // Exactly n positional arguments, named in the message when they are missing.
  void expectPositional(size_t n, const std::string& names) const;
  // Output as text (--text) rather than JSON.
  bool text() const { return has("text"); }

  static Args parse(const std::vector<std::string>& tokens, const std::vector<OptionSpec>& specs);

private:
  std::map<std::string, std::vector<std::string>> options_;
};

struct Command {
  std::string name;
  std::string usage;    // arguments after the command name, e.g. "FILE [--root DIR]"
  std::string summary;  // one line for --help
  std::vector<OptionSpec> options;
  // Writes the result to out and returns the exit code; throws vantor::Error (exit 1) or UsageError (exit 2).
  std::function<int(const Args&, std::ostream& out)> run;
};

struct CommandRegistration {
  explicit CommandRegistration(Command command);
};

const std::map<std::string, Command>& commands();

// The number given for option name, fallback without it; UsageError unless it lies in [lo, hi].
double numberOption(const Args& args, const std::string& name, double fallback, double lo, double hi);

// JSON on stdout: two-space indentation, fields in the order they were added, a final newline.
void printJson(std::ostream& out, const nlohmann::ordered_json& value);

}  // namespace vantor::cli
