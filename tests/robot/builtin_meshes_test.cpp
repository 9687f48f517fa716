// The built-in robot's COLLADA meshes (assets/meshes/mx58, made by tools/mx58_meshes): they load with
// their colours, another reader agrees on them, and placed by the robot's joint table the parts of
// the arm touch their neighbours at any joint values and span the reach of a small desktop arm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <unordered_map>

#include "engine/description/mesh.h"
#include "engine/description/urdf.h"
#include "engine/robot/builtin.h"
#include "support/builtin_pose.h"
#include "support/machine_inputs.h"

#if VANTOR_HAVE_ASSIMP
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <assimp/Importer.hpp>
#endif

namespace vantor {
namespace {

constexpr std::string_view PACKAGE = "package://tolvar/";

std::string assetPath(const std::string& filename) {
  return std::string(VANTOR_SOURCE_DIR) + "/assets/" + filename.substr(PACKAGE.size());
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct LinkMesh {
  std::string link, path, material;
  TriangleSoup soup;
};

class BuiltinMeshes : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    def_ = BUILTIN().byId("mx58_2");
    model_ = new RobotModel(URDF::parse(def_->urdf));
    meshes_ = new std::vector<LinkMesh>;
    for (const auto& [name, link] : model_->links) {
      for (const auto& v : link.visuals) {
        LinkMesh m{name, assetPath(v.geom.filename), v.material ? v.material->name : "", {}};
        m.soup = parseMeshFile(m.path, readFile(m.path));
        meshes_->push_back(std::move(m));
      }
    }
  }
  static void TearDownTestSuite() {
    delete model_;
    delete meshes_;
  }

  static MeshColor materialColor(const std::string& name) {
    const Color& c = *model_->materials.get(name);
    return {float(c[0]), float(c[1]), float(c[2])};
  }

  static const BuiltinDef* def_;
  static RobotModel* model_;
  static std::vector<LinkMesh>* meshes_;
};

const BuiltinDef* BuiltinMeshes::def_ = nullptr;
RobotModel* BuiltinMeshes::model_ = nullptr;
std::vector<LinkMesh>* BuiltinMeshes::meshes_ = nullptr;

bool near(const MeshColor& a, const MeshColor& b) {
  return std::fabs(a.r - b.r) < 1e-3 && std::fabs(a.g - b.g) < 1e-3 && std::fabs(a.b - b.b) < 1e-3;
}

TEST_F(BuiltinMeshes, EveryLinkWithAMeshLoadsInItsOwnColours) {
  // Every link but the three dummies has a mesh.
  ASSERT_EQ(meshes_->size(), 14u);
  const MeshColor black = materialColor("pla_black"), white = materialColor("pla_white");
  for (const auto& m : *meshes_) {
    SCOPED_TRACE(m.link);
    EXPECT_GE(m.soup.triangles(), 800u);
    EXPECT_LE(m.soup.triangles(), 5000u);
    std::map<std::string, double> area;
    for (const auto& g : m.soup.groups) {
      ASSERT_TRUE(g.color);
      ASSERT_TRUE(near(*g.color, black) || near(*g.color, white)) << g.color->r;
      for (uint32_t c = g.first; c < g.first + g.count; c += 3) {
        auto corner = [&](uint32_t i) { return V3{m.soup.pos[3 * i], m.soup.pos[3 * i + 1], m.soup.pos[3 * i + 2]}; };
        V3 a = corner(c), b = corner(c + 1), d = corner(c + 2);
        area[near(*g.color, black) ? "pla_black" : "pla_white"] += V3::len(V3::cross(b - a, d - a)) / 2;
      }
    }
    // Most of the part's surface is in the colour its URDF material names.
    auto most = std::max_element(area.begin(), area.end(), [](auto& a, auto& b) { return a.second < b.second; });
    EXPECT_EQ(most->first, m.material);
    for (size_t i = 0; i < m.soup.nrm.size(); i += 3) {
      double len = std::hypot(m.soup.nrm[i], m.soup.nrm[i + 1], m.soup.nrm[i + 2]);
      ASSERT_NEAR(len, 1, 1e-3) << "corner " << i / 3;
    }
  }
}

TEST_F(BuiltinMeshes, AssimpReadsTheSameTrianglesAndColours) {
#if !VANTOR_HAVE_ASSIMP
  VANTOR_SKIP_ABSENT("assimp is not installed");
#else
  for (const auto& m : *meshes_) {
    SCOPED_TRACE(m.link);
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(m.path, aiProcess_ValidateDataStructure);
    ASSERT_TRUE(scene) << importer.GetErrorString();
    EXPECT_FALSE(scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE);
    size_t triangles = 0;
    std::array<float, 3> lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
    for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
      const aiMesh* mesh = scene->mMeshes[i];
      EXPECT_EQ(mesh->mPrimitiveTypes, unsigned(aiPrimitiveType_TRIANGLE));
      EXPECT_TRUE(mesh->HasNormals());
      triangles += mesh->mNumFaces;
      for (unsigned v = 0; v < mesh->mNumVertices; ++v)
        for (int a = 0; a < 3; ++a)
          lo[a] = std::min(lo[a], mesh->mVertices[v][a]), hi[a] = std::max(hi[a], mesh->mVertices[v][a]);
      aiColor4D diffuse;
      ASSERT_EQ(scene->mMaterials[mesh->mMaterialIndex]->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse), aiReturn_SUCCESS);
      MeshColor c{diffuse.r, diffuse.g, diffuse.b};
      EXPECT_TRUE(near(c, materialColor("pla_black")) || near(c, materialColor("pla_white"))) << c.r;
    }
    EXPECT_EQ(triangles, m.soup.triangles());
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(lo[a], m.soup.min[a], 1e-6);
      EXPECT_NEAR(hi[a], m.soup.max[a], 1e-6);
    }
  }
#endif
}

// Points on the surface of a placed mesh, no further apart than `spacing`, hashed into cells of size
// `reach` so that every sample within `reach` of a point lies in the 27 cells round it.
class SurfaceSamples {
public:
  SurfaceSamples(const TriangleSoup& soup, const M4& pose, double spacing, double reach) : cell_(reach) {
    for (size_t t = 0; t < soup.pos.size(); t += 9) {
      V3 c[3];
      for (int k = 0; k < 3; ++k)
        c[k] = M4::transformPoint(pose, {soup.pos[t + 3 * k], soup.pos[t + 3 * k + 1], soup.pos[t + 3 * k + 2]});
      double edge = std::max({V3::dist(c[0], c[1]), V3::dist(c[1], c[2]), V3::dist(c[2], c[0])});
      int n = std::max(1, int(std::ceil(edge / spacing)));
      for (int i = 0; i <= n; ++i)
        for (int j = 0; i + j <= n; ++j) add(c[0] + (c[1] - c[0]) * (double(i) / n) + (c[2] - c[0]) * (double(j) / n));
    }
  }
  // True when a sample of other lies within tol (at most `reach`) of a sample of this set.
  bool touches(const SurfaceSamples& other, double tol) const {
    for (const auto& [k, points] : other.cells_) {
      for (const V3& p : points) {
        auto c = key(p);
        for (int dx = -1; dx <= 1; ++dx)
          for (int dy = -1; dy <= 1; ++dy)
            for (int dz = -1; dz <= 1; ++dz) {
              auto it = cells_.find(pack(c[0] + dx, c[1] + dy, c[2] + dz));
              if (it == cells_.end()) continue;
              for (const V3& q : it->second)
                if (V3::dist(p, q) <= tol) return true;
            }
      }
    }
    return false;
  }

private:
  std::array<long, 3> key(const V3& p) const {
    return {long(std::floor(p.x / cell_)), long(std::floor(p.y / cell_)), long(std::floor(p.z / cell_))};
  }
  static long long pack(long x, long y, long z) {
    return ((x & 0x1fffff) << 42) | ((y & 0x1fffff) << 21) | (z & 0x1fffff);
  }
  void add(const V3& p) {
    auto k = key(p);
    cells_[pack(k[0], k[1], k[2])].push_back(p);
  }
  double cell_;
  std::unordered_map<long long, std::vector<V3>> cells_;
};

// Every part touches the part it hangs from (the mesh of its nearest ancestor with one), whatever
// the joints do: the horns turn inside their bearing rings and the fingers slide along their rails.
TEST_F(BuiltinMeshes, PartsTouchTheirParentsInAnyPose) {
  std::map<std::string, const LinkMesh*> byLink;
  for (const auto& m : *meshes_) byLink[m.link] = &m;
  auto meshParent = [&](std::string link) {
    do {
      link = std::find_if(model_->joints.begin(), model_->joints.end(), [&](auto& e) {
               return e.second.child == link;
             })->second.parent;
    } while (!byLink.count(link));
    return link;
  };

  std::mt19937 rng(58);
  std::uniform_real_distribution<double> turn(-3.1, 3.1);
  std::vector<std::map<std::string, double>> poses{{}, {def_->home.begin(), def_->home.end()}};
  for (int i = 0; i < 2; ++i) {
    std::map<std::string, double> q;
    for (const char* j : {"joint_1", "joint_2", "joint_3", "joint_4", "joint_5", "joint_6"}) q[j] = turn(rng);
    q["gripper_right_joint"] = i == 0 ? 0.0375 : 0.02;
    poses.push_back(q);
  }
  // Samples 1.5 mm apart find a surface gap up to about 1 mm more than it is; the horns clear their
  // rings by 1.5 mm and the racks their rails by 0.5 mm.
  const double spacing = 0.0015, touch = 0.003;
  for (const auto& q : poses) {
    auto world = test::linkPoses(*model_, q);
    std::map<std::string, SurfaceSamples> samples;
    for (const auto& m : *meshes_) samples.try_emplace(m.link, m.soup, world.at(m.link), spacing, touch);
    for (const auto& m : *meshes_) {
      if (m.link == model_->root) continue;
      std::string parent = meshParent(m.link);
      SCOPED_TRACE(m.link + " on " + parent + (q.empty() ? " at zero" : ""));
      EXPECT_TRUE(samples.at(parent).touches(samples.at(m.link), touch));
    }
  }
}

// At home the farthest point of the arm from its base is that of a small desktop arm; the collision
// spheres made from these vertices enclose them, so the robot's reach is at least this.
TEST_F(BuiltinMeshes, ReachAtHome) {
  auto world = test::linkPoses(*model_, {def_->home.begin(), def_->home.end()}, poseMat(*def_->placement));
  double reach = 0;
  for (const auto& m : *meshes_) {
    for (size_t i = 0; i < m.soup.pos.size(); i += 3) {
      V3 p = M4::transformPoint(world.at(m.link), {m.soup.pos[i], m.soup.pos[i + 1], m.soup.pos[i + 2]});
      reach = std::max(reach, V3::len(p - def_->placement->xyz));
    }
  }
  EXPECT_GT(reach, 0.55);
  EXPECT_LT(reach, 0.645);
}

}  // namespace
}  // namespace vantor
