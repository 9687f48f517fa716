#pragma once
// Engine errors: exceptions carrying a message written for the user. Callers show the message
// (toast or log line) and keep their previous state.
#include <stdexcept>
#include <string>

namespace vantor {

class Error : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

}  // namespace vantor
