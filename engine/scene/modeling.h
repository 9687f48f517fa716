#pragma once
// Model: the station's own geometry. Solids (box, cylinder, sphere, cone, pyramid), planar curves
// in their object's XY plane, extrusions and flat surfaces made from closed curves, and the
// geometric questions any scene object answers (bounding box, signed distance, AutoPath outline).
//
//   curve.h        the curve record, its kinds and defaults (curveDefaults, isClosed, isSharp, hasPoints)
//   curves.h       pts2, circle3, catmull, resample, area
//   extrude.h      profile, earClip, extrudeMesh, extrusionMesh, extrude
//   sdf.h          localBox, polyDist, sdf
//   path_source.h  pathSource, worldCurve
//   placement.h    frontPoint, placeOnTop, addCurve, fixture
//   pyramid.h      the pyramid component kind
//   wave_fixture.h the curved fixture
//   curve_editor.h the edits and texts of the curve editor and the extrude option
#include <string>

#include "engine/scene/curve.h"
#include "engine/scene/curves.h"
#include "engine/scene/extrude.h"
#include "engine/scene/path_source.h"
#include "engine/scene/placement.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/sdf.h"

namespace vantor::Model {

// How an object is classed: a curve's name ("elliptical arc"), "fixture" for a wave, "surface" or
// "extrusion", "cone", else "obstacle" when fixed and "part" otherwise.
std::string label(const SceneObject& o);

}  // namespace vantor::Model
