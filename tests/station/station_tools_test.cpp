// The station's tools, end effectors and cell in the data document: a station with a tool on one
// robot, the pointer on another, a tool standing loose, a feeding belt, a sensor and a tracking work
// object opens in a fresh engine as it was saved; damaged tool records are refused; a removed
// robot leaves its tool in the station.
#include <gtest/gtest.h>

#include <iterator>

#include "engine/core/base64.h"
#include "engine/scene/scene_object_json.h"
#include "engine/station/work_object_record.h"
#include "station_fixture.h"
#include "support/belt_pick.h"

namespace vantor {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

class StationTools : public test::StationTest {
protected:
  static std::string modeOf(const Tool& t) { return "tool:" + std::to_string(t.id); }
  static Tool& nth(Engine& e, size_t i) { return *std::next(e.endEffector.tools.begin(), static_cast<long>(i)); }

  // Two built-in arms: a suction cup on the first (active), the pointer on the second, a box tool
  // standing loose, a belt feeding parts with a sensor over it and a work object tracking the belt.
  void buildCell(Rig& r) {
    Engine& e = r.e;
    ok(r, [&](StationDone d) { e.station.newStation("Cell", builtin(), d); });
    ok(r, [&](StationDone d) { e.station.addRobot(builtin(), d); });
    LibraryEntry& first = e.library.entries[0];
    e.station.activate(first.key);

    Tool& cup = e.endEffector.importFile("cup.stl", test::suctionCupStl());
    cup.grip = "vacuum";
    cup.vacDO = 3;
    cup.mass = 0.4;
    cup.pick = V3{0, 0, 100};
    cup.offW = {0, 0, 0.002};
    e.looseTools.attach(cup, first);
    e.endEffector.set(*e.library.entries[1].rb, "pointer");

    std::vector<float> block;
    test::addBox(block, {-20, -20, 0}, {20, 20, 60});
    Tool& spare = e.endEffector.importFile("block.stl", test::binaryStl(block));
    e.looseTools.spawn(spare);
    spare.loose->rpy = {0, 0, 0.5};

    for (const json& o : test::beltPickScene()) e.sceneObjs.add(fromJson(o));
    e.sceneObjs.add(fromJson(json::parse(
        R"({"id": 3, "type": "sensor", "name": "Gate", "xyz": [0.6, 0.12, 0.12], "sv": {"di": 5, "mark": true, "n": 2}})")));
    e.sceneObjs.loaded();
    e.frames.user.push_back(workObjectFrom(test::beltTrackingFrame()));
    ASSERT_TRUE(e.cell.feedOne(*e.sceneObjs.list[0])) << "a fed copy, which the document leaves out";
  }
};

TEST_F(StationTools, ACellWithToolsBeltsAndTrackingOpensInAFreshEngineAsSaved) {
  std::string id;
  ordered_json saved;
  RobotTool mountedTcp, ownTool;
  Pose loosePose;
  {
    auto a = rig();
    Engine& e = a->e;
    buildCell(*a);
    RobotInstance& first = *e.library.entries[0].rb;
    mountedTcp = first.tool;
    ownTool = first.ee->tool;
    loosePose = *nth(e, 1).loose;
    ok(*a, [&](StationDone d) { e.station.save(d); });
    id = *e.station.id;
    saved = e.station.serialize();
  }
  // What the document holds.
  const ordered_json& tools = saved["tools"];
  ASSERT_EQ(tools.size(), 2u);
  std::vector<std::string> order;
  for (const auto& item : tools[0].items()) order.push_back(item.key());
  EXPECT_EQ(order, (std::vector<std::string>{"name", "file", "b64", "unit", "size", "mass", "color", "useColors", "tcp",
                                             "pick", "offW", "offRef", "loose", "grip", "vacDO"}));
  EXPECT_EQ(base64Decode(tools[0]["b64"].get<std::string>()), test::suctionCupStl());
  EXPECT_TRUE(tools[0]["loose"].is_null()) << "it is on a robot";
  EXPECT_EQ(tools[0]["vacDO"], 3);
  EXPECT_FALSE(tools[1].contains("vacDO"));
  EXPECT_TRUE(tools[1]["pick"].is_null());
  EXPECT_TRUE(tools[1]["grip"].is_null());
  EXPECT_EQ(tools[1]["offW"], ordered_json({0.0, 0.0, 0.0}));
  EXPECT_EQ(saved["robots"][0]["ee"], ordered_json({{"mode", "tool"}, {"tool", 0}}));
  EXPECT_EQ(saved["robots"][1]["ee"], ordered_json({{"mode", "pointer"}, {"tool", -1}}));
  EXPECT_EQ(saved["robots"][0]["tool"]["name"], ownTool.name) << "the tool held for the gripper";
  EXPECT_NE(ownTool.name, mountedTcp.name);
  ASSERT_EQ(saved["scene"].size(), 3u) << "the fed copy is not written";
  EXPECT_EQ(saved["scene"][0]["cv"]["feed"]["part"]["name"], "Part");
  EXPECT_EQ(saved["scene"][2]["sv"]["di"], 5);
  EXPECT_EQ(saved["frames"][0]["conv"], 1);

  auto b = rig();
  Engine& e = b->e;
  const json metas = store(*b, [&](StoreDone d) { e.stations.list(d); }).value;
  ASSERT_EQ(metas.size(), 1u);
  ok(*b, [&](StationDone d) { e.station.load(id, metas[0], d); });
  EXPECT_EQ(json(e.station.serialize()), json(saved));
  EXPECT_FALSE(e.station.dirty);

  RobotInstance& first = *e.library.entries[0].rb;
  RobotInstance& second = *e.library.entries[1].rb;
  ASSERT_EQ(e.library.active(), &first);
  EXPECT_EQ(EndEffector::mode(first), modeOf(nth(e, 0)));
  EXPECT_EQ(EndEffector::mode(second), "pointer");
  EXPECT_TRUE(e.endEffector.vacuum(first));
  EXPECT_EQ(first.tool.name, "cup");
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(first.tool.xyz[k], mountedTcp.xyz[k], 1e-9);
    EXPECT_NEAR(first.tool.rpy[k], mountedTcp.rpy[k], 1e-9);
  }
  EXPECT_NEAR(first.tool.mass, 0.4, 1e-9);
  EXPECT_EQ(e.looseTools.list().size(), 1u);
  EXPECT_EQ(nth(e, 1).loose->xyz, loosePose.xyz);
  EXPECT_EQ(nth(e, 1).loose->rpy, loosePose.rpy);

  // The safety model was built with the cup: the gripper's links are gone from it and spheres of
  // the tip link reach the cup's rim, 105 mm past the mount.
  for (const std::string& link : e.safety.links) EXPECT_FALSE(first.removed.count(link)) << link;
  EXPECT_FALSE(first.removed.empty());
  const WorldSpheres ws = e.safety.spheresAt(first, first.q);
  const LinkSpheres* tip = ws.find(first.kin->group.tip);
  ASSERT_NE(tip, nullptr);
  const V3 tcp = M4::getTranslation(first.tcp(first.q));
  double nearest = INFINITY;
  for (const Sphere& s : tip->set.spheres()) nearest = std::min(nearest, V3::dist(s.c, tcp) - s.r);
  EXPECT_LT(nearest, 0.01) << "no sphere of the tip link near the cup's TCP";
}

// Each damaged record is refused with what is wrong where, before the open station is touched.
TEST_F(StationTools, ADamagedToolOrFittingRecordChangesNothing) {
  auto r = rig();
  Engine& e = r->e;
  buildCell(*r);
  const ordered_json before = e.station.serialize();
  const json good = json(before);
  auto withTool = [&](const char* key, const json& value) {
    json d = good;
    d["tools"][0][key] = value;
    return d;
  };
  json noBytes = good;
  noBytes["tools"][0].erase("b64");
  json badMode = good;
  badMode["robots"][1]["ee"]["mode"] = "claw";
  json badIndex = good;
  badIndex["robots"][0]["ee"]["tool"] = "first";
  json notAList = good;
  notAList["tools"] = {{"name", "cup"}};
  const std::vector<std::pair<json, std::string>> cases = {
      {withTool("b64", "@@@@"), "tool 1: b64: "},
      {noBytes, "tool 1: b64: missing"},
      {withTool("b64", base64Encode("solid nothing\nendsolid\n")), "tool 1: cup.stl: "},
      {withTool("unit", 2), "tool 1: unit: expected 1, 0.01, 0.001 or 0.0254"},
      {withTool("size", 0), "tool 1: size: out of range"},
      {withTool("vacDO", 9), "tool 1: vacDO: out of range"},
      {withTool("tcp", {{"xyz", {0, 0}}, {"rpy", {0, 0, 0}}}), "tool 1: tcp: expected 3 numbers"},
      {withTool("loose", "here"), "tool 1: loose: expected xyz and rpy"},
      {withTool("offRef", "flange"), "tool 1: offRef: expected \"tool\" or \"world\""},
      {badMode, "robot 2: ee.mode: expected \"gripper\", \"pointer\" or \"tool\""},
      {badIndex, "robot 1: ee.tool: expected a whole number"},
      {notAList, "tools: expected an array"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    const std::optional<std::string> error = finish(*r, [&](StationDone d) { e.station.loadData(c.first, d); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->starts_with(c.second)) << *error;
    EXPECT_EQ(e.station.serialize(), before);
  }

  // Not damage: a fitting naming no tool opens that robot with its gripper, and an unset offset
  // written as null is the default.
  json lost = good;
  lost["robots"][0]["ee"]["tool"] = 5;
  lost["tools"][0]["offRef"] = nullptr;
  lost["tools"][0]["offW"] = nullptr;
  ok(*r, [&](StationDone d) { e.station.loadData(lost, d); });
  EXPECT_EQ(EndEffector::mode(*e.library.entries[0].rb), "gripper");
  EXPECT_EQ(nth(e, 0).offRef, "tool");
  EXPECT_EQ(nth(e, 0).offW, V3{});
}

TEST_F(StationTools, RemovingARobotLeavesItsToolStandingAndANewStationHasNone) {
  auto r = rig();
  Engine& e = r->e;
  buildCell(*r);
  LibraryEntry& first = e.library.entries[0];
  Tool& cup = nth(e, 0);
  const M4 held = e.endEffector.toolWorld(*first.rb, cup);
  const size_t toasts = e.toast.items().size();
  bool removed = false;
  e.station.removeRobot(first.key, true, [&](bool yes) { removed = yes; });
  ASSERT_TRUE(removed);
  ASSERT_EQ(e.endEffector.tools.size(), 2u);
  ASSERT_TRUE(cup.loose);
  const M4 standing = LooseTools::worldPose(cup);
  for (int k = 0; k < 16; ++k) EXPECT_NEAR(standing.m[k], held.m[k], 1e-5) << k;
  EXPECT_EQ(e.endEffector.holder(cup), nullptr);
  EXPECT_EQ(e.toast.items().size(), toasts) << "detached quietly";
  EXPECT_FALSE(e.station.serialize()["tools"][0]["loose"].is_null());

  e.looseTools.select(&cup);
  ok(*r, [&](StationDone d) { e.station.newStation("Next", std::nullopt, d); });
  EXPECT_TRUE(e.endEffector.tools.empty());
  EXPECT_FALSE(e.looseTools.selId);
  EXPECT_EQ(e.station.serialize()["tools"], ordered_json::array());
}

}  // namespace
}  // namespace vantor
