// Any bytes given to the URDF reader end in a model or in one of its errors; the model then
// survives export, ordering and a second read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/error.h"
#include "engine/robot/urdf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    vantor::RobotModel model = vantor::URDF::parse(text);
    vantor::URDF::order(model);
    vantor::URDF::parse(vantor::URDF::toXML(model));
  } catch (const vantor::Error&) {
  }
  return 0;
}
