// The host's update commands against a loopback HTTP server and packages signed by the real
// minisign tool: check, download with progress, cancel, install, and every refusal.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "engine/core/error.h"
#include "host/updates.h"
#include "support/loopback_http.h"
#include "support/machine_inputs.h"
#include "support/update_kit.h"

namespace vantor {
namespace {

using nlohmann::json;
using test::HttpReply;

// The events the service sent, in order, with a wait for one of them.
class Events {
public:
  // The lock lets the service send from another thread than the test's; waking all waiters makes
  // wait() scan the list again with the new event in it.
  void add(const std::string& name, json payload) {
    std::lock_guard lock(mutex_);
    list_.emplace_back(name, std::move(payload));
    changed_.notify_all();
  }
  // The payload of the first event named one of names, waiting up to 5 s; nothing when none came.
  std::optional<std::pair<std::string, json>> wait(std::initializer_list<const char*> names) {
    std::unique_lock lock(mutex_);
    std::optional<std::pair<std::string, json>> found;
    // The scan starts at the front of the list, so an event that came before the call counts too.
    // Tests that loop over cases therefore call clear() first, or a wait would return the previous
    // case's event. When several names match, the earliest event wins, whatever the order of
    // names.
    changed_.wait_for(lock, std::chrono::seconds(5), [&] {
      for (const auto& e : list_)
        for (const char* n : names)
          if (e.first == n) return found = e, true;
      return false;
    });
    return found;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    list_.clear();
  }
  // Returns a copy made under the lock, so a test can walk it while events still arrive.
  std::vector<std::pair<std::string, json>> all() {
    std::lock_guard lock(mutex_);
    return list_;
  }

private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::pair<std::string, json>> list_;
};

class UpdateServiceTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!test::haveMinisign()) VANTOR_SKIP_ABSENT("the minisign tool is not installed");
    keys = std::make_unique<test::MinisignKeys>();
  }

  std::string packageName(const std::string& version) { return "vantor-" + version + "-linux-x86_64.tar.gz"; }

  // Serves a manifest offering version with its package at /pkg/NAME; signature as given, else
  // the package signed with the trusted comment the release tool writes.
  void offer(const std::string& version, HttpReply package, std::optional<std::string> signature = {}) {
    const std::string name = packageName(version);
    // Copied before the reply is moved into its route below; the signature is made over exactly
    // these bytes.
    const Bytes bytes(package.body.begin(), package.body.end());
    const std::string sig = signature ? *signature : keys->sign(bytes, "vantor " + version + " " + name);
    // Tests offer repeatedly on this one path and count on the latest reply being the one served.
    server.route("/latest.json", {200, json{{"version", version},
                                            {"notes", "  Faster jogging.\n"},
                                            {"pub_date", "2027-01-02T10:00:00Z"},
                                            {"platforms", {{"linux-x86_64", {{"url", server.url("/pkg/" + name)}, {"signature", sig}}}}}}
                                          .dump()});
    server.route("/pkg/" + name, std::move(package));
  }

  // Built on first use, because the setup needs the server's address and the keys from SetUp().
  // Later calls return the same instance, so a test that loops over offers also checks that each
  // new check() replaces the state the last round left.
  UpdateService& service() {
    if (!service_) {
      UpdateSetup setup;
      setup.config.endpoint = server.url("/latest.json");
      setup.config.pubkey = keys->keyLine();
      setup.config.current = "1.1.0";
      setup.config.platform = "linux-x86_64";
      // One second keeps the stalled-server failure well inside the 5 s that Events::wait allows.
      setup.config.stallSeconds = 1;
      setup.send = [this](const std::string& name, json payload) { events.add(name, std::move(payload)); };
      // Stands in for the real installer and only records what it was handed. An empty installed
      // therefore proves that the service refused before this step.
      setup.install = [this](const Bytes& package, const Release& release) {
        installed = package;
        installedVersion = release.version;
      };
      service_ = std::make_unique<UpdateService>(std::move(setup));
      addUpdateCommands(table, *service_);
    }
    return *service_;
  }

  // The command's error text, or "" when it answered a value.
  std::string errorOf(const std::string& command) {
    // Registers the commands if no test step has done so yet; the answer below is dereferenced
    // unchecked and needs the command to be in the table.
    service();
    const HostAnswer a = *table.run(command, {});
    const auto* e = std::get_if<HostError>(&a);
    return e ? e->text : "";
  }

  std::string body = std::string(200000, 'p');
  test::LoopbackHttp server;
  std::unique_ptr<test::MinisignKeys> keys;
  Events events;
  CommandTable table;
  std::optional<Bytes> installed;
  std::string installedVersion;
  // Declared last so that it is destroyed first: its callbacks write to events, installed and
  // installedVersion, which must outlive it.
  std::unique_ptr<UpdateService> service_;
};

TEST_F(UpdateServiceTest, UpToDateWhenTheOfferIsNotNewer) {
  for (const char* version : {"1.1.0", "1.0.9"}) {
    offer(version, {200, body});
    EXPECT_EQ(service().check(), (json{{"current", "1.1.0"}})) << version;
  }
  // An offer that is not newer leaves nothing to act on, so both commands answer as if no check
  // had been made.
  EXPECT_EQ(errorOf("update_download"), "Check for updates first");
  EXPECT_EQ(errorOf("update_install"), "Check for updates first");
}

TEST_F(UpdateServiceTest, DownloadsWithAndWithoutContentLengthAndInstalls) {
  for (bool withLength : {true, false}) {
    // Both rounds share one service. Without these resets the second round could pass on the first
    // round's event and bytes.
    events.clear();
    installed.reset();
    HttpReply package{200, body};
    package.withLength = withLength;
    offer("1.2.0", package);
    // The notes come through untouched, with their leading spaces and newline, and pub_date is
    // answered as date.
    EXPECT_EQ(service().check(), (json{{"current", "1.1.0"}, {"version", "1.2.0"}, {"notes", "  Faster jogging.\n"},
                                       {"date", "2027-01-02T10:00:00Z"}}));
    EXPECT_EQ(errorOf("update_install"), "The update hasn't been downloaded");
    EXPECT_EQ(errorOf("update_download"), "");
    // Naming both endings lets a failed download end the wait at once; the check on the last event
    // below then tells which one came.
    ASSERT_TRUE(events.wait({"update-downloaded", "update-failed"}));
    const auto all = events.all();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all.back().first, "update-downloaded");
    // The event just before the ending is the last progress report. It must count the whole body,
    // 200000 bytes, with a null total when the server sent no length.
    const json& last = all[all.size() - 2].second;
    EXPECT_EQ(last["got"], body.size());
    EXPECT_EQ(last["total"], withLength ? json(body.size()) : json(nullptr));
    EXPECT_EQ(errorOf("update_install"), "");
    ASSERT_TRUE(installed);
    EXPECT_EQ(installed->size(), body.size());
    EXPECT_EQ(installedVersion, "1.2.0");
    // The bytes were taken: a second install needs a new download.
    EXPECT_EQ(errorOf("update_install"), "The update hasn't been downloaded");
  }
  // The package is fetched after the manifest, so the last request is the download's.
  EXPECT_NE(server.requests().back().find("Accept: application/octet-stream"), std::string::npos);
}

TEST_F(UpdateServiceTest, CancelDuringTheDownloadKeepsNothingAndSaysNothing) {
  HttpReply stalled{200, body};
  // The server stops after 1000 of 200000 bytes, which keeps the download open for the cancel. The
  // cancel has to land before the one-second stall limit turns it into a failure.
  stalled.stallAfter = 1000;
  offer("1.2.0", stalled);
  service().check();
  service().download();
  ASSERT_TRUE(events.wait({"update-progress"}));
  EXPECT_EQ(errorOf("update_cancel"), "");
  EXPECT_EQ(errorOf("update_install"), "The update hasn't been downloaded");
  // Gives a late ending event time to show up; the loop then accepts progress events only.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  for (const auto& e : events.all()) EXPECT_EQ(e.first, "update-progress");
}

TEST_F(UpdateServiceTest, DownloadFailuresArriveAsEvents) {
  HttpReply stalled{200, body};
  stalled.stallAfter = 1000;
  const struct {
    const char* name;
    HttpReply reply;
    const char* text;
  } cases[] = {
      {"missing package", {404, "gone"}, "Download request failed with status: 404"},
      {"stalled server", stalled, "Download request failed: timed out"},
  };
  for (const auto& c : cases) {
    events.clear();
    offer("1.2.0", c.reply);
    service().check();
    service().download();
    const auto failed = events.wait({"update-failed", "update-downloaded"});
    ASSERT_TRUE(failed) << c.name;
    EXPECT_EQ(failed->first, "update-failed") << c.name;
    // rfind with position 0 matches only at the start, so this is a prefix test and the message
    // may go on after the text.
    EXPECT_EQ(failed->second.get<std::string>().rfind(c.text, 0), 0u) << c.name << ": " << failed->second;
    EXPECT_EQ(errorOf("update_install"), "The update hasn't been downloaded") << c.name;
  }
}

TEST_F(UpdateServiceTest, RefusesPackagesNotSignedForThisOffer) {
  const Bytes good(body.begin(), body.end());
  Bytes flipped = good;
  // One changed bit keeps the length the same, so only the signature can reveal it.
  flipped[1000] ^= 0x01;
  const test::MinisignKeys other;
  std::string edited = keys->sign(good, "vantor 1.2.0 " + packageName("1.2.0"));
  // Swaps 12 characters for 12 in the finished signature text. The package's own signature still
  // holds, but the one that covers the trusted comment no longer does.
  edited.replace(edited.find("vantor 1.2.0"), 12, "vantor 1.2.1");
  const std::string goodSig = keys->sign(good, "vantor 1.2.0 " + packageName("1.2.0"));
  const struct {
    const char* name;
    Bytes served;
    std::string signature;
    const char* says;
  } cases[] = {
      {"flipped byte", flipped, goodSig, "signature does not match"},
      {"wrong key", good, other.sign(good, "vantor 1.2.0 " + packageName("1.2.0")), "another key"},
      {"edited trusted comment", good, edited, "trusted comment does not match"},
      {"truncated signature", good, goodSig.substr(0, goodSig.size() - 30), "signature"},
      // An older, correctly signed package behind a manifest that claims a newer version.
      {"downgrade", good, keys->sign(good, "vantor 1.0.0 " + packageName("1.0.0")), "signed trusted comment"},
      {"other file", good, keys->sign(good, "vantor 1.2.0 other.tar.gz"), "signed trusted comment"},
  };
  for (const auto& c : cases) {
    events.clear();
    installed.reset();
    offer("1.2.0", {200, std::string(c.served.begin(), c.served.end())}, c.signature);
    service().check();
    service().download();
    // Even a badly signed package downloads normally; the refusal comes from update_install.
    ASSERT_TRUE(events.wait({"update-downloaded"})) << c.name;
    const std::string error = errorOf("update_install");
    EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    // Checked apart from c.says, since "signed trusted comment" does not contain this word.
    EXPECT_NE(error.find("signature"), std::string::npos) << c.name << ": " << error;
    EXPECT_FALSE(installed) << c.name;
  }
}

TEST_F(UpdateServiceTest, CheckFailuresNameTheRelease) {
  // These manifests are routed by hand because offer() can only build a well-formed one.
  server.route("/latest.json", {200, "{not json"});
  EXPECT_NE(errorOf("update_check").find("valid release JSON"), std::string::npos);
  server.route("/latest.json", {200, json{{"version", "1.2.0"}, {"platforms", json::object()}}.dump()});
  EXPECT_NE(errorOf("update_check").find("no package for linux-x86_64"), std::string::npos);
  server.route("/latest.json", {200, json{{"version", "1.2.0"},
                                          {"platforms", {{"linux-x86_64", {{"url", "file:///etc/passwd"}, {"signature", "x"}}}}}}
                                        .dump()});
  EXPECT_NE(errorOf("update_check").find("not http or https"), std::string::npos);
  server.route("/latest.json", {404, "gone"});
  EXPECT_NE(errorOf("update_check").find("status 404"), std::string::npos);
}

TEST(UpdateReleaseTest, VersionOrderAndPackageNames) {
  // Parts compare as numbers: 10 is above 9, although "1.10.0" sorts before "1.9.9" as text.
  EXPECT_GT(compareVersions("1.10.0", "1.9.9"), 0);
  // A leading v is ignored and a missing part counts as 0.
  EXPECT_EQ(compareVersions("v1.2", "1.2.0"), 0);
  EXPECT_LT(compareVersions("1.2.0-rc1", "1.2.0"), 0);
  EXPECT_THROW(compareVersions("1..2", "1.0"), Error);
  // The query is cut off before the last slash is looked for; otherwise the slash in "?x=/y" would
  // give "y" as the name.
  EXPECT_EQ(packageFileName("https://h/a/vantor-1.2.0.tar.gz?x=/y#z"), "vantor-1.2.0.tar.gz");
  // In turn: an empty name, a parent folder, "../etc" hidden by percent-encoding, and a leading
  // dot.
  for (const char* url : {"https://h/", "https://h/a/..", "https://h/a/%2e%2e%2fetc", "https://h/.hidden"})
    EXPECT_THROW(packageFileName(url), Error) << url;
  EXPECT_EQ(urlHost("https://user@updates.example.com:8443/x/latest.json"), "updates.example.com");
}

TEST(GuardedTest, AFailureInsidePoisonsTheLock) {
  Guarded<int> g;
  // The caller still gets the original exception; only later uses see the poisoned state.
  EXPECT_THROW(g.with([](int&) -> int { throw std::runtime_error("boom"); }), std::runtime_error);
  try {
    // This function is harmless, so an Error here can only come from the failure before it.
    g.with([](int& v) { return v; });
    ADD_FAILURE() << "a poisoned lock was used";
  } catch (const Error& ex) {
    EXPECT_STREQ(ex.what(), "poisoned lock: another task failed inside");
  }
}

}  // namespace
}  // namespace vantor
