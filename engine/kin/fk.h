#pragma once
// A forward-kinematics result: the world matrix of every link (L, by link index) and the frame of
// every joint before its own motion (JF, by joint entry). Links the root cannot reach have
// has[i] == 0. Callers keep one and pass it back in, so posing allocates nothing after the first call.
#include <cstdint>
#include <vector>

#include "engine/core/mat4.h"

namespace vantor {

struct Fk {
  std::vector<M4> L;
  std::vector<M4> JF;
  std::vector<uint8_t> has;
};

}  // namespace vantor
