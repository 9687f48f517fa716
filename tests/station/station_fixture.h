/*
 * Gives station tests a real engine whose store reads and writes a folder on disk, with
 * asynchronous work held in a queue. A test gets a Rig from rig(), starts an operation through
 * ok(), finish() or store(), and these run the queue until the callback has come. The folder
 * belongs to the fixture and not to the Rig, so a second Rig in the same test can open what the
 * first one saved. Answers to dialogs are scripted on the Rig before the operation that asks.
 */
#pragma once
// An engine with a real stations folder behind the host's command table, run on a queue the test
// drains, and a small robot package (URDF with an STL mesh) on disk.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/engine.h"
#include "engine/core/queue_executor.h"
#include "engine/core/scripted_dialogs.h"
#include "host/command_table.h"
#include "host/host_runner.h"
#include "host/station_commands.h"
#include "support/cli_files.h"
#include "support/robot_load_support.h"

namespace vantor::test {

class StationTest : public CliFiles {
protected:
  struct Rig {
    Rig(const std::filesystem::path& folder) {
      addStationCommands(table, StationsSetup::at(folder));
      e.stations.host = &host;
    }
    // The order of these members matters: host refers to table and executor, and the engine holds
    // pointers to dialogs and executor. They must be built before their users and outlive them.
    QueueExecutor executor;
    ScriptedDialogs dialogs;
    CommandTable table;
    HostRunner host{table, executor};
    Engine e{EngineSeams{nullptr, &dialogs, &executor}};
  };

  void SetUp() override {
    CliFiles::SetUp();
    folder = dir / "stations";
  }

  // The Rig lives on the heap and stays put because its members point at one another; a copy or
  // move would leave them pointing into the old object.
  std::unique_ptr<Rig> rig() { return std::make_unique<Rig>(folder); }

  // Runs an operation to its end; answers its error.
  static std::optional<std::string> finish(Rig& r, const std::function<void(StationDone)>& start) {
    // A separate flag is needed because an empty error means success and cannot also mean "not
    // finished yet".
    bool over = false;
    std::optional<std::string> error;
    start([&](std::optional<std::string> e) {
      error = std::move(e);
      over = true;
    });
    // After 60 seconds without a callback this fails the test but still returns, with an empty
    // error.
    EXPECT_TRUE(r.executor.runUntil([&] { return over; }, std::chrono::seconds(60)));
    return error;
  }
  static void ok(Rig& r, const std::function<void(StationDone)>& start) {
    std::optional<std::string> error = finish(r, start);
    // ASSERT leaves just this helper, so the calling test carries on after a failure.
    ASSERT_FALSE(error) << *error;
  }
  static StoreResult store(Rig& r, const std::function<void(StoreDone)>& start) {
    std::optional<StoreResult> out;
    start([&](StoreResult s) { out = std::move(s); });
    EXPECT_TRUE(r.executor.runUntil([&] { return out.has_value(); }));
    return out.value_or(StoreResult{});
  }

  static CatalogEntry builtin() {
    // Taking the first definition keeps the tests free of any particular robot id.
    const BuiltinDef& def = *BUILTIN().begin();
    return {"builtin:" + def.id, def.name, "builtin", &def, nullptr, {}, {}};
  }

  // A two-joint arm package whose links are drawn with one binary STL mesh.
  CatalogEntry packageRobot(std::shared_ptr<FileSet> files = nullptr) {
    const std::filesystem::path pkg = dir / "arm_pkg";
    path("arm_pkg/package.xml", "<package><name>arm_pkg</name></package>");
    // The 18 floats are two triangles of three corners each, the first flat in the xy plane, the
    // second standing up to z = 0.2.
    path("arm_pkg/meshes/link.stl", binaryStl({0, 0, 0, 0.1f, 0, 0, 0, 0.1f, 0, 0, 0, 0, 0, 0, 0.2f, 0.1f, 0, 0}));
    path("arm_pkg/urdf/arm.urdf", R"(<robot name="pkg_arm">
  <link name="base"><visual><geometry><mesh filename="package://arm_pkg/meshes/link.stl"/></geometry></visual></link>
  <link name="upper"><visual><geometry><mesh filename="package://arm_pkg/meshes/link.stl"/></geometry></visual></link>
  <link name="tip"/>
  <joint name="j1" type="revolute"><parent link="base"/><child link="upper"/><origin xyz="0 0 0.2"/>
    <axis xyz="0 0 1"/><limit lower="-3" upper="3" effort="10" velocity="2"/></joint>
  <joint name="j2" type="revolute"><parent link="upper"/><child link="tip"/><origin xyz="0.3 0 0"/>
    <axis xyz="0 1 0"/><limit lower="-2" upper="2" effort="10" velocity="2"/></joint>
</robot>)");
    // Without a set from the caller, the folder just written is read in under the prefix
    // "arm_pkg/", which mainPath below has to repeat to find the URDF.
    if (!files) {
      files = std::make_shared<FileSet>();
      addTree(*files, pkg, "arm_pkg/");
    }
    CatalogEntry c;
    c.kind = "files";
    c.name = "Package arm";
    c.files = files;
    c.mainPath = "arm_pkg/urdf/arm.urdf";
    return c;
  }

  std::filesystem::path folder;
};

}  // namespace vantor::test
