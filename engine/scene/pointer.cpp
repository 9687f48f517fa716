#include "engine/scene/pointer.h"

#include <cmath>

#include "engine/scene/solid_mesh.h"

namespace vantor {
namespace {

VisualEntry cylinder(const M4& B, double r, double len, double at, std::array<double, 3> color) {
  VisualEntry v;
  v.prim = "cyl";
  v.geom.type = GeometryType::cylinder;
  v.geom.radius = r;
  v.geom.length = len;
  v.base = B * M4::translate(0, 0, at);
  v.local = v.base * M4::scale(r, r, len);
  v.color = color;
  v.fitted = true;
  return v;
}

}  // namespace

double autoPointerFactor(double reach) { return clamp(std::round(reach / 0.75 * 10) / 10, 1, 8); }

std::vector<VisualEntry> pointerVisuals(const M4& B, double k) {
  using L = PointerLen;
  std::vector<VisualEntry> out;
  out.push_back(cylinder(B, 1.45 * L::radius * k, 0.01 * k, 0.005 * k, {0.17, 0.22, 0.25}));
  out.push_back(cylinder(B, L::radius * k, L::shank * k, L::shank * k / 2, {0.74, 0.76, 0.8}));
  // The cone draws as a mesh; its collision stand-in is a short thin cylinder so the tip can trace
  // close to surfaces.
  VisualEntry cone;
  cone.mesh = std::make_shared<TriangleSoup>(coneSoup(L::radius * k, L::cone * k));
  cone.gl = std::make_shared<MeshGlSlot>();
  cone.base = B * M4::translate(0, 0, (L::shank + L::cone / 2) * k);
  cone.local = cone.base;
  cone.color = {0.8, 0.3, 0.2};
  cone.fitted = true;
  cone.geom.type = GeometryType::cylinder;
  cone.geom.radius = 0.7 * L::radius * k;
  cone.geom.length = 0.015 * k;
  cone.meshSpheres = std::make_shared<MeshSpheres>();
  cone.meshSpheres->put(cone.scale, primSpheres(cone.geom, M4::translate(0, 0, (0.0075 - L::cone / 2) * k)));
  out.push_back(cone);
  return out;
}

RobotTool pointerTool(const M4& B, double k) {
  using L = PointerLen;
  RobotTool t;
  t.name = "Pointer";
  const M4 T = B * M4::translate(0, 0, (L::shank + L::cone) * k);
  t.xyz = M4::getTranslation(T);
  t.rpy = matToRpy(T);
  t.mass = std::round(0.12 * k * k * k * 1000) / 1000;
  // Middle of the shank, in the TCP frame: back along the tool axis.
  t.cog = {0, 0, -(L::cone + L::shank / 2) * k};
  return t;
}

}  // namespace vantor
