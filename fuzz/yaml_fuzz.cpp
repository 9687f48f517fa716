// libFuzzer harness for the YAML reader: any bytes give a value or a vantor::Error.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/error.h"
#include "engine/description/xacro_expr.h"
#include "engine/description/yaml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    vantor::Value v = vantor::parseYAML(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)vantor::valueText(v);
  } catch (const vantor::Error&) {
  }
  return 0;
}
