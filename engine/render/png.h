#pragma once
// A small PNG writer for frames read back from GL: 8-bit RGB or RGBA, rows top to bottom,
// compressed with zlib.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace vantor {

// The PNG file's bytes; channels is 3 (RGB) or 4 (RGBA).
std::string encodePng(int width, int height, int channels, std::span<const uint8_t> pixels);
// Writes encodePng's bytes to path through a temporary file renamed into place; vantor::Error when
// the file cannot be written (an existing file then stays as it was).
void writePng(const std::filesystem::path& path, int width, int height, int channels,
              std::span<const uint8_t> pixels);

}  // namespace vantor
