#pragma once
// The Safety panel ("Safety monitor") as data and operations: its status card, the summaries and
// notes of its sections, and the edits of planes, box and allowed pairs. The shell builds the
// widgets from these and refreshes them when the controller state or the monitor's hits change.
#include <cstddef>
#include <string>

#include "engine/core/vec3.h"

namespace vantor {

struct MotionContext;
class Ctl;
class Safety;
struct SafetyPlane;

namespace SafetyPanel {

inline constexpr const char* heading = "Safety monitor";
inline constexpr const char* selfPairsTitle = "Self-collision pairs";
inline constexpr const char* relearnLabel = "Re-learn touching pairs";
inline constexpr const char* planesTitle = "Safety planes";
inline constexpr const char* planesNote =
    "The arm and tool must stay on the safe side. The base and first link are not checked.";
inline constexpr const char* planeOnLabel = "Enforce this plane";
inline constexpr const char* planePointLabel = "Point on plane";
inline constexpr const char* planeSideLabel = "Safe side";
inline constexpr const char* addPlaneLabel = "Add plane";
inline constexpr const char* boxTitle = "Workspace box";
inline constexpr const char* boxOnLabel = "Keep the TCP inside";
inline constexpr const char* boxOnHint = "Stops when the tool point leaves the box";
inline constexpr const char* boxMinLabel = "Min corner";
inline constexpr const char* boxMaxLabel = "Max corner";
inline constexpr const char* resetLabel = "Reset";

// In a protective stop: "Protective stop", the fault message and the Reset button; with hits:
// "Limit reached" and the first three joined by "; "; else "All clear".
struct Status {
  std::string title, text;
  bool reset = false;
};
Status status(const Ctl& ctl, const Safety& s);


// "{n} ignored".
std::string selfPairsSummary(const Safety& s);
// How many pairs are ignored and why, what Re-learn does, and that the checks are switched above.
std::string selfPairsNote(const Safety& s);
// Re-learns the allowed pairs at the current joints and says how many there are ("ok" toast).
void relearn(MotionContext& e);

// "{on} of {count} on", or "none".
std::string planesSummary(const Safety& s);
// Appends "Wall {count + 1}" at [0, −0.4, 0] with safe side +Y, on; answers it.
SafetyPlane& addPlane(Safety& s);
// An empty name keeps the old one.
void renamePlane(SafetyPlane& p, const std::string& name);
// The safe side, normalised; a zero vector is ignored.
void setSafeSide(SafetyPlane& p, const V3& n);
// Out of range: nothing.
void removePlane(Safety& s, size_t index);

// "on" or "off".
std::string boxSummary(const Safety& s);

}  // namespace SafetyPanel
}  // namespace vantor
