#pragma once
// Base64 (the standard alphabet with padding), for binary files kept inside JSON documents.
#include <string>
#include <string_view>

namespace vantor {

std::string base64Encode(std::string_view bytes);
// Whitespace is skipped; any other character outside the alphabet, or a bad length, throws
// vantor::Error.
std::string base64Decode(std::string_view text);

}  // namespace vantor
