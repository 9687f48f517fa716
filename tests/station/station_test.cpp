// The open station against the stored documents: what a save writes is what a fresh engine opens
// and writes again, a damaged or hostile file changes nothing, and the document's edge cases.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/bus_events.h"
#include "engine/station/station_id.h"
#include "station_fixture.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using nlohmann::ordered_json;

class Stations : public test::StationTest {};

// Reads a stored file straight from disk, past the engine, so the checks see what was really
// written.
json stored(const fs::path& folder, const std::string& id, const char* file) {
  std::ifstream in(folder / id / file);
  return json::parse(in);
}

TEST_F(Stations, SavedAndOpenedInAFreshEngineWritesTheSameDocument) {
  std::string id;
  ordered_json saved;
  {
    // The inner scope destroys the first engine before the second is built, so nothing but the
    // folder carries over.
    auto a = rig();
    Engine& e = a->e;
    ordered_json display = {{"grid", false}, {"shadows", true}, {"labels", true}, {"targetSize", 25}};
    ordered_json camera = {{"az", 1.25}, {"el", 0.5}, {"radius", 3.5}, {"target", {0.1, 0.2, 0.3}}};
    // Display and camera belong to the view, so serialize gets them through these hooks; fixed
    // values make them comparable after reopening.
    e.station.shell.display = [&] { return display; };
    e.station.shell.camera = [&] { return camera; };
    ok(*a, [&](StationDone d) { e.station.newStation("Cell 7", builtin(), d); });
    // The program text belongs to the active robot. This one is set while the first robot is
    // active; addRobot then makes the second active, and the next text goes to that one.
    e.program.text = "wait 0.25\n";
    ok(*a, [&](StationDone d) { e.station.addRobot(packageRobot(), d); });
    ASSERT_EQ(e.library.entries.size(), 2u);
    e.program.text = "wait 0.5\nwait 1\n";
    e.library.entries[1].rb->q = {0.4, -0.3};
    // Back to the first robot before saving, so the reopened station has to show "wait 0.25" and
    // not the second robot's program.
    e.station.activate(e.library.entries[0].key);
    e.library.entries[0].rb->q[0] = 0.3;
    // Even steps add cylinders and odd ones boxes, with x running from 0 to 0.9.
    for (int i = 0; i < 10; ++i)
      e.sceneObjs.add(i % 2 ? "box" : "cylinder", AddOptions{.xyz = V3{0.1 * i, 0.2, 0.05}});
    e.frames.user.push_back({.name = "table", .xyz = {0.5, 0, 0.1}, .rpy = {0, 0, 0.3}});
    // The work object is attached by object id, so the link holds after reopening only if scene
    // objects keep their ids.
    e.frames.user.push_back({.name = "fixture", .xyz = {0.2, 0.4, 0}, .attach = e.sceneObjs.list[2]->id});
    // The number counts from 0, so "user:1" is the second work object, "fixture".
    e.frames.active = "user:1";
    e.safety.selfCollision = false;
    e.safety.speedCheck = false;
    e.station.setDesc("two arms");
    ok(*a, [&](StationDone d) { e.station.save(d); });
    EXPECT_FALSE(e.station.dirty);
    id = *e.station.id;
    saved = e.station.serialize();
  }
  // The package's folder is gone: the station carries its files.
  fs::remove_all(dir / "arm_pkg");

  auto b = rig();
  Engine& e = b->e;
  // load takes the meta along with the id, so the list is read from the store first, as a user's
  // choice from it would be.
  const json metas = store(*b, [&](StoreDone d) { e.stations.list(d); }).value;
  ASSERT_EQ(metas.size(), 1u);
  ok(*b, [&](StationDone d) { e.station.load(id, metas[0], d); });
  EXPECT_EQ(e.station.name, "Cell 7");
  // The description is not among the document's keys checked below; it lives in the meta, which is
  // why that has to reach load.
  EXPECT_EQ(e.station.desc, "two arms");
  EXPECT_FALSE(e.station.dirty);
  EXPECT_EQ(e.program.text, "wait 0.25\n");
  const ordered_json again = e.station.serialize();
  // Converting to json sorts the keys, so this compares content alone. The order of the top-level
  // keys is checked on its own right after.
  EXPECT_EQ(json(again), json(saved));
  std::vector<std::string> order;
  for (const auto& item : again.items()) order.push_back(item.key());
  EXPECT_EQ(order, (std::vector<std::string>{"format", "version", "name", "robots", "fileSets", "active", "tools", "scene",
                                             "frames", "camera", "safety", "display", "activeFrame"}));
  const ordered_json& sets = saved["fileSets"];
  ASSERT_EQ(sets.size(), 1u);
  // The package holds both kinds of file: the binary STL has to be packed as base64, while the
  // URDF and XML can stay readable text.
  EXPECT_TRUE(std::any_of(sets[0].begin(), sets[0].end(), [](const auto& f) { return f.contains("b64"); }));
  EXPECT_TRUE(std::any_of(sets[0].begin(), sets[0].end(), [](const auto& f) { return f.contains("text"); }));
  // The robot's own name comes from the URDF, while the library entry and the meta keep the
  // catalogue name "Package arm".
  EXPECT_EQ(e.library.entries[1].rb->name, "pkg_arm");
  EXPECT_TRUE(e.library.entries[1].rb->missing.empty()) << "the meshes came from the station";
  EXPECT_EQ(stored(folder, id, "meta.json")["robots"], json({e.library.entries[0].name, "Package arm"}));
}

// Records of later builds (top-level fields, fields of robots, objects and work objects) come back
// out as they went in.
TEST_F(Stations, CarriesWhatThisBuildDoesNotRead) {
  auto r = rig();
  json doc = {{"format", "tolvar-station"},
              {"version", 1},
              {"name", "Later"},
              {"robots", {{{"key", "k"}, {"name", "Arm"}, {"source", {{"kind", "builtin"}, {"id", builtin().def->id}}},
                           {"payloadPreset", 2}}}},
              {"scene", {{{"id", 3}, {"type", "conveyor"}, {"speed", 0.2}, {"_cache", 1}}}},
              {"frames", {{{"name", "w1"}, {"track", "belt"}}}},
              {"sensors", {{{"id", 1}}}}};
  ok(*r, [&](StationDone d) { r->e.station.loadData(doc, d); });
  const ordered_json out = r->e.station.serialize();
  // "sensors" is a whole top-level section that goes through untouched; the checks below do the
  // same for single fields inside known records.
  EXPECT_EQ(out["sensors"].dump(), doc["sensors"].dump());
  EXPECT_EQ(out["robots"][0]["payloadPreset"], 2);
  EXPECT_EQ(out["scene"][0]["speed"], 0.2);
  // Not everything is carried: "_cache" went in with the conveyor and must not be written out
  // again.
  EXPECT_FALSE(out["scene"][0].contains("_cache"));
  EXPECT_EQ(out["frames"][0]["track"], "belt");
}

// A fragment of a station document and the check to run once it has been opened. The check gets
// both the engine and the document serialized from it, so it can look at the live state, the
// written form or both.
struct EdgeCase {
  std::string name;
  json doc;  // merged over a station with two built-in robots
  std::function<void(Engine&, const ordered_json& again)> expect;
};

TEST_F(Stations, EdgeCasesOfTheDocument) {
  const std::string bi = builtin().def->id;
  // Key and name are the same short text, so a check on currentKey tells directly which robot was
  // chosen.
  auto robot = [&](const char* key) {
    return json{{"key", key}, {"name", key}, {"source", {{"kind", "builtin"}, {"id", bi}}}};
  };
  const json two = json::array({robot("a"), robot("b")});
  json wrongLength = robot("a");
  // Two and three values do not match the joint count of the robot, and such lists must be dropped
  // whole, not filled in from the front.
  wrongLength["q"] = {1, 2};
  wrongLength["home"] = {1, 2, 3};
  // With two robots, an active index of 7 falls back to the last, "b", and a missing one to the
  // first, "a". With two work objects, "user:3" falls back to "world" while "user:1" is kept. A
  // stored object id of 40 makes the next object 41 or higher, so that ids stay unique.
  const std::vector<EdgeCase> cases = {
      {"no robots", {{"robots", json::array()}},
       [](Engine& e, const ordered_json& again) {
         EXPECT_EQ(e.library.active(), nullptr);
         EXPECT_EQ(again["robots"], ordered_json::array());
         EXPECT_EQ(again["fileSets"], ordered_json::array());
         // The index is still written, as 0, when there is no robot for it to point at.
         EXPECT_EQ(again["active"], 0);
       }},
      {"retired only", {{"robots", {{{"name", "Old UR"}, {"source", {{"kind", "builtin"}, {"id", "ur3"}}}}}}},
       [](Engine& e, const ordered_json& again) {
         // The retired robot is left out, the station opens empty and a toast warns that saving
         // makes the loss final. An id that is simply unknown is refused instead, as the damaged
         // documents further down show.
         EXPECT_TRUE(e.station.open);
         EXPECT_EQ(again["robots"], ordered_json::array());
         const auto& toasts = e.toast.items();
         EXPECT_TRUE(std::any_of(toasts.begin(), toasts.end(), [](const ToastItem& t) {
           return t.text ==
                  "Opened without Old UR: that robot is no longer built in. Saving this station removes it for good";
         }));
       }},
      {"active beyond the robots", {{"robots", two}, {"active", 7}},
       [](Engine& e, const ordered_json&) { EXPECT_EQ(e.library.currentKey, "b"); }},
      {"no active", {{"robots", two}}, [](Engine& e, const ordered_json&) { EXPECT_EQ(e.library.currentKey, "a"); }},
      {"jog frame beyond the work objects",
       {{"robots", two}, {"frames", {{{"name", "u0"}}, {{"name", "u1"}}}}, {"activeFrame", "user:3"}},
       [](Engine& e, const ordered_json&) { EXPECT_EQ(e.frames.active, "world"); }},
      {"jog frame of a work object", {{"robots", two}, {"frames", {{{"name", "u0"}}, {{"name", "u1"}}}}, {"activeFrame", "user:1"}},
       [](Engine& e, const ordered_json&) { EXPECT_EQ(e.frames.active, "user:1"); }},
      {"q and home of the wrong length", {{"robots", {wrongLength}}},
       [](Engine& e, const ordered_json&) {
         const RobotInstance& rb = *e.library.active();
         EXPECT_EQ(rb.q.size(), static_cast<size_t>(rb.kin->n));
         // The list in the document starts with 1, so a first value of 1 would mean that it had
         // been taken over in part.
         EXPECT_NE(rb.q[0], 1.0);
         EXPECT_NE(rb.home[0], 1.0);
       }},
      {"no target size", {{"robots", two}, {"display", {{"grid", false}}}},
       [](Engine&, const ordered_json& again) {
         // The station opened before it had a size of 30. A document without the field must give 0
         // and not the leftover value.
         EXPECT_EQ(again["display"]["targetSize"], 0);
         EXPECT_EQ(again["display"]["grid"], false);
       }},
      {"a stored object id of 40", {{"robots", two}, {"scene", {{{"id", 40}, {"type", "box"}}}}},
       [](Engine& e, const ordered_json&) { EXPECT_GE(e.sceneObjs.add("box").id, 41); }},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = rig();
    // A previous station with a fixed target size, which the opened one must not inherit.
    json first = {{"format", "tolvar-station"}, {"robots", two}, {"display", {{"targetSize", 30}}}};
    ok(*r, [&](StationDone d) { r->e.station.loadData(first, d); });
    json doc = {{"format", "tolvar-station"}, {"version", 1}, {"name", c.name}};
    // update replaces whole top-level fields, so a case's "robots" or "display" stands alone and
    // is not mixed with the defaults.
    doc.update(c.doc);
    ok(*r, [&](StationDone d) { r->e.station.loadData(doc, d); });
    // Serializing after the second load means each check sees the state left by replacing one open
    // station with another in the same engine.
    c.expect(r->e, r->e.station.serialize());
  }
}

TEST_F(Stations, TwoRobotsFromOneFolderShareOnePackedSet) {
  auto r = rig();
  // Both robots are made from this one entry and therefore share one FileSet; the document must
  // hold it once, with both sources pointing at set 0.
  CatalogEntry arm = packageRobot();
  ok(*r, [&](StationDone d) { r->e.station.newStation("Twins", arm, d); });
  ok(*r, [&](StationDone d) { r->e.station.addRobot(arm, d); });
  const ordered_json doc = r->e.station.serialize();
  ASSERT_EQ(doc["robots"].size(), 2u);
  EXPECT_EQ(doc["fileSets"].size(), 1u);
  EXPECT_EQ(doc["robots"][0]["source"]["set"], 0);
  EXPECT_EQ(doc["robots"][1]["source"]["set"], 0);
  // Sharing files must not mean sharing identity: each robot still needs a key of its own.
  EXPECT_NE(doc["robots"][0]["key"], doc["robots"][1]["key"]);
  EXPECT_EQ(doc["robots"][1]["name"], "Package arm (2)");
  // The spacing is 1.6 times the larger reach, with 0.4 as the least reach, so the second robot
  // stands at 0.64 or more.
  EXPECT_GT(doc["robots"][1]["placement"]["xyz"][1].get<double>(), 0.5) << "placed beside the first";
  // Adding the same package twice lists it once among the imported robots.
  EXPECT_EQ(r->e.station.imported.size(), 1u);
}

// A station file comes from anywhere: each of these is refused with a message saying what is
// wrong, and the open station stays as it was.
TEST_F(Stations, ADamagedOrHostileDocumentChangesNothing) {
  auto r = rig();
  Engine& e = r->e;
  ok(*r, [&](StationDone d) { e.station.newStation("Open one", builtin(), d); });
  e.sceneObjs.add("box");
  const std::string before = e.station.serialize().dump();
  // A valid document of the open station, in which each case below damages one thing, so the
  // message can come from that damage alone.
  const json good = json::parse(before);
  auto with = [&](const json& patch) {
    json d = good;
    // A merge patch goes into nested objects but replaces arrays and plain values whole, so a
    // patch for "robots" or "scene" swaps out the entire list.
    d.merge_patch(patch);
    return d;
  };
  json files = with(json::object());
  // Read from the inside out, the braces are a file object, a set holding that file, and the list
  // of sets. The messages count from 1, so this is file 1 of file set 1.
  files["fileSets"] = {{{{"path", "../../etc/passwd"}, {"text", "x"}}}};
  json absolute = with(json::object());
  absolute["fileSets"] = {{{{"path", "/etc/passwd"}, {"text", "x"}}}};
  json badB64 = with(json::object());
  badB64["fileSets"] = {{{{"path", "m.stl"}, {"b64", "@@@@"}}}};
  json badQ = with(json::object());
  // The list now holds text where a number belongs. Robot index 0 is reported as "robot 1".
  badQ["robots"][0]["q"] = {"a"};
  // Most cases are turned down by the check of the document. The last one is well formed and fails
  // later, when no robot can be built, so it also covers putting the open station back.
  const std::vector<std::pair<json, std::string>> cases = {
      {json::array(), "not a Vantor station"},
      {with({{"format", "other"}}), "not a Vantor station"},
      {with({{"robots", "many"}}), "robots: expected an array"},
      {badQ, "robot 1: q: expected a number"},
      {files, "file set 1: file 1: path \"../../etc/passwd\" leaves the set"},
      {absolute, "file set 1: file 1: path \"/etc/passwd\" is absolute"},
      {badB64, "file set 1: file 1 (\"m.stl\"): \"b64\" is not base64"},
      {with({{"camera", {{"az", 0}, {"el", 0}, {"radius", -1}, {"target", {0, 0, 0}}}}}),
       "camera.radius: expected a number above 0"},
      {with({{"scene", {{{"type", "teapot"}}}}}), "scene: scene object 1: type: unknown type \"teapot\""},
      {with({{"display", {{"grid", 3}}}}), "display.grid: expected true or false"},
      {with({{"robots", {{{"source", {{"kind", "builtin"}, {"id", "no_such_robot"}}}}}}}),
       "none of the station's robots could be loaded"},
  };
  // The cases share one engine and run one after the other, so a change that slipped through in
  // one would also show in those after it.
  for (const auto& c : cases) {
    const std::string& message = c.second;
    SCOPED_TRACE(message);
    EXPECT_EQ(finish(*r, [&](StationDone d) { e.station.loadData(c.first, d); }), message);
    EXPECT_TRUE(e.station.open);
    // The full text is compared, including the box that was added without saving.
    EXPECT_EQ(e.station.serialize().dump(), before);
  }
  // A truncated file in the store.
  Request w;
  // Half of a valid document is stored as plain text through the host's command; the damage is
  // reported when load tries to parse it.
  w.args = {{"id", "st_cut"}, {"meta", "{}"}, {"data", before.substr(0, before.size() / 2)}};
  r->table.run("write_station", w);
  EXPECT_EQ(finish(*r, [&](StationDone d) { e.station.load("st_cut", json::object(), d); }),
            "the station file is damaged: it is not JSON");
  EXPECT_EQ(e.station.serialize().dump(), before);
  EXPECT_EQ(e.station.name, "Open one");
}

TEST_F(Stations, SavingKeepsThePreviousThumbnailWhenTheViewCannotPictureIt) {
  auto r = rig();
  Engine& e = r->e;
  ok(*r, [&](StationDone d) { e.station.newStation("Pictured", std::nullopt, d); });
  ok(*r, [&](StationDone d) { e.station.save(d); });
  const std::string id = *e.station.id;
  // No thumb hook is set yet, so the first save has neither a new picture nor an old one to keep
  // and writes null.
  EXPECT_TRUE(stored(folder, id, "meta.json")["thumb"].is_null()) << "a new station without a picture";

  std::optional<std::string> picture = "data:image/jpeg;base64,AAAA";
  // The hook captures the variable by reference, so clearing it later changes what the next save
  // is given.
  e.station.shell.thumb = [&] { return picture; };
  ok(*r, [&](StationDone d) { e.station.save(d); });
  EXPECT_EQ(stored(folder, id, "meta.json")["thumb"], *picture);
  // An empty result means "no picture right now" and not "remove the picture", so the save must
  // carry over the one already stored.
  picture.reset();  // the program editor is shown
  ok(*r, [&](StationDone d) { e.station.save(d); });
  EXPECT_EQ(stored(folder, id, "meta.json")["thumb"], "data:image/jpeg;base64,AAAA");
}

TEST_F(Stations, SaveAsDescriptionAndAFailedSave) {
  auto r = rig();
  Engine& e = r->e;
  ok(*r, [&](StationDone d) { e.station.newStation("First", std::nullopt, d); });
  // A new station counts as unsaved from the start, even with no robots and no edits.
  EXPECT_TRUE(e.station.dirty);
  std::string title;
  e.station.shell.title = [&](const std::string& t) { title = t; };
  // Sends the current title to the hook, which was set after the station had been made.
  e.station.title();
  EXPECT_EQ(title, "First * — Vantor");
  ok(*r, [&](StationDone d) { e.station.save(d); });
  // The save itself refreshes the title and takes the star away, without another call to title().
  EXPECT_EQ(title, "First — Vantor");
  const std::string first = *e.station.id;

  // Save as with an empty answer keeps the name and writes under a new id; the old one stays.
  r->dialogs.scriptText("   ");
  ok(*r, [&](StationDone d) { e.station.saveAs(d); });
  // The answer of three spaces counts as empty. The name stays, yet the station gets a new id, so
  // saving as is a copy and not a rename.
  EXPECT_EQ(e.station.name, "First");
  EXPECT_NE(*e.station.id, first);
  EXPECT_TRUE(fs::exists(folder / first / "station.json"));
  ASSERT_EQ(r->dialogs.questions().size(), 1u);

  // The description alone rewrites only the meta.
  const auto dataTime = fs::last_write_time(folder / *e.station.id / "station.json");
  const std::string dataBefore = stored(folder, *e.station.id, "station.json").dump();
  // setDesc takes no callback, so the queue is run until the new text can be read from meta.json
  // on disk.
  e.station.setDesc("with notes");
  r->executor.runUntil([&] { return stored(folder, *e.station.id, "meta.json").value("desc", "") == "with notes"; });
  EXPECT_EQ(stored(folder, *e.station.id, "station.json").dump(), dataBefore);
  // The content check alone would miss a rewrite with the same data; the unchanged write time
  // shows that station.json was not written again.
  EXPECT_EQ(fs::last_write_time(folder / *e.station.id / "station.json"), dataTime);

  // A save the store refuses keeps the station dirty and says why.
  e.sceneObjs.add("box");
  EXPECT_TRUE(e.station.dirty);
  // The id is set by hand to one with a space, which the store refuses. That makes the save fail
  // without touching the disk setup.
  e.station.id = "bad id";
  EXPECT_EQ(finish(*r, [&](StationDone d) { e.station.save(d); }), "bad station id: bad id");
  // Clearing the flag on a failed save would let the station be closed without asking, and the box
  // would be lost.
  EXPECT_TRUE(e.station.dirty);
  EXPECT_EQ(e.toast.items().back().text, "Could not save the station: bad station id: bad id");
}

TEST_F(Stations, ImportStoresAStationFileUnderANewId) {
  auto r = rig();
  Engine& e = r->e;
  bool over = false;
  std::optional<std::string> id, error;
  // Runs one import to its end and leaves its outcome in id and error, which the next call
  // overwrites. over is reset first, or the second run would stop waiting at once.
  auto import = [&](const std::string& name, const std::string& text) {
    over = false;
    e.station.importText(name, text, [&](std::optional<std::string> i, std::optional<std::string> err) {
      id = i;
      error = err;
      over = true;
    });
    r->executor.runUntil([&] { return over; });
  };
  import("cell.tolvarstation", R"({"meta":{},"data":{"format":"tolvar-station","name":"X","robots":[]}})");
  ASSERT_FALSE(error) << *error;
  // The stored name is taken from the file name, "cell", and not from the name "X" inside the
  // data.
  EXPECT_EQ(stored(folder, *id, "meta.json")["name"], "cell");
  EXPECT_FALSE(e.station.open) << "importing opens nothing";
  import("notes.json", R"({"format":"tolvar-station"})");
  // This file holds a bare document without the "meta" and "data" wrapper of an exported station,
  // so its correct format field is not enough.
  EXPECT_EQ(error, "not a Vantor station file");
  EXPECT_EQ(e.toast.items().back().text, "Could not import: not a Vantor station file");
}

TEST(StationIds, KeepToTheHostsRule) {
  // A fixed seed makes the random part of the id the same on each run.
  std::mt19937_64 random(7);
  const std::string id = newStationId(1718000000000, random);
  // The middle part is the time in milliseconds written in base 36: 1718000000000 becomes
  // lx8kuby8, eight characters.
  EXPECT_TRUE(id.starts_with("st_lx8kuby8_")) << id;
  // That is "st_", the eight characters of the time, an underscore and five random ones, 17 in
  // all.
  EXPECT_EQ(id.size(), 3 + 8 + 1 + 5u);
  EXPECT_EQ(id.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_"), std::string::npos);
  // A run of characters that do not fit a file name becomes one underscore: ": " and " / " each
  // turn into a single "_".
  EXPECT_EQ(stationFileName("My cell: v2 / final"), "My_cell_v2_final.station");
}

}  // namespace
}  // namespace vantor
