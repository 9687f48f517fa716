#pragma once
// The display flags of the 3D view as the user switches them (the view menu now, the ribbon later).
// Every change is kept under the session setting "display" and restored from it; turning the TCP
// trace off empties the trace; turning the safety zones on while only the floor plane is watched
// says so; "Reset to defaults" restores the initial flags and the automatic quality, clears the trace, switches to perspective
// and animates to the isometric view. No GL here: the flags exist before and without a renderer,
// which draws from a copy the view hands it each frame.
#include <array>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/render_quality.h"
#include "engine/render/render_show.h"

namespace vantor {

struct Engine;
class Camera;
class View;

class Display {
public:
  static constexpr const char* SAFETY_FLOOR_ONLY =
      "Only the floor plane is active. Add planes or turn on the workspace box in the Safety tab.";
  // The sizes the target-size menu offers, in mm; 0 is the automatic size.
  static constexpr std::array<double, 12> TARGET_SIZES{0, 5, 10, 15, 20, 25, 30, 40, 50, 75, 100, 150};
  static constexpr double TARGET_MIN = 1, TARGET_MAX = 1000;  // mm, for a custom size

  // Takes the flags kept under "display" in e's session settings, if any.
  Display(Engine& e, Camera& camera, View& view);

  const RenderShow& show() const { return show_; }
  bool on(const ShowFlag& f) const { return show_.*f.field; }
  void set(const ShowFlag& f, bool on);
  // mm; 0 is automatic. A size outside 0 … 1000 is ignored.
  void setTargetSize(double mm);
  // How the view is drawn; kept under the session setting "quality" ("auto", "high", "fast"), apart
  // from the flags because it belongs to the machine, not to what is shown.
  RenderQuality quality() const { return quality_; }
  void setQuality(RenderQuality q);
  // The flags, the target size and the quality back to their defaults.
  void reset();

  // A size hovered in the target-size menu (mm), drawn until the pointer leaves it.
  std::optional<double> targetPreview;
  // Empties the renderer's trace; set by the view once it has a renderer.
  std::function<void()> clearTrace;
  // The automatic target size in mm, from the renderer; unset: none known yet.
  std::function<double()> autoTargetMM;

private:
  void save();

  Engine& e_;
  Camera& camera_;
  View& view_;
  RenderShow show_;
  RenderQuality quality_ = RenderQuality::automatic;
};

// The flags as the setting "display" keeps them ({"grid": true, …, "targetSize": 0}), and back:
// missing keys keep their defaults, values of the wrong type and unknown keys are ignored.
nlohmann::json showJson(const RenderShow& s);
RenderShow showFromJson(const nlohmann::json& j);

// The target-size entry: "Target size: Auto" or "Target size: 20 mm".
std::string targetSizeLabel(double mm);
// One size of the target-size menu: "Auto (16 mm, from the robot’s size)" for 0 (plain "Auto" when
// the automatic size is not known), else "20 mm".
std::string targetSizeChoice(double mm, std::optional<double> autoMM);

}  // namespace vantor
