/*
 * Parses a picture size, refusing trailing text: "1280x720px" fails because the stream is not at
 * its end after the height.
 */
#include "tools/cli/size_arg.h"

#include <sstream>

#include "tools/cli/command.h"

namespace vantor::cli {

ViewSize parseSize(const std::string& text) {
  ViewSize s;
  char x = 0;
  std::istringstream in(text);
  if (!(in >> s.width >> x >> s.height) || (x != 'x' && x != 'X') || !in.eof() || s.width <= 0 || s.height <= 0 ||
      s.width > 16384 || s.height > 16384)
    throw UsageError("--size must be WIDTHxHEIGHT, e.g. 1440x900");
  return s;
}

}  // namespace vantor::cli
