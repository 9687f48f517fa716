#pragma once
// The message of the vantor::Error a call throws, or "(no error)".
#include <functional>
#include <string>

#include "engine/core/error.h"

namespace vantor::test {

inline std::string errorText(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace vantor::test
