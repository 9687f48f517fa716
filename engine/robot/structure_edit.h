#pragma once
// Edits of a robot's structure: links added and deleted, joint and link fields changed in the model
// in place. Every operation checks its input before it changes anything, so a refused edit (a
// vantor::Error with the message the user reads) leaves the model as it was. The model edits do not
// rebuild the robot: the caller applies the change (RobotInstance::rebuild, or App::modelChanged in
// the studio), so several edits can share one rebuild.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/description/urdf.h"

namespace vantor {

class RobotInstance;

namespace structure {

inline constexpr std::string_view kTipRefused = "This link is the planning tip — change the tip first";
inline constexpr std::string_view kMimicRefused = "Other joints mimic this one";
inline constexpr std::string_view kZeroAxis = "The axis can’t be zero";

// "{parent}_child{i}" with the smallest i ≥ 1 that names no link or joint yet.
std::string childName(const RobotModel& model, const std::string& parent);
// A 4 cm cube 2 cm above its origin on a fixed joint 5 cm above parent; answers its name.
std::string addLink(RobotModel& model, const std::string& parent);
// The joint that carries link, or none for the root and unattached links.
const Joint* jointOf(const RobotModel& model, const std::string& link);
Joint* jointOf(RobotModel& model, const std::string& link);
bool isLeaf(const RobotModel& model, const std::string& link);
// Removes a leaf link and its joint. Refuses the root, a link with children, the planning tip and
// a link whose joint other joints mimic.
void deleteLink(RobotModel& model, const std::string& link, const std::string& tip);

// The limit an editor shows for a joint that has none: ±π, effort 0, velocity 1, accel 4.
void ensureLimit(Joint& joint);
// A zero inertial for a link without one.
void ensureInertial(Link& link);
// Continuous marks the limit continuous and keeps its travel; any other type removes the mark.
void setType(Joint& joint, JointType type);
// Normalised; a zero (or not finite) vector is refused.
void setAxis(Joint& joint, const V3& axis);
// An edited mass is the user's: it is no longer estimated and is exported.
void setMass(Link& link, double mass);
// Every model visual of the link takes the material "{link}_color" with that colour (alpha 1).
void setColor(Link& link, const Color& rgb);

// The planning tip for a new base: the current tip when it lies below the base, else the last
// link below the base in walk order, else the base itself.
std::string tipForBase(const RobotModel& model, const std::string& base, const std::string& tip);

// The drawn side of the edits on a robot instance.
// The added link's cube, drawn at once (meshes of other links stay as they are).
void drawAdded(RobotInstance& rb, const std::string& link);
// Drops the link's drawn visuals and spheres.
void dropDrawn(RobotInstance& rb, const std::string& link);
// The link's drawn visuals take the colour instead of their meshes' own colours.
void colorDrawn(RobotInstance& rb, const std::string& link, const Color& rgb);
// Each drawn visual of the link takes its model visual's origin again (with its size or mesh
// scale); the spheres follow.
void refreshVisual(RobotInstance& rb, const std::string& link);

// Applies a list of edits ({"op": "addLink"|"deleteLink"|"joint"|"link"|"chain", …}, SI units; a link's
// fields are mass, com, inertia (ixx, ixy, ixz, iyy, iyz, izz), color, visualXyz and visualRpy) to
// rb, rebuilding it after each. All or nothing: when one is refused, the model, the configuration
// and the drawn visuals are put back and its error is thrown, prefixed "edit {n}: " (from 1).
void applyEdits(RobotInstance& rb, const nlohmann::json& edits);
// What an edit leaves to do: nothing (efforts, damping and friction are read live), the dynamics'
// segment table (masses), a rebuild from the model, or nothing more after a planning-chain change,
// which setGroup already applied.
enum class Follow { none, dynamics, model, group };
// One edit of rb's model and drawn visuals, without the rebuild it asks for.
Follow editModel(RobotInstance& rb, const nlohmann::json& edit);
// One edit with what follows it.
void applyEdit(RobotInstance& rb, const nlohmann::json& edit);

}  // namespace structure

}  // namespace vantor
