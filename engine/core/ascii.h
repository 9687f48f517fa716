#pragma once
// ASCII case folding for names the user types in any case (work objects, file extensions).
#include <string>
#include <string_view>

namespace vantor {

inline std::string asciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace vantor
