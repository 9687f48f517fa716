// Real robot packages expanded by our xacro processor: the robots they describe, and equality with the
// URDF that ROS's own xacro made where a package ships one beside its xacro.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <regex>
#include <sstream>

#include "engine/core/error.h"
#include "engine/description/urdf.h"
#include "engine/description/xacro.h"
#include "support/cli_run.h"
#include "support/machine_inputs.h"

namespace fs = std::filesystem;

namespace vantor {
namespace {

// Each name is both the stem of a file in ur_description/urdf and the name of a folder in
// ur_description/config.
const char* const kUrTypes[] = {"ur3", "ur3e", "ur5", "ur5e", "ur10", "ur10e", "ur16e", "ur20", "ur30"};

// Adds each regular file below the folder under its path relative to it, with forward slashes on
// every platform, since that is how xacro files spell their paths. The prefix is put in front as
// it stands, so a non-empty one has to bring its own slash.
void addTree(FileSet& set, const fs::path& folder, const std::string& prefix) {
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) set.add(prefix + fs::relative(e.path(), folder).generic_string(), FileSet::Entry::handle(e.path()));
}

// Binary mode keeps line endings as they are in the file. A file that cannot be opened reads as
// empty text.
std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The folder above the file's package (the nearest folder upwards with a package.xml), so that sibling
// packages such as abb_resources are in the set, the way a user picks a vendor's folder.
fs::path packageParent(const fs::path& file) {
  // For abb/abb_irb2400_support/urdf/irb2400.xacro the walk passes urdf, finds the manifest in
  // abb_irb2400_support and returns abb. It ends at the root path, whose parent is itself and
  // would loop forever.
  for (fs::path d = file.parent_path(); d != d.root_path(); d = d.parent_path())
    if (fs::exists(d / "package.xml")) return d.parent_path();
  // No manifest above the file: its own folder then serves as the base.
  return file.parent_path();
}

// The warnings here come from the expansion; those from reading the URDF are kept apart, in
// model.warnings.
struct Expanded {
  RobotModel model;
  std::vector<std::string> warnings;
};

// Builds a fresh set from everything below the package's parent folder and names the main file
// relative to that same folder, because the set's keys start there.
XacroResult expandDoc(const fs::path& file, const std::map<std::string, std::string>& args = {}) {
  fs::path base = packageParent(file);
  FileSet set;
  addTree(set, base, "");
  return Xacro::run(set, fs::relative(file, base).generic_string(), args);
}

Expanded expandFile(const fs::path& file, const std::map<std::string, std::string>& args = {}) {
  XacroResult r = expandDoc(file, args);
  return {URDF::parse(r.doc), r.warnings};
}

// "section: / key: value" pairs of a two-level YAML file, read by pattern rather than by our reader.
std::map<std::string, std::map<std::string, std::string>> sections(const fs::path& yaml) {
  // Expects sections indented by two spaces and entries by four, below a top-level key. Lines of
  // another shape are skipped, so the tests get reference values that do not depend on the YAML
  // code they check.
  std::map<std::string, std::map<std::string, std::string>> out;
  std::istringstream in(readText(yaml));
  std::string line, current;
  // The value is matched lazily so that trailing blanks fall outside it: "    max_effort: 150.0  "
  // yields the key max_effort and the text 150.0.
  std::regex section(R"(^  (\w+):\s*$)"), entry(R"(^    (\w+):\s*(.*?)\s*$)");
  std::smatch m;
  while (std::getline(in, line)) {
    // An entry belongs to the last section seen; those before the first section have no owner and
    // are dropped.
    if (std::regex_match(line, m, section))
      current = m[1];
    else if (!current.empty() && std::regex_match(line, m, entry))
      out[current][m[1]] = m[2];
  }
  return out;
}

// Angles may carry the !degrees tag and are turned into radians: "!degrees 180" becomes pi.
// Untagged text is taken as it is, and text without a number makes stod throw, which fails the
// test.
double yamlNumber(const std::string& text) {
  const std::string tag = "!degrees";
  if (text.rfind(tag, 0) == 0) return std::stod(text.substr(tag.size())) * std::numbers::pi / 180.0;
  return std::stod(text);
}

// Seventeen significant digits tell two different doubles apart, so a printed difference is never
// two equal texts. Three numbers of at most 24 characters, two spaces and the end mark need 75
// bytes.
std::string vecText(const V3& v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.17g %.17g %.17g", v.x, v.y, v.z);
  return buf;
}

// The bound is inclusive, so a tolerance of 0 demands equal components. A NaN in either vector
// fails each comparison it enters and counts as a difference.
bool near(const V3& a, const V3& b, double tol) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

// Every difference between two models' links and joints, each naming the link or joint and the value.
std::vector<std::string> differences(const RobotModel& ours, const RobotModel& ref, double tol) {
  // Links are compared by name alone, in both directions; joints are also compared by content. The
  // tolerance applies to each number separately, and an empty result means the models agree.
  std::vector<std::string> out;
  for (const auto& [name, link] : ref.links)
    if (!ours.links.contains(name)) out.push_back("link " + name + " missing");
  for (const auto& [name, link] : ours.links)
    if (!ref.links.contains(name)) out.push_back("link " + name + " not in the reference");
  for (const auto& [name, r] : ref.joints) {
    const Joint* o = ours.joints.get(name);
    if (!o) {
      out.push_back("joint " + name + " missing");
      // Without our joint there is nothing to compare, and o must not be dereferenced below.
      continue;
    }
    // The init-capture gives the structured binding a name of its own, since lambdas could not
    // capture one directly before C++20.
    auto diff = [&out, &joint = name](const std::string& field, const std::string& a, const std::string& b) {
      out.push_back("joint " + joint + " " + field + ": ours " + a + ", reference " + b);
    };
    if (o->type != r.type) diff("type", std::string(jointTypeName(o->type)), std::string(jointTypeName(r.type)));
    if (o->parent != r.parent) diff("parent", o->parent, r.parent);
    if (o->child != r.child) diff("child", o->child, r.child);
    if (!near(o->origin.xyz, r.origin.xyz, tol)) diff("origin xyz", vecText(o->origin.xyz), vecText(r.origin.xyz));
    // Angles are compared one by one, so the same rotation written with other roll, pitch and yaw
    // values counts as a difference.
    if (!near(o->origin.rpy, r.origin.rpy, tol)) diff("origin rpy", vecText(o->origin.rpy), vecText(r.origin.rpy));
    if (!near(o->axis, r.axis, tol)) diff("axis", vecText(o->axis), vecText(r.axis));
    // Presence is settled first, so the branch below reads both limits only when both exist.
    if (o->limit.has_value() != r.limit.has_value()) {
      diff("limit", o->limit ? "present" : "absent", r.limit ? "present" : "absent");
    } else if (o->limit) {
      // The three numbers travel as a vector just to reuse near and vecText; velocity does not fit
      // and is compared on its own.
      V3 a{o->limit->lower, o->limit->upper, o->limit->effort}, b{r.limit->lower, r.limit->upper, r.limit->effort};
      if (!near(a, b, tol)) diff("limit lower/upper/effort", vecText(a), vecText(b));
      if (std::fabs(o->limit->velocity - r.limit->velocity) > tol)
        diff("limit velocity", std::to_string(o->limit->velocity), std::to_string(r.limit->velocity));
    }
  }
  for (const auto& [name, j] : ours.joints)
    if (!ref.joints.contains(name)) out.push_back("joint " + name + " not in the reference");
  return out;
}

// The joints from tool0 up to base_link, base first.
std::vector<const Joint*> chainTo(const RobotModel& m, const std::string& from, const std::string& to) {
  // Climbs from the far link, looking for the joint whose child is the current link and then
  // moving to its parent. The pointers refer into the model, which must outlive the result.
  std::vector<const Joint*> chain;
  std::string link = to;
  while (link != from) {
    const Joint* up = nullptr;
    for (const auto& [name, j] : m.joints)
      if (j.child == link) up = &j;
    // Gives up with an empty chain when a link has no joint above it or when the climb has taken
    // more steps than there are joints, which can only happen in a loop.
    if (!up || chain.size() > m.joints.size()) return {};
    chain.insert(chain.begin(), up);
    link = up->parent;
  }
  return chain;
}

// Adds nothing to the shared fixture, which supplies the robots folder; the class gives these
// tests their suite name.
class XacroFixtures : public test::RobotFixturesTest {};

TEST_F(XacroFixtures, UrTypesAreSixAxisArmsWithTheirKinematics) {
  const fs::path pkg = robots / "ur_description";
  const char* const yamlNames[] = {"shoulder", "upper_arm", "forearm", "wrist_1", "wrist_2", "wrist_3"};
  // The same six joints in the same order as yamlNames, because the two configuration files name
  // them differently. Index i must mean the same joint in both lists and in the chain from the
  // base.
  const char* const limitNames[] = {"shoulder_pan", "shoulder_lift", "elbow_joint", "wrist_1", "wrist_2", "wrist_3"};
  for (const char* type : kUrTypes) {
    fs::path file = pkg / "urdf" / (std::string(type) + ".xacro");
    ASSERT_TRUE(fs::exists(file)) << file;
    SCOPED_TRACE(type);
    Expanded e = expandFile(file);
    // The streamed front() is evaluated only when the expectation fails, so it is not reached for
    // an empty list.
    EXPECT_TRUE(e.warnings.empty()) << e.warnings.front();
    EXPECT_TRUE(e.model.warnings.empty()) << e.model.warnings.front();
    int dof = 0;
    for (const auto& [name, j] : e.model.joints) dof += isMoving(j.type);
    EXPECT_EQ(dof, 6);

    // Fixed joints on the way to tool0 are left out, so that position i matches entry i of the
    // name lists.
    std::vector<const Joint*> revolute;
    for (const Joint* j : chainTo(e.model, "base_link", "tool0"))
      if (j->type == JointType::revolute) revolute.push_back(j);
    // Has to be an ASSERT: the loop below indexes six entries.
    ASSERT_EQ(revolute.size(), 6u) << "revolute joints from base_link to tool0";

    auto kin = sections(pkg / "config" / type / "default_kinematics.yaml");
    auto limits = sections(pkg / "config" / type / "joint_limits.yaml");
    for (size_t i = 0; i < 6; ++i) {
      // A section that was not found gives an empty map here, and at() below then throws instead
      // of comparing with made-up zeros.
      const auto& k = kin[yamlNames[i]];
      const Joint& j = *revolute[i];
      SCOPED_TRACE(j.name);
      V3 xyz{std::stod(k.at("x")), std::stod(k.at("y")), std::stod(k.at("z"))};
      V3 rpy{std::stod(k.at("roll")), std::stod(k.at("pitch")), std::stod(k.at("yaw"))};
      EXPECT_TRUE(near(j.origin.xyz, xyz, 1e-12)) << vecText(j.origin.xyz) << " vs " << vecText(xyz);
      EXPECT_TRUE(near(j.origin.rpy, rpy, 1e-12)) << vecText(j.origin.rpy) << " vs " << vecText(rpy);
      const auto& l = limits[limitNames[i]];
      ASSERT_TRUE(j.limit.has_value());
      EXPECT_DOUBLE_EQ(j.limit->lower, yamlNumber(l.at("min_position")));
      EXPECT_DOUBLE_EQ(j.limit->upper, yamlNumber(l.at("max_position")));
      EXPECT_DOUBLE_EQ(j.limit->velocity, yamlNumber(l.at("max_velocity")));
      EXPECT_DOUBLE_EQ(j.limit->effort, yamlNumber(l.at("max_effort")));
    }
  }
}

TEST_F(XacroFixtures, GenericUrFileWithArgumentsMatchesTheTypeFiles) {
  const fs::path urdf = robots / "ur_description" / "urdf";
  for (const char* type : kUrTypes) {
    ASSERT_TRUE(fs::exists(urdf / (std::string(type) + ".xacro"))) << type;
    SCOPED_TRACE(type);
    std::string config = "package://ur_description/config/" + std::string(type) + "/";
    Expanded generic = expandFile(urdf / "ur.xacro", {{"robot_model", type},
                                                      {"joint_limit_params", config + "joint_limits.yaml"},
                                                      {"kinematics_params", config + "default_kinematics.yaml"},
                                                      {"physical_params", config + "physical_parameters.yaml"},
                                                      {"visual_params", config + "visual_parameters.yaml"}});
    Expanded own = expandFile(urdf / (std::string(type) + ".xacro"));
    EXPECT_EQ(generic.model.name, std::string(type) + "_robot");
    // Tolerance 0: both files are expanded by the same code from the same parameters, so the
    // numbers must be equal to the last bit.
    for (const std::string& d : differences(generic.model, own.model, 0)) ADD_FAILURE() << d;
  }
}

TEST_F(XacroFixtures, ExpansionMatchesTheUrdfRosMadeBesideIt) {
  int pairs = 0;
  for (const auto& e : fs::recursive_directory_iterator(robots)) {
    if (e.path().extension() != ".urdf") continue;
    // replace_extension changes the path in place, so it works on a copy of the entry's path.
    fs::path xacro = fs::path(e.path()).replace_extension(".xacro");
    if (!fs::exists(xacro)) continue;
    SCOPED_TRACE(xacro.string());
    ++pairs;
    Expanded ours = expandFile(xacro);
    RobotModel ref = URDF::parse(readText(e.path()));
    EXPECT_TRUE(ours.warnings.empty()) << ours.warnings.front();
    EXPECT_EQ(ours.model.name, ref.name);
    EXPECT_EQ(ours.model.links.size(), ref.links.size());
    EXPECT_EQ(ours.model.joints.size(), ref.joints.size());
    // 1e-9 rather than 0, because the reference numbers were written as text by another program.
    for (const std::string& d : differences(ours.model, ref, 1e-9)) ADD_FAILURE() << d;
  }
  // Without this count the test would pass when the search found no pair at all.
  EXPECT_GE(pairs, 1) << "irb2400.xacro with irb2400.urdf beside it";
}

TEST_F(XacroFixtures, EveryRobotFileExpandsToAValidModel) {
  int described = 0;
  for (const auto& e : fs::recursive_directory_iterator(robots)) {
    // ur.xacro needs its arguments (tested above); the other files either describe a robot or only
    // define macros and properties for the robot files to include.
    if (e.path().extension() != ".xacro" || e.path().filename() == "ur.xacro") continue;
    SCOPED_TRACE(e.path().string());
    XacroResult x = expandDoc(e.path());
    EXPECT_TRUE(x.warnings.empty()) << x.warnings.front();
    // A file that only defines macros leaves no link below the root. It still had to expand
    // without a warning, but it is not parsed as a robot.
    if (!x.doc.document_element().child("link")) continue;
    ++described;
    RobotModel model = URDF::parse(x.doc);
    EXPECT_TRUE(model.warnings.empty()) << model.warnings.front();
    int dof = 0;
    for (const auto& [name, j] : model.joints) dof += isMoving(j.type) && !j.mimic;  // mimic joints follow others
    EXPECT_EQ(dof, 6);
  }
  EXPECT_GE(described, 10);
}

TEST_F(XacroFixtures, CliFindsSiblingPackages) {
  // irb2400's macro includes $(find abb_resources)/…: the default file set must bring that package in.
  fs::path file = robots / "abb" / "abb_irb2400_support" / "urdf" / "irb2400.xacro";
  // No --root is given, so the command has to choose the file set by itself.
  test::CliRun run = test::runCli("xacro '" + file.string() + "'");
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  RobotModel cli = URDF::parse(run.out);
  RobotModel ref = URDF::parse(readText(fs::path(file).replace_extension(".urdf")));
  // The command's output stream must hold the URDF and nothing else, since it is parsed as it
  // stands.
  for (const std::string& d : differences(cli, ref, 1e-9)) ADD_FAILURE() << d;
}

}  // namespace
}  // namespace vantor
