/*
 * Holds what the 3D view shows and how it is drawn, and keeps both in the session store: the flags
 * and target size as one JSON object, the quality as a string of its own. The constructor reads
 * them back, with defaults for what is missing or unreadable. Each setter changes the member first
 * and then stores it, while side effects go out through the trace callback, the toast and the
 * station.
 */
#include "engine/render/display.h"

#include <algorithm>
#include <cmath>

#include "engine/app/engine.h"
#include "engine/core/number_format.h"
#include "engine/render/camera.h"
#include "engine/render/view.h"

namespace vantor {

namespace {

constexpr const char* SETTING = "display";
constexpr const char* QUALITY_SETTING = "quality";

// The safety zones show nothing but the floor: no workspace box and at most one plane watched.
bool onlyFloor(const Safety& s) {
  return !s.box.on && std::count_if(s.planes.begin(), s.planes.end(), [](const SafetyPlane& p) { return p.on; }) <= 1;
}

}  // namespace

nlohmann::json showJson(const RenderShow& s) {
  nlohmann::json j = nlohmann::json::object();
  for (const ShowFlag& f : SHOW_FLAGS) j[std::string(f.key)] = s.*f.field;
  j["targetSize"] = s.targetSize;
  return j;
}

RenderShow showFromJson(const nlohmann::json& j) {
  RenderShow s;
  if (!j.is_object()) return s;
  for (const ShowFlag& f : SHOW_FLAGS)
    if (auto it = j.find(std::string(f.key)); it != j.end() && it->is_boolean()) s.*f.field = it->get<bool>();
  if (auto it = j.find("targetSize"); it != j.end() && it->is_number()) {
    const double mm = it->get<double>();
    // A stored size outside the custom range is dropped, leaving the default; 0 passes as the
    // automatic size.
    if (mm == 0 || (mm >= Display::TARGET_MIN && mm <= Display::TARGET_MAX)) s.targetSize = mm;
  }
  return s;
}

std::string targetSizeLabel(double mm) { return "Target size: " + (mm > 0 ? nf(mm) + " mm" : std::string("Auto")); }

std::string targetSizeChoice(double mm, std::optional<double> autoMM) {
  if (mm > 0) return nf(mm) + " mm";
  return autoMM ? "Auto (" + nf(std::round(*autoMM)) + " mm, from the robot\u2019s size)" : std::string("Auto");
}

Display::Display(Engine& e, Camera& camera, View& view) : e_(e), camera_(camera), view_(view) {
  if (std::optional<nlohmann::json> kept = e_.store.get(SETTING)) show_ = showFromJson(*kept);
  if (std::optional<nlohmann::json> kept = e_.store.get(QUALITY_SETTING); kept && kept->is_string())
    quality_ = parseQuality(kept->get<std::string>()).value_or(RenderQuality::automatic);
}

void Display::setQuality(RenderQuality q) {
  quality_ = q;
  e_.store.set(QUALITY_SETTING, std::string(qualityName(q)));
}

void Display::set(const ShowFlag& f, bool on) {
  show_.*f.field = on;
  if (f.field == &RenderShow::trace && !on && clearTrace) clearTrace();
  if (f.field == &RenderShow::safety && on && onlyFloor(e_.safety)) e_.toast.show(SAFETY_FLOOR_ONLY);
  save();
}

void Display::setTargetSize(double mm) {
  // Written as a negated range test so that NaN, which fails these comparisons, is turned away
  // too.
  if (!(mm == 0 || (mm >= TARGET_MIN && mm <= TARGET_MAX))) return;
  // Compared before the assignment: choosing the current size again is stored but does not mark
  // the station dirty.
  const bool changed = show_.targetSize != mm;
  show_.targetSize = mm;
  save();
  // The size travels with the station's display flags.
  if (changed) e_.station.markDirty();
}

void Display::reset() {
  // Replaces the flags directly, without set, so no safety message appears; setQuality stores its
  // own setting and the final save covers the rest.
  show_ = RenderShow{};
  setQuality(RenderQuality::automatic);
  targetPreview.reset();
  if (clearTrace) clearTrace();
  camera_.ortho = false;
  view_.preset("iso");
  save();
}

void Display::save() { e_.store.set(SETTING, showJson(show_)); }

}  // namespace vantor
