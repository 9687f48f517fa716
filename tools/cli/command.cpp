/*
 * Holds the table that commands enter as their static registrations are constructed, and turns
 * command-line tokens into Args. Parsing checks each option against the command's specs and stores
 * it twice: by name for lookup, and in sequence for commands that depend on order. Bad input is
 * thrown as UsageError.
 */
#include "tools/cli/command.h"

#include <cstdlib>

#include "engine/core/number_format.h"

namespace vantor::cli {

namespace {

// A function-local static is built on first use, so registrations in other files find it ready
// whatever order their statics are initialised in.
std::map<std::string, Command>& table() {
  static std::map<std::string, Command> t;
  return t;
}

// values() returns a reference, so its empty answer needs an object that outlives the call.
const std::vector<std::string> kNoValues;

}  // namespace

CommandRegistration::CommandRegistration(Command command) {
  // The key is copied out before command is moved from. emplace keeps an entry that already
  // exists, so command names must be unique.
  auto name = command.name;
  table().emplace(std::move(name), std::move(command));
}

const std::map<std::string, Command>& commands() { return table(); }

const std::string& Args::value(const std::string& name) const {
  auto it = options_.find(name);
  if (it == options_.end()) throw UsageError("missing option --" + name);
  // For a repeated option the last value wins.
  return it->second.back();
}

std::string Args::value(const std::string& name, const std::string& fallback) const {
  auto it = options_.find(name);
  return it == options_.end() ? fallback : it->second.back();
}

const std::vector<std::string>& Args::values(const std::string& name) const {
  auto it = options_.find(name);
  return it == options_.end() ? kNoValues : it->second;
}

void Args::expectPositional(size_t n, const std::string& names) const {
  if (positional.size() < n) throw UsageError("missing " + names);
  if (positional.size() > n) throw UsageError("unexpected argument " + positional[n]);
}

Args Args::parse(const std::vector<std::string>& tokens, const std::vector<OptionSpec>& specs) {
  Args args;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string& token = tokens[i];
    // "--" alone and single-dash tokens such as "-1" count as positional.
    if (token.size() < 3 || token.rfind("--", 0) != 0) {
      args.positional.push_back(token);
      continue;
    }
    std::string name = token.substr(2), inlineValue;
    bool hasInline = false;
    // Splits at the first "=" only: "--arg=name:=value" gives the name "arg" and the value
    // "name:=value".
    if (auto eq = name.find('='); eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
      hasInline = true;
    }
    const OptionSpec* spec = nullptr;
    for (const auto& s : specs)
      if (s.name == name) spec = &s;
    // --text is accepted for every command without being in its specs.
    if (name == "text") {
      static const OptionSpec textSpec{"text", "", "", false};
      spec = &textSpec;
    }
    if (!spec) throw UsageError("unknown option --" + name);
    auto& slot = args.options_[name];
    if (!slot.empty() && !spec->repeatable) throw UsageError("option --" + name + " given twice");
    if (spec->valueName.empty()) {
      if (hasInline) throw UsageError("option --" + name + " takes no value");
      // A flag stores an empty string, so that has() sees it and a second use is caught.
      slot.push_back("");
    } else if (hasInline) {
      slot.push_back(inlineValue);
    } else {
      if (i + 1 >= tokens.size()) throw UsageError("option --" + name + " needs " + spec->valueName);
      // The next token is taken as it is, so a value may begin with a dash.
      slot.push_back(tokens[++i]);
    }
    args.sequence.emplace_back(name, slot.back());
  }
  return args;
}

double numberOption(const Args& args, const std::string& name, double fallback, double lo, double hi) {
  if (!args.has(name)) return fallback;
  const std::string& text = args.value(name);
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // Rejects empty text and trailing characters ("5x"); the negated range test also rejects NaN.
  if (end == text.c_str() || *end != 0 || !(v >= lo && v <= hi))
    throw UsageError("--" + name + " must be a number from " + nf(lo) + " to " + nf(hi));
  return v;
}

// Text that is not UTF-8 (a file name on disk can be any bytes) is written with U+FFFD in its place
// rather than failing the whole answer.
void printJson(std::ostream& out, const nlohmann::ordered_json& value) {
  out << value.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

}  // namespace vantor::cli
