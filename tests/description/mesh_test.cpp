// Mesh loaders on small files written here, checked against coordinates worked out by hand.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/error.h"
#include "engine/description/mesh.h"

using namespace vantor;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::FloatNear;
using ::testing::Pointwise;

namespace {

// Returns the text of the Error that f throws. A call that succeeds yields "(no error)", so an
// expected refusal that does not come shows up as a plain text mismatch; other exceptions pass
// through.
std::string messageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

// Binary STL bytes: 80-byte header, count, then per triangle a stored normal, 9 floats, 2 bytes.
std::string binarySTL(const std::string& header, const std::vector<std::vector<float>>& tris) {
  std::string out = header;
  // Cuts or pads to exactly 80 bytes, because the loader finds the triangle count at a fixed place
  // behind the header.
  out.resize(80, ' ');
  uint32_t n = uint32_t(tris.size());
  out.append(reinterpret_cast<const char*>(&n), 4);
  for (const auto& t : tris) {
    float stored[3] = {7, 7, 7};  // deliberately wrong: the loader computes its own normals
    out.append(reinterpret_cast<const char*>(stored), 12);
    // Copies 36 bytes without looking at the size, so each inner vector must hold nine floats:
    // three corners of x, y, z.
    out.append(reinterpret_cast<const char*>(t.data()), 36);
    out.append(2, '\0');
  }
  return out;
}

// The index counts corners, not triangles: corner 4 is the second corner of the second triangle,
// at floats 12 to 14.
std::vector<float> corner(const TriangleSoup& s, size_t i) {
  return {s.pos[3 * i], s.pos[3 * i + 1], s.pos[3 * i + 2]};
}
std::vector<float> normal(const TriangleSoup& s, size_t i) {
  return {s.nrm[3 * i], s.nrm[3 * i + 1], s.nrm[3 * i + 2]};
}

// Compares element by element within 1e-5 and also requires equal lengths. Use it where rotation,
// scaling or normalising leaves rounding; ElementsAre is for values that must be exact.
auto near(std::vector<float> v) { return Pointwise(FloatNear(1e-5f), v); }

// A COLLADA document around the given library contents.
std::string dae(const std::string& body, const std::string& asset = "") {
  // The asset text carries the unit and up axis. Left empty, the loader's defaults apply, which
  // are metres and Y_UP, so coordinates come out turned.
  return R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1"><asset>)" +
         asset + "</asset>" + body + "</COLLADA>";
}

// One geometry "g" with a single triangle (or what `prims` says) over the given positions.
std::string geometry(const std::string& id, const std::string& positions, const std::string& prims,
                     const std::string& extraSources = "") {
  // All ids are derived from the given one and form the chain the loader must follow: the
  // primitive names id-vtx, that names id-pos, and its accessor names id-arr.
  return "<geometry id=\"" + id + "\"><mesh><source id=\"" + id + "-pos\"><float_array id=\"" + id + "-arr\">" +
         positions + "</float_array><technique_common><accessor source=\"#" + id +
         "-arr\" stride=\"3\"/></technique_common></source>" + extraSources + "<vertices id=\"" + id +
         "-vtx\"><input semantic=\"POSITION\" source=\"#" + id + "-pos\"/></vertices>" + prims + "</mesh></geometry>";
}

std::string triangles(const std::string& geomId, const std::string& p, const std::string& material = "") {
  // The count stays 1 whatever p holds. A caller may pass six indices and get two triangles, since
  // the loader goes by the indices.
  return "<triangles count=\"1\"" + (material.empty() ? "" : " material=\"" + material + "\"") +
         "><input semantic=\"VERTEX\" source=\"#" + geomId + "-vtx\" offset=\"0\"/><p>" + p + "</p></triangles>";
}

std::string unitTriangle(const std::string& id = "g") {
  return geometry(id, "0 0 0 1 0 0 0 1 0", triangles(id, "0 1 2"));
}

std::string scene(const std::string& nodes, const std::string& libraryNodes = "") {
  // Nodes given as libraryNodes stand outside the visual scene, so their geometry appears only
  // where an instance_node refers to them.
  return (libraryNodes.empty() ? "" : "<library_nodes>" + libraryNodes + "</library_nodes>") +
         "<library_visual_scenes><visual_scene id=\"vs\">" + nodes +
         "</visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#vs\"/></scene>";
}

// Matches the frame of the result, so no axes are turned and tests can expect the coordinates as
// written.
const char* kZUp = "<up_axis>Z_UP</up_axis>";

}  // namespace

TEST(MeshFile, ChoosesTheLoaderByExtensionInAnyCase) {
  // The text has no endfacet or endsolid line; the three vertex lines are enough for a triangle.
  std::string stl = "solid x\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\n";
  EXPECT_EQ(parseMeshFile("meshes/BASE.STL", stl).triangles(), 1u);
  EXPECT_EQ(parseMeshFile("a.Obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n").triangles(), 1u);
  EXPECT_EQ(parseMeshFile("x.dae", dae("<library_geometries>" + unitTriangle() + "</library_geometries>")).triangles(),
            1u);
  EXPECT_EQ(messageOf([] { parseMeshFile("part.PLY", "ply"); }), "unsupported mesh format .ply (use STL, DAE or OBJ)");
  // The dot belongs to the folder, not to the file name, so the extension is empty and the message
  // shows a bare dot.
  EXPECT_EQ(messageOf([] { parseMeshFile("dir.v2/noext", ""); }), "unsupported mesh format . (use STL, DAE or OBJ)");
}

// The name does two jobs: its extension picks the loader, and it opens the expected message.
struct RefusedMesh {
  std::string name;
  std::string bytes;
  std::string message;
};

// A soup with a coordinate or normal that is not finite, or that no robot part has, never leaves
// the loader: the sphere fit and the drawing would compute with it.
TEST(MeshFile, RefusesCoordinatesNoPartHas) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::string range = " is out of range (more than 1000000 either way)";
  // Triangles and corners are counted from 1 in the messages. The limit applies after the unit: in
  // km.dae the second corner's x of 1 times 1e7 metres becomes 10000000, beyond 1000000.
  const std::vector<RefusedMesh> cases = {
      {"m/nan.stl", "solid x\nvertex nan nan nan\nvertex 1 0 0\nvertex 0 1 0\n",
       "m/nan.stl: triangle 1, corner 1: coordinate nan is not a number"},
      {"inf.stl", binarySTL("", {{0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 0, 1, 0, 0, 0, inf, 0}}),
       "inf.stl: triangle 2, corner 3: coordinate inf" + range},
      // Too large for a float: infinity, not a corner silently moved to zero.
      {"huge.stl", "solid x\nvertex 0 0 0\nvertex -1e39 0 0\nvertex 0 1 0\n",
       "huge.stl: triangle 1, corner 2: coordinate -inf" + range},
      {"far.obj", "v 0 0 0\nv 2e6 0 0\nv 0 1 0\nf 1 2 3\n",
       "far.obj: triangle 1, corner 2: coordinate 2000000" + range},
      {"n.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 nan\nf 1//1 2//1 3//1\n",
       "n.obj: triangle 1, corner 1: normal nan is not a number"},
      {"n.dae", dae("<library_geometries>" + geometry("g", "0 0 0 1 0 0 0 1 NaN", triangles("g", "0 1 2")) +
                    "</library_geometries>", kZUp),
       "n.dae: triangle 1, corner 3: coordinate nan is not a number"},
      {"km.dae", dae("<library_geometries>" + unitTriangle() + "</library_geometries>",
                     std::string(kZUp) + "<unit meter=\"1e7\"/>"),
       "km.dae: triangle 1, corner 2: coordinate 10000000" + range},
  };
  for (const RefusedMesh& c : cases) EXPECT_EQ(messageOf([&] { parseMeshFile(c.name, c.bytes); }), c.message);
  // A number too small for a float is zero, as before.
  EXPECT_EQ(parseMeshFile("tiny.stl", "solid x\nvertex 1e-60 0 0\nvertex 1 0 0\nvertex 0 1 0\n").pos[0], 0.0f);
}

TEST(MeshSTL, BinaryWhoseHeaderSaysSolidIsReadAsBinary) {
  // The header begins like a text file, but the size decides: 84 bytes plus 2 triangles of 50 make
  // 184, exactly what the stored count asks for.
  std::string bytes =
      binarySTL("solid exported by a CAD tool", {{0, 0, 0, 2, 0, 0, 0, 3, 0}, {0, 0, 0, 0, 0, 1, 1, 0, 0}});
  TriangleSoup s = parseSTLAny(bytes);
  ASSERT_EQ(s.triangles(), 2u);
  EXPECT_THAT(corner(s, 1), ElementsAre(2, 0, 0));
  // The stored normals are (7, 7, 7), so this value can only come from the corners.
  EXPECT_THAT(normal(s, 0), near({0, 0, 1}));
  EXPECT_THAT(normal(s, 4), near({0, 1, 0}));  // (0,0,1)×(1,0,0)
  ASSERT_EQ(s.groups.size(), 1u);
  EXPECT_EQ(s.groups[0].first, 0u);
  // Group ranges are measured in corners, so two triangles give a count of 6.
  EXPECT_EQ(s.groups[0].count, 6u);
  EXPECT_FALSE(s.groups[0].color);
  EXPECT_THAT(s.min, ElementsAre(0, 0, 0));
  EXPECT_THAT(s.max, ElementsAre(2, 3, 1));

  // One byte more and the size no longer matches the count: then it must be text, and it is not.
  EXPECT_EQ(messageOf([&] { parseSTLAny("x" + bytes.substr(0, bytes.size())); }), "not a valid STL file");
  // A count of zero with exactly 84 bytes is a valid binary file and gives an empty soup, not an
  // error.
  EXPECT_EQ(parseSTLAny(binarySTL("", {})).triangles(), 0u);
}

TEST(MeshSTL, TextKeepsWholeTrianglesOnly) {
  // A byte order mark, blanks and an empty line may stand before "solid" without the text being
  // refused.
  std::string text = "\xEF\xBB\xBF  \r\nsolid part\n facet normal 0 0 0\n  outer loop\n";
  // Seven corners make two triangles and one left over; 9 9 9 starts a third triangle that is
  // never completed and must be dropped.
  const char* corners[] = {"0 0 0", "1e0 0 0", "0 +1 0", "0 0 0", "-1 0 0", "0 -1.5E0 0", "9 9 9"};
  for (const char* c : corners) text += "   vertex\t" + std::string(c) + "\r\n";
  // Neither line may add a corner: "vertexnormal" is another word, and "vertex 1 2" has too few
  // numbers. Either one would shift the corners after it or help complete a triangle.
  text += "vertexnormal 5 5 5\nvertex 1 2\nendsolid part\n";
  TriangleSoup s = parseSTLAny(text);
  ASSERT_EQ(s.pos.size(), 18u);
  EXPECT_THAT(corner(s, 2), ElementsAre(0, 1, 0));
  EXPECT_THAT(corner(s, 5), ElementsAre(0, -1.5f, 0));
  // The file's zero normal is ignored: (-1, 0, 0) × (0, -1.5, 0) is (0, 0, 1.5), normalised to (0,
  // 0, 1).
  EXPECT_THAT(normal(s, 3), near({0, 0, 1}));
  // The dropped corner 9 9 9 must not widen the bounds either.
  EXPECT_THAT(s.max, ElementsAre(1, 1, 0));
}

TEST(MeshSTL, TextMustBeginWithSolid) {
  // The 85 zero bytes hold a count of 0, which would need a size of 84, so they are not binary,
  // and they do not begin with "solid" either.
  for (const std::string& bad :
       std::vector<std::string>{"", "   ", "facet normal 0 0 1\nvertex 0 0 0\n", "soli", std::string(85, 0)})
    EXPECT_EQ(messageOf([&] { parseSTLAny(bad); }), "not a valid STL file") << bad.size();
}

TEST(MeshOBJ, QuadsFanAndNegativeIndicesCountBack) {
  std::string text =
      "# quad\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n\n   f 1 2 3 4  \nv 5 5 5\nv 6 6 6\nv 7 7 7\nf -3 -2 -1\n";
  TriangleSoup s = parseOBJ(text);
  ASSERT_EQ(s.triangles(), 3u);
  // The quad 1 2 3 4 fans from its first corner into 1 2 3 and 1 3 4. The negative face stands
  // after seven vertices, so -3 means the fifth, (5, 5, 5).
  const std::vector<std::vector<float>> want = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0},
                                                {0, 1, 0}, {5, 5, 5}, {6, 6, 6}, {7, 7, 7}};
  for (size_t i = 0; i < want.size(); ++i) EXPECT_THAT(corner(s, i), ElementsAreArray(want[i])) << i;
  EXPECT_EQ(s.groups.size(), 1u);
  EXPECT_EQ(s.groups[0].count, 9u);
}

TEST(MeshOBJ, CornerFormsAndOutOfRangeVertices) {
  // v/t, v//n, v/t/n and plain v; index 0 and 9 do not exist and become the origin.
  TriangleSoup s = parseOBJ(
      "v 1 1 1\r\nv 2 2 2\r\nv 3 3 3\r\nvt 0 0\r\nvn 0 0 1\r\no x\r\ng y\r\nusemtl m\r\n"
      "f 1/1 2//1 3/1/1\r\nf 0 9 1\r\n");
  // A face with bad indices keeps its triangle and its corner positions, so the valid third corner
  // still lands at corner 5. The vt, o, g and usemtl lines add no geometry.
  ASSERT_EQ(s.triangles(), 2u);
  EXPECT_THAT(corner(s, 2), ElementsAre(3, 3, 3));
  EXPECT_THAT(corner(s, 3), ElementsAre(0, 0, 0));
  EXPECT_THAT(corner(s, 4), ElementsAre(0, 0, 0));
  EXPECT_THAT(corner(s, 5), ElementsAre(1, 1, 1));
}

TEST(MeshOBJ, FileNormalsOnlyWhenEveryCornerHasOne) {
  // The normal (0.6, 0.8, 0) lies in the plane of the triangle, so it cannot be confused with the
  // computed one, (0, 0, 1). It has unit length, so normalising leaves it alone.
  std::string base = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0.6 0.8 0\n";
  TriangleSoup own = parseOBJ(base + "f 1//1 2//1 3//1\nf 3//-1 2//1 1//1\n");
  for (size_t i = 0; i < 6; ++i) EXPECT_THAT(normal(own, i), near({0.6f, 0.8f, 0})) << i;

  // The second face lacks normals, so the whole mesh gets flat ones, the first face too.
  TriangleSoup flat = parseOBJ(base + "f 1//1 2//1 3//1\nf 3 2 1\nf 1//2 2//1 3//1\n");
  EXPECT_THAT(normal(flat, 0), near({0, 0, 1}));
  // The second face lists its corners as 3 2 1, so its computed normal points the other way.
  EXPECT_THAT(normal(flat, 3), near({0, 0, -1}));
  EXPECT_THAT(normal(flat, 8), near({0, 0, 1}));
  // Empty OBJ text gives an empty soup, whereas empty STL or COLLADA text is refused with an
  // error.
  EXPECT_EQ(parseOBJ("").triangles(), 0u);
}

TEST(MeshDAE, UnitAndUpAxisBringZUpInMetres) {
  struct Case {
    std::string asset;
    // From Y_UP a point (x, y, z) goes to (x, -z, y), so 100 along y at 0.01 metres per unit ends
    // at z = 1. X_UP leaves y where it is.
    std::vector<float> want;  // where the vertex (0, 100, 0) ends up
  } cases[] = {
      {"<unit name=\"centimeter\" meter=\"0.01\"/><up_axis>Y_UP</up_axis>", {0, 0, 1}},
      {"<unit meter=\"0.01\"/>", {0, 0, 1}},  // Y_UP is the default
      {"<unit meter=\"0.001\"/><up_axis> Z_UP </up_axis>", {0, 0.1f, 0}},
      {"<up_axis>X_UP</up_axis>", {0, 100, 0}},
      {"<unit meter=\"0.01\"/><up_axis>X_UP</up_axis>", {0, 1, 0}},
  };
  for (const Case& c : cases) {
    std::string geom = geometry("g", "0 100 0 100 0 0 0 0 100", triangles("g", "0 1 2"));
    TriangleSoup s = parseDAE(dae("<library_geometries>" + geom + "</library_geometries>" +
                                      scene("<node id=\"n\"><instance_geometry url=\"#g\"/></node>"),
                                  c.asset));
    ASSERT_EQ(s.triangles(), 1u) << c.asset;
    EXPECT_THAT(corner(s, 0), near(c.want)) << c.asset;
  }
  // X_UP turns x into z: the vertex (100, 0, 0) goes to (0, 0, 100).
  TriangleSoup x = parseDAE(dae(
      "<library_geometries>" + geometry("g", "100 0 0 0 1 0 0 0 1", triangles("g", "0 1 2")) + "</library_geometries>",
      "<up_axis>X_UP</up_axis>"));
  // This document has no visual scene, so it also shows that the axis change does not depend on
  // one.
  EXPECT_THAT(corner(x, 0), near({0, 0, 100}));
}

TEST(MeshDAE, NodeTransformsMultiplyInDocumentOrder) {
  struct Case {
    std::string transforms;
    // The transforms multiply from left to right, so the last one written acts on the vertex
    // first. With translate before rotate, (1, 0, 0) turns to (0, 1, 0) and then moves to (1, 3,
    // 3); in the other order it moves to (2, 2, 3) and then turns to (-2, 2, 3). A matrix is read
    // row by row. The skew row expects the same point as its matrix alone.
    std::vector<float> want;  // where the vertex (1, 0, 0) ends up
  } cases[] = {
      {"<rotate>0 0 1 90</rotate>", {0, 1, 0}},
      {"<translate>1 2 3</translate><rotate sid=\"r\">0 0 1 90</rotate>", {1, 3, 3}},
      {"<rotate>0 0 1 90</rotate><translate>1 2 3</translate>", {-2, 2, 3}},
      {"<scale>2 3 4</scale><translate>1 0 0</translate>", {4, 0, 0}},
      {"<matrix>1 0 0 10  0 1 0 20  0 0 1 30  0 0 0 1</matrix>", {11, 20, 30}},
      {"<matrix>0 -1 0 0  1 0 0 0  0 0 1 0  0 0 0 1</matrix><skew>45 0 1 0 1 0 0</skew>", {0, 1, 0}},
  };
  for (const Case& c : cases) {
    std::string geom = geometry("g", "1 0 0 0 1 0 0 0 1", triangles("g", "0 1 2"));
    TriangleSoup s = parseDAE(dae("<library_geometries>" + geom + "</library_geometries>" +
                                      scene("<node>" + c.transforms + "<instance_geometry url=\"#g\"/></node>"),
                                  kZUp));
    ASSERT_EQ(s.triangles(), 1u);
    EXPECT_THAT(corner(s, 0), near(c.want)) << c.transforms;
  }
}

TEST(MeshDAE, InstanceNodeAndMaterialBindingColourTheGroups) {
  // The emission colour stands before the diffuse one in the first effect, so a loader taking the
  // first colour found would give black instead of red. The three effects also cover phong,
  // lambert and blinn.
  std::string effects = R"(<library_effects>
    <effect id="red-fx"><profile_COMMON><technique sid="t"><phong>
      <emission><color>0 0 0 1</color></emission>
      <diffuse><color sid="diffuse">1 0 0 1</color></diffuse></phong></technique></profile_COMMON></effect>
    <effect id="tex-fx"><profile_COMMON><technique sid="t"><lambert>
      <diffuse><texture texture="img" texcoord="uv"/></diffuse></lambert></technique></profile_COMMON></effect>
    <effect id="blue-fx"><profile_COMMON><technique sid="t"><blinn>
      <diffuse><color>0 0 0.5 1</color></diffuse></blinn></technique></profile_COMMON></effect>
  </library_effects>)";
  // Colours are reached in steps: the primitive's symbol is bound to a material, the material
  // names an effect, and the effect holds the diffuse colour.
  std::string materials = R"(<library_materials>
    <material id="red"><instance_effect url="#red-fx"/></material>
    <material id="tex"><instance_effect url="#tex-fx"/></material>
    <material id="blue"><instance_effect url="#blue-fx"/></material></library_materials>)";
  // Each of the four primitives must become a group of its own; the last has no material attribute
  // and so nothing to look up.
  std::string geom = geometry("g", "0 0 0 1 0 0 0 1 0",
                              triangles("g", "0 1 2", "symA") + triangles("g", "0 2 1", "symB") +
                                  triangles("g", "0 1 2", "symC") + triangles("g", "0 1 2"));
  std::string bind = R"(<instance_geometry url="#g"><bind_material><technique_common>
      <instance_material symbol="symA" target="#red"/><instance_material symbol="symB" target="#tex"/>
      <instance_material symbol="symC" target="#nothing"/></technique_common></bind_material></instance_geometry>)";
  // Places the same geometry again with symA bound to blue, which shows that the colour belongs to
  // the instance and not to the geometry.
  std::string blueBind = R"(<instance_geometry url="#g"><bind_material><technique_common>
      <instance_material symbol="symA" target="#blue"/></technique_common></bind_material></instance_geometry>)";
  std::string doc =
      dae(effects + materials + "<library_geometries>" + geom + "</library_geometries>" +
              scene("<node id=\"top\"><translate>0 0 5</translate><instance_node url=\"#lib\"/>" + blueBind + "</node>",
                    "<node id=\"lib\"><translate>10 0 0</translate>" + bind + "</node>"),
          kZUp);
  TriangleSoup s = parseDAE(doc);
  ASSERT_EQ(s.triangles(), 8u);
  // Two placements of four primitives. The instanced library node comes first in the document and
  // fills groups 0 to 3; the geometry placed directly under top fills groups 4 to 7.
  ASSERT_EQ(s.groups.size(), 8u);
  EXPECT_THAT(corner(s, 0), near({10, 0, 5}));  // instance_node under top: both translations
  EXPECT_EQ(s.groups[0].color, (MeshColor{1, 0, 0}));
  EXPECT_FALSE(s.groups[1].color);  // textured effect
  EXPECT_FALSE(s.groups[2].color);  // missing material
  EXPECT_FALSE(s.groups[3].color);  // no material symbol
  EXPECT_EQ(s.groups[4].color, (MeshColor{0, 0, 0.5f}));
  // Corner 12 opens the second placement, which has the translation of top but not the 10 along x
  // of the library node.
  EXPECT_THAT(corner(s, 12), near({0, 0, 5}));
  for (size_t g = 0; g < 8; ++g) {
    EXPECT_EQ(s.groups[g].first, 3 * g);
    EXPECT_EQ(s.groups[g].count, 3u);
  }
  EXPECT_THAT(normal(s, 3), near({0, 0, -1}));  // flat normals follow each primitive's winding
}

// Two geometries of one part exported under one id, each with sources of the same ids (as the
// Robotiq 2F-85 base mesh has them): the part's instance places both, each with its own vertices.
TEST(MeshDAE, GeometriesSharingAnIdAreAllPlaced) {
  const std::string small = geometry("part", "0 0 0 0.02 0 0 0 0.031 0.09", triangles("part", "0 1 2"));
  // Its ids are the same as those of the first geometry, down to the sources. A lookup by id
  // across the whole document would give both the same vertices.
  const std::string large = geometry("part", "-0.03 -0.04 0 0.045 0 0 0 0.045 0.094", triangles("part", "0 1 2"));
  TriangleSoup s = parseDAE(dae("<library_geometries>" + small + large + "</library_geometries>" +
                                    scene("<node><instance_geometry url=\"#part\"/></node>"),
                                kZUp));
  ASSERT_EQ(s.triangles(), 2u);
  EXPECT_THAT(corner(s, 1), near({0.02f, 0, 0}));
  EXPECT_THAT(corner(s, 3), near({-0.03f, -0.04f, 0}));
  // The box spans the larger triangle: x from -0.03 to 0.045 is 0.075, y from -0.04 to 0.045 is
  // 0.085, and z reaches 0.094.
  EXPECT_THAT((std::vector<float>{s.max[0] - s.min[0], s.max[1] - s.min[1], s.max[2] - s.min[2]}),
              near({0.075f, 0.085f, 0.094f}));
}

TEST(MeshDAE, PolylistAndPolygonsBecomeFans) {
  // Positions and normals at separate offsets; the quad (0 1 2 3) and a triangle.
  std::string normals = R"(<source id="g-n"><float_array id="g-narr">0 0 2  0 0 -1</float_array>
      <technique_common><accessor stride="3"/></technique_common></source>)";
  // Three offsets mean three indices per corner. The TEXCOORD source does not exist, but its
  // offset still counts towards the step; leaving it out would misread every later index.
  std::string inputs = R"(<input semantic="VERTEX" source="#g-vtx" offset="0"/>
      <input semantic="NORMAL" source="#g-n" offset="1"/><input semantic="TEXCOORD" source="#none" offset="2"/>)";
  // The first polygon takes 4 corners of 3 indices, so the second starts at the 13th number. The
  // index 9 stands in the unused texture slot.
  std::string polylist = "<polylist count=\"2\">" + inputs +
                         "<vcount>4 3</vcount><p>0 0 9  1 0 9  2 0 9  3 0 9   0 1 9  2 1 9  1 1 9</p></polylist>";
  // The ph element, a polygon with a hole, is passed over; were its outline used, there would be a
  // fourth triangle.
  std::string polygons = "<polygons count=\"2\">" + inputs + "<p>0 0 0 1 0 0 2 0 0 3 0 0</p><p>0 1 0 2 1 0 1 1 0</p>" +
                         "<ph><p>0 0 0 1 0 0 2 0 0</p><h>0 0 0</h></ph></polygons>";
  // Both spellings describe the same polygons and must give the same soup.
  for (const std::string& prim : {polylist, polygons}) {
    std::string geom = geometry("g", "0 0 0  1 0 0  1 1 0  0 1 0", prim, normals);
    TriangleSoup s = parseDAE(dae("<library_geometries>" + geom + "</library_geometries>", kZUp));
    ASSERT_EQ(s.triangles(), 3u) << prim;
    const std::vector<std::vector<float>> want = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0},
                                                  {0, 1, 0}, {0, 0, 0}, {1, 1, 0}, {1, 0, 0}};
    for (size_t i = 0; i < want.size(); ++i) EXPECT_THAT(corner(s, i), ElementsAreArray(want[i])) << i;
    EXPECT_THAT(normal(s, 0), near({0, 0, 1}));  // the file's normal, normalised
    EXPECT_THAT(normal(s, 8), near({0, 0, -1}));
    // Groups follow primitive elements, not polygons, so two polygons still make one group.
    EXPECT_EQ(s.groups.size(), 1u);
  }
}

TEST(MeshDAE, VertexNormalsAreTurnedWithTheNode) {
  // No NORMAL input: the vertices element's NORMAL is read at the VERTEX offset.
  std::string geom = R"(<geometry id="g"><mesh>
    <source id="p"><float_array>0 0 0 1 0 0 0 1 0</float_array></source>
    <source id="n"><float_array>1 0 0 0 1 0 0 0 1</float_array></source>
    <vertices id="v"><input semantic="POSITION" source="#p"/><input semantic="NORMAL" source="#n"/></vertices>
    <lines><input semantic="VERTEX" source="#v" offset="0"/><p>0 1</p></lines>
    <triangles><input semantic="TEXCOORD" source="#p" offset="0"/><p>0 1 2</p></triangles>
    <triangles><input semantic="VERTEX" source="#v" offset="0"/><p>0 1 2 0 1</p></triangles></mesh></geometry>)";
  TriangleSoup s = parseDAE(dae("<library_geometries>" + geom + "</library_geometries>" +
                                    scene("<node><scale>2 2 2</scale><rotate>0 0 1 90</rotate>"
                                          "<instance_geometry url=\"#g\"/></node>"),
                                kZUp));
  ASSERT_EQ(s.triangles(), 1u);  // lines and the primitive without VERTEX are skipped; the extra indices too
  // The file normal (1, 0, 0) turns by 90 degrees to (0, 1, 0). The scale of 2 doubles the corner
  // positions but must not show in the normals, which are brought back to length 1.
  EXPECT_THAT(normal(s, 0), near({0, 1, 0}));
  EXPECT_THAT(normal(s, 1), near({-1, 0, 0}));
  EXPECT_THAT(normal(s, 2), near({0, 0, 1}));
  EXPECT_THAT(corner(s, 1), near({0, 2, 0}));
}

TEST(MeshDAE, WalkStopsBelowDepth64) {
  // Puts the geometry instance inside the innermost of the given number of nested nodes, so the
  // count is the depth the walk must reach.
  auto nested = [](int levels) {
    std::string open, close;
    for (int i = 0; i < levels; ++i) open += "<node>", close += "</node>";
    return open + "<instance_geometry url=\"#g\"/>" + close;
  };
  auto doc = [&](int levels) {
    return dae("<library_geometries>" + unitTriangle() + "</library_geometries>" + scene(nested(levels)));
  };
  EXPECT_EQ(parseDAE(doc(64)).triangles(), 1u);
  // One level deeper the geometry is not reached. The soup is then empty, which is reported as an
  // error rather than returned.
  EXPECT_EQ(messageOf([&] { parseDAE(doc(65)); }), "COLLADA file contains no triangle geometry");

  // A node that instances itself ends at the same limit instead of recursing for ever.
  std::string self = scene("<node id=\"a\"><instance_node url=\"#a\"/><instance_geometry url=\"#g\"/></node>");
  // The node places its triangle once on each of the 64 levels before the limit ends the walk.
  EXPECT_EQ(parseDAE(dae("<library_geometries>" + unitTriangle() + "</library_geometries>" + self)).triangles(), 64u);

  // Each level instancing the next twice would be 2^40 placements; the walk ends after a bounded
  // number of nodes and keeps the triangles placed until then.
  std::string lib;
  // The chain is only 42 nodes deep, counting the scene's own node and n0 to n40, so the depth
  // limit never applies; a bound on the number of nodes visited has to end it.
  for (int i = 0; i < 40; ++i)
    lib += "<node id=\"n" + std::to_string(i) + "\"><instance_node url=\"#n" + std::to_string(i + 1) +
           "\"/><instance_node url=\"#n" + std::to_string(i + 1) + "\"/></node>";
  lib += "<node id=\"n40\"><instance_geometry url=\"#g\"/></node>";
  TriangleSoup wide = parseDAE(dae("<library_geometries>" + unitTriangle() + "</library_geometries>" +
                                   scene("<node><instance_node url=\"#n0\"/></node>", lib)));
  // Reaching the bound is not an error. The exact number kept is left open, and the test asks only
  // for some triangles and a ceiling.
  EXPECT_GT(wide.triangles(), 0u);
  EXPECT_LE(wide.triangles(), 100000u);
}

TEST(MeshDAE, WithoutVisualSceneEveryGeometryIsEmittedUncoloured) {
  std::string doc =
      dae("<library_geometries>" + unitTriangle("a") +
              geometry("b", "0 0 0 0 0 100 0 100 0", triangles("b", "0 1 2", "m")) + "</library_geometries>",
          "<unit meter=\"0.01\"/>");
  TriangleSoup s = parseDAE(doc);
  ASSERT_EQ(s.triangles(), 2u);
  EXPECT_THAT(corner(s, 4), near({0, -1, 0}));  // (0, 0, 1) m in Y-up is (0, −1, 0) in Z-up
  // Geometry b reaches -1 along y and 1 along z, while a supplies the 0.01 along x, so the bounds
  // cover both geometries after scaling and turning.
  EXPECT_THAT(s.min, near({0, -1, 0}));
  EXPECT_THAT(s.max, near({0.01f, 0, 1}));
  // The primitive names the material symbol "m", but a colour needs an instance to bind it, and
  // there is none here.
  EXPECT_FALSE(s.groups[1].color);
}

TEST(MeshDAE, Errors) {
  struct Case {
    std::string text, message;
  } cases[] = {
      {"", "invalid COLLADA XML"},
      {"<COLLADA><asset></COLLADA>", "invalid COLLADA XML"},
      {"\xEF\xBB\xBF<COLLADA/>", "COLLADA file contains no triangle geometry"},
      {dae("<library_geometries>" +
           geometry("g", "0 0 0", "<lines><input semantic=\"VERTEX\" source=\"#g-vtx\"/><p>0 0</p></lines>") +
           "</library_geometries>"),
       "COLLADA file contains no triangle geometry"},
      {dae("<library_geometries>" + unitTriangle() + "</library_geometries>" + scene("<node/>")),
       "COLLADA file contains no triangle geometry"},
  };
  // Text that does not parse gets one message, and well-formed text without triangles the other.
  // In the last case the library does hold a triangle, but a visual scene exists and places
  // nothing, so the library is not used instead.
  for (const Case& c : cases) EXPECT_EQ(messageOf([&] { parseDAE(c.text); }), c.message) << c.text;
}

TEST(MeshDAE, IndicesOutsideTheSourcesReadAsZero) {
  // There are two vertices, so 7 and -1 lie outside. The unreadable x still takes up a place in
  // the list: were it dropped, five indices would give one triangle and corner 5 would not exist.
  std::string geom = geometry("g", "1 1 1 2 2 2", triangles("g", "0 1 7  -1 x 1"));
  TriangleSoup s = parseDAE(dae("<library_geometries>" + geom + "</library_geometries>", kZUp));
  ASSERT_EQ(s.triangles(), 2u);
  EXPECT_THAT(corner(s, 2), ElementsAre(0, 0, 0));
  EXPECT_THAT(corner(s, 3), ElementsAre(0, 0, 0));
  EXPECT_THAT(corner(s, 5), ElementsAre(2, 2, 2));
}

TEST(MeshUtil, FlatNormalsAndBounds) {
  // The first triangle has edges (0, 2, 0) and (0, 0, 3), whose cross product (6, 0, 0) normalises
  // to +x. The third repeats one point, so like the collinear one it has no area.
  std::vector<float> pos = {0,  0, 0, 0,  2, 0, 0,  0, 3,  // normal +x
                            1,  1, 1, 2,  2, 2, 3,  3, 3,  // collinear: zero
                            -1, 5, 0, -1, 5, 0, -1, 5, 0};
  std::vector<float> n = flatNormals(pos);
  ASSERT_EQ(n.size(), pos.size());
  EXPECT_THAT(std::vector<float>(n.begin(), n.begin() + 9), near({1, 0, 0, 1, 0, 0, 1, 0, 0}));
  // A triangle without area gets zero normals; dividing by its zero length would give values that
  // are not numbers.
  EXPECT_THAT(std::vector<float>(n.begin() + 9, n.end()), ElementsAreArray(std::vector<float>(18, 0.0f)));

  TriangleSoup s;
  s.pos = pos;
  MeshBounds b = meshBounds(s);
  // The soup has positions only, so the bounds are worked out from those. Triangles without area
  // count too: the -1 in x and the 5 in y come from the repeated point.
  EXPECT_THAT(b.min, ElementsAre(-1, 0, 0));
  EXPECT_THAT(b.max, ElementsAre(3, 5, 3));
  // An empty soup gives zeros for both ends, so callers never see an inverted or infinite box.
  MeshBounds empty = meshBounds(TriangleSoup{});
  EXPECT_THAT(empty.min, ElementsAre(0, 0, 0));
  EXPECT_THAT(empty.max, ElementsAre(0, 0, 0));
}
