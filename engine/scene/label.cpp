/*
 * Picks the noun shown for an object: its type decides first, and only the remaining types are
 * split by fixed.
 */
#include "engine/scene/modeling.h"

namespace vantor::Model {

std::string label(const SceneObject& o) {
  if (o.type == "curve") return curveName(o.curve ? o.curve->kind : "");
  if (o.type == "wave") return "fixture";
  if (o.type == "extrude") return o.sheet ? "surface" : "extrusion";
  if (o.type == "cone") return "cone";
  return o.fixed ? "obstacle" : "part";
}

}  // namespace vantor::Model
