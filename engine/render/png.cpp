/*
 * Builds a PNG in memory and hands it to the atomic file writer. The pixels are copied into rows
 * with a filter byte in front, compressed as one zlib stream, and wrapped in length-and-checksum
 * chunks after the signature. Bad dimensions or a failed compression throw before any file is
 * touched.
 */
#include "engine/render/png.h"

#include <algorithm>
#include <vector>

#include <zlib.h>

#include "engine/core/atomic_file.h"
#include "engine/core/error.h"

namespace vantor {
namespace {

// PNG stores integers with the most significant byte first, whatever the machine's own order.
void be32(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v >> 24));
  out.push_back(static_cast<char>(v >> 16));
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v));
}

// The length counts the data alone, while the checksum covers the type and the data; start is
// therefore taken after the length is written.
void chunk(std::string& out, const char type[4], const std::string& data) {
  be32(out, static_cast<uint32_t>(data.size()));
  size_t start = out.size();
  out.append(type, 4);
  out += data;
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(out.data() + start), static_cast<uInt>(out.size() - start));
  be32(out, static_cast<uint32_t>(crc));
}

}  // namespace

std::string encodePng(int width, int height, int channels, std::span<const uint8_t> pixels) {
  // The exact size check keeps the row copies below inside pixels; width is widened first so the
  // product is not computed in int.
  if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) ||
      pixels.size() != static_cast<size_t>(width) * height * channels)
    throw Error("cannot encode an image of " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
  const size_t row = static_cast<size_t>(width) * channels;
  // Each row starts with its filter type; 0 (none) keeps the writer simple, deflate does the rest.
  std::vector<uint8_t> raw((row + 1) * height);
  for (int y = 0; y < height; ++y) {
    raw[y * (row + 1)] = 0;
    std::copy_n(pixels.data() + y * row, row, raw.data() + y * (row + 1) + 1);
  }
  // compress2 takes the buffer's capacity in packedSize and leaves the real length there, to which
  // the string is then cut.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) !=
      Z_OK)
    throw Error("cannot compress the image");
  packed.resize(packedSize);

  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string ihdr;
  be32(ihdr, static_cast<uint32_t>(width));
  be32(ihdr, static_cast<uint32_t>(height));
  ihdr.push_back(8);                                     // bit depth
  ihdr.push_back(static_cast<char>(channels == 4 ? 6 : 2));  // colour type: RGBA or RGB
  ihdr.append(3, '\0');                                  // deflate, adaptive filtering, no interlace
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", packed);
  chunk(out, "IEND", "");
  return out;
}

void writePng(const std::filesystem::path& path, int width, int height, int channels,
              std::span<const uint8_t> pixels) {
  writeFileAtomically(path, encodePng(width, height, channels, pixels));
}

}  // namespace vantor
