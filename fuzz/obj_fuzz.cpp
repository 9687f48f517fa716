// Fuzzes the OBJ loader.
#include "fuzz/mesh_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzzMeshLoader(vantor::parseOBJ, data, size);
}
