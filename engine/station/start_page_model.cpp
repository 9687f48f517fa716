/*
 * Works on station metas as plain JSON and returns the texts and choices a list of stations needs.
 * Metas are read through text, robotNames and modifiedOf, which turn a missing or wrongly typed
 * field into an empty or zero value, so one damaged meta cannot stop the list. sortedStations
 * drops what is not an object; matchingStations and keptSelection then work on its kind of list.
 * No function keeps state, and the current time comes in as a parameter.
 */
#include "engine/station/start_page_model.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <set>

namespace vantor {

using nlohmann::json;

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // tolower needs a value in unsigned char range, and a plain char can be negative for bytes of
  // UTF-8 text. Case is folded byte by byte.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string text(const json& meta, const char* key) {
  const auto it = meta.find(key);
  return it != meta.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::vector<std::string> robotNames(const json& meta) {
  std::vector<std::string> out;
  const auto it = meta.find("robots");
  if (it == meta.end() || !it->is_array()) return out;
  for (const json& r : *it)
    if (r.is_string()) out.push_back(r.get<std::string>());
  return out;
}

std::tm local(double ms) {
  // time_t counts whole seconds, so 1999 ms becomes 1.
  const std::time_t t = static_cast<std::time_t>(std::floor(ms / 1000));
  std::tm out{};
  localtime_r(&t, &out);
  return out;
}

std::string counted(std::size_t n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

bool isStartView(std::string_view view) {
  return std::find(std::begin(START_VIEWS), std::end(START_VIEWS), view) != std::end(START_VIEWS);
}

std::string shownView(std::string_view view, bool stationOpen) {
  // An unknown view name falls back to "recent" as well, so the result is one of START_VIEWS.
  if (!isStartView(view) || (view == "info" && !stationOpen)) return "recent";
  return std::string(view);
}

bool escLeavesStartPage(bool stationOpen, bool menuOrDialogOpen, bool textFieldFocused) {
  return stationOpen && !menuOrDialogOpen && !textFieldFocused;
}

double modifiedOf(const json& meta) {
  const auto it = meta.find("modified");
  return it != meta.end() && it->is_number() ? it->get<double>() : 0.0;
}

std::vector<json> sortedStations(const json& list) {
  std::vector<json> out;
  if (!list.is_array()) return out;
  for (const json& m : list)
    if (m.is_object()) out.push_back(m);
  // A meta without `modified` counts as 0 and so sinks below the dated ones.
  std::stable_sort(out.begin(), out.end(), [](const json& a, const json& b) { return modifiedOf(a) > modifiedOf(b); });
  return out;
}

bool stationMatches(const json& meta, std::string_view query) {
  const std::string q = lower(query);
  if (q.empty()) return true;
  // The query must occur as one piece in a single name: "ab" does not match a station "a" with a
  // robot "b".
  if (lower(text(meta, "name")).find(q) != std::string::npos) return true;
  for (const std::string& r : robotNames(meta))
    if (lower(r).find(q) != std::string::npos) return true;
  return false;
}

std::vector<json> matchingStations(const std::vector<json>& list, std::string_view query) {
  std::vector<json> out;
  for (const json& m : list)
    if (stationMatches(m, query)) out.push_back(m);
  return out;
}

std::optional<std::string> keptSelection(const std::optional<std::string>& sel, const std::vector<json>& list) {
  if (!sel) return std::nullopt;
  // Ids are compared through text, so an entry without an id reads as "".
  for (const json& m : list)
    if (text(m, "id") == *sel) return sel;
  return std::nullopt;
}

std::string stationLabel(const json& meta) {
  const std::string name = text(meta, "name");
  return name.empty() ? "Untitled" : name;
}

std::string robotsLine(const json& meta) {
  const std::vector<std::string> names = robotNames(meta);
  if (names.empty()) return "No robots";
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : " · ") + n;
  return out;
}

std::string emptyListText(bool anyStored) {
  return anyStored ? "No station matches the search." : "No saved stations yet. Create one with New station.";
}

std::optional<std::string> thumbBase64(const json& meta) {
  const std::string url = text(meta, "thumb");
  constexpr std::string_view marker = ";base64,";
  if (!url.starts_with("data:image/")) return std::nullopt;
  // For "data:image/jpeg;base64,AAAA" the marker is found at 15 and is 8 long, so the data starts
  // at 23. A URL that ends right after the marker has no picture and gives none.
  const auto at = url.find(marker);
  if (at == std::string::npos || at + marker.size() == url.size()) return std::nullopt;
  return url.substr(at + marker.size());
}

json duplicateMeta(const json& meta, double nowMs) {
  // Starts from a copy of the whole meta, so fields not touched here, such as the description and
  // thumb, carry over to the duplicate.
  json out = meta.is_object() ? meta : json::object();
  out.erase("id");
  out["name"] = text(meta, "name") + " copy";
  out["created"] = static_cast<int64_t>(nowMs);
  out["modified"] = static_cast<int64_t>(nowMs);
  return out;
}

std::optional<std::string> deleteRefusal(const std::string& id, const std::optional<std::string>& openId) {
  if (openId && *openId == id) return "Close this station before deleting it.";
  return std::nullopt;
}

std::string deleteQuestion(const json& meta) {
  return "Delete \"" + stationLabel(meta) + "\"? This can't be undone.";
}

std::string proposedStationName(const std::vector<json>& list) {
  std::set<std::string> used;
  for (const json& m : list) used.insert(text(m, "name"));
  if (!used.contains("Station 1")) return "Station 1";
  // With "Station 1" and "Station 3" taken this gives "Station 2". The loop ends because the set
  // of used names is finite.
  for (int n = 2;; ++n)
    if (!used.contains("Station " + std::to_string(n))) return "Station " + std::to_string(n);
}

std::string whenText(double ms, double nowMs) {
  // Written as !(ms > 0) so that NaN is refused too, along with the 0 that modifiedOf gives for a
  // missing time.
  if (!(ms > 0) || !std::isfinite(ms)) return {};
  const std::tm t = local(ms), now = local(nowMs);
  char clock[8];
  std::snprintf(clock, sizeof clock, "%02d:%02d", t.tm_hour, t.tm_min);
  // Compares calendar days, not elapsed hours: 23:59 of the day before is not today, even two
  // minutes later.
  if (t.tm_year == now.tm_year && t.tm_yday == now.tm_yday) return std::string("Today ") + clock;
  static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // tm_mon counts from 0, which fits the months array, and tm_year counts from 1900, so 127 is
  // shown as 2027.
  return std::to_string(t.tm_mday) + " " + months[t.tm_mon] + " " + std::to_string(t.tm_year + 1900) + " " + clock;
}

std::string sizeText(std::optional<std::size_t> bytes) {
  if (!bytes) return "Not saved yet";
  char out[32];
  if (*bytes < 1024) return std::to_string(*bytes) + " B";
  // The units are steps of 1024: 3482 bytes gives "3.4 KB" and 1310720 bytes gives "1.25 MB".
  if (*bytes < 1048576) std::snprintf(out, sizeof out, "%.1f KB", double(*bytes) / 1024);
  else std::snprintf(out, sizeof out, "%.2f MB", double(*bytes) / 1048576);
  return out;
}

std::string containsText(std::size_t robots, std::size_t tools, std::size_t objects, std::size_t workObjects) {
  return counted(robots, "robot") + " · " + counted(tools, "tool") + " · " + counted(objects, "object") + " · " +
         counted(workObjects, "work object");
}

}  // namespace vantor
