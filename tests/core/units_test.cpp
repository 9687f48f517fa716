/*
 * Checks how numbers are shown to the user: fmt, which turns a double into fixed-point text, and
 * Units, which converts lengths and angles between stored metres and radians and the displayed
 * unit. fmt is held first against a hand-written table, then against text built with integer
 * arithmetic on pseudo-random values. The Units tests go through both modes and feed jv and jdp
 * into fmt, the path a joint value takes to its text.
 */
#include "engine/core/units.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace vantor {
namespace {

TEST(Fmt, FixedPointTable) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double v;
    int dp;
    const char* expected;
  } cases[] = {
      {-0.0001, 2, "0.00"},
      {-0.0, 1, "0.0"},
      {-0.4, 0, "0"},
      {-0.5, 0, "-1"},  // an exact half rounds away from zero
      {2.5, 0, "3"},
      {0.125, 2, "0.13"},
      {-0.125, 2, "-0.13"},
      {1.005, 2, "1.00"},  // 1.005 is stored as 1.00499999999999989…
      {0.005, 2, "0.01"},  // and 0.005 as 0.005000000000000000104…
      {-0.006, 2, "-0.01"},
      {1234.5678, 1, "1234.6"},
      {-3.14159, 4, "-3.1416"},
      {1e6, 3, "1000000.000"},
      {7, -2, "7"},
      {std::nan(""), 2, "—"},
      {inf, 2, "—"},
      {-inf, 0, "—"},
  };
  for (const auto& c : cases) EXPECT_EQ(fmt(c.v, c.dp), c.expected) << c.v << " dp " << c.dp;
}

// Dyadic values k / 2^m are exact doubles, so exact halves occur often; the expected text comes from
// integer arithmetic: round k·10^dp / 2^m half away from zero, then place the point.
TEST(Fmt, MatchesExactDecimalRoundingOfDyadicValues) {
  // The fixed seed gives the same 20000 cases on each run, so a failure can be repeated.
  std::mt19937_64 rng(20260101);
  std::uniform_int_distribution<std::int64_t> kDist(-1000000, 1000000);
  // These ranges keep the arithmetic exact: |k| · 10^4 is at most 10^10, well inside 64 bits, and
  // k / 2^10 fits a double's mantissa.
  std::uniform_int_distribution<int> mDist(0, 10), dpDist(0, 4);
  for (int i = 0; i < 20000; ++i) {
    const std::int64_t k = kDist(rng);
    const int m = mDist(rng), dp = dpDist(rng);
    std::int64_t scaled = k;
    for (int d = 0; d < dp; ++d) scaled *= 10;
    const std::int64_t den = std::int64_t{1} << m;
    std::int64_t q = std::llabs(scaled) / den;
    // Works on the magnitude, so halves go away from zero: k = -1, m = 1, dp = 0 gives q = 0 with
    // remainder 1 of 2, so q becomes 1 and the text "-1".
    if (2 * (std::llabs(scaled) % den) >= den) ++q;
    std::string digits = std::to_string(q);
    if (dp > 0) {
      // Leaves at least one digit before the point: q = 5 with dp = 2 is padded to "005" and then
      // becomes "0.05".
      if (digits.size() <= static_cast<std::size_t>(dp)) digits.insert(0, dp + 1 - digits.size(), '0');
      digits.insert(digits.size() - dp, ".");
    }
    // A negative value that rounds to zero loses its sign: k = -1, m = 10, dp = 2 gives -100 /
    // 1024, q = 0 and "0.00".
    const std::string expected = (scaled < 0 && q != 0 ? "-" : "") + digits;
    const double v = std::ldexp(static_cast<double>(k), -m);
    ASSERT_EQ(fmt(v, dp), expected) << k << " / 2^" << m << " dp " << dp;
  }
}

TEST(Units, MetricShowsMillimetresAndDegrees) {
  Units u;
  ASSERT_TRUE(u.metric);
  EXPECT_DOUBLE_EQ(u.lin(0.25), 250.0);
  EXPECT_DOUBLE_EQ(u.linIn(250.0), 0.25);
  EXPECT_DOUBLE_EQ(u.ang(std::numbers::pi / 2), 90.0);
  EXPECT_DOUBLE_EQ(u.angIn(180.0), std::numbers::pi);
  EXPECT_EQ(u.linU(), "mm");
  EXPECT_EQ(u.angU(), "°");
  EXPECT_EQ(u.linDp(), 1);
  EXPECT_EQ(u.angDp(), 2);
  EXPECT_EQ(fmt(u.jv("prismatic", 0.25), u.jdp("prismatic")), "250.0");
  EXPECT_EQ(u.ju("prismatic"), "mm");
  EXPECT_EQ(fmt(u.jv("revolute", std::numbers::pi / 4), u.jdp("revolute")), "45.00");
  EXPECT_EQ(u.ju("continuous"), "°");
  // The joint type picks the conversion: 90 is read as degrees for revolute, while 12.5 for
  // prismatic is read as millimetres.
  EXPECT_DOUBLE_EQ(u.jvIn("revolute", 90.0), std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(u.jvIn("prismatic", 12.5), 0.0125);
}

TEST(Units, NonMetricShowsMetresAndRadians) {
  Units u;
  u.metric = false;
  EXPECT_EQ(fmt(u.jv("prismatic", 0.25), u.jdp("prismatic")), "0.2500");
  EXPECT_EQ(u.ju("prismatic"), "m");
  EXPECT_EQ(u.jdp("prismatic"), 4);
  EXPECT_DOUBLE_EQ(u.jv("revolute", 1.5), 1.5);
  EXPECT_EQ(u.ju("revolute"), "rad");
  EXPECT_EQ(u.jdp("revolute"), 4);
  EXPECT_DOUBLE_EQ(u.linIn(0.3), 0.3);
  EXPECT_DOUBLE_EQ(u.angIn(0.3), 0.3);
}

}  // namespace
}  // namespace vantor
