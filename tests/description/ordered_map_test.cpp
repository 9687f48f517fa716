/*
 * Checks that OrderedMap iterates in order of first insertion, and that lookup by key still finds
 * the right entry after erasing, copying and moving.
 */
#include "engine/description/ordered_map.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vantor {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

TEST(OrderedMap, KeepsFirstInsertionOrder) {
  OrderedMap<int> m;
  EXPECT_TRUE(m.set("b", 1));
  EXPECT_TRUE(m.set("a", 2));
  // Setting an existing key returns false and replaces the value, but b keeps its place at the
  // front.
  EXPECT_FALSE(m.set("b", 3));
  m["c"] = 4;
  EXPECT_THAT(m, ElementsAre(Pair("b", 3), Pair("a", 2), Pair("c", 4)));
  EXPECT_TRUE(m.erase("a"));
  EXPECT_FALSE(m.erase("a"));
  // An erased key loses its place, so a now follows c.
  m.set("a", 5);
  EXPECT_THAT(m, ElementsAre(Pair("b", 3), Pair("c", 4), Pair("a", 5)));
  EXPECT_EQ(m.get("zz"), nullptr);
  EXPECT_EQ(*m.get("c"), 4);
}

TEST(OrderedMap, CopiesAreIndependentAndMovesKeepTheIndex) {
  OrderedMap<std::string> m;
  m.set("x", "1");
  m.set("y", "2");
  OrderedMap<std::string> copy(m);
  *copy.get("x") = "changed";
  EXPECT_EQ(*m.get("x"), "1");

  OrderedMap<std::string> assigned;
  assigned.set("old", "0");
  assigned = copy;
  copy.erase("y");
  EXPECT_THAT(assigned, ElementsAre(Pair("x", "changed"), Pair("y", "2")));
  EXPECT_EQ(*assigned.get("y"), "2");

  OrderedMap<std::string> moved(std::move(assigned));
  EXPECT_EQ(*moved.get("x"), "changed");
  // Erasing the first entry shifts y, so the later lookup fails if positions go stale.
  moved.erase("x");
  EXPECT_THAT(moved, ElementsAre(Pair("y", "2")));
  m = std::move(moved);
  EXPECT_EQ(m.size(), 1u);
  EXPECT_EQ(*m.get("y"), "2");
}

}  // namespace
}  // namespace vantor
