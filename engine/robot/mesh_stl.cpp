// STL: binary (50-byte records after an 80-byte header and a triangle count) or text ("solid …" with
// "vertex x y z" corners). Stored normals are ignored; normals are always computed flat.
#include <bit>
#include <cstring>

#include "engine/core/error.h"
#include "engine/robot/mesh.h"
#include "engine/robot/mesh_text.h"

namespace vantor {
namespace {

constexpr size_t kHeader = 84, kRecord = 50;

uint32_t readU32(const char* p) {
  auto b = reinterpret_cast<const unsigned char*>(p);
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

bool isBinary(std::string_view bytes) {
  if (bytes.size() < kHeader) return false;
  uint64_t n = readU32(bytes.data() + 80);
  return kHeader + kRecord * n == bytes.size();
}

TriangleSoup finish(std::vector<float> pos) {
  TriangleSoup soup;
  soup.nrm.resize(pos.size());
  flatNormalsInto(pos, soup.nrm);
  soup.pos = std::move(pos);
  soup.groups.push_back({0, uint32_t(soup.pos.size() / 3), std::nullopt});
  updateBounds(soup);
  return soup;
}

std::vector<float> readBinary(std::string_view bytes) {
  size_t n = readU32(bytes.data() + 80);
  std::vector<float> pos(n * 9);
  const char* rec = bytes.data() + kHeader;
  float* out = pos.data();
  for (size_t i = 0; i < n; ++i, rec += kRecord, out += 9) {
    if constexpr (std::endian::native == std::endian::little)
      std::memcpy(out, rec + 12, 36);
    else
      for (int k = 0; k < 9; ++k) out[k] = std::bit_cast<float>(readU32(rec + 12 + 4 * k));
  }
  return pos;
}

std::vector<float> readText(std::string_view text) {
  using namespace meshtext;
  text = skipBom(text);
  const char* p = skipSpace(text.data(), text.data() + text.size());
  const char* end = text.data() + text.size();
  if (size_t(end - p) < 5 || std::memcmp(p, "solid", 5) != 0) throw Error("not a valid STL file");

  constexpr std::string_view kw = "vertex";
  // Counting the keywords first lets the corners go straight into an array of the right size.
  std::string_view rest(p, size_t(end - p));
  size_t count = 0;
  for (size_t at = rest.find(kw); at != std::string_view::npos; at = rest.find(kw, at + kw.size())) ++count;
  std::vector<float> pos;
  pos.reserve(count * 3);

  for (size_t at = rest.find(kw); at != std::string_view::npos; at = rest.find(kw, at)) {
    const char* q = rest.data() + at + kw.size();
    at += kw.size();
    float x, y, z;
    // Only a keyword followed by white space and three numbers is a corner ("vertexnormal 1 2 3" is not).
    if (q >= end || !isSpace(*q)) continue;
    if (!nextNumber(q, end, x) || !nextNumber(q, end, y) || !nextNumber(q, end, z)) continue;
    pos.insert(pos.end(), {x, y, z});
    at = size_t(q - rest.data());
  }
  pos.resize(pos.size() / 9 * 9);
  return pos;
}

}  // namespace

TriangleSoup parseSTLAny(std::string_view bytes) {
  return finish(isBinary(bytes) ? readBinary(bytes) : readText(bytes));
}

}  // namespace vantor
