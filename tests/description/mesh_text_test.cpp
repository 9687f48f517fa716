// The loaders' own number parsing against the standard library's correctly rounded one, on seeded
// random numbers in the shapes exporters write.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/description/mesh_text.h"

using namespace vantor::meshtext;

namespace {

// A number token followed by a separator, so the 8-byte loads see both digits and what follows.
std::vector<std::string> samples() {
  // The fixed seed makes a run repeat exactly on one standard library; another may turn the same
  // engine output into different doubles, since the distributions' algorithms are not
  // standardised.
  std::mt19937 rng(11);
  // mag is a power of ten, not a value: samples run from 1e-12 up to about 1e8 in size, so "%.3f"
  // and "%.6f" also yield zeros with a sign, such as "-0.000".
  std::uniform_real_distribution<double> mag(-12, 8);
  std::uniform_int_distribution<int> pick(0, 7);
  const char* formats[] = {"%.6f", "%g", "%.9g", "%e", "%.3f", "%.17g", "%.0f", "%.12f"};
  // Hand-picked edges: missing digits on either side of the point, signed zero, and more digits
  // than a float or an integer can hold. 16777217 is 2^24 + 1, halfway between two floats, so
  // correct rounding goes to the even one, 16777216. 1e-50 and 1e39 lie below and above float's
  // range.
  std::vector<std::string> out = {"0",
                                  "-0",
                                  "+1.5",
                                  "1.",
                                  ".5",
                                  "-.25",
                                  "16777216",
                                  "16777217",
                                  "0.1",
                                  "1e-50",
                                  "3.4028235e38",
                                  "1e39",
                                  "123456789012345678901234",
                                  "0.000000000000000000001",
                                  "7.0000001",
                                  "99999999",
                                  "12345678.5",
                                  "inf",
                                  "-nan"};
  for (int i = 0; i < 200000; ++i) {
    double v = std::pow(10.0, mag(rng)) * (rng() % 2 ? -1 : 1);
    char buf[64];
    std::snprintf(buf, sizeof buf, formats[pick(rng)], v);
    out.push_back(buf);
  }
  return out;
}

}  // namespace

TEST(MeshText, FloatsMatchFromChars) {
  for (const std::string& s : samples()) {
    // The second separator puts digits right after the newline, so a wide load that failed to stop
    // at the token's end would take them into the number.
    for (const char* sep : {" ", "\n1 2 3 4 5 6 7 8", "/"}) {
      std::string text = s + sep;
      const char* end = text.data() + text.size();
      // std::from_chars does not accept a leading plus, so the reference parses the text after it.
      std::string_view body = s[0] == '+' ? std::string_view(s).substr(1) : std::string_view(s);
      float want = 0;
      auto ref = std::from_chars(body.data(), body.data() + body.size(), want);
      // Out of range: too small reads as zero, too large as infinity (which the loaders refuse).
      if (ref.ec == std::errc::result_out_of_range) {
        // from_chars reports the same error for both directions and leaves want untouched. Parsing
        // again as double tells them apart: 1e-50 is below 1 and becomes 0, while 1e39 becomes
        // infinity with the sign of the input.
        double wide = 0;
        std::from_chars(body.data(), body.data() + body.size(), wide);
        want = std::fabs(wide) < 1 ? 0.0f : std::copysign(std::numeric_limits<float>::infinity(), float(wide));
      }
      const char* p = text.data();
      float got = -1;
      ASSERT_TRUE(readFloat(p, end, got)) << s;
      // NaN payloads may differ between the parsers, so only NaN-ness is compared.
      if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << s;
      } else {
        // Comparing bytes rather than values demands the same last bit and also tells -0 from 0,
        // which == would not.
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << s << ": " << got << " vs " << want;
      }
      // ref.ptr is counted from body, which lacks the plus. For "+1.5" the reference consumes 3
      // characters and p must have moved 3 + 1 = 4.
      EXPECT_EQ(p - text.data(), ref.ptr - body.data() + (s[0] == '+')) << s;
    }
  }
}

TEST(MeshText, IntegersAndTheirLimits) {
  // used is the number of characters p must advance: "-12//3" stops at the first slash after 3.
  // Sixteen digits are accepted and seventeen refused, although both would fit int64_t, so the
  // limit is on digit count.
  struct Case {
    std::string text;
    bool ok;
    int64_t value;
    size_t used;
  } cases[] = {
      {"0 ", true, 0, 1},
      {"7/8", true, 7, 1},
      {"-12//3", true, -12, 3},
      {"+42\n", true, 42, 3},
      {"12345678 ", true, 12345678, 8},
      {"123456789012 x", true, 123456789012, 12},
      {"9999999999999999", true, 9999999999999999, 16},
      {"12345678901234567", false, 0, 0},
      {"-", false, 0, 0},
      {"x1", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    const char* p = c.text.data();
    int64_t v = -99;
    EXPECT_EQ(readInt(p, c.text.data() + c.text.size(), v), c.ok) << c.text;
    // After a refusal neither v nor p is checked, so callers can't rely on either from this test.
    if (!c.ok) continue;
    EXPECT_EQ(v, c.value) << c.text;
    EXPECT_EQ(size_t(p - c.text.data()), c.used) << c.text;
  }
}

// Builds random text from awkward tokens and gaps, splits it with a plain loop, and expects
// forEachToken and countTokens to agree. Inside the callback both overloads of floatToken and
// indexToken are held to the result of parsing the token alone.
TEST(MeshText, TokensOfAnyTextMatchASimpleSplit) {
  std::mt19937 rng(5);
  const std::vector<std::string> pieces = {"0",          "-1.5",         "+2",         "12345678",
                                           "123456789",  "4294967294",   "4294967295", "1e5",
                                           "-.5",        "1.",           "1.2.3",      "--5",
                                           "abc",        "\x01\x1f",     "\xff\x80",   std::string(70, '7'),
                                           "0.12345678", "123456789.25", "12345678.5", "-1234567.5",
                                           "1234.5678e3"};
  const std::vector<std::string> gaps = {" ", "  ", "\t", "\n", "\r\n", "\f", "\v", " \t \n "};
  for (int round = 0; round < 300; ++round) {
    // A leading gap and a missing trailing one each occur about half the time, so a token may
    // start at the first byte or end exactly at end. A count of zero can leave the text empty.
    std::string text = rng() % 2 ? " " : "";
    size_t count = rng() % 80;
    for (size_t i = 0; i < count; ++i) text += pieces[rng() % pieces.size()] + gaps[rng() % gaps.size()];
    if (rng() % 2) text += pieces[rng() % pieces.size()];
    const char* end = text.data() + text.size();

    std::vector<std::string> want;
    // p is past any space when the body runs, so each token has at least one character and the
    // loop advances.
    for (const char* p = skipSpace(text.data(), end); p < end; p = skipSpace(p, end)) {
      const char* t = p;
      while (t < end && !isSpace(*t)) ++t;
      want.emplace_back(p, t);
      p = t;
    }
    std::vector<std::string> got;
    forEachToken(text.data(), end, [&](const char* q, size_t n, TokenBytes bytes) {
      got.emplace_back(q, n);
      EXPECT_EQ(tokenEnd(q, end, end), q + n);
      std::string token(q, n);
      // Each token read in place (bytes after it readable) agrees with reading it on its own.
      float f, g;
      // The token counts as a float only if readFloat consumes all of it; "1.2.3" has a valid
      // start but must be refused. Parsing a separate copy keeps neighbouring bytes out of the
      // reference.
      const char* r = token.data();
      bool alone = readFloat(r, token.data() + token.size(), g) && r == token.data() + token.size();
      // A failed ASSERT here returns from the lambda only, so the remaining tokens are still
      // visited.
      ASSERT_EQ(floatToken(q, n, end, f), alone) << token;
      if (alone) {
        EXPECT_EQ(std::memcmp(&f, &g, 4), 0) << token;
      }
      ASSERT_EQ(floatToken(q, n, bytes, end, f), alone) << token;
      if (alone) {
        EXPECT_EQ(std::memcmp(&f, &g, 4), 0) << token;
      }
      uint32_t u;
      // The length test comes before stoull, which would throw on the 70-digit piece. UINT32_MAX
      // itself is not a valid index: 4294967294 passes and 4294967295 is refused, as is "+2" for
      // its sign.
      bool index = !token.empty() && token.size() <= 10 && token.find_first_not_of("0123456789") == std::string::npos &&
                   std::stoull(token) < UINT32_MAX;
      ASSERT_EQ(indexToken(q, n, end, u), index) << token;
      if (index) {
        EXPECT_EQ(u, std::stoull(token)) << token;
      }
      ASSERT_EQ(indexToken(q, n, bytes, end, u), index) << token;
      if (index) {
        EXPECT_EQ(u, std::stoull(token)) << token;
      }
    });
    ASSERT_EQ(got, want) << text;
    EXPECT_EQ(countTokens(text.data(), end), want.size()) << text;
  }
}
