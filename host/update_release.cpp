/*
 * Finds out whether a newer release is offered, fetches its package and decides whether that
 * package is accepted. fetchNewerRelease reads the manifest at the configured address, and its
 * Release carries the URL, signature and file name that downloadPackage and verifyPackage need
 * later. verifyPackage checks the downloaded bytes with the key from the configuration and
 * compares the signed comment with what the manifest promised. The version decisions rest on
 * parseVersion, which throws on text it cannot read.
 */
#include "host/update_release.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/error.h"
#include "host/http_get.h"
#include "host/minisign.h"

#ifndef VANTOR_UPDATE_ENDPOINT
#define VANTOR_UPDATE_ENDPOINT ""
#endif
#ifndef VANTOR_UPDATE_PUBKEY
#define VANTOR_UPDATE_PUBKEY ""
#endif

namespace vantor {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Version {
  std::vector<long> parts;
  std::string pre;  // empty for a release
};

// Splits at the first "-": "v1.10.0-rc1" gives the parts 1, 10, 0 and pre "rc1".
Version parseVersion(const std::string& text) {
  std::string s = text;
  if (!s.empty() && (s[0] == 'v' || s[0] == 'V')) s.erase(0, 1);
  Version v;
  const std::size_t dash = s.find('-');
  if (dash != std::string::npos) {
    v.pre = s.substr(dash + 1);
    s = s.substr(0, dash);
    if (v.pre.empty()) throw Error("Not a valid release version: " + text);
  }
  std::stringstream in(s);
  std::string part;
  while (std::getline(in, part, '.')) {
    // Nine digits at most keep std::stol in range even where long has 32 bits.
    if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string::npos)
      throw Error("Not a valid release version: " + text);
    v.parts.push_back(std::stol(part));
  }
  // getline reports no empty part after a final dot, so "1.2." needs its own test; the parts check
  // comes first because s may be empty.
  if (v.parts.empty() || s.back() == '.') throw Error("Not a valid release version: " + text);
  return v;
}

// Absent and null both mean none; a value of another type is an error.
std::optional<std::string> optionalText(const json& doc, const char* key) {
  auto it = doc.find(key);
  if (it == doc.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw Error(std::string("The manifest is not a valid release JSON: \"") + key + "\" is not text");
  return it->get<std::string>();
}

std::string requiredText(const json& doc, const char* key) {
  std::optional<std::string> v = optionalText(doc, key);
  if (!v || v->empty()) throw Error(std::string("The manifest is not a valid release JSON: it has no \"") + key + "\"");
  return *v;
}

// An empty variable counts as unset; with neither set the path is empty, and fromEnvironment then
// keeps the defaults.
fs::path configFile() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return fs::path(xdg) / "vantor" / "updates.json";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".config" / "vantor" / "updates.json";
  return {};
}

}  // namespace

std::string platformKey() {
#if defined(__linux__)
  const std::string os = "linux";
#elif defined(_WIN32)
  const std::string os = "windows";
#elif defined(__APPLE__)
  const std::string os = "darwin";
#else
  const std::string os = "unknown";
#endif
#if defined(__x86_64__) || defined(_M_X64)
  return os + "-x86_64";
#elif defined(__aarch64__)
  return os + "-aarch64";
#else
  return os + "-unknown";
#endif
}

UpdateConfig UpdateConfig::fromEnvironment() {
  UpdateConfig defaults;
  defaults.endpoint = VANTOR_UPDATE_ENDPOINT;
  defaults.pubkey = VANTOR_UPDATE_PUBKEY;
  defaults.platform = platformKey();
  const fs::path file = configFile();
  std::error_code ec;
  if (file.empty() || !fs::exists(file, ec)) return defaults;
  return fromFile(file, defaults);
}

UpdateConfig UpdateConfig::fromFile(const fs::path& file, UpdateConfig defaults) {
  std::ifstream in(file);
  // Without exceptions a parse failure gives a discarded value, which is not an object, so the
  // check below catches it. A field that is missing or not text leaves the default in place.
  const json doc = json::parse(in, nullptr, false);
  if (!in.is_open() || !doc.is_object()) throw Error("The update settings in " + file.string() + " are not a JSON object");
  if (doc.contains("endpoint") && doc["endpoint"].is_string()) defaults.endpoint = doc["endpoint"];
  if (doc.contains("pubkey") && doc["pubkey"].is_string()) defaults.pubkey = doc["pubkey"];
  return defaults;
}

std::string UpdateConfig::manifestUrl() const {
  if (endpoint.empty()) throw Error("No update endpoint is configured");
  return endpoint.back() == '/' ? endpoint + "latest.json" : endpoint;
}

// Missing parts count as 0, so "1.2" equals "1.2.0", and parts compare as numbers, so "1.10" is
// newer than "1.9". With equal numbers a release beats a tagged version, and two tags compare as
// text.
int compareVersions(const std::string& a, const std::string& b) {
  const Version va = parseVersion(a), vb = parseVersion(b);
  for (std::size_t i = 0; i < std::max(va.parts.size(), vb.parts.size()); ++i) {
    const long x = i < va.parts.size() ? va.parts[i] : 0, y = i < vb.parts.size() ? vb.parts[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  if (va.pre == vb.pre) return 0;
  if (va.pre.empty()) return 1;
  if (vb.pre.empty()) return -1;
  return va.pre < vb.pre ? -1 : 1;
}

std::string packageFileName(const std::string& url) {
  std::string path = url.substr(0, url.find_first_of("?#"));
  const std::size_t scheme = path.find("://");
  // The host is cut off first, or an address without a path would give the host as its file name;
  // such an address now ends in an empty name and is refused.
  if (scheme != std::string::npos) {
    const std::size_t slash = path.find('/', scheme + 3);
    path = slash == std::string::npos ? "" : path.substr(slash);
  }
  const std::string name = path.substr(path.find_last_of('/') + 1);
  // The percent sign is not in the set, so escaped names are refused, not decoded.
  const bool plain = !name.empty() && name[0] != '.' && name.find_first_not_of(
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-+") == std::string::npos;
  if (!plain) throw Error("The manifest is not a valid release JSON: the package address has no plain file name");
  return name;
}

Release parseRelease(const Bytes& manifest, const std::string& platform) {
  const json doc = json::parse(manifest.begin(), manifest.end(), nullptr, false);
  if (!doc.is_object()) throw Error("The manifest is not a valid release JSON");
  Release r;
  r.version = requiredText(doc, "version");
  // Called only for its throw, so a manifest with an unreadable version fails here.
  parseVersion(r.version);
  r.notes = optionalText(doc, "notes");
  r.pubDate = optionalText(doc, "pub_date");
  const auto platforms = doc.find("platforms");
  // contains has to come before the const operator[], which must not be given a missing key.
  if (platforms == doc.end() || !platforms->is_object() || !platforms->contains(platform) ||
      !(*platforms)[platform].is_object())
    throw Error("The manifest is not a valid release JSON: it has no package for " + platform);
  const json& entry = (*platforms)[platform];
  r.url = requiredText(entry, "url");
  r.signature = requiredText(entry, "signature");
  if (!isHttpUrl(r.url)) throw Error("The manifest is not a valid release JSON: the package address is not http or https");
  r.fileName = packageFileName(r.url);
  return r;
}

std::optional<Release> fetchNewerRelease(const UpdateConfig& config) {
  const std::string url = config.manifestUrl();
  const HttpResponse answer = httpGetAll(url, "Update check", config.stallSeconds);
  if (answer.status < 200 || answer.status > 299)
    throw Error("Could not fetch a valid release JSON from " + url + ": status " + std::to_string(answer.status));
  Release r = parseRelease(answer.body, config.platform);
  if (compareVersions(r.version, config.current) <= 0) return std::nullopt;
  return r;
}

// The callbacks refer to locals of this function, so httpGet must be done with them when it
// returns. total stays empty when onHead gets no length.
Bytes downloadPackage(const Release& release, long stallSeconds, const std::atomic<bool>* abort,
                      const std::function<void(std::size_t got, std::optional<std::size_t> total)>& progress) {
  Bytes data;
  std::optional<std::size_t> total;
  HttpGet r;
  r.url = release.url;
  r.headers = {{"Accept", "application/octet-stream"}};
  r.stallSeconds = stallSeconds;
  r.abort = abort;
  r.onHead = [&total](long status, std::optional<std::size_t> length) {
    if (status < 200 || status > 299) throw Error("Download request failed with status: " + std::to_string(status));
    total = length;
  };
  r.onChunk = [&data, &total, &progress](const std::uint8_t* chunk, std::size_t size) {
    data.insert(data.end(), chunk, chunk + size);
    if (progress) progress(data.size(), total);
  };
  httpGet(r);
  return data;
}

std::string verifyPackage(const Bytes& package, const std::string& signature, const std::string& pubkey,
                          const std::optional<std::string>& expected, const std::optional<std::string>& fileName,
                          const std::string& current) {
  const MinisignKey key = parseMinisignKey(pubkey);
  const MinisignSignature sig = parseMinisignSignature(signature);
  // The comment is taken from the verification's result, so its words are read only after
  // verifyMinisign has returned.
  const std::string comment = verifyMinisign(package, sig, key);
  std::stringstream words(comment);
  std::string product, version, name, rest;
  words >> product >> version >> name;
  // Exactly three words are accepted; a fourth makes the last read succeed and the shape fail. The
  // version is compared as text, so "1.2.0" does not match an offered "v1.2.0", though
  // compareVersions calls them equal.
  const bool shaped = product == "vantor" && !version.empty() && !name.empty() && !(words >> rest);
  const bool matches = shaped && (!expected || version == *expected) && (!fileName || name == *fileName);
  if (!matches) {
    const std::string wanted = "vantor " + (expected ? *expected : std::string("VERSION")) + " " +
                               (fileName ? *fileName : std::string("FILENAME"));
    throw Error("The update's signed trusted comment is \"" + comment + "\", not \"" + wanted +
                "\": the signature belongs to another package");
  }
  // Applied even without an expected version, so a package file checked on its own must be newer
  // too.
  if (compareVersions(version, current) <= 0)
    throw Error("Version " + version + " is not newer than the running version " + current + ", so it was refused");
  return version;
}

}  // namespace vantor
