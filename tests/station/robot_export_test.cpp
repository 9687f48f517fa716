// The active robot offered as URDF: the model with its edits, under the model's name made safe
// for a file name.
#include <gtest/gtest.h>

#include "engine/core/recording_file_offer.h"
#include "engine/station/robot_export.h"
#include "engine/station/station_id.h"
#include "support/ctl_robots.h"

namespace vantor::test {

TEST(RobotExport, theOfferedFileIsTheEditedModelUnderItsName) {
  Engine e;
  e.app.addRobot(planarArm(), true);
  RobotInstance& rb = *e.library.active();
  // An edit of the structure editor: the model is changed in place.
  Joint* moving = nullptr;
  for (auto& entry : rb.model->joints)
    if (entry.second.limit) moving = &entry.second;
  ASSERT_NE(moving, nullptr);
  moving->limit->upper = 1.25;
  exportRobotUrdf(e, rb);
  const auto& offered = dynamic_cast<RecordingFileOffer&>(e.fileOffer).offered();
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0].name, rb.model->name + ".urdf");
  EXPECT_EQ(offered[0].type, "application/xml");
  EXPECT_EQ(offered[0].data, URDF::toXML(*rb.model));
  EXPECT_NE(offered[0].data.find("upper=\"1.25\""), std::string::npos);
}

TEST(RobotExport, fileNamesKeepOnlySafeCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"mx58", "mx58.urdf"}, {"../../etc/passwd", ".._.._etc_passwd.urdf"}, {"arm one/two", "arm_one_two.urdf"}};
  for (const auto& c : cases) EXPECT_EQ(exportFileName(c.first, ".urdf"), c.second) << c.first;
}

}  // namespace vantor::test
