/*
 * Checks a key-to-JSON store whose lookup tells an unset key from a stored false, the removal of
 * settings by key prefix, and the lookup of icon names. MapSettings keeps its keys in a plain
 * vector, so the test can read what is left after the removal.
 */
#include "engine/core/store.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/icons.h"

namespace vantor {
namespace {

using ::testing::UnorderedElementsAre;

TEST(Store, UnsetIsNothingAndAnyJsonValueKeeps) {
  Store store;
  EXPECT_FALSE(store.get("metric"));
  store.set("metric", false);
  store.set("display", {{"grid", true}, {"shadows", false}});
  store.set("prog:ur5", "movej home");
  ASSERT_TRUE(store.get("metric"));
  EXPECT_EQ(*store.get("metric"), false);  // false is a value, not "unset"
  EXPECT_EQ((*store.get("display"))["shadows"], false);
  store.set("metric", true);
  EXPECT_EQ(*store.get("metric"), true);
  EXPECT_FALSE(store.get("prog:"));
}

class MapSettings : public PersistentSettings {
public:
  // Returns a copy, so a caller can loop over it while remove erases from stored.
  std::vector<std::string> keys() const override { return stored; }
  void remove(const std::string& key) override { std::erase(stored, key); }
  std::vector<std::string> stored;
};

TEST(LegacySettings, OnlyKeysBeginningWithWbDotGo) {
  MapSettings settings;
  settings.stored = {"wb.theme", "wb.", "studio.layout", "wbx", "my.wb.key", "wb.layout.v2"};
  removeLegacySettings(settings);
  // The bare "wb." goes too; "wbx" lacks the dot and "my.wb.key" has the prefix only in the
  // middle.
  EXPECT_THAT(settings.stored, UnorderedElementsAre("studio.layout", "wbx", "my.wb.key"));
}

TEST(Icons, NamedSetLookup) {
  for (const char* name : {"robot", "chevronDown", "winRestore", "moveAbsJ", "copy", "x"}) EXPECT_TRUE(hasIcon(name));
  for (const char* name : {"", "Robot", "chevrondown", "unknown"}) EXPECT_FALSE(hasIcon(name));
  std::vector<std::string_view> names(iconNames().begin(), iconNames().end());
  std::sort(names.begin(), names.end());
  // Sorting puts equal names side by side, so reaching end means no name occurs twice.
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

}  // namespace
}  // namespace vantor
