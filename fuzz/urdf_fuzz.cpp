// Any bytes given to the URDF reader end in a model or in one of its errors. A model's export reads
// back without error, and after one round (which drops what the export leaves out, such as links
// not reachable from the root) exporting is stable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/error.h"
#include "engine/description/urdf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vantor::URDF;
  vantor::RobotModel model;
  try {
    model = URDF::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const vantor::Error&) {
    return 0;
  }
  URDF::order(model);
  try {
    std::string once = URDF::toXML(URDF::parse(URDF::toXML(model)));
    if (URDF::toXML(URDF::parse(once)) != once) std::abort();
  } catch (const vantor::Error&) {
    std::abort();
  }
  return 0;
}
