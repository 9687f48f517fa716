#include "engine/scene/hand_models.h"

#include <array>

namespace vantor {
namespace {

// Two fingers modelled open, the first on +Y and the second on -Y, closing toward the middle.
M4 parallelPose(int piece, double q) {
  if (piece == 1) return M4::translate(0, -q, 0);
  if (piece == 2) return M4::translate(0, q, 0);
  return M4::identity();
}

constexpr std::array<HandModel, 1> MODELS = {{{"parallel", 0.02, 0.05, parallelPose}}};

}  // namespace

const HandModel* handModel(std::string_view name) {
  for (const HandModel& m : MODELS)
    if (m.name == name) return &m;
  return nullptr;
}

}  // namespace vantor
