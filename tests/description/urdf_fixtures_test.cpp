// The robot model of real robot description packages, checked against urdfdom and through export.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/description/urdf.h"
#include "support/machine_inputs.h"
#include "support/urdf_compare.h"

#if VANTOR_HAVE_URDFDOM
#include <urdf_parser/urdf_parser.h>
#endif

namespace vantor {
namespace {

namespace fs = std::filesystem;

// Directory iteration has no fixed order, so the paths are sorted to make each run visit the files
// in the same sequence. The extension must be exactly ".urdf": a name ending in ".urdf.xacro" has
// the extension ".xacro" and is left out.
std::vector<fs::path> plainUrdfFiles(const fs::path& root) {
  std::vector<fs::path> out;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file() && entry.path().extension() == ".urdf") out.push_back(entry.path());
  std::sort(out.begin(), out.end());
  return out;
}

// Binary mode keeps line endings and other bytes as they are on disk. A file that cannot be opened
// gives an empty string rather than an error here; the parser then rejects that text.
std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return std::move(text).str();
}

class UrdfFixtures : public test::RobotFixturesTest {
protected:
  void SetUp() override {
    RobotFixturesTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // checked before going on with the directory.
    if (IsSkipped() || HasFatalFailure()) return;
    files_ = plainUrdfFiles(robots);
    // With an empty list the loops in the tests would pass without having checked a single file.
    ASSERT_FALSE(files_.empty()) << "no .urdf file in " << robots;
  }
  std::vector<fs::path> files_;
};

TEST_F(UrdfFixtures, ParseWithoutErrorsAndSurviveExport) {
  for (const fs::path& file : files_) {
    SCOPED_TRACE(file.string());
    RobotModel model = URDF::parse(readText(file));
    EXPECT_FALSE(model.links.empty());
    RobotModel back = URDF::parse(URDF::toXML(model));
    test::expectSameModel(model, back);
  }
}

#if VANTOR_HAVE_URDFDOM
// The default branch covers fixed joints and also types urdfdom does not know, just as our parser
// turns an unknown type into fixed.
JointType urdfdomType(int type) {
  switch (type) {
    case urdf::Joint::REVOLUTE: return JointType::revolute;
    case urdf::Joint::CONTINUOUS: return JointType::continuous;
    case urdf::Joint::PRISMATIC: return JointType::prismatic;
    case urdf::Joint::FLOATING: return JointType::floating;
    case urdf::Joint::PLANAR: return JointType::planar;
    default: return JointType::fixed;
  }
}

// Same rotation: the quaternions agree up to sign.
void expectSameRotation(const V3& rpy, const urdf::Rotation& theirs) {
  urdf::Rotation ours;
  ours.setFromRPY(rpy.x, rpy.y, rpy.z);
  // For unit quaternions this is the cosine of half the angle between the rotations, and q and -q
  // are the same rotation, hence the absolute value below. A tolerance of 1e-9 lets through about
  // 9e-5 rad.
  double dot = ours.x * theirs.x + ours.y * theirs.y + ours.z * theirs.z + ours.w * theirs.w;
  EXPECT_NEAR(std::abs(dot), 1.0, 1e-9);
}
#endif

TEST_F(UrdfFixtures, AgreeWithUrdfdom) {
#if !VANTOR_HAVE_URDFDOM
  VANTOR_SKIP_ABSENT("urdfdom is not installed");
#else
  for (const fs::path& file : files_) {
    SCOPED_TRACE(file.string());
    std::string text = readText(file);
    RobotModel model = URDF::parse(text);
    urdf::ModelInterfaceSharedPtr theirs = urdf::parseURDF(text);
    // parseURDF reports failure by a null pointer, so this must stop the test before the pointer
    // is used.
    ASSERT_TRUE(theirs);
    EXPECT_EQ(model.name, theirs->getName());
    EXPECT_EQ(model.links.size(), theirs->links_.size());
    EXPECT_EQ(model.joints.size(), theirs->joints_.size());
    EXPECT_EQ(model.root, theirs->getRoot()->name);
    for (const auto& [name, tj] : theirs->joints_) {
      SCOPED_TRACE(name);
      const Joint* j = model.joints.get(name);
      ASSERT_TRUE(j);
      EXPECT_EQ(j->type, urdfdomType(tj->type));
      EXPECT_EQ(j->parent, tj->parent_link_name);
      EXPECT_EQ(j->child, tj->child_link_name);
      const urdf::Pose& o = tj->parent_to_joint_origin_transform;
      EXPECT_NEAR(j->origin.xyz.x, o.position.x, 1e-12);
      EXPECT_NEAR(j->origin.xyz.y, o.position.y, 1e-12);
      EXPECT_NEAR(j->origin.xyz.z, o.position.z, 1e-12);
      expectSameRotation(j->origin.rpy, o.rotation);
      // A fixed joint does not move, so its axis has no effect and is not compared.
      if (j->type != JointType::fixed) {
        EXPECT_NEAR(j->axis.x, tj->axis.x, 1e-12);
        EXPECT_NEAR(j->axis.y, tj->axis.y, 1e-12);
        EXPECT_NEAR(j->axis.z, tj->axis.z, 1e-12);
      }
      // Continuous joints are left out because our parser fills in bounds of ±2π when the file
      // gives none, while urdfdom leaves them at zero.
      if (tj->limits && j->type != JointType::continuous) {
        ASSERT_TRUE(j->limit);
        EXPECT_EQ(j->limit->lower, tj->limits->lower);
        EXPECT_EQ(j->limit->upper, tj->limits->upper);
        EXPECT_EQ(j->limit->effort, tj->limits->effort);
        // Our parser replaces a velocity that is not positive by a default, so only positive ones
        // can be equal on both sides.
        if (tj->limits->velocity > 0) {
          EXPECT_EQ(j->limit->velocity, tj->limits->velocity);
        }
      }
      // Both sides must agree on presence before either optional part is dereferenced.
      ASSERT_EQ(bool(j->mimic), bool(tj->mimic));
      if (tj->mimic) {
        EXPECT_EQ(j->mimic->joint, tj->mimic->joint_name);
        EXPECT_EQ(j->mimic->multiplier, tj->mimic->multiplier);
        EXPECT_EQ(j->mimic->offset, tj->mimic->offset);
      }
    }
    for (const auto& [name, tl] : theirs->links_) {
      SCOPED_TRACE(name);
      const Link* l = model.links.get(name);
      ASSERT_TRUE(l);
      EXPECT_EQ(l->visuals.size(), tl->visual_array.size());
      EXPECT_EQ(l->collisions.size(), tl->collision_array.size());
      ASSERT_EQ(bool(l->inertial), bool(tl->inertial));
      if (tl->inertial) {
        EXPECT_EQ(l->inertial->mass, tl->inertial->mass);
        // The inertia array holds ixx, ixy, ixz, iyy, iyz, izz, so 0 and 5 are the first and last
        // diagonal terms.
        EXPECT_EQ(l->inertial->inertia[0], tl->inertial->ixx);
        EXPECT_EQ(l->inertial->inertia[5], tl->inertial->izz);
      }
    }
  }
#endif
}

}  // namespace
}  // namespace vantor
