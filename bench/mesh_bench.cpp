// Mesh loader throughput on generated files of robot-package size: a binary STL of about 1 M
// triangles, an OBJ of about 500 k and a COLLADA file of about 200 k, each parsed by our loaders
// and, when assimp is installed, by assimp from the same bytes in the same run. Assimp runs without
// post-processing flags (no triangulation, no normal generation, no joining of vertices): that is
// the least work it can do, so the ratios are a floor of the difference.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "engine/description/mesh.h"

#ifdef VANTOR_HAVE_ASSIMP
#include <assimp/scene.h>
#include <assimp/Importer.hpp>
#endif

namespace {

// A wavy sheet of n × n vertices: smooth normals that differ from corner to corner, as scanned and
// CAD meshes have them.
struct Sheet {
  // Vertices per side; at least 2, since x() divides by n - 1.
  int n;
  // Maps an index to 0..1. It serves both directions: callers pass i for the first axis and j for
  // the second.
  float x(int i) const { return float(i) / float(n - 1); }
  float z(int i, int j) const { return 0.05f * std::sin(12.0f * x(i)) * std::cos(9.0f * x(j)); }
  // The normal comes from the slopes of z(): dx and dy are its partial derivatives, and (-dx, -dy,
  // 1) is scaled to unit length. At i = j = 0, dx = 0.6 and dy = 0, so len is about 1.166 and the
  // normal about (-0.514, 0, 0.857). A change to the wave in z() has to be repeated here.
  void normal(int i, int j, float out[3]) const {
    float dx = 0.05f * 12.0f * std::cos(12.0f * x(i)) * std::cos(9.0f * x(j));
    float dy = -0.05f * 9.0f * std::sin(12.0f * x(i)) * std::sin(9.0f * x(j));
    float len = std::sqrt(dx * dx + dy * dy + 1.0f);
    out[0] = -dx / len, out[1] = -dy / len, out[2] = 1.0f / len;
  }
  // Has to agree with the number of calls forEachTriangle makes, because the COLLADA text states
  // it as the count of its triangle list.
  int triangles() const { return 2 * (n - 1) * (n - 1); }
  // Splits each grid cell along the diagonal a–d into two triangles that wind the same way. With n
  // = 501 the first cell has a = 0, b = 1, c = 501, d = 502 and yields (0, 1, 502) and (0, 502,
  // 501).
  template <class F>
  void forEachTriangle(F&& f) const {  // corners as vertex numbers i·n + j
    for (int i = 0; i + 1 < n; ++i)
      for (int j = 0; j + 1 < n; ++j) {
        int a = i * n + j, b = a + 1, c = a + n, d = c + 1;
        f(a, b, d);
        f(a, d, c);
      }
  }
};

// The format must take exactly three doubles and its output must stay below 96 characters, since
// len is the length snprintf wanted to write and append copies that many.
void appendf(std::string& out, const char* format, double a, double b, double c) {
  char buf[96];
  int len = std::snprintf(buf, sizeof buf, format, a, b, c);
  out.append(buf, size_t(len));
}

// Built on the first call and kept for the life of the process, so every benchmark that asks for
// it parses the same bytes. The layout is an 80-byte header, a 4-byte count and 50 bytes per
// triangle: 50,000,084 bytes in all.
const std::string& binarySTL() {
  static const std::string bytes = [] {
    constexpr uint32_t n = 1000000;
    std::string out(80, ' ');
    // The header starts with the word that opens an ASCII STL, so that word alone does not tell a
    // parser which variant it has. The replacement is as long as what it replaces, which keeps the
    // header at 80 bytes.
    out.replace(0, 22, "solid generated binary");
    // Copied in the host's byte order; binary STL is little-endian, so this and the floats below
    // presume a little-endian machine.
    out.append(reinterpret_cast<const char*>(&n), 4);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-0.5f, 0.5f);
    for (uint32_t t = 0; t < n; ++t) {
      // Twelve floats: a constant normal (0, 0, 1), then three corners with random coordinates, so
      // triangles are not built from shared vertices.
      float rec[12] = {0, 0, 1};
      for (int k = 3; k < 12; ++k) rec[k] = u(rng);
      out.append(reinterpret_cast<const char*>(rec), sizeof rec);
      // The two attribute bytes that close a record, bringing 48 bytes to 50.
      out.append(2, '\0');
    }
    return out;
  }();
  return bytes;
}

const Sheet kObjSheet{501};  // 500 000 triangles
const Sheet kDaeSheet{317};  // 199 712 triangles

const std::string& objText() {
  static const std::string text = [] {
    const Sheet& s = kObjSheet;
    std::string out = "# generated sheet\no sheet\n";
    // With i outside and j inside, a vertex's position in the file is i·n + j, the number
    // forEachTriangle hands out. The normals below follow the same order.
    for (int i = 0; i < s.n; ++i)
      for (int j = 0; j < s.n; ++j) appendf(out, "v %.6f %.6f %.6f\n", s.x(i), s.x(j), s.z(i, j));
    float nr[3];
    for (int i = 0; i < s.n; ++i)
      for (int j = 0; j < s.n; ++j) s.normal(i, j, nr), appendf(out, "vn %.4f %.4f %.4f\n", nr[0], nr[1], nr[2]);
    out += "usemtl default\ns 1\n";
    s.forEachTriangle([&](int a, int b, int c) {
      char buf[96];
      // OBJ counts from 1, hence the + 1. Position and normal share a number and the texture slot
      // stays empty: (0, 1, 502) becomes "f 1//1 2//2 503//503".
      int len = std::snprintf(buf, sizeof buf, "f %d//%d %d//%d %d//%d\n", a + 1, a + 1, b + 1, b + 1, c + 1, c + 1);
      out.append(buf, size_t(len));
    });
    return out;
  }();
  return text;
}

const std::string& daeText() {
  static const std::string text = [] {
    const Sheet& s = kDaeSheet;
    int verts = s.n * s.n;
    std::string out =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
        "<asset><unit name=\"millimeter\" meter=\"0.001\"/><up_axis>Y_UP</up_axis></asset>\n"
        "<library_effects><effect id=\"grey-effect\"><profile_COMMON><technique sid=\"common\"><phong>"
        "<diffuse><color sid=\"diffuse\">0.7 0.7 0.7 1</color></diffuse></phong></technique></profile_COMMON>"
        "</effect></library_effects>\n<library_materials><material id=\"grey\" name=\"grey\">"
        "<instance_effect url=\"#grey-effect\"/></material></library_materials>\n"
        "<library_geometries><geometry id=\"sheet\" name=\"sheet\"><mesh>\n<source id=\"sheet-positions\">"
        "<float_array id=\"sheet-positions-array\" count=\"" +
        std::to_string(verts * 3) + "\">";
    // The asset block declares millimetres and Y up, so coordinates are scaled by 1000 and the
    // height goes into the second place. Vertex i = 316, j = 0 is written as about 1000 -26.8 0.
    for (int i = 0; i < s.n; ++i)
      for (int j = 0; j < s.n; ++j) appendf(out, "%g %g %g ", 1000 * s.x(i), 1000 * s.z(i, j), 1000 * s.x(j));
    out += "</float_array><technique_common><accessor source=\"#sheet-positions-array\" count=\"" +
           std::to_string(verts) +
           "\" stride=\"3\"><param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/>"
           "<param name=\"Z\" type=\"float\"/></accessor></technique_common></source>\n"
           "<source id=\"sheet-normals\"><float_array id=\"sheet-normals-array\" count=\"" +
           std::to_string(verts * 3) + "\">";
    float nr[3];
    // Normals swap their last two components as the positions do, but are not scaled, being
    // directions.
    for (int i = 0; i < s.n; ++i)
      for (int j = 0; j < s.n; ++j) s.normal(i, j, nr), appendf(out, "%g %g %g ", nr[0], nr[2], nr[1]);
    out += "</float_array><technique_common><accessor source=\"#sheet-normals-array\" count=\"" +
           std::to_string(verts) +
           "\" stride=\"3\"><param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/>"
           "<param name=\"Z\" type=\"float\"/></accessor></technique_common></source>\n"
           "<vertices id=\"sheet-vertices\"><input semantic=\"POSITION\" source=\"#sheet-positions\"/></vertices>\n"
           "<triangles material=\"greySG\" count=\"" +
           std::to_string(s.triangles()) +
           "\"><input semantic=\"VERTEX\" source=\"#sheet-vertices\" offset=\"0\"/>"
           "<input semantic=\"NORMAL\" source=\"#sheet-normals\" offset=\"1\"/><p>";
    // Each corner takes two indices, one for each input offset, and both are the same vertex
    // number. COLLADA counts from 0: the first triangle is "0 0 1 1 318 318".
    s.forEachTriangle([&](int a, int b, int c) {
      char buf[96];
      int len = std::snprintf(buf, sizeof buf, "%d %d %d %d %d %d ", a, a, b, b, c, c);
      out.append(buf, size_t(len));
    });
    out +=
        "</p></triangles></mesh></geometry></library_geometries>\n"
        "<library_visual_scenes><visual_scene id=\"scene\"><node id=\"sheet-node\" name=\"sheet\">"
        "<matrix sid=\"transform\">1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix><instance_geometry url=\"#sheet\">"
        "<bind_material><technique_common><instance_material symbol=\"greySG\" target=\"#grey\"/>"
        "</technique_common></bind_material></instance_geometry></node></visual_scene></library_visual_scenes>\n"
        "<scene><instance_visual_scene url=\"#scene\"/></scene>\n</COLLADA>\n";
    return out;
  }();
  return text;
}

// The triangles argument is the count of a single parse; it is multiplied by the iterations here,
// and kIsRate divides by the elapsed time.
void setCounters(benchmark::State& state, const std::string& bytes, size_t triangles) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
  state.counters["triangles/s"] =
      benchmark::Counter(double(triangles) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["MB"] = double(bytes.size()) / 1e6;
}

void MeshVantor(benchmark::State& state, const std::string& (*data)(),
                vantor::TriangleSoup (*parse)(std::string_view)) {
  // Fetching the data before the loop keeps its generation, which happens on the first call, out
  // of the timing.
  const std::string& bytes = data();
  size_t triangles = 0;
  for (auto _ : state) {
    // The soup lives inside the loop, so freeing it is timed along with parsing.
    vantor::TriangleSoup soup = parse(bytes);
    triangles = soup.triangles();
    benchmark::DoNotOptimize(soup.pos.data());
  }
  setCounters(state, bytes, triangles);
}

BENCHMARK_CAPTURE(MeshVantor, STL, binarySTL, vantor::parseSTLAny)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MeshVantor, OBJ, objText, vantor::parseOBJ)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MeshVantor, DAE, daeText, vantor::parseDAE)->Unit(benchmark::kMillisecond);

#ifdef VANTOR_HAVE_ASSIMP
void MeshAssimp(benchmark::State& state, const std::string& (*data)(), const char* hint) {
  const std::string& bytes = data();
  size_t triangles = 0;
  for (auto _ : state) {
    // A fresh importer per iteration; it owns the scene, so releasing the scene is timed too, as
    // the soup's release is above.
    Assimp::Importer importer;
    // The hint stands in for the file extension, which a memory buffer lacks.
    const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), 0, hint);
    if (!scene) {
      state.SkipWithError(importer.GetErrorString());
      return;
    }
    // Reset each time so the total covers one import, not all iterations. Summing over the meshes
    // covers a file that arrives as several, and faces equal triangles because the generated files
    // hold nothing else.
    triangles = 0;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) triangles += scene->mMeshes[m]->mNumFaces;
    benchmark::DoNotOptimize(scene);
  }
  setCounters(state, bytes, triangles);
}

BENCHMARK_CAPTURE(MeshAssimp, STL, binarySTL, "stl")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MeshAssimp, OBJ, objText, "obj")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MeshAssimp, DAE, daeText, "dae")->Unit(benchmark::kMillisecond);
#endif

}  // namespace
