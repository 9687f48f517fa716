// The stored form of a scene object: the station file's field names, round trips of every kind
// the modelling makes, and clear messages for bad input.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/engine.h"
#include "engine/core/error.h"
#include "engine/scene/modeling.h"
#include "engine/scene/scene_object_json.h"

namespace vantor {
namespace {

using nlohmann::json;

TEST(SceneObjectJson, WritesTheStationFilesFieldsOnly) {
  SceneObject o = Model::addCurve("circle", 4, nullptr, nullptr);
  // Both flags are raised so that their absence below shows toJson dropping them, not merely
  // passing over fields that were never filled.
  o.grasped = o.dragging = true;
  json j = toJson(o);
  EXPECT_EQ(j["static"], true);
  EXPECT_EQ(j["fixture"], true);
  EXPECT_EQ(j["id"], 4);
  EXPECT_EQ(j["curve"]["kind"], "circle");
  // isStatic appears in the output only under its file name, static. vz and lib are missing here
  // because this curve has no value for them; the box below, which has both, writes them.
  for (const char* transient : {"isStatic", "grasped", "dragging", "meshCache", "spawned", "vz", "lib", "prof"})
    EXPECT_FALSE(j.contains(transient)) << transient;

  SceneObject box = newSceneObject("box", 1);
  // Zero counts as a value: vz set to 0 is written as 0, while the curve above, where it was not
  // set, has no such key at all.
  box.vz = 0;
  box.lib = "cube";
  json b = toJson(box);
  EXPECT_FALSE(b.contains("static"));
  EXPECT_FALSE(b.contains("curve"));
  EXPECT_EQ(b["vz"], 0);
  EXPECT_EQ(b["lib"], "cube");
  EXPECT_EQ(b["size"], json({0.05, 0.05, 0.05}));
}

TEST(SceneObjectJson, EveryModellingKindRoundTrips) {
  SceneObject rect = Model::addCurve("rect", 2, nullptr, nullptr);
  SceneObject spline = Model::addCurve("spline", 3, nullptr, nullptr);
  spline.curve->closed = true;
  SceneObject surface = *Model::extrude(rect, 0.001, true, 5);
  SceneObject pyramid = newSceneObject("pyramid", 6);
  pyramid.sides = 5;
  pyramid.fixed = true;
  pyramid.rpy = {0.1, -0.2, 3};
  SceneObject fed = newSceneObject("sphere", 7);
  fed.spawned = 9;
  for (const SceneObject& o : {rect, spline, surface, pyramid, Model::fixture(4, nullptr), fed}) {
    // The expectations in this loop are the same for each object, so the trace adds the name of
    // the one that failed.
    SCOPED_TRACE(o.name);
    SceneObject back = fromJson(toJson(o));
    EXPECT_EQ(toJson(back), toJson(o));
    // Comparing JSON with JSON cannot reveal a field that both writes leave out, so the outline
    // and the static flag are also compared on the objects themselves.
    EXPECT_EQ(back.prof, o.prof);
    EXPECT_EQ(back.isStatic, o.isStatic);
  }
}

TEST(SceneObjectJson, AHandWrittenRecordStartsFromItsTypesDefaults) {
  // The record gives no size, so the 0.08 height checked below must come from the cylinder's
  // defaults. An id of 0 means none was given; a written id has to be at least 1.
  SceneObject o = fromJson(json::parse(R"({"type": "cylinder", "xyz": [0.5, 0, 0.04], "fixed": true})"));
  EXPECT_EQ(o.size.z, 0.08);
  EXPECT_EQ(o.xyz.x, 0.5);
  EXPECT_TRUE(o.fixed);
  EXPECT_EQ(o.id, 0);
  EXPECT_EQ(o.name, "");  // named when added

  Engine e;
  auto records = sceneFromJson(json::parse(R"([{"type": "box"}, {"type": "wave", "name": "groove"}])"));
  // Ids and missing names are settled by add, not by the parser: the first record becomes id 1 and
  // box_1, the second gets id 2 but keeps its own name.
  for (SceneObject& r : records) e.sceneObjs.add(std::move(r));
  EXPECT_EQ(e.sceneObjs.list[0]->name, "box_1");
  EXPECT_EQ(e.sceneObjs.list[1]->name, "groove");
  EXPECT_EQ(e.sceneObjs.list[1]->id, 2);
}

TEST(SceneObjectJson, BadInputNamesTheField) {
  struct Row {
    const char* text;
    const char* message;
  };
  // Records are counted from 1, so the fault in the second element of the first row is reported as
  // object 2. A fault inside the curve gives the nested path, curve.pts, and the last row has no
  // record number because the input is not an array.
  const Row rows[] = {
      {R"([{"type": "box"}, 3])", "scene object 2: expected an object"},
      {R"([{"name": "x"}])", "scene object 1: type: missing"},
      {R"([{"type": "teapot"}])", "scene object 1: type: unknown type \"teapot\""},
      {R"([{"type": "box", "size": [1, 2]}])", "scene object 1: size: expected 3 numbers"},
      {R"([{"type": "box", "size": [1, -2, 1]}])", "scene object 1: size: expected 3 numbers of at least 0"},
      {R"([{"type": "box", "xyz": [0, "a", 0]}])", "scene object 1: xyz: expected 3 numbers"},
      {R"([{"type": "box", "color": [0, 2, 0]}])", "scene object 1: color: expected 3 numbers from 0 to 1"},
      {R"([{"type": "box", "fixed": 1}])", "scene object 1: fixed: expected true or false"},
      {R"([{"type": "box", "id": 1.5}])", "scene object 1: id: expected a whole number"},
      {R"([{"type": "box", "id": 0}])", "scene object 1: id: expected a whole number from 1"},
      {R"([{"type": "box", "static": "yes"}])", "scene object 1: static: expected true or false"},
      {R"([{"type": "curve"}])", "scene object 1: curve: missing for a curve"},
      {R"([{"type": "curve", "curve": {"kind": "line", "pts": [[0, 0], [1]]}}])",
       "scene object 1: curve.pts: expected a list of [x, y] points"},
      {R"({"type": "box"})", "expected a JSON array of scene objects"},
  };
  for (const Row& r : rows) {
    try {
      sceneFromJson(json::parse(r.text));
      ADD_FAILURE() << r.text << " was accepted";
    } catch (const Error& err) {
      // The whole message is compared, so any change to its wording has to be made in the table
      // too.
      EXPECT_EQ(std::string(err.what()), r.message) << r.text;
    }
  }
}

TEST(SceneObjectJson, AFailedApplyLeavesTheObjectAsItWas) {
  SceneObject o = newSceneObject("box", 1);
  // The name is valid and only rpy is short of a number, so an unchanged name shows that nothing
  // was stored before the error was thrown.
  EXPECT_THROW(applyJson(o, json::parse(R"({"name": "moved", "rpy": [0, 0]})")), Error);
  EXPECT_EQ(o.name, "box_1");
}

}  // namespace
}  // namespace vantor
