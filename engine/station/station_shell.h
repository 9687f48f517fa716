#pragma once
// What the station asks of the studio around it: the window title, the view's display flags and
// camera, a thumbnail, and the views to clear or refresh when another station comes in. The shell
// fills the members; a headless engine leaves them empty, and the station then keeps the display and
// camera records of the document it opened so they are saved again unchanged.
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace vantor {

struct StationShell {
  std::function<void(const std::string& title)> title;
  // Every display flag of the view (booleans and targetSize), and putting stored ones over them.
  std::function<nlohmann::ordered_json()> display;
  std::function<void(const nlohmann::json& flags)> setDisplay;
  // { az, el, radius, target } of the orbit camera, and setting it (its animation stopped).
  std::function<nlohmann::ordered_json()> camera;
  std::function<void(const nlohmann::json& camera)> setCamera;
  // A JPEG data URL of the 3D view, 320 pixels wide; none when the view is not the document shown or
  // cannot be drawn.
  std::function<std::optional<std::string>()> thumb;
  // A station is going away (reset): every view of the old one lets go of what it shows of it, the
  // TCP trace, the link selection and hover, the ghost robot, highlights, the clicked point and the
  // markers. A module with a view of its own over the station (measurements, a loose-tool
  // selection) wraps the previous hook, so one call clears them all.
  std::function<void()> cleared;
  // The station's robots or state changed: the robot selector, the side panel and the ribbon are
  // drawn again.
  std::function<void()> refresh;
};

}  // namespace vantor
