// vantor-cli xacro and inspect on small packages written to a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/cli_files.h"
#include "support/cli_run.h"

namespace {

using vantor::test::CliRun;
using vantor::test::runCli;

// Takes its two arguments from the command line or their defaults, and hands them to the macro
// kParts defines: name becomes the parent link, and z is len doubled, so the default 1 gives 2 and
// --arg len:=0.25 gives 0.5. The include of missing.xacro names a file SetUp never writes, which
// gives both commands a warning to report.
const char* kRobot = R"~(<robot xmlns:xacro="http://ros.org/wiki/xacro" name="arm">
  <xacro:arg name="name" default="base"/><xacro:arg name="len" default="1"/>
  <xacro:include filename="$(find shared_parts)/urdf/parts.xacro"/>
  <xacro:include filename="missing.xacro"/>
  <link name="$(arg name)"/><xacro:part parent="$(arg name)" child="tip" z="${$(arg len) * 2}"/>
</robot>)~";

// One call of this macro adds one link and one revolute joint, so kRobot, which calls it once,
// expands to exactly one joint. The parent link has to come from the caller; here kRobot declares
// it under the name argument.
const char* kParts = R"~(<robot xmlns:xacro="http://ros.org/wiki/xacro">
  <xacro:macro name="part" params="parent child z"><link name="${child}"/>
    <joint name="${child}_joint" type="revolute"><parent link="${parent}"/><child link="${child}"/>
      <origin xyz="0 0 ${z}"/><limit lower="-1" upper="1" effort="1" velocity="1"/></joint></xacro:macro>
</robot>)~";

// The test's folder is the workspace: three packages side by side.
class XacroCli : public vantor::test::CliFiles {
protected:
  // The override replaces the base fixture's SetUp, so the base one has to be called explicitly,
  // before the first file is written.
  void SetUp() override {
    CliFiles::SetUp();
    path("my_arm/package.xml", "<package><name>my_arm</name></package>");
    path("my_arm/urdf/arm.xacro", kRobot);
    path("shared_parts/package.xml", "<package><name>shared_parts</name></package>");
    path("shared_parts/urdf/parts.xacro", kParts);
    path("unrelated/package.xml", "<package><name>unrelated</name></package>");
    // An unclosed root element, lying in the same workspace as the arm. Expanding the arm must
    // succeed despite it, and inspecting it directly gives the XML error test its input.
    path("unrelated/urdf/broken.xacro", "<robot");
  }
};

TEST_F(XacroCli, ExpandsWithSiblingPackagesAndArguments) {
  CliRun r = runCli("xacro '" + (dir / "my_arm/urdf/arm.xacro").string() + "' --arg len:=0.25 --arg name:=x");
  ASSERT_EQ(r.code, 0) << r.err;
  // The value x travelled from --arg through the link name to the macro's parent parameter. The
  // space before the closing slash is pugixml's indented form; its raw form, used in
  // xacro_test.cpp, has none.
  EXPECT_NE(r.out.find("<parent link=\"x\" />"), std::string::npos) << r.out;
  // 0.25 * 2 = 0.5. The searched text stops before the end of the tag, so further attributes may
  // follow.
  EXPECT_NE(r.out.find("<origin xyz=\"0 0 0.5\""), std::string::npos) << r.out;
  // Comparing the whole error stream shows that the missing include is the sole complaint and that
  // shared_parts was found although it is a sibling of the given file's package.
  EXPECT_EQ(r.err, "warning: include not found: missing.xacro\n");

  // --root: the files below that folder, whatever the packages.
  CliRun rooted = runCli("xacro '" + (dir / "my_arm/urdf/arm.xacro").string() + "' --root '" + dir.string() + "'");
  // The workspace folder holds both my_arm and shared_parts, so the same include resolves from an
  // explicit root. Without --arg the defaults base and 1 apply.
  EXPECT_EQ(rooted.code, 0) << rooted.err;
  CliRun outside =
      runCli("xacro '" + (dir / "my_arm/urdf/arm.xacro").string() + "' --root '" + (dir / "unrelated").string() + "'");
  // arm.xacro does not lie below this root, so the request itself cannot be met and the exit code
  // is 2, unlike the 1 that a faulty file gives.
  EXPECT_EQ(outside.code, 2);
  CliRun bad = runCli("xacro '" + (dir / "my_arm/urdf/arm.xacro").string() + "' --arg nonsense");
  // The argument has no := between a name and a value, which also counts as a wrong call: code 2.
  EXPECT_EQ(bad.code, 2);
}

TEST_F(XacroCli, InspectReportsArgumentDeclarations) {
  CliRun r = runCli("inspect '" + (dir / "my_arm/urdf/arm.xacro").string() + "' --arg len:=3");
  ASSERT_EQ(r.code, 0) << r.err;
  auto json = nlohmann::json::parse(r.out);
  // The robot's name attribute, not the argument that happens to be called name and has the value
  // base.
  EXPECT_EQ(json["name"], "arm");
  EXPECT_EQ(json["joints"].size(), 1u);
  EXPECT_EQ(json["warnings"][0], "include not found: missing.xacro");
  // Arguments come in the order they were declared. One that was not given repeats its default as
  // its value, and len keeps the text "3" rather than a number.
  EXPECT_EQ(json["args"], nlohmann::json::parse(R"~([{"name": "name", "default": "base", "value": "base"},
                                                      {"name": "len", "default": "1", "value": "3"}])~"));
  CliRun broken = runCli("inspect '" + (dir / "unrelated/urdf/broken.xacro").string() + "'");
  EXPECT_EQ(broken.code, 1);
  // rfind with position 0 tests for a prefix, leaving the column and the parser's own words open.
  // The path is given from the workspace folder, not from inside the package.
  EXPECT_EQ(broken.err.rfind("XML error in unrelated/urdf/broken.xacro, line 1", 0), 0u) << broken.err;
}

// A workspace holding one package twice, as a ROS 1 folder named after it and a ROS 2 checkout
// named otherwise, each with its own parameter file, and a cell package that uses the ROS 2 macro.
class SiblingPackages : public vantor::test::CliFiles {
protected:
  void SetUp() override {
    CliFiles::SetUp();
    // The rotation is looked up under a key that only the ROS 2 checkout's physical.yaml has, so
    // resolving $(find ur_description) to the other copy breaks the expansion instead of passing
    // unnoticed.
    const char* macro = R"~(<robot xmlns:xacro="http://ros.org/wiki/xacro">
  <xacro:macro name="ur_robot" params="prefix">
    <xacro:property name="physical" value="${xacro.load_yaml('$(find ur_description)/config/ur5e/physical.yaml')}"/>
    <xacro:property name="rotation" value="${physical['inertia']['shoulder_inertia_rotation']}"/>
    <link name="${prefix}base_link"/><link name="${prefix}shoulder_link"/>
    <joint name="${prefix}shoulder_pan_joint" type="revolute"><parent link="${prefix}base_link"/>
      <child link="${prefix}shoulder_link"/><origin rpy="0 0 ${rotation}"/>
      <limit lower="-1" upper="1" effort="1" velocity="1"/></joint>
  </xacro:macro>
</robot>)~";
    path("ur_description/package.xml", "<package><name>ur_description</name></package>");
    // Same relative path as in the ROS 2 checkout but without shoulder_inertia_rotation. This
    // folder carries the package's name, so a lookup by folder name would land here.
    path("ur_description/config/ur5e/physical.yaml", "inertia:\n  shoulder_mass: 3.7\n");
    // Lies in urdf/inc, so the path urdf/ur_macro.xacro that both robots include exists in the ROS
    // 2 checkout alone.
    path("ur_description/urdf/inc/ur_macro.xacro", "<robot/>");
    path("Universal_Robots_ROS2_Description/package.xml", "<package><name>ur_description</name></package>");
    path("Universal_Robots_ROS2_Description/config/ur5e/physical.yaml",
         "inertia:\n  shoulder_mass: 3.761\n  shoulder_inertia_rotation: 0.5\n");
    path("Universal_Robots_ROS2_Description/urdf/ur_macro.xacro", macro);
    path("Universal_Robots_ROS2_Description/urdf/ur.urdf.xacro", R"~(<robot xmlns:xacro="http://ros.org/wiki/xacro" name="ur">
  <xacro:include filename="$(find ur_description)/urdf/ur_macro.xacro"/><xacro:ur_robot prefix=""/>
</robot>)~");
    path("my_cell/package.xml", "<package><name>my_cell</name></package>");
    // The prefix arm_ turns the macro's base_link into arm_base_link, which the mount joint then
    // names as its child.
    path("my_cell/urdf/cell.urdf.xacro", R"~(<robot xmlns:xacro="http://ros.org/wiki/xacro" name="cell">
  <xacro:include filename="$(find ur_description)/urdf/ur_macro.xacro"/>
  <link name="world"/><xacro:ur_robot prefix="arm_"/>
  <joint name="mount" type="fixed"><parent link="world"/><child link="arm_base_link"/></joint>
</robot>)~");
  }
};

TEST_F(SiblingPackages, AreKnownByTheirManifestsNames) {
  // The macro makes two links, base_link and shoulder_link; the cell adds world, which gives
  // three.
  struct Case {
    const char* file;
    size_t links;
  } cases[] = {{"Universal_Robots_ROS2_Description/urdf/ur.urdf.xacro", 2}, {"my_cell/urdf/cell.urdf.xacro", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    CliRun r = runCli("inspect '" + (dir / c.file).string() + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    auto json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["links"].size(), c.links);
    EXPECT_EQ(json["warnings"], nlohmann::json::array());
    // The first joint is the macro's in both files, since the cell declares its mount joint after
    // the macro call. Index 2 of rpy is the yaw, filled from the YAML's 0.5.
    EXPECT_EQ(json["joints"][0]["origin"]["rpy"][2], 0.5) << "the ROS 2 checkout's parameters";
  }
}

// A package whose links point outside it: a configuration file, a folder and a mesh. Nothing reached
// through a link is read, whatever the name it is asked for by, however the package is handed over.
class PackageLinks : public vantor::test::CliFiles {
protected:
  void SetUp() override {
    CliFiles::SetUp();
    namespace fs = std::filesystem;
    path("outside/secret.yaml", "secret: 42\n");
    path("outside/part.stl", "solid p\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendsolid p\n");
    path("pkg/package.xml", "<package><name>pkg</name></package>");
    // The file argument has no default here, so each command has to pass it. Had the YAML been
    // read, the link would be called l42, which is why the test looks for 42 in the output.
    path("pkg/urdf/robot.xacro", R"~(<robot xmlns:xacro="http://ros.org/wiki/xacro" name="linked">
  <xacro:property name="p" value="${xacro.load_yaml('$(arg file)')}"/>
  <link name="l${p['secret']}"/>
</robot>)~");
    // One mesh is itself a link, the other is an ordinary file reached through a linked folder.
    path("pkg/urdf/meshes.urdf", R"~(<robot name="meshes"><link name="a">
  <visual><geometry><mesh filename="package://pkg/meshes/part.stl"/></geometry></visual>
  <visual><geometry><mesh filename="package://pkg/linked/part.stl"/></geometry></visual>
</link></robot>)~");
    fs::create_directories(dir / "pkg/config");
    fs::create_directories(dir / "pkg/meshes");
    // A relative link target counts from the folder that holds the link: two levels up from
    // pkg/config, but one level up from pkg for the linked folder below. The folders must exist
    // before links are made in them.
    fs::create_symlink("../../outside/secret.yaml", dir / "pkg/config/params.yaml");
    fs::create_symlink("../../outside/part.stl", dir / "pkg/meshes/part.stl");
    fs::create_symlink("../outside", dir / "pkg/linked");
  }
  // Single quotes keep a shell from splitting the path or expanding anything in it.
  std::string quoted(const std::string& rel) const { return "'" + (dir / rel).string() + "'"; }
};

TEST_F(PackageLinks, YamlBehindALinkIsNotRead) {
  for (const char* file : {"secret.yaml", "params.yaml", "config/params.yaml", "linked/secret.yaml",
                           "$(find pkg)/config/params.yaml"}) {
    // The quotes matter for the last name in the list: a shell would otherwise run $(find pkg) as
    // a command.
    const std::string arg = std::string(" --arg 'file:=") + file + "'";
    // The package is handed over in three ways: by its main file alone, by that file with the
    // package as --root, and as a folder with --main. With five names that makes fifteen runs.
    for (const std::string& command : {"xacro " + quoted("pkg/urdf/robot.xacro") + arg,
                                       "xacro " + quoted("pkg/urdf/robot.xacro") + " --root " + quoted("pkg") + arg,
                                       "inspect " + quoted("pkg") + " --main urdf/robot.xacro" + arg}) {
      CliRun r = runCli(command);
      EXPECT_EQ(r.code, 1) << command;
      EXPECT_EQ(r.out.find("42"), std::string::npos) << command << "\n" << r.out;
      // The message repeats the name as it was asked for, with $(find pkg) unresolved, so it does
      // not tell where the link leads.
      EXPECT_EQ(r.err, std::string("load_yaml: file not found: ") + file + "\n") << command;
    }
  }
}

TEST_F(PackageLinks, MeshesBehindALinkAreMissing) {
  CliRun r = runCli("inspect " + quoted("pkg") + " --main urdf/meshes.urdf");
  ASSERT_EQ(r.code, 0) << r.err;
  auto json = nlohmann::json::parse(r.out);
  // A missing mesh is no failure: the exit code stays 0, and the URLs are listed as the URDF
  // writes them, in document order.
  EXPECT_EQ(json["missing"],
            nlohmann::json::parse(R"(["package://pkg/meshes/part.stl", "package://pkg/linked/part.stl"])"));
}

}  // namespace
