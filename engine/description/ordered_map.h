#pragma once
// A map from name to value that iterates in the order keys were first inserted. Replacing the value
// of an existing key keeps its place, so a later declaration of a name overrides an earlier one
// without moving it. Iteration yields std::pair<const std::string, V>& as std::map does.
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace vantor {

template <class V>
class OrderedMap {
  using List = std::list<std::pair<const std::string, V>>;

public:
  using value_type = typename List::value_type;
  using iterator = typename List::iterator;
  using const_iterator = typename List::const_iterator;

  OrderedMap() = default;
  OrderedMap(const OrderedMap& other) : entries_(other.entries_) { reindex(); }
  OrderedMap(OrderedMap&&) noexcept = default;
  // Copy and move: node-wise list assignment would have to assign the const keys.
  OrderedMap& operator=(const OrderedMap& other) {
    if (this != &other) *this = OrderedMap(other);
    return *this;
  }
  OrderedMap& operator=(OrderedMap&&) noexcept = default;

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  iterator find(std::string_view key) {
    auto it = index_.find(key);
    return it == index_.end() ? entries_.end() : it->second;
  }
  const_iterator find(std::string_view key) const {
    auto it = index_.find(key);
    return it == index_.end() ? entries_.end() : const_iterator(it->second);
  }
  bool contains(std::string_view key) const { return index_.count(key) != 0; }
  // Pointer to the value, or nullptr when the key is absent.
  V* get(std::string_view key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &it->second->second;
  }
  const V* get(std::string_view key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &it->second->second;
  }

  // Appends the key when it is new, else replaces its value in place. True when the key was new.
  template <class T>
  bool set(std::string_view key, T&& value) {
    if (auto it = index_.find(key); it != index_.end()) {
      it->second->second = std::forward<T>(value);
      return false;
    }
    entries_.emplace_back(std::string(key), std::forward<T>(value));
    auto last = std::prev(entries_.end());
    index_.emplace(std::string_view(last->first), last);
    return true;
  }
  // The value of key, appended default-constructed when absent.
  V& operator[](std::string_view key) {
    if (auto it = index_.find(key); it != index_.end()) return it->second->second;
    set(key, V{});
    return entries_.back().second;
  }

  bool erase(std::string_view key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    auto entry = it->second;
    index_.erase(it);
    entries_.erase(entry);
    return true;
  }
  void clear() {
    index_.clear();
    entries_.clear();
  }
  void reserve(size_t n) { index_.reserve(n); }

private:
  void reindex() {
    index_.clear();
    index_.reserve(entries_.size());
    for (auto it = entries_.begin(); it != entries_.end(); ++it) index_.emplace(std::string_view(it->first), it);
  }

  // List nodes never move, so the index keys can view the stored names.
  List entries_;
  std::unordered_map<std::string_view, iterator> index_;
};

}  // namespace vantor
