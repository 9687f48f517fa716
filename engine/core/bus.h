#pragma once
// The event bus: modules tell each other that something changed. Dispatch is synchronous and
// re-entrant (a handler may emit; that event is dispatched at once, depth first). Event names are
// texts and need no declaration; the ones in use are listed in bus_events.h.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/bus_args.h"
#include "engine/core/dev_console.h"

namespace vantor {

using BusHandler = std::function<void(const BusArgs&)>;
using HandlerId = std::uint64_t;

namespace detail {
struct BusRegistry;
}

// What on() returns: calling it unsubscribes the handler. Calling it again, or after the bus is
// gone, does nothing.
class Subscription {
public:
  Subscription() = default;
  void operator()() const;
  HandlerId id() const { return id_; }

private:
  friend class Bus;
  Subscription(std::weak_ptr<detail::BusRegistry> registry, std::string event, HandlerId id)
      : registry_(std::move(registry)), event_(std::move(event)), id_(id) {}

  std::weak_ptr<detail::BusRegistry> registry_;
  std::string event_;
  HandlerId id_ = 0;
};

// Unsubscribes when it goes out of scope: for listeners that live shorter than the engine (panels).
class ScopedSubscription {
public:
  ScopedSubscription() = default;
  explicit ScopedSubscription(Subscription s) : sub_(std::move(s)) {}
  ScopedSubscription(ScopedSubscription&& other) noexcept : sub_(std::exchange(other.sub_, {})) {}
  ScopedSubscription& operator=(ScopedSubscription&& other) noexcept;
  ScopedSubscription(const ScopedSubscription&) = delete;
  ScopedSubscription& operator=(const ScopedSubscription&) = delete;
  ~ScopedSubscription() { sub_(); }

private:
  Subscription sub_;
};

class Bus {
public:
  // Failing handlers are reported on console.
  explicit Bus(DevConsole& console);
  Bus(const Bus&) = delete;
  Bus& operator=(const Bus&) = delete;

  // Appends a handler taking the event's arguments, or none (for events without arguments).
  template <class F>
  Subscription on(std::string_view event, F&& handler) {
    if constexpr (std::is_invocable_v<F&, const BusArgs&>) {
      return subscribe(event, BusHandler(std::forward<F>(handler)));
    } else {
      static_assert(std::is_invocable_v<F&>, "a bus handler takes (const BusArgs&) or nothing");
      return subscribe(event, [h = std::forward<F>(handler)](const BusArgs&) mutable { h(); });
    }
  }

  // Removes that registration, if it is still there.
  void off(std::string_view event, HandlerId id);

  // Calls the event's handlers in registration order over the list as it was when the call began:
  // handlers added or removed meanwhile take effect from the next emit. A handler that throws is
  // reported on the developer console and the others still run.
  template <class... A>
  void emit(std::string_view event, A&&... args) {
    if (listeners(event) == 0) return;
    dispatch(event, BusArgs::of(std::forward<A>(args)...));
  }
  void dispatch(std::string_view event, const BusArgs& args);

  std::size_t listeners(std::string_view event) const;

private:
  Subscription subscribe(std::string_view event, BusHandler handler);

  DevConsole& console_;
  std::shared_ptr<detail::BusRegistry> registry_;
};

}  // namespace vantor
