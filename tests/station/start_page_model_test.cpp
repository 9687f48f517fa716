// The start page's rules without widgets: the order and search of the stored stations, the names a
// duplicate and a new station get, dates and sizes; and the list operations on a real stations
// folder: a duplicate selected-able by its id with fresh dates, the open station kept from deletion
// until it is closed.
#include <gtest/gtest.h>

#include <ctime>

#include "engine/station/start_page_model.h"
#include "engine/station/station_list.h"
#include "station_fixture.h"

namespace vantor {
namespace {

using nlohmann::json;

// The first tests call the start page's rules as plain functions on JSON records, with the current
// time, the open station's id and similar state passed in as arguments, so they need no engine.
// The StationList tests then run the same rules through the engine: a station is created and
// saved, its record is fetched with listStations, and that record is handed to duplicate, rename
// or delete. Those operations answer through callbacks, so the executor has to run until the
// answer is there before anything is checked. The helper here reduces a list to its names so that
// order can be compared in one step.
std::vector<std::string> names(const std::vector<json>& list) {
  std::vector<std::string> out;
  for (const json& m : list) out.push_back(m.value("name", ""));
  return out;
}

TEST(StartPageModel, ListIsNewestFirstWhateverTheHostsOrder) {
  // Missing or non-numeric dates count as 0 and keep the host's order among themselves; what is not
  // an object is dropped.
  const json host = json::parse(R"([
    {"id":"a","name":"Old","modified":1000},
    {"id":"b","name":"NoDate"},
    42,
    {"id":"c","name":"Newest","modified":9000},
    {"id":"d","name":"BadDate","modified":"yesterday"},
    {"id":"e","name":"Middle","modified":5000}
  ])");
  EXPECT_EQ(names(sortedStations(host)), (std::vector<std::string>{"Newest", "Middle", "Old", "NoDate", "BadDate"}));
  // With the host's order reversed just the front is compared, since the two undated records would
  // swap places.
  json reversed = json::array();
  for (auto it = host.rbegin(); it != host.rend(); ++it) reversed.push_back(*it);
  EXPECT_EQ(names(sortedStations(reversed)).front(), "Newest");
  // An object or null in place of a list gives an empty result.
  EXPECT_TRUE(sortedStations(json::object()).empty());
  EXPECT_TRUE(sortedStations(json()).empty());
}

TEST(StartPageModel, SearchMatchesNameOrRobotWithoutCase) {
  // The third record has an empty name and a string where the list of robots belongs. Search and
  // labels have to cope with both.
  const std::vector<json> list = {
      json{{"id", "1"}, {"name", "Weld Cell"}, {"robots", {"MX-58", "Helper"}}},
      json{{"id", "2"}, {"name", "Paint"}, {"robots", json::array()}},
      json{{"id", "3"}, {"name", ""}, {"robots", "not a list"}},
  };
  struct Case {
    const char* query;
    std::vector<std::string> ids;
  };
  // An empty query matches all three. "mx-5" finds the first station through its robot MX-58.
  // "untitled" finds nothing, because that label is shown for an empty name but is not searched.
  for (const Case& c : {Case{"", {"1", "2", "3"}}, Case{"weld", {"1"}}, Case{"mx-5", {"1"}}, Case{"PAI", {"2"}},
                        Case{"untitled", {}}, Case{"zzz", {}}}) {
    std::vector<std::string> ids;
    for (const json& m : matchingStations(list, c.query)) ids.push_back(m["id"]);
    EXPECT_EQ(ids, c.ids) << c.query;
  }
  EXPECT_EQ(stationLabel(list[2]), "Untitled");
  EXPECT_EQ(robotsLine(list[0]), "MX-58 · Helper");
  EXPECT_EQ(robotsLine(list[2]), "No robots");
  EXPECT_EQ(emptyListText(true), "No station matches the search.");
  EXPECT_EQ(emptyListText(false), "No saved stations yet. Create one with New station.");
  // A selection survives as long as its id is still in the list, otherwise it is dropped.
  EXPECT_EQ(keptSelection(std::string("2"), list), std::optional<std::string>("2"));
  EXPECT_EQ(keptSelection(std::string("gone"), list), std::nullopt);
}

TEST(StartPageModel, DuplicateNamesAndDeleteRefusal) {
  const json cellA = {{"id", "a1"}, {"name", "Cell A"}, {"created", 10}, {"modified", 20}, {"desc", "welding"}};
  // Both dates become the given time and the id is left out, so the copy cannot be taken for the
  // original's record. Other fields, such as the description, are carried along.
  const json copy = duplicateMeta(cellA, 123456);
  EXPECT_EQ(copy["name"], "Cell A copy");
  EXPECT_EQ(copy["created"], 123456);
  EXPECT_EQ(copy["modified"], 123456);
  EXPECT_EQ(copy["desc"], "welding");
  EXPECT_FALSE(copy.contains("id"));

  // Refusal depends on the id matching the open station. An empty optional stands for no open
  // station and refuses nothing.
  EXPECT_EQ(deleteRefusal("a1", std::string("a1")), std::optional<std::string>("Close this station before deleting it."));
  EXPECT_EQ(deleteRefusal("a1", std::string("b2")), std::nullopt);
  EXPECT_EQ(deleteRefusal("a1", std::nullopt), std::nullopt);
  EXPECT_EQ(deleteQuestion(cellA), "Delete \"Cell A\"? This can't be undone.");

  auto named = [](std::initializer_list<const char*> ns) {
    std::vector<json> out;
    for (const char* n : ns) out.push_back({{"name", n}});
    return out;
  };
  EXPECT_EQ(proposedStationName({}), "Station 1");
  // The lowest free number wins, so gaps are filled: with 1 and 3 taken the proposal is 2. Names
  // are compared with case, so "station 3" does not occupy "Station 3".
  EXPECT_EQ(proposedStationName(named({"Station 2"})), "Station 1");
  EXPECT_EQ(proposedStationName(named({"Station 1", "Station 3"})), "Station 2");
  EXPECT_EQ(proposedStationName(named({"Station 1", "Station 2", "station 3"})), "Station 3");
}

TEST(StartPageModel, ViewsDatesSizesAndCounts) {
  // The info view needs the second argument to be true. Without it, and for an unknown view name,
  // the recent list is shown.
  EXPECT_EQ(shownView("info", false), "recent");
  EXPECT_EQ(shownView("info", true), "info");
  EXPECT_EQ(shownView("bogus", true), "recent");
  // Esc leaves only if the first flag is set and neither of the other two is.
  EXPECT_TRUE(escLeavesStartPage(true, false, false));
  EXPECT_FALSE(escLeavesStartPage(false, false, false));
  EXPECT_FALSE(escLeavesStartPage(true, true, false));
  EXPECT_FALSE(escLeavesStartPage(true, false, true));

  std::tm t{};
  // Built from local time, so the expected texts hold in any time zone. An isdst of -1 lets mktime
  // work out daylight saving itself. The factor 1000 turns seconds into the milliseconds whenText
  // takes.
  t.tm_year = 2027 - 1900, t.tm_mon = 0, t.tm_mday = 3, t.tm_hour = 9, t.tm_min = 5, t.tm_isdst = -1;
  const double morning = double(std::mktime(&t)) * 1000;
  t.tm_mday = 1, t.tm_hour = 23, t.tm_min = 59;
  const double before = double(std::mktime(&t)) * 1000;
  // One hour later is still the same day, so the time alone follows "Today". A time two days back
  // gets its full date, and 0 means no date and gives an empty text.
  EXPECT_EQ(whenText(morning, morning + 3600e3), "Today 09:05");
  EXPECT_EQ(whenText(before, morning), "1 Jan 2027 23:59");
  EXPECT_EQ(whenText(0, morning), "");

  EXPECT_EQ(sizeText(std::nullopt), "Not saved yet");
  EXPECT_EQ(sizeText(1023), "1023 B");
  EXPECT_EQ(sizeText(1024), "1.0 KB");
  // One byte short of 1048576 still counts as KB, and 1023.999 rounds up to 1024.0. The next case
  // adds 52430 bytes to 1048576, which is 1.05 MB.
  EXPECT_EQ(sizeText(1048575), "1024.0 KB");
  EXPECT_EQ(sizeText(1048576 + 5 * 10486), "1.05 MB");
  EXPECT_EQ(containsText(1, 0, 2, 1), "1 robot · 0 tools · 2 objects · 1 work object");

  // The data URL's prefix is cut off and the base64 text returned. A null or an ordinary link
  // yields nothing.
  EXPECT_EQ(thumbBase64({{"thumb", "data:image/jpeg;base64,/9j/4AAQ"}}), std::optional<std::string>("/9j/4AAQ"));
  EXPECT_EQ(thumbBase64({{"thumb", nullptr}}), std::nullopt);
  EXPECT_EQ(thumbBase64({{"thumb", "https://elsewhere/x.jpg"}}), std::nullopt);
}

class StationList : public test::StationTest {
protected:
  // The callback writes into a local variable, so the executor must run before this returns. If no
  // answer comes, the expectation fails and an empty list is returned instead of reading an empty
  // optional.
  static std::vector<json> listed(Rig& r) {
    std::optional<std::vector<json>> out;
    listStations(r.e, [&](std::vector<json> l) { out = std::move(l); });
    EXPECT_TRUE(r.executor.runUntil([&] { return out.has_value(); }));
    return out.value_or(std::vector<json>{});
  }
  static json find(const std::vector<json>& list, const std::string& id) {
    for (const json& m : list)
      if (m.value("id", "") == id) return m;
    return {};
  }
};

TEST_F(StationList, DuplicateGetsCopyNameFreshDatesAndItsOwnDocument) {
  auto r = rig();
  ok(*r, [&](StationDone d) { r->e.station.newStation("Cell A", builtin(), d); });
  ok(*r, [&](StationDone d) { r->e.station.save(d); });
  const json original = listed(*r).front();

  std::optional<std::string> copyId, error;
  // A flag of its own marks the end, since the id and the error are both optional and neither
  // alone shows that the callback ran.
  bool over = false;
  duplicateStation(r->e, original, [&](std::optional<std::string> id, std::optional<std::string> err) {
    copyId = id, error = err, over = true;
  });
  ASSERT_TRUE(r->executor.runUntil([&] { return over; }));
  ASSERT_FALSE(error) << *error;
  ASSERT_TRUE(copyId);
  const std::vector<json> after = listed(*r);
  ASSERT_EQ(after.size(), 2u);
  const json copy = find(after, *copyId);
  EXPECT_EQ(copy["name"], "Cell A copy");
  // Equality is allowed because the save and the copy can fall within the same millisecond.
  EXPECT_GE(copy["created"].get<double>(), original["modified"].get<double>());
  EXPECT_EQ(after.front()["id"], *copyId);  // the newest
  EXPECT_EQ(copy["robots"], original["robots"]);
  // Reads both stored documents back under their own ids. They must be equal, as name and dates
  // are part of the list record.
  EXPECT_EQ(store(*r, [&](StoreDone d) { r->e.stations.read(*copyId, d); }).value,
            store(*r, [&](StoreDone d) { r->e.stations.read(original["id"], d); }).value);

  // Renaming the open station carries its name into the studio.
  ok(*r, [&](StationDone d) { renameStation(r->e, original, "  Cell B ", d); });
  // The spaces around the new name are trimmed. The record passed in still holds the old name, and
  // the station is found again by its id.
  EXPECT_EQ(r->e.station.name, "Cell B");
  EXPECT_EQ(find(listed(*r), original["id"])["name"], "Cell B");
}

TEST_F(StationList, OpenStationIsKeptFromDeletionUntilClosed) {
  auto r = rig();
  ok(*r, [&](StationDone d) { r->e.station.newStation("Cell A", std::nullopt, d); });
  ok(*r, [&](StationDone d) { r->e.station.save(d); });
  const json meta = listed(*r).front();

  // False means the station was kept, whether refused outright or declined in the dialog. The
  // toast and the recorded questions tell the two apart.
  auto remove = [&] {
    std::optional<bool> removed;
    deleteStation(r->e, meta, [&](bool gone) { removed = gone; });
    EXPECT_TRUE(r->executor.runUntil([&] { return removed.has_value(); }));
    return removed.value_or(false);
  };
  EXPECT_FALSE(remove());
  EXPECT_EQ(r->e.toast.items().back().text, "Close this station before deleting it.");
  EXPECT_TRUE(r->dialogs.questions().empty());  // refused before asking
  EXPECT_EQ(listed(*r).size(), 1u);

  r->e.station.close(nullptr, true);
  // The answer has to be scripted before the call that asks. Declining keeps the station in the
  // list, and confirming then empties it.
  r->dialogs.scriptConfirm(false);
  EXPECT_FALSE(remove());
  EXPECT_EQ(listed(*r).size(), 1u);
  r->dialogs.scriptConfirm(true);
  EXPECT_TRUE(remove());
  EXPECT_TRUE(listed(*r).empty());
}

}  // namespace
}  // namespace vantor
