// COLLADA (.dae): geometry meshes placed by the visual scene's node tree, coloured by the diffuse
// colour of their bound materials, converted to metres and Z up. Each geometry is read once into
// corner index lists; the scene walk records placements, and the final soup is filled in one pass
// into arrays of the known total size, each corner fetched, transformed and written once.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <unordered_map>

#include <pugixml.hpp>

#include "engine/core/error.h"
#include "engine/core/pose.h"
#include "engine/description/mesh.h"
#include "engine/description/mesh_build.h"
#include "engine/description/mesh_text.h"

namespace vantor {
namespace {

using namespace meshtext;
using Node = pugi::xml_node;

constexpr int kMaxDepth = 64;
// Instancing can multiply a small file into an enormous scene (a node referencing another twice,
// 64 levels deep). The walk stops when one of these limits is reached and keeps what it has so far:
// nodes walked, child elements looked at on the way, primitives placed and their triangles.
constexpr size_t kMaxNodeVisits = 100000;
constexpr size_t kMaxWalkSteps = size_t(1) << 24;
constexpr size_t kMaxPlacements = size_t(1) << 20;
constexpr size_t kMaxTriangles = size_t(1) << 23;
constexpr uint32_t kBadIndex = UINT32_MAX;

std::string_view localName(Node n) {
  std::string_view s = n.name();
  size_t colon = s.rfind(':');
  return colon == std::string_view::npos ? s : s.substr(colon + 1);
}

Node child(Node n, std::string_view name) {
  for (Node c = n.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && localName(c) == name) return c;
  return {};
}

// First element of that local name below n, in document order; iterative, since the XML may nest
// arbitrarily deep.
Node descendant(Node n, std::string_view name) {
  Node cur = n.first_child();
  while (cur && cur != n) {
    if (cur.type() == pugi::node_element && localName(cur) == name) return cur;
    if (cur.first_child()) {
      cur = cur.first_child();
      continue;
    }
    while (cur != n && !cur.next_sibling()) cur = cur.parent();
    if (cur != n) cur = cur.next_sibling();
  }
  return {};
}

template <class F>
void forEachElement(Node root, F&& f) {
  Node cur = root;
  while (cur) {
    if (cur.type() == pugi::node_element) f(cur);
    if (cur.first_child()) {
      cur = cur.first_child();
      continue;
    }
    while (cur && cur != root && !cur.next_sibling()) cur = cur.parent();
    if (!cur || cur == root) break;
    cur = cur.next_sibling();
  }
}

[[gnu::always_inline]] inline bool readToken(const char* q, size_t n, TokenBytes bytes, const char* end, float& v) {
  return floatToken(q, n, bytes, end, v);
}
[[gnu::always_inline]] inline bool readToken(const char* q, size_t n, TokenBytes bytes, const char* end, uint32_t& v) {
  return indexToken(q, n, bytes, end, v) && v != kBadIndex;
}
[[gnu::always_inline]] inline bool readToken(const char* q, size_t n, TokenBytes, const char*, double& v) {
  const char* p = q;
  return readNumber(p, q + n, v) && p == q + n;
}

// The numbers of an element's text. A token that is not a number becomes `bad`, so the positions
// of the ones after it stay where the file put them. `expected` (a count the file declares) sizes
// the array up front, trusted only as far as the text can hold that many numbers.
template <class T>
void readList(Node n, std::vector<T>& out, T bad, double expected = -1) {
  for (Node c = n.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_pcdata && c.type() != pugi::node_cdata) continue;
    const char* p = c.value();
    const char* end = p + std::strlen(p);
    if (out.empty()) {
      size_t cap = size_t(end - p) / 2 + 1;
      meshbuild::reserveLarge(out, expected >= 0 && expected < double(cap) ? size_t(expected) : cap);
    }
    forEachToken(
        p, end, [&](const char* q, size_t len, TokenBytes bytes) __attribute__((always_inline)) {
          T v;
          out.push_back(readToken(q, len, bytes, end, v) ? v : bad);
        });
  }
}

void readIndices(Node n, std::vector<uint32_t>& out) { readList<uint32_t>(n, out, kBadIndex); }

double attrNumber(Node n, const char* name, double fallback) {
  std::string_view s = n.attribute(name).value();
  const char* p = s.data();
  double v;
  if (!nextNumber(p, s.data() + s.size(), v) || !std::isfinite(v)) return fallback;
  return v;
}

struct Source {
  std::vector<float> data;
  size_t stride = 3;

  // Component k (< 3) of item i; 0 where the array or the stride has no such number.
  float at(uint32_t i, size_t k) const {
    if (i == kBadIndex || k >= stride) return 0.0f;
    size_t j = size_t(i) * stride + k;
    return j < data.size() ? data[j] : 0.0f;
  }
  void get(uint32_t i, float* out) const {
    size_t j = size_t(i) * stride;
    if (i != kBadIndex && stride >= 3 && j + 2 < data.size()) {
      out[0] = data[j], out[1] = data[j + 1], out[2] = data[j + 2];
      return;
    }
    for (size_t k = 0; k < 3; ++k) out[k] = at(i, k);
  }
};

// One primitive's triangles as indices into its sources: corner i has its vertex index at
// i·stride + vOff and its normal index at i·stride + nOff. Triangles keep the file's own index list;
// polygons are expanded into fans of (vertex, normal) pairs. The corners are fetched and transformed
// only when the scene is merged, straight into the soup.
struct Prim {
  const Source* positions = nullptr;
  const Source* normals = nullptr;  // unit length (see unitNormals); none: flat normals
  std::vector<uint32_t> indices;
  size_t stride = 2, vOff = 0, nOff = 1, corners = 0;
  std::string_view material;
  size_t triangles() const { return corners / 3; }
};

// 1/s when the linear part of t is a rotation (or reflection) times a uniform scale s, which maps
// unit vectors to vectors of length s; 0 otherwise.
float similarityScale(const M4& t) {
  const auto& m = t.m;
  auto dot = [&](int a, int b) {
    return double(m[a]) * m[b] + double(m[a + 1]) * m[b + 1] + double(m[a + 2]) * m[b + 2];
  };
  double s2 = dot(0, 0);
  if (!(s2 > 0) || !std::isfinite(s2)) return 0;
  double tol = 1e-6 * s2;
  if (std::abs(dot(4, 4) - s2) > tol || std::abs(dot(8, 8) - s2) > tol || std::abs(dot(0, 4)) > tol ||
      std::abs(dot(0, 8)) > tol || std::abs(dot(4, 8)) > tol)
    return 0;
  return float(1 / std::sqrt(s2));
}

struct Placement {
  const Prim* prim;
  M4 t;
  std::optional<MeshColor> color;
};

class DaeReader {
public:
  explicit DaeReader(std::string_view text) {
    // Parsed in place from our own copy, in memory that may use huge pages (see reserveLarge).
    meshbuild::reserveLarge(buffer_, text.size());
    buffer_.assign(text.begin(), text.end());
    pugi::xml_parse_result ok =
        doc_.load_buffer_inplace(buffer_.data(), buffer_.size(), pugi::parse_minimal, pugi::encoding_utf8);
    if (!ok || !doc_.document_element()) throw Error("invalid COLLADA XML");
    forEachElement(doc_.document_element(), [&](Node n) {
      const char* id = n.attribute("id").value();
      if (!*id) return;
      auto [first, fresh] = ids_.emplace(id, n);
      if (fresh) return;
      std::vector<Node>& same = repeated_[first->first];
      if (same.empty()) same.push_back(first->second);
      same.push_back(n);
    });
  }

  TriangleSoup read() {
    M4 root = rootTransform();
    Node scene = visualScene();
    if (scene) {
      for (Node n = scene.first_child(); n; n = n.next_sibling())
        if (localName(n) == "node") walk(n, root, 0);
    } else {
      forEachElement(doc_.document_element(), [&](Node n) {
        if (localName(n) == "geometry") place(n, root, {});
      });
    }
    return merge();
  }

private:
  std::vector<char> buffer_;
  pugi::xml_document doc_;
  std::unordered_map<std::string_view, Node> ids_;  // the first element of each id
  // Ids that several elements carry, with all of them in document order. Exporters do write such
  // files (two geometries of one part under one id); an instance of the id places every geometry.
  std::unordered_map<std::string_view, std::vector<Node>> repeated_;
  std::unordered_map<const void*, Source> sources_;
  std::unordered_map<const Source*, Source> units_;
  std::unordered_map<const void*, std::vector<Prim>> geometries_;
  std::vector<Placement> placements_;
  // A node or an instance_geometry met again (through instancing) reuses what was read the first time.
  std::unordered_map<const void*, M4> matrices_;
  std::unordered_map<const void*, std::unordered_map<std::string_view, std::optional<MeshColor>>> bindings_;
  size_t visits_ = 0, steps_ = 0, triangles_ = 0;
  bool full_ = false;

  // Every element of that local name whose id the url names, in document order.
  template <class F>
  void forEachByUrl(std::string_view url, std::string_view kind, F&& f) const {
    if (!url.empty() && url[0] == '#') url.remove_prefix(1);
    if (auto same = repeated_.find(url); same != repeated_.end()) {
      for (Node n : same->second)
        if (localName(n) == kind) f(n);
      return;
    }
    if (auto it = ids_.find(url); it != ids_.end() && localName(it->second) == kind) f(it->second);
  }

  // The first such element; with a scope, the first inside it when there is one (a geometry that
  // shares its id with another usually shares its sources' ids too, and means its own).
  Node byUrl(std::string_view url, std::string_view kind, Node scope = {}) const {
    Node first, inside;
    forEachByUrl(url, kind, [&](Node n) {
      if (!first) first = n;
      if (scope && !inside && isWithin(n, scope)) inside = n;
    });
    return inside ? inside : first;
  }

  static bool isWithin(Node n, Node scope) {
    for (Node p = n.parent(); p; p = p.parent())
      if (p == scope) return true;
    return false;
  }

  M4 rootTransform() const {
    Node asset = child(doc_.document_element(), "asset");
    double meter = attrNumber(child(asset, "unit"), "meter", 1.0);
    std::string_view up = child(asset, "up_axis").text().get();
    while (!up.empty() && isSpace(up.front())) up.remove_prefix(1);
    while (!up.empty() && isSpace(up.back())) up.remove_suffix(1);
    M4 s = M4::scale(meter, meter, meter);
    if (up == "Z_UP") return s;
    if (up == "X_UP") return M4::rotateY(-std::numbers::pi / 2) * s;
    return M4::rotateX(std::numbers::pi / 2) * s;
  }

  Node visualScene() const {
    Node scene = child(doc_.document_element(), "scene");
    if (Node inst = child(scene, "instance_visual_scene"))
      if (Node vs = byUrl(inst.attribute("url").value(), "visual_scene")) return vs;
    Node first;
    forEachElement(doc_.document_element(), [&](Node n) {
      if (!first && localName(n) == "visual_scene") first = n;
    });
    return first;
  }

  static M4 nodeMatrix(Node node) {
    M4 t;
    std::vector<double> v;
    for (Node c = node.first_child(); c; c = c.next_sibling()) {
      std::string_view name = localName(c);
      if (name != "matrix" && name != "translate" && name != "rotate" && name != "scale") continue;
      v.clear();
      readList<double>(c, v, 0.0);
      v.resize(16, 0.0);
      if (name == "matrix") {
        M4 m;
        for (int r = 0; r < 4; ++r)
          for (int col = 0; col < 4; ++col) m[col * 4 + r] = float(v[size_t(r * 4 + col)]);
        t = t * m;
      } else if (name == "translate") {
        t = t * M4::translate(v[0], v[1], v[2]);
      } else if (name == "rotate") {
        t = t * axisAngleMat(V3::normalize({v[0], v[1], v[2]}), rad(v[3]));
      } else {
        t = t * M4::scale(v[0], v[1], v[2]);
      }
    }
    return t;
  }

  void walk(Node node, const M4& parent, int depth) {
    if (depth >= kMaxDepth || full_) return;
    if (++visits_ > kMaxNodeVisits) {
      full_ = true;
      return;
    }
    auto [matrix, fresh] = matrices_.try_emplace(node.internal_object());
    if (fresh) matrix->second = nodeMatrix(node);
    M4 t = parent * matrix->second;
    for (Node c = node.first_child(); c && !full_; c = c.next_sibling()) {
      if (++steps_ > kMaxWalkSteps) full_ = true;
      std::string_view name = localName(c);
      if (name == "instance_geometry") {
        forEachByUrl(c.attribute("url").value(), "geometry", [&](Node g) { place(g, t, c); });
      } else if (name == "instance_node") {
        if (Node n = byUrl(c.attribute("url").value(), "node")) walk(n, t, depth + 1);
      } else if (name == "node") {
        walk(c, t, depth + 1);
      }
    }
  }

  // Places every primitive of geometry g; instance (an instance_geometry, or none) binds material symbols.
  void place(Node g, const M4& t, Node instance) {
    for (const Prim& prim : geometry(g)) {
      if (++steps_ > kMaxWalkSteps) full_ = true;
      size_t n = prim.triangles();
      if (n == 0) continue;
      if (full_ || triangles_ + n > kMaxTriangles || placements_.size() >= kMaxPlacements) {
        full_ = true;
        return;
      }
      triangles_ += n;
      placements_.push_back({&prim, t, instance ? boundColor(instance, prim.material) : std::nullopt});
    }
  }

  // The colour that instance's instance_material elements bind to a material symbol (the first
  // element naming the symbol decides).
  std::optional<MeshColor> boundColor(Node instance, std::string_view symbol) {
    if (symbol.empty()) return std::nullopt;
    auto inserted = bindings_.try_emplace(instance.internal_object());
    auto& symbols = inserted.first->second;
    if (inserted.second)
      forEachElement(instance, [&](Node n) {
        if (localName(n) != "instance_material") return;
        auto [slot, first] = symbols.try_emplace(n.attribute("symbol").value());
        if (!first) return;
        if (Node m = byUrl(n.attribute("target").value(), "material"))
          slot->second = materialColor(m);
      });
    auto found = symbols.find(symbol);
    return found == symbols.end() ? std::nullopt : found->second;
  }

  std::optional<MeshColor> materialColor(Node material) const {
    Node effect = byUrl(child(material, "instance_effect").attribute("url").value(), "effect");
    if (!effect) return std::nullopt;
    Node color = descendant(descendant(effect, "diffuse"), "color");
    std::vector<float> rgb;
    readList<float>(color, rgb, 0.0f);
    if (rgb.size() < 3) return std::nullopt;
    return MeshColor{rgb[0], rgb[1], rgb[2]};
  }

  const Source* source(Node n) {
    if (!n || localName(n) != "source") return nullptr;
    auto [it, fresh] = sources_.try_emplace(n.internal_object());
    Source& s = it->second;
    if (fresh) {
      Node arr = child(n, "float_array");
      readList<float>(arr, s.data, 0.0f, attrNumber(arr, "count", -1));
      double stride = attrNumber(descendant(n, "accessor"), "stride", 3.0);
      s.stride = stride >= 1 && stride <= 1e6 ? size_t(stride) : 3;
    }
    return &s;
  }

  // The source's vectors normalised once, three numbers each, so that placing them needs no square
  // root per corner where the placement is a similarity (see similarityScale). Normalising first
  // does not change the direction of L·n for any linear L.
  const Source* unitNormals(const Source* s) {
    if (!s) return nullptr;
    auto [it, fresh] = units_.try_emplace(s);
    if (fresh) {
      size_t items = (s->data.size() + s->stride - 1) / s->stride;
      meshbuild::resizeLarge(it->second.data, items * 3);
      float* out = it->second.data.data();
      for (size_t i = 0; i < items; ++i, out += 3) {
        s->get(uint32_t(std::min<size_t>(i, kBadIndex - 1)), out);
        float len = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
        float k = len > 0 && len <= std::numeric_limits<float>::max() ? 1.0f / len : 0.0f;
        out[0] *= k, out[1] *= k, out[2] *= k;
      }
    }
    return &it->second;
  }

  const std::vector<Prim>& geometry(Node g) {
    auto [it, fresh] = geometries_.try_emplace(g.internal_object());
    if (fresh) {
      Node mesh = child(g, "mesh");
      for (Node c = mesh.first_child(); c; c = c.next_sibling()) {
        std::string_view kind = localName(c);
        if (kind == "triangles" || kind == "polylist" || kind == "polygons") readPrimitive(mesh, c, kind, it->second);
      }
    }
    return it->second;
  }

  void readPrimitive(Node mesh, Node prim, std::string_view kind, std::vector<Prim>& out) {
    size_t stride = 1, vOff = 0, nOff = 0;
    bool hasVertex = false, hasNormalInput = false;
    const Source *positions = nullptr, *normals = nullptr;
    Node vertexNormals;
    for (Node in = prim.first_child(); in; in = in.next_sibling()) {
      if (localName(in) != "input") continue;
      double off = attrNumber(in, "offset", 0.0);
      size_t offset = off >= 0 && off < 1e6 ? size_t(off) : 0;
      stride = std::max(stride, offset + 1);
      std::string_view semantic = in.attribute("semantic").value();
      if (semantic == "VERTEX") {
        hasVertex = true;
        vOff = offset;
        Node vertices = byUrl(in.attribute("source").value(), "vertices", mesh);
        if (!vertices) vertices = child(mesh, "vertices");
        for (Node vi = vertices.first_child(); vi; vi = vi.next_sibling()) {
          if (localName(vi) != "input") continue;
          std::string_view vs = vi.attribute("semantic").value();
          if (vs == "POSITION") positions = source(byUrl(vi.attribute("source").value(), "source", mesh));
          if (vs == "NORMAL") vertexNormals = byUrl(vi.attribute("source").value(), "source", mesh);
        }
      } else if (semantic == "NORMAL") {
        hasNormalInput = true;
        nOff = offset;
        normals = source(byUrl(in.attribute("source").value(), "source", mesh));
      }
    }
    if (!hasVertex) return;
    if (!hasNormalInput) {
      normals = source(vertexNormals);
      nOff = vOff;
    }
    normals = unitNormals(normals);
    static const Source kEmpty;
    if (!positions) positions = &kEmpty;

    // Every kind as polygons (first index, corner count) over one index list.
    std::vector<uint32_t> idx, vcount;
    std::vector<std::pair<size_t, size_t>> polygons;  // one per p of a polygons element
    if (kind == "polygons") {
      for (Node p = prim.first_child(); p; p = p.next_sibling()) {
        if (localName(p) != "p") continue;
        size_t start = idx.size();
        readIndices(p, idx);
        polygons.push_back({start, (idx.size() - start) / stride});
      }
    } else if (kind == "triangles") {
      for (Node p = prim.first_child(); p; p = p.next_sibling())
        if (localName(p) == "p") readIndices(p, idx);
    } else {
      readIndices(child(prim, "p"), idx);
      readIndices(child(prim, "vcount"), vcount);
    }
    auto forEachPolygon = [&](auto&& f) {
      if (kind == "triangles") {
        for (size_t i = 0; i + 3 * stride <= idx.size(); i += 3 * stride) f(i, size_t(3));
      } else if (kind == "polylist") {
        size_t at = 0;
        for (uint32_t k : vcount) {
          if (k == kBadIndex || uint64_t(k) * stride > idx.size() - at) break;
          f(at, size_t(k));
          at += size_t(k) * stride;
        }
      } else {
        for (auto [start, k] : polygons) f(start, k);
      }
    };

    Prim& result = out.emplace_back();
    result.positions = positions;
    result.normals = normals;
    result.material = prim.attribute("material").value();
    if (kind == "triangles") {
      result.corners = idx.size() / (3 * stride) * 3;
      result.indices = std::move(idx);
      result.stride = stride, result.vOff = vOff, result.nOff = nOff;
      return;
    }
    forEachPolygon([&](size_t, size_t k) { result.corners += k >= 3 ? 3 * (k - 2) : 0; });
    meshbuild::resizeLarge(result.indices, result.corners * 2);
    uint32_t* c = result.indices.data();
    auto corner = [&](size_t base) {
      *c++ = idx[base + vOff];
      *c++ = idx[base + nOff];
    };
    forEachPolygon([&](size_t start, size_t k) {
      for (size_t i = 1; i + 1 < k; ++i) {
        corner(start);
        corner(start + i * stride);
        corner(start + (i + 1) * stride);
      }
    });
  }

  TriangleSoup merge() const {
    if (triangles_ == 0) throw Error("COLLADA file contains no triangle geometry");
    TriangleSoup soup;
    meshbuild::resizeLarge(soup.pos, triangles_ * 9);
    meshbuild::resizeLarge(soup.nrm, triangles_ * 9);
    meshbuild::BoundsAccumulator box;
    float* pos = soup.pos.data();
    float* nrm = soup.nrm.data();
    for (const Placement& pl : placements_) {
      const auto& m = pl.t.m;
      const Prim& prim = *pl.prim;
      const float similarity = similarityScale(pl.t);
      float* first = pos;
      size_t corners = prim.corners;
      const uint32_t* idx = prim.indices.data();
      for (size_t i = 0; i < corners; ++i, pos += 3, idx += prim.stride) {
        float v[3];
        prim.positions->get(idx[prim.vOff], v);
        pos[0] = m[0] * v[0] + m[4] * v[1] + m[8] * v[2] + m[12];
        pos[1] = m[1] * v[0] + m[5] * v[1] + m[9] * v[2] + m[13];
        pos[2] = m[2] * v[0] + m[6] * v[1] + m[10] * v[2] + m[14];
        box.add(pos);
        if (!prim.normals) continue;
        prim.normals->get(idx[prim.nOff], v);
        float nx = m[0] * v[0] + m[4] * v[1] + m[8] * v[2];
        float ny = m[1] * v[0] + m[5] * v[1] + m[9] * v[2];
        float nz = m[2] * v[0] + m[6] * v[1] + m[10] * v[2];
        float s = similarity;
        if (s == 0) {
          float len = std::sqrt(nx * nx + ny * ny + nz * nz);
          s = len > 0 && len <= std::numeric_limits<float>::max() ? 1.0f / len : 0.0f;
        }
        nrm[3 * i] = nx * s, nrm[3 * i + 1] = ny * s, nrm[3 * i + 2] = nz * s;
      }
      if (!prim.normals) flatNormalsInto({first, corners * 3}, {nrm, corners * 3});
      soup.groups.push_back({uint32_t((first - soup.pos.data()) / 3), uint32_t(corners), pl.color});
      nrm += corners * 3;
    }
    soup.min = box.min();
    soup.max = box.max();
    return soup;
  }
};

}  // namespace

TriangleSoup parseDAE(std::string_view text) { return DaeReader(skipBom(text)).read(); }

}  // namespace vantor
