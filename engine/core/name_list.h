#pragma once
// Names shown in one message: "a, b, c".
#include <string>
#include <vector>

namespace vantor {

inline std::string joinNames(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

}  // namespace vantor
