#pragma once
// What the update server offers and whether to trust it: the host's update configuration (endpoint
// and public key, never taken from the manifest), the manifest "latest.json", version order, and
// the check of a downloaded package: its minisign signature by the configured key, a signed trusted
// comment "vantor VERSION FILENAME" naming the offered version and the package's file name (so an
// unsigned manifest cannot hand out an older, correctly signed package), and a version newer than
// the running one.
#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/host_client.h"

namespace vantor {

struct UpdateConfig {
  std::string endpoint;  // the manifest's URL; one ending in "/" gets "latest.json" added
  std::string pubkey;    // a minisign public key, any form parseMinisignKey takes
  std::string current = VANTOR_VERSION;
  std::string platform;  // the manifest's platform key of this build
  long stallSeconds = 30;  // a download that receives nothing this long fails as timed out

  // The build's defaults, overridden by the fields "endpoint" and "pubkey" of
  // $XDG_CONFIG_HOME/vantor/updates.json (by default ~/.config/vantor/updates.json). A file that
  // cannot be read as JSON throws vantor::Error.
  static UpdateConfig fromEnvironment();
  static UpdateConfig fromFile(const std::filesystem::path& file, UpdateConfig defaults);
  std::string manifestUrl() const;
};

// The operating system and the processor joined by "-": "linux-x86_64" for this build.
std::string platformKey();

// Negative, zero or positive as a is older than, the same as or newer than b. Versions are dotted
// numbers, an optional leading "v", and an optional "-" pre-release tag that ranks below the
// release itself; anything else throws vantor::Error.
int compareVersions(const std::string& a, const std::string& b);

struct Release {
  std::string version;
  std::optional<std::string> notes;
  std::optional<std::string> pubDate;
  std::string url;        // the package, http or https
  std::string signature;  // the .minisig text, as it is or base64-encoded
  std::string fileName;   // the URL's last path segment, checked to be a plain file name
};

// The release for platform; throws vantor::Error "… valid release JSON …" when the manifest is not
// one or has no package for the platform.
Release parseRelease(const Bytes& manifest, const std::string& platform);

// The release offered at the configured endpoint, or none when it is not newer than the running
// version. Throws vantor::Error with the updater's text.
std::optional<Release> fetchNewerRelease(const UpdateConfig& config);

// Downloads the release's package (Accept: application/octet-stream). progress gets the bytes so
// far and the Content-Length, if any, after every chunk. Throws vantor::Error: "Download request
// failed with status: N" for a status other than success, the transfer's text, or the cancel text
// once abort is set.
Bytes downloadPackage(const Release& release, long stallSeconds, const std::atomic<bool>* abort,
                      const std::function<void(std::size_t got, std::optional<std::size_t> total)>& progress);

// The package's last path segment, without query or fragment; throws when it is empty, starts
// with "." or holds anything but letters, digits, ".", "_", "-" and "+".
std::string packageFileName(const std::string& url);

// Checks the package as the header says; answers the version its trusted comment names. expected
// is the version the manifest offered and fileName the package's name (none: whatever the comment
// names, for a package file checked on its own). Throws vantor::Error explaining the refusal.
std::string verifyPackage(const Bytes& package, const std::string& signature, const std::string& pubkey,
                          const std::optional<std::string>& expected, const std::optional<std::string>& fileName,
                          const std::string& current);

}  // namespace vantor
