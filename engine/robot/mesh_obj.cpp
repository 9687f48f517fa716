// Wavefront OBJ: vertices, normals and faces (fans); texture coordinates, groups, objects and
// materials are not used. One pass over the lines; face corners are resolved against the lists read
// so far, so negative indices count back from there.
#include <cstring>

#include "engine/robot/mesh.h"
#include "engine/robot/mesh_text.h"

namespace vantor {
namespace {

using namespace meshtext;

struct Corner {
  int64_t v = -1;  // 0-based vertex index, -1 when out of range
  int64_t n = -1;  // 0-based normal index, -1 when absent or out of range
};

// A 1-based OBJ index (negative: from the end of the n items read so far) as 0-based, or -1.
int64_t resolve(int64_t idx, size_t n) {
  int64_t i = idx > 0 ? idx - 1 : int64_t(n) + idx;
  return idx != 0 && i >= 0 && i < int64_t(n) ? i : -1;
}

void readTriple(const char* p, const char* end, std::vector<float>& out) {
  float xyz[3] = {0, 0, 0};
  for (float& c : xyz)
    if (!nextNumber(p, end, c)) break;
  out.insert(out.end(), xyz, xyz + 3);
}

// Corners of one "f" line: v, v/t, v//n or v/t/n separated by blanks.
void readFace(const char* p, const char* end, size_t nv, size_t nn, std::vector<Corner>& corners) {
  corners.clear();
  for (p = skipBlank(p, end); p < end; p = skipBlank(skipToken(p, end), end)) {
    Corner c;
    int64_t idx;
    if (readNumber(p, end, idx)) c.v = resolve(idx, nv);
    if (p < end && *p == '/') {
      ++p;
      if (p < end && *p != '/') readNumber(p, end, idx);  // texture coordinate, not used
      if (p < end && *p == '/') {
        ++p;
        if (readNumber(p, end, idx)) c.n = resolve(idx, nn);
      }
    }
    corners.push_back(c);
  }
}

}  // namespace

TriangleSoup parseOBJ(std::string_view text) {
  text = skipBom(text);
  const char* p = text.data();
  const char* end = p + text.size();

  std::vector<float> v, vn;
  TriangleSoup soup;
  std::vector<float>& pos = soup.pos;
  std::vector<float>& nrm = soup.nrm;
  std::vector<Corner> corners;
  bool allNormals = true;  // every corner so far named an existing normal

  auto emit = [&](const Corner& c) {
    const float* src = c.v >= 0 ? &v[size_t(c.v) * 3] : nullptr;
    pos.insert(pos.end(), {src ? src[0] : 0.0f, src ? src[1] : 0.0f, src ? src[2] : 0.0f});
    if (c.n < 0) allNormals = false;
    if (allNormals) nrm.insert(nrm.end(), vn.begin() + c.n * 3, vn.begin() + c.n * 3 + 3);
  };

  while (p < end) {
    const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
    if (!lineEnd) lineEnd = end;
    const char* q = skipBlank(p, lineEnd);
    auto keyword = [&](std::string_view kw) {
      size_t k = kw.size();
      return size_t(lineEnd - q) >= k && std::memcmp(q, kw.data(), k) == 0 && (q + k == lineEnd || isBlank(q[k]));
    };
    if (keyword("v")) {
      readTriple(q + 1, lineEnd, v);
    } else if (keyword("vn")) {
      readTriple(q + 2, lineEnd, vn);
    } else if (keyword("f")) {
      readFace(q + 1, lineEnd, v.size() / 3, vn.size() / 3, corners);
      for (size_t i = 1; i + 1 < corners.size(); ++i) {
        emit(corners[0]);
        emit(corners[i]);
        emit(corners[i + 1]);
      }
    }
    p = lineEnd + 1;
  }

  if (!allNormals) {
    nrm.resize(pos.size());
    flatNormalsInto(pos, nrm);
  }
  soup.groups.push_back({0, uint32_t(pos.size() / 3), std::nullopt});
  updateBounds(soup);
  return soup;
}

}  // namespace vantor
