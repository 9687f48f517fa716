#include "engine/core/xml_text.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace vantor {
namespace {

TEST(EscXml, EscapesMarkupAndDoubleQuoteButNotApostrophe) {
  EXPECT_EQ(escXml(R"(a<b>&"c"'d')"), "a&lt;b&gt;&amp;&quot;c&quot;'d'");
  EXPECT_EQ(escXml("&amp;"), "&amp;amp;");
  EXPECT_EQ(escXml(""), "");
  EXPECT_EQ(escXml("ĉelo ☃"), "ĉelo ☃");
}

TEST(EscXml, EscapedAttributeReadsBackThroughParser) {
  const std::string value = R"(x<&>"y"'z' and tab)";
  const std::string doc = "<a v=\"" + escXml(value) + "\"/>";
  pugi::xml_document parsed;
  ASSERT_TRUE(parsed.load_string(doc.c_str()));
  EXPECT_EQ(parsed.child("a").attribute("v").value(), value);
}

struct ErrCase {
  const char* input;
  const char* expected;
};

TEST(XmlErr, ShapesParserTexts) {
  const ErrCase cases[] = {
      // The browser form of a parser error, with its header and its rendering note.
      {"This page contains the following errors:error on line 12 at column 5: Opening and ending tag mismatch: "
       "link line 3 and robot\nBelow is a rendering of the page up to the first error.",
       "line 12, column 5: Opening and ending tag mismatch: link line 3 and robot"},
      {"line 3, column 14:   unclosed\n\t token  ", "line 3, column 14: unclosed token"},
      {"Error On Line 2 At Column 1: Extra content at the end of the document",
       "line 2, column 1: Extra content at the end of the document"},
      // Message before the location.
      {"mismatched tag at line 4, column 2", "line 4, column 2: mismatched tag"},
      {"error on line 7 at column 9", "line 7, column 9"},
      // No location: boilerplate goes, whitespace folds.
      {"This page contains the following errors:  unexpected   end\nof file\nBelow is a rendering of the page",
       "unexpected end of file"},
      {"  plain \n message  ", "plain message"},
      // A "line" that is part of a word or has no column is not a location.
      {"newline 3, column 4 ignored", "newline 3, column 4 ignored"},
      {"line 3 only", "line 3 only"},
      {"", ""},
  };
  for (const ErrCase& c : cases) EXPECT_EQ(xmlErr(c.input), c.expected) << c.input;
}

TEST(XmlErr, CutsUnlocatedTextTo200Characters) {
  const std::string longText(250, 'x');
  EXPECT_EQ(xmlErr(longText), std::string(200, 'x'));
  // Cutting counts characters and never splits one.
  std::string snow;
  for (int i = 0; i < 210; ++i) snow += "☃";
  const std::string cut = xmlErr(snow);
  EXPECT_EQ(cut.size(), 200 * std::strlen("☃"));
  EXPECT_EQ(cut.substr(0, 3), "☃");
}

struct ParseCase {
  const char* document;
  const char* expected;
};

TEST(XmlErr, LocatesPugixmlErrorsInSource) {
  // Expected positions counted by hand: line and column of the byte pugixml stops at.
  const ParseCase cases[] = {
      {"<robot>\n  <link>\n</robot>", "line 3, column 3: Start-end tags mismatch"},
      {"<?xml version=\"1.0\"?>\n<robot>\n  <link name=\"x\"/>\n  </joint>\n</robot>",
       "line 4, column 5: Start-end tags mismatch"},
      {"<a>\n  <b x=1/>\n</a>", "line 2, column 8: Error parsing element attribute"},
      // CRLF counts as one line break; a two-byte character is one column.
      {"<a>\r\n\r\n  <\xC3\xA9/><</a>", "line 3, column 8: Could not determine tag type"},
      {"", "line 1, column 1: No document element found"},
  };
  for (const ParseCase& c : cases) {
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_buffer(c.document, std::strlen(c.document));
    ASSERT_FALSE(result) << c.document;
    EXPECT_EQ(xmlErr(result, c.document), c.expected) << c.document;
  }
}

TEST(XmlErr, OffsetPastTheSourceIsClamped) {
  pugi::xml_parse_result result;
  result.status = pugi::status_end_element_mismatch;
  result.offset = 1000;
  EXPECT_EQ(xmlErr(result, "ab\ncd"), "line 2, column 3: Start-end tags mismatch");
}

}  // namespace
}  // namespace vantor
