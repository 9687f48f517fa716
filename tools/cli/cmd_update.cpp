// vantor-cli update check|download|install: the studio's update check, download and installer for
// scripted fleets of installations, with the same verification.
//   update check --endpoint URL [--pubkey KEY|FILE] [--current VERSION]
//   update download --endpoint URL [--pubkey KEY|FILE] [--current VERSION] --out FILE
//   update install FILE --into DIR [--pubkey KEY|FILE] [--current VERSION]
// download writes FILE (and FILE.minisig beside it) only when the signature, the trusted comment and
// the version check pass. install unpacks FILE, checked against FILE.minisig, as DIR/vantor-VERSION
// and points DIR/current at it.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/atomic_file.h"
#include "engine/core/error.h"
#include "host/linux_installer.h"
#include "host/minisign.h"
#include "host/update_release.h"
#include "tools/cli/command.h"

namespace vantor::cli {

namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Error("Cannot read " + file.string());
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

UpdateConfig configFrom(const Args& args) {
  UpdateConfig config = UpdateConfig::fromEnvironment();
  if (args.has("endpoint")) config.endpoint = args.value("endpoint");
  if (args.has("pubkey")) {
    const std::string key = args.value("pubkey");
    std::error_code ec;
    config.pubkey = fs::is_regular_file(key, ec) ? readText(key) : key;
  }
  if (args.has("current")) config.current = args.value("current");
  return config;
}


ordered_json textOrNull(const std::optional<std::string>& v) { return v ? ordered_json(*v) : ordered_json(nullptr); }

int check(const Args& args, std::ostream& out) {
  const std::optional<Release> r = fetchNewerRelease(configFrom(args));
  if (!r) {
    printJson(out, {{"available", false}, {"version", nullptr}, {"notes", nullptr}, {"pub_date", nullptr}});
    return 0;
  }
  printJson(out, {{"available", true}, {"version", r->version}, {"notes", textOrNull(r->notes)},
                  {"pub_date", textOrNull(r->pubDate)}});
  return 0;
}

int download(const Args& args, std::ostream& out) {
  const UpdateConfig config = configFrom(args);
  const fs::path file = args.value("out");
  const std::optional<Release> r = fetchNewerRelease(config);
  if (!r) throw Error("There is no version newer than " + config.current);
  const Bytes package = downloadPackage(*r, config.stallSeconds, nullptr, {});
  verifyPackage(package, r->signature, config.pubkey, r->version, r->fileName, config.current);
  writeFileAtomically(file.string() + ".minisig", minisignFileText(r->signature));
  writeFileAtomically(file.string(), std::string(package.begin(), package.end()));
  printJson(out, {{"version", r->version}, {"file", file.string()}, {"bytes", package.size()}});
  return 0;
}

// The version DIR/current points at ("vantor-1.1.0"), else "0": anything installs into an empty DIR.
std::string installedVersion(const fs::path& dir) {
  std::error_code ec;
  const fs::path current = fs::canonical(dir / "current", ec);
  const std::string name = ec ? "" : current.filename().string();
  return name.rfind("vantor-", 0) == 0 ? name.substr(7) : "0";
}

int install(const Args& args, std::ostream& out) {
  if (args.positional.size() != 2) throw UsageError("give the package FILE");
  const fs::path file = args.positional[1], dir = args.value("into");
  UpdateConfig config = configFrom(args);
  if (!args.has("current")) config.current = installedVersion(dir);
  const std::string bytes = readText(file);
  const Bytes package(bytes.begin(), bytes.end());
  const std::string version =
      verifyPackage(package, readText(file.string() + ".minisig"), config.pubkey, std::nullopt, std::nullopt, config.current);
  const fs::path installed = installPackage(package, version, dir);
  printJson(out, {{"installed", version}, {"path", installed.string()}});
  return 0;
}

int run(const Args& args, std::ostream& out) {
  if (args.positional.empty()) throw UsageError("missing check, download or install");
  const std::string& what = args.positional[0];
  if (what == "check" || what == "download") {
    if (args.positional.size() != 1) throw UsageError("unexpected " + args.positional[1]);
    return what == "check" ? check(args, out) : download(args, out);
  }
  if (what == "install") return install(args, out);
  throw UsageError("unknown update command " + what);
}

const CommandRegistration registration(
    {"update", "check|download|install [FILE] [--endpoint URL] [--pubkey KEY|FILE] [--current VERSION] [--out FILE] [--into DIR]",
     "check for, download (verified) or install a signed update package",
     {{"endpoint", "URL", "the update manifest latest.json (default: the configured one)"},
      {"pubkey", "KEY|FILE", "the minisign public key, or its .pub file (default: the configured one)"},
      {"current", "VERSION", "the version to compare with (default: this program's, or DIR's for install)"},
      {"out", "FILE", "download: where the verified package goes"},
      {"into", "DIR", "install: the installation folder holding current and the versioned folders"}},
     run});

}  // namespace

}  // namespace vantor::cli
