// Wavefront OBJ: vertices, normals and faces (fans); texture coordinates, groups, objects and
// materials are not used. Face corners are resolved against the lists read so far, so negative
// indices count back from there. A first quick pass counts vertices, normals and fan triangles, so
// the second one writes the soup straight into arrays of the right size.
#include <cstring>

#include "engine/description/mesh.h"
#include "engine/description/mesh_build.h"
#include "engine/description/mesh_text.h"

namespace vantor {
namespace {

using namespace meshtext;

enum class Line { Vertex, Normal, Face, Other };

// The kind of a line and where its arguments start.
Line classify(const char* p, const char* end, const char*& args) {
  p = skipBlank(p, end);
  auto keyword = [&](std::string_view kw) {
    size_t k = kw.size();
    if (size_t(end - p) < k || std::memcmp(p, kw.data(), k) != 0 || (p + k != end && !isBlank(p[k]))) return false;
    args = p + k;
    return true;
  };
  if (p == end) return Line::Other;
  if (keyword("v")) return Line::Vertex;
  if (keyword("vn")) return Line::Normal;
  if (keyword("f")) return Line::Face;
  return Line::Other;
}

template <class F>
void forEachLine(std::string_view text, F&& f) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
    if (!lineEnd) lineEnd = end;
    const char* args = nullptr;
    Line kind = classify(p, lineEnd, args);
    if (kind != Line::Other) f(kind, args, lineEnd);
    p = lineEnd + 1;
  }
}

struct Corner {
  int64_t v = -1;  // 0-based vertex index, -1 when out of range
  int64_t n = -1;  // 0-based normal index, -1 when absent or out of range
};

// A 1-based OBJ index (negative: from the end of the n items read so far) as 0-based, or -1.
int64_t resolve(int64_t idx, size_t n) {
  int64_t i = idx > 0 ? idx - 1 : int64_t(n) + idx;
  return idx != 0 && i >= 0 && i < int64_t(n) ? i : -1;
}

// Up to three numbers of a "v" or "vn" line; a token that is not a number ends the list there (a
// number at its start still counts), and missing ones are 0. Bytes up to bufEnd are readable.
void readTriple(const char* p, const char* end, const char* bufEnd, std::vector<float>& out) {
  float xyz[3] = {0, 0, 0};
  for (float& c : xyz) {
    p = skipBlank(p, end);
    if (p == end) break;
    const char* t = tokenEnd(p, end, bufEnd);
    if (floatToken(p, size_t(t - p), bufEnd, c)) {
      p = t;
      continue;
    }
    readFloat(p, end, c);
    break;
  }
  out.insert(out.end(), xyz, xyz + 3);
}

// Corners of one "f" line: v, v/t, v//n or v/t/n separated by blanks.
void readFace(const char* p, const char* end, size_t nv, size_t nn, std::vector<Corner>& corners) {
  corners.clear();
  for (p = skipBlank(p, end); p < end; p = skipBlank(skipToken(p, end), end)) {
    Corner c;
    int64_t idx;
    if (readInt(p, end, idx)) c.v = resolve(idx, nv);
    if (p < end && *p == '/') {
      ++p;
      if (p < end && *p != '/') readInt(p, end, idx);  // texture coordinate, not used
      if (p < end && *p == '/') {
        ++p;
        if (readInt(p, end, idx)) c.n = resolve(idx, nn);
      }
    }
    corners.push_back(c);
  }
}

}  // namespace

TriangleSoup parseOBJ(std::string_view text) {
  text = skipBom(text);
  const char* bufEnd = text.data() + text.size();

  size_t nv = 0, nn = 0, triangles = 0;
  forEachLine(text, [&](Line kind, const char* args, const char* end) {
    if (kind == Line::Vertex) ++nv;
    if (kind == Line::Normal) ++nn;
    if (kind == Line::Face) {
      size_t k = countTokens(args, end);
      triangles += k >= 3 ? k - 2 : 0;
    }
  });

  std::vector<float> v, vn;
  v.reserve(nv * 3);
  vn.reserve(nn * 3);
  TriangleSoup soup;
  meshbuild::resizeLarge(soup.pos, triangles * 9);
  meshbuild::resizeLarge(soup.nrm, triangles * 9);
  float* pos = soup.pos.data();
  float* nrm = soup.nrm.data();
  meshbuild::BoundsAccumulator box;
  std::vector<Corner> corners;
  bool allNormals = true;  // every corner so far named an existing normal

  auto emit = [&](const Corner& c) {
    if (c.v >= 0) std::memcpy(pos, &v[size_t(c.v) * 3], 3 * sizeof(float));
    box.add(pos);
    pos += 3;
    if (c.n < 0) allNormals = false;
    if (allNormals) std::memcpy(nrm, &vn[size_t(c.n) * 3], 3 * sizeof(float));
    nrm += 3;
  };

  forEachLine(text, [&](Line kind, const char* args, const char* end) {
    if (kind == Line::Vertex) {
      readTriple(args, end, bufEnd, v);
    } else if (kind == Line::Normal) {
      readTriple(args, end, bufEnd, vn);
    } else {
      readFace(args, end, v.size() / 3, vn.size() / 3, corners);
      for (size_t i = 1; i + 1 < corners.size(); ++i) {
        emit(corners[0]);
        emit(corners[i]);
        emit(corners[i + 1]);
      }
    }
  });

  if (!allNormals) flatNormalsInto(soup.pos, soup.nrm);
  soup.min = box.min();
  soup.max = box.max();
  soup.groups.push_back({0, uint32_t(soup.pos.size() / 3), std::nullopt});
  return soup;
}

}  // namespace vantor
