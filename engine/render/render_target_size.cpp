// The length of target frames: chosen in mm, or sized from the arm itself.
#include <cmath>

#include "engine/render/render.h"

namespace vantor {

double Render::autoTargetMM(const RobotInstance* rb) {
  if (!rb || !rb->kin) return 20;
  const M4 tool = rb->toolMat();
  if (autoSize_.rb == rb && autoSize_.version == rb->version && autoSize_.tool.m == tool.m) return autoSize_.mm;
  double mm = 20;
  try {
    // The arm's length: joint origin to joint origin along the planning chain at home, then to the TCP.
    const Kin& k = *rb->kin;
    const Fk fk = k.fk(rb->home);
    double len = 0;
    std::optional<V3> last;
    for (int j : k.group.chain) {
      const KinJoint& J = k.J[j];
      if (J.type == KinType::fixed || J.c < 0 || !fk.has[J.c]) continue;
      const V3 p = M4::getTranslation(fk.L[J.c]);
      if (last) len += V3::dist(*last, p);
      last = p;
    }
    if (last) len += V3::dist(*last, M4::getTranslation(k.tcpMat(fk, tool)));
    if (std::isfinite(len)) mm = std::max(3.0, std::round(len * 15));
  } catch (const std::exception&) {
    mm = 20;
  }
  autoSize_ = {rb, rb->version, tool, mm};
  return mm;
}

double Render::targetLen(const RobotInstance* rb) {
  const double mm = targetPreview ? *targetPreview : show.targetSize;
  return (mm > 0 ? mm : autoTargetMM(rb)) / 1000;
}

}  // namespace vantor
