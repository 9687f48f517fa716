#pragma once
// Ray tests of the 3D view: a ray against triangles, spheres and boxes, against the drawn visuals
// of a robot, and against the station's scene objects. No GL: rays come from Camera::ray.
#include <optional>
#include <span>
#include <string>

#include "engine/kin/fk.h"
#include "engine/render/camera.h"

namespace vantor {

class RobotInstance;
struct VisualEntry;
struct SceneObject;
struct LibraryEntry;
class SceneObjs;
struct RobotLibrary;

struct LinkHit {
  std::string link;
  double t = 0;
  const VisualEntry* visual = nullptr;
};

struct RobotHit {
  LibraryEntry* entry = nullptr;
  std::string link;
  double t = 0;
  const VisualEntry* visual = nullptr;
};

struct ObjectHit {
  SceneObject* obj = nullptr;
  double t = 0;
};

namespace Pick {

// Moller-Trumbore; only hits in front of the origin (t > 0) count.
std::optional<double> rayTri(const V3& o, const V3& d, const V3& a, const V3& b, const V3& c);
// The nearest positive root; 0 when the ray starts inside.
std::optional<double> raySphere(const V3& o, const V3& d, const V3& centre, double r);
// Slab test against a box centred at the origin; 0 when the ray starts inside.
std::optional<double> rayBox(const V3& o, const V3& d, const V3& half);

// The nearest hit on rb's drawn visuals (hidden and removed links skipped) posed by fk, t in world
// units along ray.dir. Meshes are tested against their bounding box before their triangles.
std::optional<LinkHit> link(const CameraRay& ray, const RobotInstance& rb, const Fk& fk);
// The nearest over the active robot and every shown robot of the station.
std::optional<RobotHit> robot(const CameraRay& ray, RobotLibrary& library, bool station);
// The nearest scene object; a sensor box counts only when nothing else is hit (parts sit inside it).
std::optional<ObjectHit> object(const CameraRay& ray, const SceneObjs& objs);

}  // namespace Pick

}  // namespace vantor
