/*
 * Maps the command line's check names to the bool switches in the safety monitor and the
 * controller, to read or set them. All access goes through switchOf(), whose null result marks an
 * unknown key: reading then answers false, while setting throws.
 */
#include "engine/motion/safety_checks.h"

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/error.h"
#include "engine/motion/motion_context.h"

namespace vantor {

namespace {

// The switch behind a check (const for a const context), or null for an unknown key.
template <class Context>
auto* switchOf(Context& e, std::string_view key) {
  using Switch = std::conditional_t<std::is_const_v<Context>, const bool, bool>;
  // These keys must match SAFETY_CHECKS, which supplies the names listed in the error text.
  if (key == "self") return static_cast<Switch*>(&e.safety.selfCollision);
  if (key == "scene") return static_cast<Switch*>(&e.safety.sceneCollision);
  if (key == "speed") return static_cast<Switch*>(&e.safety.speedCheck);
  if (key == "torque") return static_cast<Switch*>(&e.ctl.stopOnTorque);
  return static_cast<Switch*>(nullptr);
}

std::string knownKeys() {
  std::string out;
  for (const SafetyCheck& c : SAFETY_CHECKS) out += (out.empty() ? "" : ", ") + std::string(c.key);
  return out;
}

// Strips spaces only; a tab stays part of the key or value and makes it fail.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

bool checkOn(const MotionContext& e, std::string_view key) {
  const bool* on = switchOf(e, key);
  return on && *on;
}

void setCheck(MotionContext& e, std::string_view key, bool on) {
  bool* s = switchOf(e, key);
  if (!s) throw Error("unknown check \"" + std::string(key) + "\" (known: " + knownKeys() + ")");
  *s = on;
}

void setChecks(MotionContext& e, std::string_view list) {
  std::vector<std::pair<bool*, bool>> changes;
  while (true) {
    const size_t comma = list.find(',');
    // Without a comma, substr takes the whole rest. An empty list or a trailing comma gives an
    // empty key, which throws as unknown.
    const std::string_view entry = trimmed(list.substr(0, comma));
    const size_t eq = entry.find('=');
    const std::string_view key = trimmed(entry.substr(0, eq));
    // An entry without "=" gets an empty value and is refused below, so "self" alone does not
    // switch anything on.
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : trimmed(entry.substr(eq + 1));
    bool* s = switchOf(e, key);
    if (!s) throw Error("unknown check \"" + std::string(key) + "\" (known: " + knownKeys() + ")");
    if (value != "on" && value != "off") throw Error("expected " + std::string(key) + "=on or " + std::string(key) + "=off");
    changes.emplace_back(s, value == "on");
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  // Applied in list order once all entries have passed, so for "self=on,self=off" the last one
  // wins.
  for (auto [s, on] : changes) *s = on;
}

}  // namespace vantor
