// vantor-cli layout: the record the next start reads (an older file merged with the defaults), and
// changing it in the studio's settings file without losing switches of other builds.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "host/settings_file.h"
#include "support/cli_files.h"
#include "support/cli_run.h"

namespace vantor {
namespace {

using LayoutCliTest = test::CliFiles;

// One settings file passes through a chain of separate CLI runs, a show, two sets, four refused
// sets and a reset, so the steps depend on their order.
TEST_F(LayoutCliTest, ShowsTheMergedRecordAndSetsSwitchesKeepingUnknownOnes) {
  // "clock" stands for a switch this build does not know, and "other" for a key outside the
  // layout. Both must still be there after the sets below.
  const auto settings = path("settings.json", R"({"studio.layout": {"sb": {"msg": false, "clock": true}}, "other": 1})");
  const std::string file = " --file '" + settings.string() + "'";

  test::CliRun shown = test::runCli("layout" + file);
  ASSERT_EQ(shown.code, 0) << shown.err;
  nlohmann::json layout = nlohmann::json::parse(shown.out)["layout"];
  EXPECT_EQ(layout["sb"]["msg"], false);
  EXPECT_EQ(layout["sb"]["tpl"], true);  // missing in the older file: the default
  EXPECT_EQ(layout["paneW"], 340);

  ASSERT_EQ(test::runCli("layout set sb tpl off" + file).code, 0);
  ASSERT_EQ(test::runCli("layout set paneW 420" + file).code, 0);
  // A fresh SettingsFile reads what the two CLI runs left on disk, not what they printed.
  SettingsFile saved(settings);
  EXPECT_EQ((*saved.get("studio.layout"))["sb"]["clock"], true);
  EXPECT_EQ((*saved.get("studio.layout"))["sb"]["tpl"], false);
  EXPECT_EQ((*saved.get("studio.layout"))["paneW"], 420);
  EXPECT_EQ(saved.get("other"), nlohmann::json(1));

  struct Bad {
    const char* args;
    int code;
    const char* message;
  };
  // Exit code 1 goes with a refused switch or value, 2 with a command line of the wrong shape.
  const Bad bad[] = {
      {"layout set sb clock2 off", 1, "no layout switch sb clock2"},
      {"layout set pe size xl", 1, "pe size: expected sm, md or lg"},
      {"layout set statusBar 3", 1, "statusBar: expected on or off"},
      {"layout set sb", 2, "expected \"layout set GROUP KEY VALUE\" or \"layout set KEY VALUE\""},
  };
  for (const Bad& b : bad) {
    const test::CliRun r = test::runCli(b.args + file);
    EXPECT_EQ(r.code, b.code) << b.args;
    EXPECT_NE(r.err.find(b.message), std::string::npos) << b.args << ": " << r.err;
  }

  // tpl was switched off above, so reading true here shows that the reset brought the default
  // back.
  const test::CliRun reset = test::runCli("layout reset" + file);
  ASSERT_EQ(reset.code, 0);
  EXPECT_EQ(nlohmann::json::parse(reset.out)["layout"]["sb"]["tpl"], true);
}

}  // namespace
}  // namespace vantor
