#pragma once
// Text helpers for the XML the engine writes and reads: escaping attribute values, and turning an
// XML parser's error into one short line a user can act on.
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace vantor {

// s with &, <, > and " replaced by their entities. The apostrophe stays: every attribute the
// engine writes is double-quoted.
std::string escXml(std::string_view s);

// A parser's error text shaped for the user. Whitespace runs fold to single blanks. When the text
// names a line and a column ("error on line L at column C" or "line L, column C") the result is
// "line L, column C: message". Otherwise it is the text without the browser boilerplate
// ("This page contains the following errors", and everything from "Below is a rendering" on),
// trimmed and cut to 200 characters.
std::string xmlErr(std::string_view parserError);

// The same line for a failed pugixml parse of source: the line and column (both from 1) are found
// from the parser's byte offset, e.g. "line 12, column 5: Error parsing end tag".
std::string xmlErr(const pugi::xml_parse_result& result, std::string_view source);

// Replaces every byte that starts no valid UTF-8 sequence, in the element names, attribute names and
// values and texts of node and everything below it, by U+FFFD; answers whether there was one. The
// parser keeps such bytes as they are, and character references such as &#xD800; decode to them, so
// a parsed document can hold text that no XML or JSON writer may write.
bool replaceInvalidUtf8(pugi::xml_node node);

}  // namespace vantor
