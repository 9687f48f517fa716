// STL: binary (50-byte records after an 80-byte header and a triangle count) or text ("solid …" with
// "vertex x y z" corners). Stored normals are ignored; normals are always computed flat.
#include <bit>
#include <cstring>

#include "engine/core/error.h"
#include "engine/description/mesh.h"
#include "engine/description/mesh_build.h"
#include "engine/description/mesh_text.h"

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

// Binary records straight into the soup: corners, flat normals and bounds in the same pass.
TriangleSoup readBinary(std::string_view bytes) {
  size_t n = readU32(bytes.data() + 80);
  TriangleSoup soup;
  meshbuild::resizeLarge(soup.pos, n * 9);
  meshbuild::resizeLarge(soup.nrm, n * 9);
  meshbuild::BoundsAccumulator box;
  const char* rec = bytes.data() + kHeader;
  float* t = soup.pos.data();
  float* nr = soup.nrm.data();
  for (size_t i = 0; i < n; ++i, rec += kRecord, t += 9, nr += 9) {
    if constexpr (std::endian::native == std::endian::little)
      std::memcpy(t, rec + 12, 36);
    else
      for (int k = 0; k < 9; ++k) t[k] = std::bit_cast<float>(readU32(rec + 12 + 4 * k));
    meshbuild::triangleNormal(t, nr);
    box.add(t), box.add(t + 3), box.add(t + 6);
  }
  soup.min = box.min();
  soup.max = box.max();
  soup.groups.push_back({0, uint32_t(n * 3), std::nullopt});
  return soup;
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
    if (!nextFloat(q, end, x) || !nextFloat(q, end, y) || !nextFloat(q, end, z)) continue;
    pos.insert(pos.end(), {x, y, z});
    at = size_t(q - rest.data());
  }
  pos.resize(pos.size() / 9 * 9);
  return pos;
}

}  // namespace

TriangleSoup parseSTLAny(std::string_view bytes) {
  if (isBinary(bytes)) return readBinary(bytes);
  TriangleSoup soup;
  soup.pos = readText(bytes);
  soup.nrm = flatNormals(soup.pos);
  soup.groups.push_back({0, uint32_t(soup.pos.size() / 3), std::nullopt});
  updateBounds(soup);
  return soup;
}

}  // namespace vantor
