/*
 * Keeps handlers per event name in a registry that the Bus owns and each Subscription refers to
 * weakly. Subscribing appends an entry under a fresh id, dispatch calls a copy of the event's
 * list, and unsubscribing by either route ends in BusRegistry::remove. Nothing here locks.
 */
#include "engine/core/bus.h"

#include <algorithm>
#include <exception>

namespace vantor {

namespace detail {

struct BusEntry {
  HandlerId id;
  // Shared so that a dispatch in progress keeps a handler alive that unsubscribes meanwhile.
  std::shared_ptr<BusHandler> handler;
};

struct BusRegistry {
  std::map<std::string, std::vector<BusEntry>, std::less<>> handlers;
  // Starts at 1 so that the id 0 of a default Subscription matches no entry.
  HandlerId next = 1;

  void remove(std::string_view event, HandlerId id) {
    auto it = handlers.find(event);
    if (it == handlers.end()) return;
    std::vector<BusEntry>& list = it->second;
    auto hit = std::find_if(list.begin(), list.end(), [id](const BusEntry& e) { return e.id == id; });
    if (hit != list.end()) list.erase(hit);
    // Drops the name with its last handler; list refers into the map and is dangling afterwards.
    if (list.empty()) handlers.erase(it);
  }
};

}  // namespace detail

void Subscription::operator()() const {
  if (std::shared_ptr<detail::BusRegistry> registry = registry_.lock()) registry->remove(event_, id_);
}

ScopedSubscription& ScopedSubscription::operator=(ScopedSubscription&& other) noexcept {
  // Without this test a self-move would unsubscribe the handler it should keep. Otherwise the
  // registration held so far is ended first, and the source is left empty so its destructor does
  // nothing.
  if (this != &other) {
    sub_();
    sub_ = std::exchange(other.sub_, {});
  }
  return *this;
}

Bus::Bus(DevConsole& console) : console_(console), registry_(std::make_shared<detail::BusRegistry>()) {}

Subscription Bus::subscribe(std::string_view event, BusHandler handler) {
  const HandlerId id = registry_->next++;
  auto it = registry_->handlers.find(event);
  // The lookup takes the string_view as is, so a key string is built only for a new event.
  if (it == registry_->handlers.end()) it = registry_->handlers.try_emplace(std::string(event)).first;
  it->second.push_back({id, std::make_shared<BusHandler>(std::move(handler))});
  return Subscription(registry_, std::string(event), id);
}

void Bus::off(std::string_view event, HandlerId id) { registry_->remove(event, id); }

std::size_t Bus::listeners(std::string_view event) const {
  auto it = registry_->handlers.find(event);
  return it == registry_->handlers.end() ? 0 : it->second.size();
}

void Bus::dispatch(std::string_view event, const BusArgs& args) {
  auto it = registry_->handlers.find(event);
  if (it == registry_->handlers.end()) return;
  // A handler may subscribe or unsubscribe during the loop, which can reallocate or erase the
  // registry's own list, so the loop runs over a copy.
  const std::vector<detail::BusEntry> snapshot = it->second;
  for (const detail::BusEntry& entry : snapshot) {
    try {
      (*entry.handler)(args);
    } catch (const std::exception& e) {
      console_.write(LogLevel::error, "[bus] a handler of \"" + std::string(event) + "\" failed: " + e.what());
    } catch (...) {
      console_.write(LogLevel::error, "[bus] a handler of \"" + std::string(event) + "\" failed");
    }
  }
}

}  // namespace vantor
