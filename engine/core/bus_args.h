#pragma once
// The arguments an event carries, of whatever kinds the event has (a robot instance, a line number,
// a text, "do"/"di" with an index and a value, a log record …).
//
// Conventions, so that emitter and handler agree on the stored kind:
// - objects that live in the engine travel as plain pointers (RobotInstance*, SceneObject*), never
//   as copies;
// - texts travel as std::string (a literal or a string_view given to emit is stored as std::string);
// - numbers may be read as any arithmetic type: get<int> reads a stored size_t or double too;
// - an argument that may be missing ("link name or nothing") is emitted as std::nullopt or as an
//   empty std::optional, and reads back as absent.
#include <any>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace vantor {

// A handler asked for an argument the event does not carry, or of another kind: a programming error
// between emitter and handler, reported by the bus like any other failing handler.
class BusArgError : public std::logic_error {
public:
  using std::logic_error::logic_error;
};

class BusArgs {
public:
  BusArgs() = default;
  explicit BusArgs(std::vector<std::any> values) : values_(std::move(values)) {}

  template <class... A>
  static BusArgs of(A&&... args) {
    std::vector<std::any> values;
    values.reserve(sizeof...(A));
    (values.push_back(toAny(std::forward<A>(args))), ...);
    return BusArgs(std::move(values));
  }

  std::size_t size() const { return values_.size(); }
  // The argument is there and not empty.
  bool has(std::size_t i) const { return i < values_.size() && values_[i].has_value(); }

  // The argument as T, or nullptr when it is absent or of another kind.
  template <class T>
  const T* find(std::size_t i) const {
    return i < values_.size() ? std::any_cast<T>(&values_[i]) : nullptr;
  }

  // The argument as T; throws BusArgError when it is absent or of another kind. Arithmetic T is
  // returned by value, converted from whichever arithmetic kind was emitted.
  template <class T>
  decltype(auto) get(std::size_t i) const {
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
      return number<T, int, unsigned, long, unsigned long, long long, unsigned long long, short, unsigned short,
                    signed char, unsigned char, char, double, float, long double>(i);
    } else {
      const T* p = find<T>(i);
      if (!p) throw mismatch(i, typeid(T));
      return static_cast<const T&>(*p);
    }
  }

private:
  template <class T>
  struct IsOptional : std::false_type {};
  template <class T>
  struct IsOptional<std::optional<T>> : std::true_type {};

  template <class A>
  static std::any toAny(A&& a) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, std::nullopt_t>) {
      return {};
    } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*> ||
                         std::is_same_v<D, std::string_view>) {
      return std::string(a);
    } else if constexpr (IsOptional<D>::value) {
      return a ? toAny(*std::forward<A>(a)) : std::any();
    } else {
      return D(std::forward<A>(a));
    }
  }

  template <class T, class... N>
  T number(std::size_t i) const {
    std::optional<T> out;
    if (i < values_.size()) {
      const std::any& a = values_[i];
      ((!out && a.type() == typeid(N) ? (out = static_cast<T>(std::any_cast<N>(a)), true) : false), ...);
    }
    if (!out) throw mismatch(i, typeid(T));
    return *out;
  }
  BusArgError mismatch(std::size_t i, const std::type_info& wanted) const;

  std::vector<std::any> values_;
};

}  // namespace vantor
