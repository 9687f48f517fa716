#pragma once
// The --size option of the commands that draw: "WxH" in pixels.
#include <string>

#include "engine/render/render.h"

namespace vantor::cli {

// "W x H" as two positive integers up to 16384; UsageError otherwise.
ViewSize parseSize(const std::string& text);

}  // namespace vantor::cli
