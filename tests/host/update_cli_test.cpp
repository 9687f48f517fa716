// vantor-cli update for scripted fleets: check, a verified download, and an install that runs.
#include <gtest/gtest.h>

#include <cstdio>

#include <nlohmann/json.hpp>

#include "support/cli_run.h"
#include "support/loopback_http.h"
#include "support/machine_inputs.h"
#include "support/update_kit.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A local HTTP server plays the update server, and the keys are made for the test, so the CLI runs
// its real download and verification without a network.
class UpdateCliTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!test::haveMinisign()) VANTOR_SKIP_ABSENT("the minisign tool is not installed");
    keys = std::make_unique<test::MinisignKeys>();
  }

  // Offers package as version 1.2.0, signed with comment.
  void offer(const Bytes& package, const std::string& comment) {
    const std::string name = "vantor-1.2.0-linux-x86_64.tar.gz";
    // The manifest carries the package's address and its signature. The signed comment is the
    // caller's choice, so a test can make it disagree with the version 1.2.0 offered here.
    server.route("/latest.json",
                 {200, json{{"version", "1.2.0"},
                            {"notes", "Faster."},
                            {"pub_date", "2027-01-02"},
                            {"platforms", {{"linux-x86_64", {{"url", server.url("/" + name)}, {"signature", keys->sign(package, comment)}}}}}}
                           .dump()});
    server.route("/" + name, {200, std::string(package.begin(), package.end())});
  }

  // The public key is given as a file path here, while the install below passes the key line
  // itself, so both forms are used.
  std::string common() { return "--endpoint '" + server.url("/latest.json") + "' --pubkey '" + keys->pubFile() + "'"; }

  test::LoopbackHttp server;
  std::unique_ptr<test::MinisignKeys> keys;
  test::ScratchDir scratch;
};

// The steps build on each other: the package downloaded here is the one installed, and the second
// install depends on the first having succeeded.
TEST_F(UpdateCliTest, ChecksDownloadsAndInstallsASignedPackage) {
  const Bytes package = test::fakePackage("1.2.0");
  offer(package, "vantor 1.2.0 vantor-1.2.0-linux-x86_64.tar.gz");
  test::CliRun r = test::runCli("update check " + common() + " --current 1.1.0");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(json::parse(r.out), (json{{"available", true}, {"version", "1.2.0"}, {"notes", "Faster."}, {"pub_date", "2027-01-02"}}));
  // An equal version is not an update, so the same manifest now answers false.
  r = test::runCli("update check " + common() + " --current 1.2.0");
  EXPECT_EQ(json::parse(r.out)["available"], false);

  const fs::path file = scratch.path / "pkg.tar.gz";
  r = test::runCli("update download " + common() + " --current 1.1.0 --out '" + file.string() + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(fs::file_size(file), package.size());

  // The target starts empty, without a current link, so this covers a first installation.
  const fs::path into = scratch.path / "install";
  fs::create_directories(into);
  // No endpoint is passed: the install works from the downloaded file, the target folder and the
  // key.
  r = test::runCli("update install '" + file.string() + "' --into '" + into.string() + "' --pubkey '" + keys->keyLine() + "'");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(json::parse(r.out)["installed"], "1.2.0");
  std::string ran;
  // Starting the program through the current link shows that the link is in place and that the
  // unpacked file is executable. If popen fails, ran stays empty and the comparison below fails.
  if (FILE* p = ::popen(("'" + (into / "current/bin/vantor").string() + "'").c_str(), "r")) {
    char buf[128];
    while (std::fgets(buf, sizeof buf, p)) ran += buf;
    ::pclose(p);
  }
  EXPECT_EQ(ran, "vantor 1.2.0\n");
  // The same package again is not newer than what DIR now runs.
  r = test::runCli("update install '" + file.string() + "' --into '" + into.string() + "' --pubkey '" + keys->keyLine() + "'");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("not newer"), std::string::npos) << r.err;
}

// The package is properly signed, but its trusted comment names 1.0.0 while the manifest offers
// 1.2.0. A good signature for another version must not pass for this one.
TEST_F(UpdateCliTest, DownloadWritesNothingWhenTheCheckFails) {
  offer(test::fakePackage("1.2.0"), "vantor 1.0.0 vantor-1.0.0-linux-x86_64.tar.gz");
  const fs::path file = scratch.path / "pkg.tar.gz";
  const test::CliRun r = test::runCli("update download " + common() + " --current 1.1.0 --out '" + file.string() + "'");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("signed trusted comment"), std::string::npos) << r.err;
  // The output path must not exist at all, not even as an empty or partial file, so a script can
  // take its presence as success.
  EXPECT_FALSE(fs::exists(file));
}

}  // namespace
}  // namespace vantor
