#pragma once
// Standard base64 (RFC 4648, with padding): how binary files travel inside a station document.
#include <optional>
#include <string>
#include <string_view>

namespace vantor {

std::string b64enc(std::string_view bytes);
// None for text that is not base64 (a wrong character, a bad length or padding).
std::optional<std::string> b64dec(std::string_view text);

}  // namespace vantor
