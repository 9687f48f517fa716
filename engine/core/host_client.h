#pragma once
// The engine's only way to the host process: named commands with JSON arguments, answered with a
// JSON value, raw bytes or an error text, and host events the host sends on its own. Answers and
// events arrive on the engine's thread, later than the call returns.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace vantor {

using Bytes = std::vector<std::uint8_t>;

struct HostError {
  std::string text;  // shown to the user unchanged
};

using HostAnswer = std::variant<nlohmann::json, Bytes, HostError>;

using HostEventHandler = std::function<void(const nlohmann::json& payload)>;

class HostClient {
public:
  virtual ~HostClient() = default;
  // A command the host does not know is never answered.
  virtual void call(const std::string& name, nlohmann::json args, std::function<void(HostAnswer)> callback) = 0;
  // A command whose argument is raw bytes rather than JSON (save_bytes), with request headers
  // ("x-name") beside them.
  virtual void callRaw(const std::string& name, Bytes body, std::map<std::string, std::string> headers,
                       std::function<void(HostAnswer)> callback) = 0;
  // Adds a handler for a host event ("close-requested", "update-progress", …).
  virtual void listen(const std::string& event, HostEventHandler handler) = 0;
};

}  // namespace vantor
