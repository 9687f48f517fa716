/*
 * Looks up commands by name and runs their handlers, turning a std::exception into a HostError
 * answer.
 */
#include "host/command_table.h"

#include <exception>

namespace vantor {

void CommandTable::add(std::string name, CommandHandler handler) { handlers_[std::move(name)] = std::move(handler); }

bool CommandTable::has(const std::string& name) const { return handlers_.count(name) > 0; }

std::optional<HostAnswer> CommandTable::run(const std::string& name, const Request& request) const {
  auto it = handlers_.find(name);
  // An unknown name gives nullopt, so the caller can tell it from a handler that failed.
  if (it == handlers_.end()) return std::nullopt;
  try {
    return it->second(request);
  } catch (const std::exception& ex) {
    return HostAnswer(HostError{ex.what()});
  }
}

}  // namespace vantor
