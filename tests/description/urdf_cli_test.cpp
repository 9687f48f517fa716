// vantor-cli urdf and inspect on robot description files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/utf8_text.h"
#include "engine/description/urdf.h"
#include "support/cli_files.h"
#include "support/cli_run.h"
#include "support/urdf_builders.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

class UrdfCli : public test::CliFiles {
protected:
  // The path is put in single quotes so that spaces in it do not split the argument.
  test::CliRun run(const std::string& command, const fs::path& file) {
    return test::runCli(command + " '" + file.string() + "'");
  }
};

// A small robot with deliberate gaps: j1 names a child link tip that is not declared, is revolute
// without a limit, and mimics a joint j0 that does not exist. The gazebo element is there to be
// counted as an extra.
const std::string kArm = test::robotXml(
    "<material name=\"grey\"><color rgba=\"0.5 0.5 0.5 1\"/></material>" +
    test::linkXml("base",
                  "<visual><geometry><box size=\"1 2 3\"/></geometry><material name=\"grey\"/></visual>"
                  "<inertial><mass value=\"2\"/></inertial>") +
    test::jointXml("j1", "revolute", "base", "tip", "<axis xyz=\"0 0 1\"/><mimic joint=\"j0\"/>") + "<gazebo/>");

TEST_F(UrdfCli, InspectSummarisesTheModel) {
  test::CliRun r = run("inspect", path("arm.urdf", kArm));
  ASSERT_EQ(r.code, 0) << r.err;
  nlohmann::json j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["name"], "r");
  EXPECT_EQ(j["root"], "base");
  // Only base is declared; the second link is the empty tip added for j1, which is why its
  // inertial is null below.
  ASSERT_EQ(j["links"].size(), 2u);
  EXPECT_EQ(j["links"][0]["name"], "base");
  EXPECT_EQ(j["links"][0]["visuals"][0]["geom"]["size"], nlohmann::json({1, 2, 3}));
  EXPECT_EQ(j["links"][0]["visuals"][0]["material"]["color"], nlohmann::json({0.5, 0.5, 0.5, 1}));
  EXPECT_EQ(j["links"][0]["inertial"]["mass"], 2);
  EXPECT_TRUE(j["links"][1]["inertial"].is_null());
  ASSERT_EQ(j["joints"].size(), 1u);
  EXPECT_EQ(j["joints"][0]["type"], "revolute");
  EXPECT_EQ(j["joints"][0]["axis"], nlohmann::json({0, 0, 1}));
  EXPECT_EQ(j["joints"][0]["mimic"]["joint"], "j0");
  // With no limit given the range falls back to ±180°, so upper is pi in radians.
  EXPECT_DOUBLE_EQ(j["joints"][0]["limit"]["upper"].get<double>(), 3.141592653589793);
  EXPECT_EQ(j["materials"]["grey"], nlohmann::json({0.5, 0.5, 0.5, 1}));
  EXPECT_EQ(j["extras"]["gazebo"], 1);
  // The whole array is compared, so the order of the warnings matters, and the unknown mimic joint
  // j0 must add none.
  EXPECT_EQ(j["warnings"], nlohmann::json({"link tip referenced by j1 was missing — added an empty link",
                                           "joint j1: no <limit>, using ±180°"}));
}

TEST_F(UrdfCli, UrdfPrintsTheExportAndWarnsOnStderr) {
  test::CliRun r = run("urdf", path("arm.urdf", kArm));
  ASSERT_EQ(r.code, 0) << r.err;
  // Stdout must equal the library's own export byte for byte; a warning printed there would break
  // this, so warnings go to stderr.
  EXPECT_EQ(r.out, URDF::toXML(URDF::parse(kArm)));
  EXPECT_THAT(r.err, ::testing::HasSubstr("joint j1: no <limit>, using ±180°"));
}

TEST_F(UrdfCli, RejectedFilesExitWithTheMessage) {
  for (const char* command : {"inspect", "urdf"}) {
    test::CliRun r = run(command, path("bad.urdf", "<sdf/>"));
    EXPECT_EQ(r.code, 1) << command;
    EXPECT_EQ(r.err, "root element must be <robot>\n") << command;
    // Nothing may reach stdout on failure, so a caller redirecting it does not get half a
    // document.
    EXPECT_TRUE(r.out.empty()) << command;
  }
  // This file is never created. Only the start of the message is compared.
  test::CliRun missing = run("inspect", dir / "absent.urdf");
  EXPECT_EQ(missing.code, 1);
  EXPECT_THAT(missing.err, ::testing::StartsWith("cannot read "));
}

TEST_F(UrdfCli, AbsurdNumbersAreRefusedNamingTheFile) {
  const fs::path file = path("far.urdf", test::robotXml(test::linkXml("a") + test::jointXml("j", "fixed", "a", "b",
                                                                                         "<origin xyz=\"0 nan 0\"/>")));
  // Both commands end their message the same way but name the file differently: urdf prints the
  // path as given, inspect only the file name.
  const std::string message = ": joint \"j\" origin xyz: nan is not a finite number\n";
  test::CliRun urdf = run("urdf", file);
  EXPECT_EQ(urdf.code, 1);
  EXPECT_EQ(urdf.err, file.string() + message);
  test::CliRun inspect = run("inspect", file);
  EXPECT_EQ(inspect.code, 1);
  EXPECT_EQ(inspect.err, "far.urdf" + message);
}

// Names with bytes that are not UTF-8 (raw, or from a character reference) come out as U+FFFD in
// well-formed XML and JSON, with a warning.
TEST_F(UrdfCli, InvalidUtf8NeverBreaksTheOutput) {
  // Three kinds of bad text: \xff never occurs in UTF-8, \xc3 starts a two-byte sequence that is
  // not completed, and &#xDFFF; refers to a lone surrogate.
  const std::string text =
      test::robotXml(test::linkXml("base\xff") + test::jointXml("j&#xDFFF;", "fixed", "base\xff", "tip\xc3"));
  const fs::path urdfFile = path("bytes.urdf", text);
  const fs::path xacroFile = path("bytes.xacro", text);
  for (const char* command : {"urdf", "xacro"}) {
    // The same text is stored under both extensions, and each command gets the file with its own.
    test::CliRun r = run(command, std::string(command) == "urdf" ? urdfFile : xacroFile);
    ASSERT_EQ(r.code, 0) << command << ": " << r.err;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(r.out.c_str())) << r.out;
    EXPECT_TRUE(isValidUtf8(r.out)) << r.out;
    // The output is parsed again, so the name is checked as an XML reader would see it.
    EXPECT_STREQ(doc.child("robot").child("link").attribute("name").value(), "base\uFFFD") << command;
    EXPECT_THAT(r.err, ::testing::HasSubstr("invalid UTF-8")) << command;
  }
  test::CliRun inspect = run("inspect", urdfFile);
  ASSERT_EQ(inspect.code, 0) << inspect.err;
  nlohmann::json j = nlohmann::json::parse(inspect.out);
  // The link's name and the joint's reference to it must be repaired alike, or base would no
  // longer be found as the parent.
  EXPECT_EQ(j["root"], "base\uFFFD");
  // The surrogate takes three bytes when encoded, and each bad byte is replaced separately, giving
  // three U+FFFD.
  EXPECT_EQ(j["joints"][0]["name"], "j\uFFFD\uFFFD\uFFFD");
  // The encoding warning comes before any about the model.
  EXPECT_EQ(j["warnings"][0], "invalid UTF-8 replaced by U+FFFD");
}

}  // namespace
}  // namespace vantor
