#pragma once
// The geometric questions other modules ask of any scene object, in the object's own frame: its
// bounding box and its signed distance (negative inside), which the safety monitor uses.
#include <span>

#include "engine/core/vec3.h"
#include "engine/scene/scene_object.h"

namespace vantor {

class ComponentKind;

namespace Model {

// Centre and half extents.
struct LocalBox {
  V3 c, half;
};

// A curve: its points at dense 48 and z within ±0.003; an extrusion: its profile and z from 0 to h;
// both at least 0.004 half wide in x and y. Everything else: centre 0, half extents size / 2.
LocalBox localBox(const SceneObject& o);

// Signed distance from (x, y) to the polygon's outline: the nearest edge, negative inside by the
// crossing rule. Edges with a non-finite corner are skipped; no edges at all give +infinity.
double polyDist(std::span<const V2> polygon, double x, double y);

// Signed distance from p (object frame). own is the object's entry in the component-kind registry,
// when it has one: its distance is then used. Curves are not solid (+infinity). Box, sphere, cone
// and extrusion distances are exact; cylinder and pyramid distances are exact inside and lower
// bounds outside, and so is a curved fixture's.
double sdf(const SceneObject& o, const V3& p, const ComponentKind* own = nullptr);

}  // namespace Model
}  // namespace vantor
