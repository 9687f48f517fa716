// vantor-cli import: robot folders as the importer takes them in, on the real packages, on the
// layouts description packages use, and on folders that are not robot packages at all.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/robot/import_walk.h"
#include "support/cli_files.h"
#include "support/cli_run.h"
#include "support/machine_inputs.h"
#include "support/robot_load_support.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::CliRun;

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

std::vector<std::string> candidatePaths(const json& group) {
  std::vector<std::string> out;
  for (const json& c : group["candidates"]) out.push_back(c["path"]);
  return out;
}

class ImportFixturesCli : public test::RobotFixturesTest {};

// Every package of the fixtures loads, each with all its meshes; where a package holds several
// robots the choice comes with the right files first.
TEST_F(ImportFixturesCli, EveryPackageLoadsWithEveryMesh) {
  struct Case {
    std::vector<std::string> folders;
    std::string tick;  // empty: the importer's own
    std::string robot;
  } cases[] = {
      {{"ur_description"}, "ur_description/urdf/ur5e.xacro", "ur5e_robot"},
      {{"ur_description"}, "ur_description/urdf/ur5.xacro", "ur5_robot"},
      {{"panda_description"}, "", "panda"},
      {{"abb/abb_irb2400_support"}, "", "abb_irb2400"},
      {{"abb"}, "", "abb_irb2400"},  // the maker's folder: the resources package is no robot
      // $(find abb_resources) in the other picked package.
      {{"abb/abb_irb2400_support", "abb/abb_resources"}, "abb_irb2400_support/urdf/irb2400.xacro", "abb_irb2400"},
  };
  for (const Case& c : cases) {
    std::string line = "import";
    for (const std::string& f : c.folders) line += " " + quoted(robots / f);
    if (!c.tick.empty()) line += " --tick " + c.tick;
    CliRun r = test::runCli(line + " --load");
    ASSERT_EQ(r.code, 0) << line << "\n" << r.err << r.out;
    const json j = json::parse(r.out);
    ASSERT_EQ(j["robots"].size(), 1u) << line;
    EXPECT_EQ(j["robots"][0]["name"], c.robot) << line;
    EXPECT_TRUE(j["robots"][0]["missing"].empty()) << line << ": " << j["robots"][0]["missing"];
    EXPECT_TRUE(j["errors"].empty()) << line;
  }
}

TEST_F(ImportFixturesCli, SeveralRobotsAskWithTheRobotFilesFirst) {
  CliRun ur = test::runCli("import " + quoted(robots / "ur_description"));
  ASSERT_EQ(ur.code, 0) << ur.err;
  const json j = json::parse(ur.out);
  ASSERT_EQ(j["groups"].size(), 1u);
  EXPECT_EQ(j["groups"][0]["root"], "ur_description");
  const std::vector<std::string> paths = candidatePaths(j["groups"][0]);
  ASSERT_GE(paths.size(), 10u);
  // The ten top-level files, alphabetical at equal score; the macro files of urdf/inc after them.
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(paths[i].rfind("ur_description/urdf/inc/", 0), std::string::npos) << paths[i];
  for (size_t i = 10; i < paths.size(); ++i) EXPECT_EQ(paths[i].rfind("ur_description/urdf/inc/", 0), 0u) << paths[i];
  const json& first = j["groups"][0]["candidates"][0];
  EXPECT_EQ(first["path"], "ur_description/urdf/ur.xacro");
  EXPECT_TRUE(first["ticked"]);
  EXPECT_EQ(first["args"].back(), json({{"name", "robot_model"}, {"default", nullptr}, {"required", true}}));
  EXPECT_EQ(j["counts"], json({{"meshes", 28}, {"texts", 59}, {"other", 0}, {"folders", 1}}));

  // Loading the importer's own pick without the argument: it fails with the file named.
  CliRun bare = test::runCli("import " + quoted(robots / "ur_description") + " --load");
  EXPECT_EQ(bare.code, 1);
  const json b = json::parse(bare.out);
  EXPECT_TRUE(b["robots"].empty());
  EXPECT_EQ(b["errors"], json::parse(R"~([{"path": "ur_description/urdf/ur.xacro",
      "message": "$(arg robot_model): undefined argument (ur_description/urdf/ur.xacro)"}])~"));

  // inspect on the folder asks the same question, in the same form.
  CliRun inspect = test::runCli("inspect " + quoted(robots / "ur_description"));
  EXPECT_EQ(inspect.code, 1);
  EXPECT_EQ(json::parse(inspect.out), json({{"groups", j["groups"]}}));
  CliRun panda = test::runCli("inspect " + quoted(robots / "panda_description"));
  EXPECT_EQ(panda.code, 1);
  EXPECT_EQ(candidatePaths(json::parse(panda.out)["groups"][0]),
            (std::vector<std::string>{"panda_description/urdf/panda.urdf", "panda_description/urdf/panda_collision.urdf"}));
  // Where the importer would not ask, inspect loads the robot.
  EXPECT_EQ(test::runCli("inspect " + quoted(robots / "abb" / "abb_irb2400_support")).code, 0);
}

class ImportCli : public test::CliFiles {
protected:
  // A ROS 2 workspace: a description package whose main file is a .urdf.xacro with a required
  // argument, its gazebo and ros2_control files, launch and config files, meshes with upper-case
  // extensions, and a gripper package (its folder named otherwise) that it takes parts from.
  void ros2Workspace() {
    path("src/my_robot_description/package.xml",
         "<?xml version=\"1.0\"?><package format=\"3\"><name>my_robot_description</name></package>");
    path("src/my_robot_description/CMakeLists.txt", "ament_package()\n");
    path("src/my_robot_description/launch/display.launch.py", "from launch import LaunchDescription\n");
    path("src/my_robot_description/launch/view.launch.xml", "<launch/>");
    path("src/my_robot_description/config/initial_positions.yaml", "j1: 0.0\n");
    path("src/my_robot_description/rviz/view.rviz", "Panels: []\n");
    path("src/my_robot_description/urdf/my_robot.urdf.xacro", R"(<?xml version="1.0"?>
<robot xmlns:xacro="http://www.ros.org/wiki/xacro" name="my_robot">
  <xacro:arg name="prefix" default=""/>
  <xacro:arg name="robot_type"/>
  <xacro:include filename="$(find my_robot_description)/urdf/my_robot.gazebo.xacro"/>
  <xacro:include filename="$(find my_robot_gripper)/urdf/gripper.xacro"/>
  <xacro:property name="meshes" value="$(find my_robot_description)/meshes"/>
  <link name="$(arg prefix)base">
    <visual><geometry><mesh filename="package://my_robot_description/meshes/visual/BASE.DAE"/></geometry></visual>
    <collision><geometry><mesh filename="file://${meshes}/collision/Base.STL"/></geometry></collision>
  </link>
  <link name="$(arg prefix)$(arg robot_type)_arm"/>
  <joint name="j1" type="revolute"><parent link="$(arg prefix)base"/><child link="$(arg prefix)$(arg robot_type)_arm"/>
    <axis xyz="0 0 1"/><limit lower="-1" upper="1" effort="1" velocity="1"/></joint>
  <xacro:gripper parent="$(arg prefix)$(arg robot_type)_arm"/>
  <xacro:my_robot_gazebo/>
</robot>)");
    path("src/my_robot_description/urdf/my_robot.gazebo.xacro", R"(<robot xmlns:xacro="http://www.ros.org/wiki/xacro">
  <xacro:macro name="my_robot_gazebo"><gazebo><plugin name="x" filename="libx.so"/></gazebo></xacro:macro></robot>)");
    path("src/my_robot_description/urdf/my_robot.ros2_control.xacro", R"(<robot xmlns:xacro="http://www.ros.org/wiki/xacro">
  <xacro:macro name="my_robot_ros2_control"><ros2_control name="x" type="system"/></xacro:macro></robot>)");
    path("src/my_robot_description/meshes/visual/BASE.DAE", dae());
    path("src/my_robot_description/meshes/collision/Base.STL", test::binaryStl({0, 0, 0, 0.1f, 0, 0, 0, 0.1f, 0}));
    path("src/gripper_pkg/package.xml", "<package format=\"3\"><name>my_robot_gripper</name></package>");
    path("src/gripper_pkg/urdf/gripper.xacro", R"(<robot xmlns:xacro="http://www.ros.org/wiki/xacro">
  <xacro:macro name="gripper" params="parent">
    <link name="finger"><visual><geometry><mesh filename="package://my_robot_gripper/meshes/Finger.OBJ"/></geometry></visual></link>
    <joint name="finger_joint" type="prismatic"><parent link="${parent}"/><child link="finger"/>
      <limit lower="0" upper="0.04" effort="1" velocity="1"/></joint>
  </xacro:macro></robot>)");
    path("src/gripper_pkg/meshes/Finger.OBJ", "v 0 0 0\nv 0.01 0 0\nv 0 0.01 0\nf 1 2 3\n");
  }

  static std::string dae() {
    return R"(<?xml version="1.0"?><COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
<library_geometries><geometry id="g"><mesh><source id="p"><float_array id="pa" count="9">0 0 0 0.1 0 0 0 0.1 0</float_array>
<technique_common><accessor source="#pa" count="3" stride="3"><param name="X" type="float"/><param name="Y" type="float"/>
<param name="Z" type="float"/></accessor></technique_common></source><vertices id="v"><input semantic="POSITION" source="#p"/>
</vertices><triangles count="1"><input semantic="VERTEX" source="#v" offset="0"/><p>0 1 2</p></triangles></mesh></geometry>
</library_geometries><library_visual_scenes><visual_scene id="s"><node><instance_geometry url="#g"/></node></visual_scene>
</library_visual_scenes><scene><instance_visual_scene url="#s"/></scene></COLLADA>)";
  }

  std::string workspace() const {
    return "import " + quoted(dir / "src/my_robot_description") + " " + quoted(dir / "src/gripper_pkg");
  }
};

TEST_F(ImportCli, ARos2PackageWithARequiredArgumentAsksThenLoads) {
  ros2Workspace();
  CliRun survey = test::runCli(workspace());
  ASSERT_EQ(survey.code, 0) << survey.err;
  const json j = json::parse(survey.out);
  ASSERT_EQ(j["groups"].size(), 2u);
  EXPECT_EQ(j["groups"][0]["root"], "gripper_pkg");
  const json& robot = j["groups"][1]["candidates"][0];
  EXPECT_EQ(robot["path"], "my_robot_description/urdf/my_robot.urdf.xacro");
  EXPECT_TRUE(robot["ticked"]);
  EXPECT_EQ(robot["args"], json::parse(R"([{"name": "prefix", "default": "", "required": false},
                                           {"name": "robot_type", "default": null, "required": true}])"));
  EXPECT_FALSE(j["groups"][0]["candidates"][0]["ticked"]);  // a macro file alone is no robot
  EXPECT_EQ(j["counts"], json({{"meshes", 3}, {"texts", 8}, {"other", 3}, {"folders", 2}}));

  const std::string arg = " --arg my_robot_description/urdf/my_robot.urdf.xacro:robot_type:=m1";
  CliRun load = test::runCli(workspace() + arg + " --load");
  ASSERT_EQ(load.code, 0) << load.err << load.out;
  const json l = json::parse(load.out);
  ASSERT_EQ(l["robots"].size(), 1u);
  const json& rb = l["robots"][0];
  EXPECT_EQ(rb["name"], "my_robot");
  std::vector<std::string> links;
  for (const json& link : rb["links"]) links.push_back(link["name"]);
  EXPECT_EQ(links, (std::vector<std::string>{"base", "m1_arm", "finger"}));
  EXPECT_TRUE(rb["missing"].empty()) << rb["missing"];
  EXPECT_GT(rb["spheres"]["finger"].get<int>(), 0);
  EXPECT_GT(rb["spheres"]["base"].get<int>(), 0);
}

// A pretend package with a symbolic link back into itself, one to the root of the machine and one
// to a file; folders of tools; names in upper case.
TEST_F(ImportCli, LinksAndToolFoldersArePassedOver) {
  path("pkg/urdf/Robot.URDF", "<robot name=\"r\"><link name=\"a\"/></robot>");
  path("pkg/meshes/A.STL", test::binaryStl({0, 0, 0, 1, 0, 0, 0, 1, 0}));
  path("pkg/notes.txt", "x");
  path("pkg/.git/config.xml", "<x/>");
  path("pkg/.vscode/settings.yaml", "a: 1");
  path("pkg/node_modules/m/index.urdf", "<robot/>");
  fs::create_directory_symlink(dir / "pkg", dir / "pkg/loop");
  fs::create_directory_symlink("/", dir / "pkg/root");
  fs::create_symlink(dir / "pkg/meshes/A.STL", dir / "pkg/meshes/B.stl");

  FolderWalk walk;
  walkFolder(dir / "pkg", walk);
  ASSERT_EQ(walk.files.size(), 2u);
  EXPECT_EQ(walk.files[0].path, "pkg/meshes/A.STL");
  EXPECT_EQ(walk.files[0].abs, (dir / "pkg/meshes/A.STL").string());
  EXPECT_EQ(walk.files[0].size, fs::file_size(dir / "pkg/meshes/A.STL"));
  EXPECT_EQ(walk.files[1].path, "pkg/urdf/Robot.URDF");
  EXPECT_EQ(walk.other, 1u);

  CliRun r = test::runCli("import " + quoted(dir / "pkg") + " --load");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(json::parse(r.out)["robots"][0]["name"], "r");
}

TEST_F(ImportCli, TooManyFilesStopWithTheMessage) {
  // More robot files than a pick may hold, each tiny: the walk stops at the limit.
  for (int folder = 0; folder < 60; ++folder) {
    const fs::path sub = dir / "big" / ("f" + std::to_string(folder));
    fs::create_directories(sub);
    for (int i = 0; i < 1000; ++i) {
      std::ofstream(sub / ("p" + std::to_string(i) + ".yaml")) << "a: 1\n";
    }
  }
  CliRun r = test::runCli("import " + quoted(dir / "big"));
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, tooManyFilesMessage() + "\n");
  EXPECT_TRUE(r.out.empty());
}

TEST_F(ImportCli, UnreadableFilesAreLeftOut) {
  path("pkg/urdf/r.urdf", "<robot name=\"r\"><link name=\"a\"/></robot>");
  const fs::path locked = path("pkg/urdf/locked.urdf", "<robot name=\"l\"><link name=\"a\"/></robot>");
  fs::permissions(locked, fs::perms::none);
  CliRun r = test::runCli("import " + quoted(dir / "pkg"));
  fs::permissions(locked, fs::perms::owner_all);
  ASSERT_EQ(r.code, 0) << r.err;
  // An administrator reads every file; anyone else finds the locked one left out.
  const size_t expected = ::geteuid() == 0 ? 2 : 1;
  EXPECT_EQ(json::parse(r.out)["groups"][0]["candidates"].size(), expected);
}

TEST_F(ImportCli, Usage) {
  path("pkg/urdf/r.urdf", "<robot name=\"r\"><link name=\"a\"/></robot>");
  EXPECT_EQ(test::runCli("import").code, 2);
  EXPECT_EQ(test::runCli("import " + quoted(dir / "pkg") + " --tick pkg/urdf/none.urdf").code, 2);
  EXPECT_EQ(test::runCli("import " + quoted(dir / "pkg") + " --arg pkg/urdf/r.urdf").code, 2);
  EXPECT_EQ(test::runCli("import " + quoted(dir / "none")).code, 1);
  // Nothing to load: exit 1 with the reason.
  path("empty/urdf/notes.yaml", "a: 1");
  CliRun none = test::runCli("import " + quoted(dir / "empty") + " --load");
  EXPECT_EQ(none.code, 1);
  EXPECT_EQ(json::parse(none.out)["errors"], json::parse(R"([{"path": "", "message": "Tick a robot file first."}])"));
}

}  // namespace
}  // namespace vantor
