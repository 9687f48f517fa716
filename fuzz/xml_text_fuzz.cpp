// xmlErr shapes whatever a parser says, and escXml must make any text a safe attribute value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "engine/core/xml_text.h"

namespace {

std::size_t codePoints(std::string_view s) {
  std::size_t n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  const std::string shaped = vantor::xmlErr(input);
  if (!shaped.starts_with("line ") && codePoints(shaped) > 200) std::abort();

  pugi::xml_document doc;
  const pugi::xml_parse_result result = doc.load_buffer(data, size);
  if (!result && !vantor::xmlErr(result, input).starts_with("line ")) std::abort();

  // Attribute values come back as written, apart from what XML itself normalises (line breaks and
  // tabs become blanks) and what it cannot hold (NUL).
  if (input.find_first_of(std::string_view("\0\t\n\r", 4)) == std::string_view::npos) {
    const std::string xml = "<a v=\"" + vantor::escXml(input) + "\"/>";
    pugi::xml_document attr;
    if (!attr.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8)) std::abort();
    if (attr.child("a").attribute("v").value() != input) std::abort();
  }
  return 0;
}
