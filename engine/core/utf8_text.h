#pragma once
// Text is whatever the user typed or a file held; names and messages taken from it are shown and
// written as JSON and XML, so they must be valid UTF-8.
#include <cstddef>
#include <string>
#include <string_view>

namespace vantor {

// The length of the valid UTF-8 sequence at s[i], or 0 when the bytes there are not one.
size_t utf8SequenceLength(std::string_view s, size_t i);
// Whether every byte of s belongs to a valid sequence.
bool isValidUtf8(std::string_view s);
// s with every byte that starts no valid sequence replaced by U+FFFD.
std::string validUtf8(std::string_view s);

}  // namespace vantor
