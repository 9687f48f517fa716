#pragma once
// The start page's texts and rules as plain functions: the order and filter of the stored stations,
// the names a duplicate and a new station get, the refusal to delete the open station, dates,
// sizes and counts. The page's widgets only show what these answer.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vantor {

// The page's views, in the side column's order ("recent" is the Open page).
inline constexpr std::string_view START_VIEWS[] = {"new", "recent", "info", "import", "export", "options", "about"};
bool isStartView(std::string_view view);
// The view a request for view shows: Info needs an open station, else Open shows.
std::string shownView(std::string_view view, bool stationOpen);
// Esc leaves the page only over an open station with no menu, dialog or focused text field.
bool escLeavesStartPage(bool stationOpen, bool menuOrDialogOpen, bool textFieldFocused);

// A meta's `modified`, 0 when missing or not a number.
double modifiedOf(const nlohmann::json& meta);
// The stored metas, newest `modified` first (ties keep the host's order); whatever is not an object is
// left out, and anything but an array gives none.
std::vector<nlohmann::json> sortedStations(const nlohmann::json& list);
// Whether the station's name or one of its robots' names contains query, without case; an empty
// query keeps every station.
bool stationMatches(const nlohmann::json& meta, std::string_view query);
std::vector<nlohmann::json> matchingStations(const std::vector<nlohmann::json>& list, std::string_view query);
// The selection kept after a reload: none when its id is no longer listed.
std::optional<std::string> keptSelection(const std::optional<std::string>& sel, const std::vector<nlohmann::json>& list);

std::string stationLabel(const nlohmann::json& meta);  // the name, "Untitled" when empty
std::string robotsLine(const nlohmann::json& meta);    // the robot names joined by " · ", or "No robots"
// What the list says when no row shows.
std::string emptyListText(bool anyStored);
// The base64 JPEG of the meta's `thumb` data URL; none without a usable one.
std::optional<std::string> thumbBase64(const nlohmann::json& meta);

// The meta written for a duplicate: the listed one named name + " copy", created and modified at
// nowMs, without its id (the copy's id is its folder).
nlohmann::json duplicateMeta(const nlohmann::json& meta, double nowMs);
// The warning that refuses to delete the station id, none when it may go.
std::optional<std::string> deleteRefusal(const std::string& id, const std::optional<std::string>& openId);
// The confirmation's message.
std::string deleteQuestion(const nlohmann::json& meta);
// "Station 1", else "Station " + the lowest number from 2 up no stored station is called by.
std::string proposedStationName(const std::vector<nlohmann::json>& list);

// A time in ms since the epoch as the list shows it (local time): "" for none, "Today 09:05", else
// "3 Jan 2027 09:05". nowMs says which day is today.
std::string whenText(double ms, double nowMs);
// The stored data document's length: "812 B", "3.4 KB", "1.25 MB"; none: "Not saved yet".
std::string sizeText(std::optional<std::size_t> bytes);
// "2 robots · 1 tool · 0 objects · 3 work objects".
std::string containsText(std::size_t robots, std::size_t tools, std::size_t objects, std::size_t workObjects);

}  // namespace vantor
