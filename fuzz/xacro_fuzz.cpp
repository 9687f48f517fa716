// libFuzzer harness for the xacro processor. The input is a small package of three files separated by
// lines "@@": the main xacro, a file it may include (inc.xacro), and a YAML file (p.yaml).
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

#include "engine/core/error.h"
#include "engine/description/xacro.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const char* const paths[] = {"pkg/urdf/main.xacro", "pkg/urdf/inc.xacro", "pkg/config/p.yaml"};
  vantor::FileSet files;
  for (const char* path : paths) {
    size_t cut = input.find("\n@@\n");
    files.add(path, vantor::FileSet::Entry::text(std::string(input.substr(0, cut))));
    if (cut == std::string_view::npos) break;
    input.remove_prefix(cut + 4);
  }
  try {
    vantor::XacroResult r = vantor::Xacro::run(files, paths[0], {{"a", "1"}, {"name", "fuzz"}});
    std::ostringstream out;
    r.doc.save(out);
  } catch (const vantor::Error&) {
  }
  return 0;
}
