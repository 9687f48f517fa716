#pragma once
// The host's commands: a table from command name to handler. The studio runs handlers on worker
// threads through HostRunner; tests call them directly.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/host_client.h"

namespace vantor {

struct Request {
  nlohmann::json args = nlohmann::json::object();
  std::optional<Bytes> body;  // the raw body of a raw command; none for a JSON call
  std::map<std::string, std::string> headers;
};

using CommandHandler = std::function<HostAnswer(const Request&)>;

class CommandTable {
public:
  // Replaces a handler of the same name.
  void add(std::string name, CommandHandler handler);
  bool has(const std::string& name) const;

  // The handler's answer; a handler that throws answers its message as the error text. Nothing for
  // a name not in the table (matched exactly, case-sensitive): such a call is not answered.
  std::optional<HostAnswer> run(const std::string& name, const Request& request) const;

private:
  std::map<std::string, CommandHandler, std::less<>> handlers_;
};

}  // namespace vantor
