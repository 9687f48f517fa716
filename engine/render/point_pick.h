#pragma once
// The point a click in the view takes on the station (the clicked-point marker, the three points
// of a work object, the measure tools): the nearest surface of the active robot or any shown robot
// of the station, or of a scene object, or the floor hit from above; snapped to the station's
// features and the grid when snapping is on. None when the ray meets none of them.
#include <optional>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/scene/measure.h"
#include "engine/scene/snap.h"

namespace vantor {

struct Engine;

std::optional<V3> surfacePoint(const CameraRay& ray, Engine& e);

// The snapped point under pixel (x, y) of the camera's view, excluding one object's features
// (0: none).
std::optional<SnapHit> snappedPoint(Engine& e, Snap& snap, const Camera& camera, double x, double y, int exclude = 0);

// The features the station adds beyond its scene objects: work objects (origin and end), the
// active robot's program targets (ends) and, with origins snapped, each shown robot's base.
void stationFeatures(Engine& e, bool bases, SnapFeatures& out);

// A robot's collision spheres in the world at its joints, by library key; none for an unknown key.
std::vector<Sphere> worldSpheres(Engine& e, const std::string& key);

// What the minimum distance takes under the pointer: the nearest object (its box) or shown robot
// (its collision spheres).
std::optional<MeasurePick> measurePick(Engine& e, const CameraRay& ray);

}  // namespace vantor
