// Fuzzes the modelling functions with curve records as a station file may bring them: every kind
// with any numbers and points goes through sampling, the profile, the extrusion and its questions
// without a crash or a hang, and the meshes stay well formed.
#include <cstdint>
#include <cstring>

#include "engine/scene/modeling.h"

namespace {

struct Reader {
  const uint8_t* data;
  size_t size;
  double number() {
    double v = 0;
    if (size >= sizeof v) {
      std::memcpy(&v, data, sizeof v);
      data += sizeof v, size -= sizeof v;
    }
    return v;
  }
  uint8_t byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vantor;
  Reader in{data, size};
  auto kinds = curveKinds();
  SceneObject o = newSceneObject("curve", 1);
  Curve c;
  c.kind = std::string(kinds[in.byte() % kinds.size()]);
  c.closed = in.byte() & 1;
  int pathPoints = 1 + in.byte();
  c.r = in.number(), c.rx = in.number(), c.ry = in.number(), c.a0 = in.number(), c.a1 = in.number();
  c.w = in.number(), c.l = in.number(), c.sides = in.number();
  for (int i = 0; i < 64 && in.size >= 16; ++i) c.pts.push_back({in.number(), in.number()});
  o.curve = c;
  V3 probe{in.number(), in.number(), in.number()};

  (void)Model::pts2(c);
  (void)Model::localBox(o);
  (void)Model::pathSource(o, pathPoints);
  (void)Model::worldCurve(o);
  if (auto solid = Model::extrude(o, 0.02, false, 2)) {
    TriangleSoup mesh = Model::extrudeMesh(solid->prof, solid->h);
    if (mesh.pos.size() != mesh.nrm.size() || mesh.pos.size() % 9 != 0) __builtin_trap();
    (void)Model::sdf(*solid, probe);
    (void)Model::pathSource(*solid, pathPoints);
  }
  return 0;
}
