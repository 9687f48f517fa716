/*
 * Reads a picked file in binary mode, so its bytes arrive unchanged.
 */
#include "engine/core/file_pick.h"

#include <fstream>
#include <sstream>

namespace vantor {

PickedFile readPickedFile(const std::string& path) {
  PickedFile file{path, {}, {}};
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  // An empty file sets the fail bit on content, not on in, so it still counts as read.
  content << in.rdbuf();
  if (in && !in.bad())
    file.data = std::move(content).str();
  else
    file.error = "Could not read " + path;
  return file;
}

}  // namespace vantor
