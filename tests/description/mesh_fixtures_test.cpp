// Every mesh of the real robot packages loads (or fails with one of the loaders' own messages), and
// its triangle count and bounding box agree with assimp's reading of the same bytes.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/error.h"
#include "engine/description/mesh.h"
#include "support/machine_inputs.h"

#if VANTOR_HAVE_ASSIMP
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/Importer.hpp>
#endif

namespace fs = std::filesystem;
using namespace vantor;

namespace {

// Collects mesh files below root by extension in any case. The result is sorted because directory
// iteration has no defined order, and the tests should visit files in the same order each time.
std::vector<fs::path> meshFiles(const fs::path& root) {
  std::vector<fs::path> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    std::string ext = e.path().extension().string();
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (e.is_regular_file() && (ext == ".stl" || ext == ".obj" || ext == ".dae")) out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string readFile(const fs::path& p) {
  // Binary mode keeps the bytes as they are on disk; newline translation would change the size
  // that binary STL is recognised by.
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file's triangles, or none where our loaders refuse it, which they may do only with one of their
// own messages.
std::optional<TriangleSoup> loadOrRefuse(const fs::path& file, const std::string& bytes) {
  try {
    return parseMeshFile(file.string(), bytes);
  } catch (const Error& e) {
    const std::string m = e.what();
    // A foreign message is recorded as a failure but does not stop the run, so the caller goes on
    // to the next file. Exceptions other than Error are not caught here.
    EXPECT_TRUE(m == "not a valid STL file" || m == "invalid COLLADA XML" ||
                m == "COLLADA file contains no triangle geometry")
        << m;
    return std::nullopt;
  }
}

class MeshFixtures : public test::RobotFixturesTest {
protected:
  void SetUp() override {
    RobotFixturesTest::SetUp();
    // A skip or fatal failure in the base SetUp returns from that function alone, so it has to be
    // checked before robots is used.
    if (IsSkipped() || HasFatalFailure()) return;
    files = meshFiles(robots);
    // Without this, an empty list would let the loops below pass without testing anything.
    ASSERT_FALSE(files.empty()) << "no mesh file in " << robots;
  }
  std::vector<fs::path> files;
};

#if VANTOR_HAVE_ASSIMP
struct Reference {
  size_t triangles = 0;
  // The bounds start inverted, so the first corner replaces both min and max.
  float min[3] = {1e30f, 1e30f, 1e30f}, max[3] = {-1e30f, -1e30f, -1e30f};
};

// Walks assimp's node tree: every triangle of every mesh instance, its corners in world space.
void collect(const aiScene* scene, const aiNode* node, const aiMatrix4x4& parent, bool yUp, Reference& ref) {
  // The parent transform goes on the left, so a vertex passes through its own node first and the
  // root last.
  aiMatrix4x4 t = parent * node->mTransformation;
  for (unsigned i = 0; i < node->mNumMeshes; ++i) {
    const aiMesh* mesh = scene->mMeshes[node->mMeshes[i]];
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
      const aiFace& face = mesh->mFaces[f];
      // aiProcess_Triangulate leaves points and lines as faces of one or two indices; these are
      // not triangles and would spoil the count.
      if (face.mNumIndices != 3) continue;
      ++ref.triangles;
      for (unsigned k = 0; k < 3; ++k) {
        aiVector3D v = t * mesh->mVertices[face.mIndices[k]];
        // assimp turns COLLADA into its own Y-up frame; ours is Z-up.
        float p[3] = {v.x, yUp ? -v.z : v.y, yUp ? v.y : v.z};
        for (int a = 0; a < 3; ++a) ref.min[a] = std::min(ref.min[a], p[a]), ref.max[a] = std::max(ref.max[a], p[a]);
      }
    }
  }
  // The recursion visits each node, so a mesh used by two nodes is counted twice, once in each
  // place.
  for (unsigned c = 0; c < node->mNumChildren; ++c) collect(scene, node->mChildren[c], t, yUp, ref);
}
#endif

}  // namespace

TEST_F(MeshFixtures, EveryRobotMeshLoads) {
  size_t loaded = 0;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    const std::optional<TriangleSoup> soup = loadOrRefuse(file, readFile(file));
    if (!soup) continue;
    // An empty soup is a failure here, even where a loader accepts the bytes without an error.
    ASSERT_GT(soup->triangles(), 0u);
    ASSERT_EQ(soup->nrm.size(), soup->pos.size());
    ++loaded;
  }
  RecordProperty("files", int(files.size()));
  RecordProperty("loaded", int(loaded));
}

TEST_F(MeshFixtures, TrianglesAndBoundsAgreeWithAssimp) {
#if !VANTOR_HAVE_ASSIMP
  VANTOR_SKIP_ABSENT("assimp is not installed");
#else
  size_t compared = 0;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    const std::string bytes = readFile(file);
    const std::optional<TriangleSoup> soup = loadOrRefuse(file, bytes);
    if (!soup) continue;
    std::string ext = file.extension().string();
    bool dae = ext == ".dae" || ext == ".DAE";
    // The importer owns the scene, so it must stay alive until collect has finished with it.
    Assimp::Importer importer;
    const aiScene* scene =
        importer.ReadFileFromMemory(bytes.data(), bytes.size(), aiProcess_Triangulate, dae ? "dae" : ext.c_str() + 1);
    // A file that assimp cannot read gives nothing to compare with and is passed over; the check
    // on compared below makes sure that this does not happen to all of them.
    if (!scene) continue;
    Reference ref;
    collect(scene, scene->mRootNode, aiMatrix4x4(), dae, ref);
    EXPECT_EQ(soup->triangles(), ref.triangles);
    // The tolerance follows the longest side of the box, so it suits both small and large parts: a
    // side of 2 allows 2e-5.
    float extent = 0;
    for (int a = 0; a < 3; ++a) extent = std::max(extent, ref.max[a] - ref.min[a]);
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(soup->min[a], ref.min[a], 1e-5f * extent) << "axis " << a;
      EXPECT_NEAR(soup->max[a], ref.max[a], 1e-5f * extent) << "axis " << a;
    }
    ++compared;
  }
  EXPECT_GT(compared, 0u);
  RecordProperty("comparedWithAssimp", int(compared));
#endif
}
