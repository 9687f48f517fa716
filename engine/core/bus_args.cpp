/*
 * Words the error for a failed argument read, testing has() first because an absent value has no
 * type to name.
 */
#include "engine/core/bus_args.h"

namespace vantor {

BusArgError BusArgs::mismatch(std::size_t i, const std::type_info& wanted) const {
  std::string what = "event argument " + std::to_string(i) + " ";
  if (!has(i)) return BusArgError(what + "is absent (" + std::to_string(values_.size()) + " given)");
  return BusArgError(what + "is a " + values_[i].type().name() + ", not a " + wanted.name());
}

}  // namespace vantor
