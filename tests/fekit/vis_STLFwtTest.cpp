// The facet writers: STL in both forms and Wavefront OBJ, from a model's connectivity
// and through the connectivity's own write with the file type codes 11 and 41.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "KitTestSupport.h"
#include "AbsentMidsideFixture.h"
#include "ModelFileSupport.h"
#include "NearestReference.h"
#include "TempDir.h"
#include "WriterTestSupport.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Model.h"
#include "vsy/vsy_Error.h"
#include "writers/vis_STLFwt.h"

namespace {

using kittest::ErrorRecorder;
using kittest::Lines;
using kittest::TempDir;

// Nodes 1-4 a square in z = 0 (node 3 where `far` puts it), nodes 5-7 a triangle above it,
// node 8 a spare node no element uses, 9-16 a parabolic quadrilateral's eight nodes, and a
// hexahedron over the square, and element 5, a triangle with feature kind 0.
struct StlMesh {
  vis_Connect* c = vis_ConnectBegin();
  explicit StlMesh(const float far[3] = nullptr)
  {
    vis_ConnectDef(c, 16, 5);
    const float xyz[16][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1},
                              {0, 1, 1}, {5, 5, 5}, {0, 0, 2}, {2, 0, 2}, {2, 2, 2}, {0, 2, 2},
                              {1, 0, 2}, {2, 1, 2}, {1, 2, 2}, {0, 1, 2}};
    for (int n = 1; n <= 16; ++n) vis_ConnectSetCoords(c, n, n == 3 && far ? far : xyz[n - 1]);
    const int quad[4] = {1, 2, 3, 4}, tri[3] = {5, 6, 7}, hex[8] = {1, 2, 3, 4, 5, 6, 7, 7};
    int q8[8];
    for (int k = 0; k < 8; ++k) q8[k] = 9 + k;
    vis_ConnectSetTopology(c, 1, 3, 0, 0, 0);
    vis_ConnectSetElemNode(c, 1, quad);
    vis_ConnectSetTopology(c, 2, 2, 0, 0, 0);
    vis_ConnectSetElemNode(c, 2, tri);
    vis_ConnectSetTopology(c, 3, 3, 3, 0, 0);
    vis_ConnectSetElemNode(c, 3, q8);
    vis_ConnectSetTopology(c, 4, 7, 0, 0, 0);
    vis_ConnectSetElemNode(c, 4, hex);
    vis_ConnectSetTopology(c, 5, 2, 0, 0, 0);
    vis_ConnectSetElemNode(c, 5, tri);
    // Defining an element gives it the feature kind of its shape; element 5 loses it.
    vis_ConnectSetElemAssoc(c, 0, 5, 0);
  }
  ~StlMesh() { vis_ConnectEnd(c); }
};

// The vertex triples of an ASCII STL, in order.
std::vector<std::vector<float>> Vertices(const std::string& text)
{
  std::vector<std::vector<float>> v;
  for (const std::string& line : Lines(text)) {
    float x, y, z;
    if (std::sscanf(line.c_str(), "   vertex %f %f %f", &x, &y, &z) == 3) v.push_back({x, y, z});
  }
  return v;
}

// A binary STL of the mesh, through a model holding it; the writer's code.
int WriteBinary(vis_Connect* mesh, const std::string& path)
{
  vis_Model* model = vis_ModelBegin();
  vis_ModelSetObject(model, 2080, mesh);
  vis_STLFwt* w = vis_STLFwtBegin();
  vis_STLFwtSetParami(w, 12);
  vis_STLFwtWriteModel(w, model, path.c_str());
  const int code = vis_STLFwtError(w);
  vis_STLFwtEnd(w);
  vis_ModelEnd(model);
  return code;
}

TEST(vis_STLFwt, FacetsOfTheSurfaceElementsInBothForms)
{
  TempDir dir;
  // The diagonals of the square decide the split: equal, node 3 far out (0-2 the longer),
  // node 3 pulled in so that 1-3 is the longer.
  struct Case {
    const char* name;
    std::vector<float> far;  // node 3, empty: the unit square
    std::vector<std::vector<float>> firstSix;
  };
  const Case cases[] = {
      {"equal diagonals", {}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
      {"0-2 longer", {2, 2, 0}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {2, 2, 0}, {0, 1, 0}}},
      {"1-3 longer",
       {0.4f, 0.4f, 0},
       {{0, 0, 0}, {1, 0, 0}, {0.4f, 0.4f, 0}, {0, 0, 0}, {0.4f, 0.4f, 0}, {0, 1, 0}}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    StlMesh mesh(t.far.empty() ? nullptr : t.far.data());
    const std::string ascii = dir.File("a.stl"), binary = dir.File("b.stl");
    vis_ConnectWrite(mesh.c, 11, ascii.c_str());
    EXPECT_EQ(vis_ConnectError(mesh.c), 0);
    const std::string text = TempDir::Read(ascii);
    const std::vector<std::string> lines = Lines(text);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "solid ascii");
    EXPECT_EQ(lines.back(), "endsolid");
    // The square's two facets, the triangle's one, the parabolic quadrilateral's two from
    // its corners, then the hexahedron's four open sides as seven facets (one side has its
    // top corners on one node); its bottom and top are the square and the triangle, and the
    // triangle of feature kind 0 gives none.
    const std::vector<std::vector<float>> v = Vertices(text);
    ASSERT_EQ(v.size(), size_t(3 * 12));
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(v[i], t.firstSix[i]) << i;
    EXPECT_EQ(v[6], (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(v[9], (std::vector<float>{0, 0, 2}));
    EXPECT_EQ(lines[1], " facet normal 0.000000 0.000000 1.000000");

    // The binary form: the same facets, 50 bytes each after the 84-byte head.
    StlMesh again(t.far.empty() ? nullptr : t.far.data());
    EXPECT_EQ(WriteBinary(again.c, binary), 0);
    const std::string bytes = TempDir::Read(binary);
    ASSERT_EQ(bytes.size(), size_t(84 + 50 * 12));
    EXPECT_EQ(bytes.substr(0, 80), std::string(80, '\0'));
    uint32_t count = 0;
    std::memcpy(&count, bytes.data() + 80, 4);
    EXPECT_EQ(count, 12u);
    for (size_t f = 0; f < 12; ++f)
      for (size_t k = 0; k < 3; ++k) {
        float xyz[3];
        std::memcpy(xyz, bytes.data() + 84 + 50 * f + 12 * (k + 1), 12);
        EXPECT_EQ(std::vector<float>(xyz, xyz + 3), v[3 * f + k]) << f << " " << k;
      }
  }
}

// A quadrilateral with two neighbouring corners on one node, or on two nodes at one
// position, is a triangle: one facet of its three corners in both forms. No facet of zero
// area is written: a triangle on one line gives none.
TEST(vis_STLFwt, FacetsOfZeroAreaAreLeftOut)
{
  TempDir dir;
  // Node 4 lies where node 3 does, node 5 on the line through nodes 1 and 2.
  const float xyz[5][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {2, 0, 0}};
  struct Case {
    int shape;
    std::vector<int> nodes;
    size_t facets;
  };
  const Case cases[] = {
      {3, {1, 2, 3, 3}, 1}, {3, {1, 1, 2, 3}, 1}, {3, {1, 2, 2, 3}, 1}, {3, {3, 1, 2, 3}, 1},
      {3, {1, 2, 3, 4}, 1}, {3, {4, 1, 2, 3}, 1}, {2, {1, 2, 5}, 0},    {2, {3, 4, 1}, 0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(::testing::PrintToString(t.nodes));
    vis_Connect* c = vis_ConnectBegin();
    vis_ConnectDef(c, 5, 1);
    for (int n = 1; n <= 5; ++n) vis_ConnectSetCoords(c, n, xyz[n - 1]);
    vis_ConnectSetTopology(c, 1, t.shape, 0, 0, 0);
    vis_ConnectSetElemNode(c, 1, t.nodes.data());
    const std::string ascii = dir.File("r.stl"), binary = dir.File("rb.stl");
    std::filesystem::remove(ascii);
    std::filesystem::remove(binary);
    ErrorRecorder errors;
    vis_ConnectWrite(c, 11, ascii.c_str());
    const int code = vis_ConnectError(c);
    const int binaryCode = WriteBinary(c, binary);
    vis_ConnectEnd(c);
    if (t.facets == 0) {
      // Nothing to write: refused, naming why, and no file made.
      EXPECT_EQ(code, SYS_ERROR_OPERATION);
      EXPECT_EQ(binaryCode, SYS_ERROR_OPERATION);
      EXPECT_EQ(errors.Last().message, "Nothing to write: every facet of the mesh has zero area");
      EXPECT_FALSE(std::filesystem::exists(ascii));
      EXPECT_FALSE(std::filesystem::exists(binary));
      continue;
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(binaryCode, 0);
    const std::string text = TempDir::Read(ascii);
    const std::vector<std::vector<float>> v = Vertices(text);
    ASSERT_EQ(v.size(), 3 * t.facets);
    const std::string bytes = TempDir::Read(binary);
    EXPECT_EQ(bytes.size(), 84 + 50 * t.facets);
    if (bytes.size() >= 84) EXPECT_EQ(uint8_t(bytes[80]), t.facets);
    // The three corners in the quadrilateral's turning order, facing +z.
    std::vector<std::vector<float>> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::vector<float>>{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}));
    EXPECT_EQ(Lines(text)[1], " facet normal 0.000000 0.000000 1.000000");
  }
}

TEST(vis_STLFwt, EmptyAndFailedWrites)
{
  TempDir dir;
  ErrorRecorder errors;
  // A mesh without surface elements or solids: refused naming why, before a file is made,
  // so that a file at the target stays as it was.
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectDef(c, 2, 1);
  const float a[3] = {0, 0, 0}, b[3] = {1, 1, 1};
  vis_ConnectSetCoords(c, 1, a);
  vis_ConnectSetCoords(c, 2, b);
  const int line[2] = {1, 2};
  vis_ConnectSetTopology(c, 1, 1, 0, 0, 0);
  vis_ConnectSetElemNode(c, 1, line);
  vis_Model* model = vis_ModelBegin();
  vis_ModelSetObject(model, 2080, c);
  // A type that is no STL form is refused and the writer keeps the ASCII form.
  for (int type : {11, 12, 13, 0}) {
    vis_STLFwt* w = vis_STLFwtBegin();
    vis_STLFwtSetParami(w, type);
    const bool form = type == 11 || type == 12;
    EXPECT_EQ(vis_STLFwtError(w), form ? 0 : SYS_ERROR_ENUM) << type;
    if (!form) {
      EXPECT_EQ(errors.Last().name, "vis_STLFwtSetParami");
      EXPECT_EQ(errors.Last().message, "type= " + std::to_string(type));
    }
    dir.Write("e.stl", "before");
    vis_STLFwtWriteModel(w, model, dir.File("e.stl").c_str());
    EXPECT_EQ(vis_STLFwtError(w), SYS_ERROR_OPERATION) << type;
    EXPECT_EQ(errors.Last(), (kittest::Report{"vis_STLFwtWriteModel", SYS_ERROR_OPERATION,
                                              "Nothing to write: the mesh has no surface element "
                                              "nor solid face"}));
    vis_STLFwtEnd(w);
    EXPECT_EQ(TempDir::Read(dir.File("e.stl")), "before") << type;
  }
  // The same for an OBJ file, although the mesh has nodes.
  vis_OBJFwt* o = vis_OBJFwtBegin();
  vis_OBJFwtWriteModel(o, model, dir.File("e.obj").c_str());
  EXPECT_EQ(vis_OBJFwtError(o), SYS_ERROR_OPERATION);
  EXPECT_EQ(errors.Last().message,
            "Nothing to write: the mesh has no surface element nor solid face");
  EXPECT_FALSE(std::filesystem::exists(dir.File("e.obj")));
  // A folder that does not exist: code 6 with the path; Error reads it once.
  const std::string missing = dir.File("no/such/x.obj");
  vis_Connect* one = vis_ConnectBegin();
  vis_ConnectDef(one, 3, 1);
  for (int n = 1; n <= 3; ++n) {
    const float x[3] = {float(n == 2), float(n == 3), 0};
    vis_ConnectSetCoords(one, n, x);
  }
  const int corners[3] = {1, 2, 3};
  vis_ConnectSetTopology(one, 1, 2, 0, 0, 0);
  vis_ConnectSetElemNode(one, 1, corners);
  vis_ModelSetObject(model, 2080, one);
  vis_OBJFwtWriteModel(o, model, missing.c_str());
  EXPECT_EQ(errors.Last().name, "vis_OBJFwtWriteModel");
  EXPECT_EQ(errors.Last().message, "path= " + missing + ": No such file or directory");
  EXPECT_EQ(vis_OBJFwtError(o), SYS_ERROR_FILE);
  EXPECT_EQ(vis_OBJFwtError(o), 0);
  vis_OBJFwtEnd(o);
  vis_ModelEnd(model);
  vis_ConnectEnd(one);
  // A model without a grid function: code 5 "GridFun", the file made and empty.
  vis_Model* bare = vis_ModelBegin();
  vis_STLFwt* w = vis_STLFwtBegin();
  vis_STLFwtWriteModel(w, bare, dir.File("g.stl").c_str());
  EXPECT_EQ(errors.Last().message, "GridFun");
  EXPECT_EQ(vis_STLFwtError(w), SYS_ERROR_NULLOBJECT);
  EXPECT_EQ(TempDir::Read(dir.File("g.stl")), "");
  vis_STLFwtEnd(w);
  vis_ModelEnd(bare);
  // Collinear corners: no facet.
  vis_Connect* flat = vis_ConnectBegin();
  vis_ConnectDef(flat, 3, 1);
  for (int n = 1; n <= 3; ++n) {
    const float x[3] = {float(n), 0, 0};
    vis_ConnectSetCoords(flat, n, x);
  }
  const int tri[3] = {1, 2, 3};
  vis_ConnectSetTopology(flat, 1, 2, 0, 0, 0);
  vis_ConnectSetElemNode(flat, 1, tri);
  vis_ConnectWrite(flat, 11, dir.File("z.stl").c_str());
  EXPECT_EQ(vis_ConnectError(flat), SYS_ERROR_OPERATION);
  EXPECT_FALSE(std::filesystem::exists(dir.File("z.stl")));
  // The solver formats are not reached from a connectivity yet.
  vis_ConnectWrite(flat, 21, dir.File("x.cas").c_str());
  EXPECT_EQ(vis_ConnectError(flat), SYS_ERROR_ENUM);
  vis_ConnectEnd(flat);
  vis_ConnectEnd(c);
}

TEST(vis_OBJFwt, VerticesPointsEdgesNormalsAndFaces)
{
  TempDir dir;
  StlMesh mesh;
  // Node 8 is marked as a point, edge 2 of the triangle as a line; the square carries
  // normals, so its face refers to them and the normal numbers run on.
  vis_ConnectSetNodeAssoc(mesh.c, 33, 8, 1);
  vis_ConnectSetElemEntAssoc(mesh.c, 34, 2, 2, 2, 7);
  const float up[12] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
  vis_ConnectSetElemNorm(mesh.c, 1, 1, up);
  const std::string path = dir.File("m.obj");
  vis_ConnectWrite(mesh.c, 41, path.c_str());
  EXPECT_EQ(vis_ConnectError(mesh.c), 0);
  const std::vector<std::string> lines = Lines(TempDir::Read(path));
  ASSERT_EQ(lines.size(), size_t(1 + 16 + 1 + 1 + 4 + 1 + 1 + 1 + 1 + 4));
  EXPECT_EQ(lines[0], "# vertices");
  EXPECT_EQ(lines[1], "v 0.000000e+000 0.000000e+000 0.000000e+000");
  EXPECT_EQ(lines[8], "v 5.000000e+000 5.000000e+000 5.000000e+000");  // used by no element
  EXPECT_EQ(lines[17], "p 8");
  EXPECT_EQ(lines[18], "# faces");
  EXPECT_EQ(lines[19], "vn 0.000000 0.000000 1.000000");
  EXPECT_EQ(lines[23], "f 1//1 2//2 3//3 4//4");
  EXPECT_EQ(lines[24], "l 6 7");
  EXPECT_EQ(lines[25], "f 5 6 7");
  // The parabolic face in boundary order: corner, midside, corner ... (its nodes are
  // stored corners first), so that the polygon does not cross itself.
  EXPECT_EQ(lines[26], "f 9 13 10 14 11 15 12 16");
  // The hexahedron's open sides, pointing out of it; the side whose top corners are one
  // node as a triangle. Its bottom and top are the square and the triangle.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 27, lines.end()),
            (std::vector<std::string>{"f 1 2 6 5", "f 4 7 3", "f 1 5 7 4", "f 2 3 7 6"}));
}

// A parabolic face's stored normals follow its nodes into boundary order, an absent
// midside node drops out of the face, and a triangle's midside nodes go between its corners.
TEST(vis_OBJFwt, ParabolicFacesGoAroundTheirBoundary)
{
  TempDir dir;
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectDef(c, 8, 2);
  for (int n = 1; n <= 8; ++n) {
    const float xyz[3] = {float(n), float(n * n), 0};
    vis_ConnectSetCoords(c, n, xyz);
  }
  const int t6[6] = {1, 2, 3, 4, 5, 6};
  int q8[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  q8[5] = 0;  // the midside node of edge 2-3 absent
  vis_ConnectSetTopology(c, 1, 2, 3, 0, 0);
  vis_ConnectSetElemNode(c, 1, t6);
  vis_ConnectSetTopology(c, 2, 3, 3, 0, 0);
  vis_ConnectSetElemNode(c, 2, q8);
  float normals[24];
  for (int k = 0; k < 24; ++k) normals[k] = k % 3 == 2 ? float(k / 3 + 1) : 0.0f;
  vis_ConnectSetElemNorm(c, 2, 1, normals);
  const std::string path = dir.File("p.obj");
  vis_ConnectWrite(c, 41, path.c_str());
  EXPECT_EQ(vis_ConnectError(c), 0);
  std::vector<std::string> faces;
  for (const std::string& line : Lines(TempDir::Read(path)))
    if (line.rfind("f ", 0) == 0) faces.push_back(line);
  ASSERT_EQ(faces.size(), size_t(2));
  EXPECT_EQ(faces[0], "f 1 4 2 5 3 6");
  EXPECT_EQ(faces[1], "f 1//1 5//5 2//2 3//3 7//7 4//4 8//8");
  vis_ConnectEnd(c);
}

// What the facet writers write reads back through the connectivity's own readers: every
// STL facet in order with its vertices, and every OBJ vertex with the faces as triangles.
TEST(vis_STLFwt, WrittenFilesReadBackThroughTheConnectivity)
{
  TempDir dir;
  StlMesh mesh;
  const std::string ascii = dir.File("r.stl"), binary = dir.File("rb.stl"), obj = dir.File("r.obj");
  vis_ConnectWrite(mesh.c, 11, ascii.c_str());
  vis_ConnectWrite(mesh.c, 41, obj.c_str());
  EXPECT_EQ(vis_ConnectError(mesh.c), 0);
  EXPECT_EQ(WriteBinary(mesh.c, binary), 0);
  const std::vector<std::vector<float>> facets = Vertices(TempDir::Read(ascii));
  ASSERT_FALSE(facets.empty());
  // The triangles' corners of a mesh read back, three a triangle, in element order.
  const auto corners = [](vis_Connect* c) {
    int n = 0;
    vis_ConnectNumber(c, 4, &n);
    std::vector<std::vector<float>> v;
    for (int e = 1; e <= n; ++e) {
      int nn = 0, nodes[8];
      vis_ConnectElemNode(c, e, &nn, nodes);
      for (int k = 0; k < nn; ++k) {
        float xyz[3];
        vis_ConnectCoords(c, 1, &nodes[k], xyz);
        v.push_back({xyz[0], xyz[1], xyz[2]});
      }
    }
    return v;
  };
  for (const auto& [path, type] : {std::pair{ascii, -4}, std::pair{binary, -5}}) {
    vis_Connect* c = vis_ConnectBegin();
    vis_ConnectRead(c, type, path.c_str());
    EXPECT_EQ(vis_ConnectError(c), 0) << type;
    EXPECT_EQ(corners(c), facets) << type;
    vis_ConnectEnd(c);
  }
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectRead(c, -6, obj.c_str());
  EXPECT_EQ(vis_ConnectError(c), 0);
  int nodes = 0, elems = 0;
  vis_ConnectNumber(c, 1, &nodes);
  vis_ConnectNumber(c, 4, &elems);
  ASSERT_EQ(nodes, 16);
  for (int n = 1; n <= 16; ++n) {
    float a[3], b[3];
    vis_ConnectCoords(c, 1, &n, a);
    vis_ConnectCoords(mesh.c, 1, &n, b);
    EXPECT_EQ(std::vector<float>(a, a + 3), std::vector<float>(b, b + 3)) << n;
  }
  // The square, the triangle and the eight-node face as fans: 2 + 1 + 6 triangles; the
  // hexahedron's sides 2 + 2 + 1 + 2.
  EXPECT_EQ(elems, 16);
  vis_ConnectEnd(c);
}

}  // namespace

namespace {

// The faces a written facet file holds, read back through the connectivity's reader of its
// type: the element count and the corners of every element, sorted.
std::pair<int, std::vector<std::vector<float>>> StlReadBack(const std::string& path, int type)
{
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectRead(c, type, path.c_str());
  EXPECT_EQ(vis_ConnectError(c), 0) << path;
  int n = 0;
  vis_ConnectNumber(c, 4, &n);
  std::vector<std::vector<float>> points;
  for (int e = 1; e <= n; ++e) {
    int nn = 0, nodes[8];
    vis_ConnectElemNode(c, e, &nn, nodes);
    for (int k = 0; k < nn && k < 8; ++k) {
      float xyz[3];
      vis_ConnectCoords(c, 1, &nodes[k], xyz);
      points.push_back({xyz[0], xyz[1], xyz[2]});
    }
  }
  vis_ConnectEnd(c);
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  return {n, points};
}

}  // namespace

// A mesh read from a facet file (whose facets come with their orders in full) and a mesh of
// solids are written whole by every facet writer, as a mesh-file conversion does: the
// facets of the one, the boundary of the other, read back with every facet and corner; an
// ANSYS input file of the facets has triangles the kit's reader takes, each on its corners.
TEST(vis_STLFwt, FacetMeshesAndSolidsAreWrittenWhole)
{
  TempDir dir;
  const std::string square = dir.Write("square.stl",
                                       "solid s\n"
                                       " facet normal 0 0 1\n  outer loop\n"
                                       "   vertex 0 0 0\n   vertex 1 0 0\n   vertex 1 1 0\n"
                                       "  endloop\n endfacet\n"
                                       " facet normal 0 0 1\n  outer loop\n"
                                       "   vertex 0 0 0\n   vertex 1 1 0\n   vertex 0 1 0\n"
                                       "  endloop\n endfacet\n"
                                       "endsolid s\n");
  vis_Connect* facets = vis_ConnectBegin();
  vis_ConnectRead(facets, -4, square.c_str());
  ASSERT_EQ(vis_ConnectError(facets), 0);
  // A block of 2 x 2 x 2 hexahedra (3 nodes a side): 24 quadrilaterals on its boundary, 48
  // facets, 26 nodes.
  vis_Connect* block = vis_ConnectBegin();
  vis_ConnectDemo(block, 1, 1.0f, 7, 3, 3, 3);
  ASSERT_EQ(vis_ConnectError(block), 0);
  const std::vector<std::vector<float>> corners = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
  // The facets, and the triangles an OBJ file's faces read back as (fans).
  for (const auto& [mesh, count, fans] : {std::tuple{facets, 2, 2}, std::tuple{block, 48, 48}}) {
    SCOPED_TRACE(count);
    for (const auto& [write, read, name] :
         {std::tuple{11, -4, "a.stl"}, std::tuple{12, -5, "b.stl"}, std::tuple{41, -6, "c.obj"}}) {
      SCOPED_TRACE(name);
      const std::string out = dir.File(name);
      vis_ConnectWrite(mesh, write, out.c_str());
      ASSERT_EQ(vis_ConnectError(mesh), 0);
      const auto [n, points] = StlReadBack(out, read);
      EXPECT_EQ(n, write == 41 ? fans : count);
      if (mesh == facets) EXPECT_EQ(points, corners);
      if (mesh == block) EXPECT_EQ(points.size(), 26u);
    }
  }
  const std::string ansys = dir.File("square.cdb");
  vis_ConnectWrite(facets, 22, ansys.c_str());
  ASSERT_EQ(vis_ConnectError(facets), 0);
  kittest::ModelFile back(kittest::ModelFormat::kAnsys, ansys);
  ASSERT_EQ(back.code, 0) << TempDir::Read(ansys);
  int n = 0;
  vis_ConnectNumber(back.Connect(), 4, &n);
  ASSERT_EQ(n, 2);
  for (int e = 1; e <= n; ++e) {
    int shape = 0, maxi = 0, maxj = 0, maxk = 0, nn = 0, nodes[8];
    vis_ConnectTopology(back.Connect(), e, &shape, &maxi, &maxj, &maxk);
    vis_ConnectElemNode(back.Connect(), e, &nn, nodes);
    EXPECT_EQ(shape, 2) << e;
    EXPECT_EQ(nn, 3) << e;
    std::vector<int> read(nodes, nodes + nn), given(3, 0);
    int m = 0;
    vis_ConnectElemNode(facets, e, &m, given.data());
    EXPECT_EQ(read, given) << e;
  }
  vis_ConnectEnd(block);
  vis_ConnectEnd(facets);
}

namespace {

// The corners of a connectivity's element: its first 3, 4, 4, 5, 6 or 8 nodes by shape (a
// triangle to a hexahedron), all of a polygon's.
std::vector<int> FacetRefCorners(vis_Connect* c, int e)
{
  int shape = 0, maxi = 0, maxj = 0, maxk = 0, n = 0;
  vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
  std::vector<int> nodes(64, 0);
  vis_ConnectElemNode(c, e, &n, nodes.data());
  const int corners[] = {0, 1, 3, 4, 4, 5, 6, 8};
  nodes.resize(size_t(shape >= 0 && shape <= 7 ? corners[shape] : n));
  return nodes;
}

std::vector<int> FacetRefKey(std::vector<int> nodes)
{
  std::sort(nodes.begin(), nodes.end());
  nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
  return nodes;
}

// What a mesh's surface is, worked from corners alone: every surface element's corners,
// and every face of a solid that no other solid shares nor a surface element covers (the
// solid's local faces written out by hand, midside nodes present or not), each as its
// sorted corner nodes.
std::set<std::vector<int>> FacetRefOuterFaces(vis_Connect* c)
{
  static const std::vector<std::vector<int>> kTet = {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {0, 2, 3}};
  static const std::vector<std::vector<int>> kPyramid = {
      {0, 1, 2, 3}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}};
  static const std::vector<std::vector<int>> kWedge = {
      {0, 1, 2}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}};
  static const std::vector<std::vector<int>> kHex = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                     {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  int n = 0;
  vis_ConnectNumber(c, SYS_ELEM, &n);
  std::map<std::vector<int>, int> solidFaces;
  std::set<std::vector<int>> surfaces;
  for (int e = 1; e <= n; ++e) {
    int shape = 0, maxi = 0, maxj = 0, maxk = 0, feature = 0;
    vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
    vis_ConnectElemAssoc(c, 0, 1, &e, &feature);
    const std::vector<int> corners = FacetRefCorners(c, e);
    // A surface element folded onto a line has no face to write.
    if (feature != 0 && (shape == 2 || shape == 3) && FacetRefKey(corners).size() >= 3)
      surfaces.insert(FacetRefKey(corners));
    if (feature != 1 || shape < 4 || shape > 7) continue;
    const auto& local = shape == 4 ? kTet : shape == 5 ? kPyramid : shape == 6 ? kWedge : kHex;
    for (const std::vector<int>& face : local) {
      std::vector<int> key;
      for (int k : face) key.push_back(corners[size_t(k)]);
      key = FacetRefKey(key);
      if (key.size() >= 3) ++solidFaces[key];
    }
  }
  std::set<std::vector<int>> outer = surfaces;
  for (const auto& [key, count] : solidFaces)
    if (count == 1 && !surfaces.count(key)) outer.insert(key);
  return outer;
}

// The face of `outer` holding every node of `nodes`; empty when none does.
std::vector<int> FacetRefFaceOf(const std::set<std::vector<int>>& outer, std::vector<int> nodes)
{
  nodes = FacetRefKey(nodes);
  for (const std::vector<int>& face : outer)
    if (std::includes(face.begin(), face.end(), nodes.begin(), nodes.end())) return face;
  return {};
}

}  // namespace

// A solid lacking a midside node is a solid like any other to the facet writers: its outer
// faces are written, and a face it shares with a neighbour is written by neither. Each
// written file is read for what it holds: every facet of a binary STL (its corners found by
// their exact positions) lies on one outer face, every face of an OBJ file is one outer face
// (its corners the face's, its other nodes midside nodes), each outer face is written once,
// and nothing else is written.
TEST(vis_STLFwt, SolidsLackingAMidsideNodeHaveTheirFacesAndCoverTheirNeighbours)
{
  TempDir dir;
  // The surface of each mesh: faces, and the triangles of the faces.
  const size_t surface[2][2] = {{6, 6}, {231, 283}};
  const std::vector<kittest::AbsentMidsideDeck> decks = kittest::AbsentMidsideDecks(dir);
  for (size_t d = 0; d < decks.size(); ++d) {
    const kittest::AbsentMidsideDeck& k = decks[d];
    SCOPED_TRACE(k.name);
    if (!std::filesystem::exists(k.path)) continue;
    kittest::ModelFile in(kittest::ModelFormat::kAnsys, k.path);
    ASSERT_EQ(in.code, 0);
    vis_Connect* c = in.Connect();
    const std::set<std::vector<int>> outer = FacetRefOuterFaces(c);
    size_t triangles = 0;
    for (const std::vector<int>& face : outer) triangles += face.size() - 2;
    ASSERT_EQ(outer.size(), surface[d][0]);
    ASSERT_EQ(triangles, surface[d][1]);
    std::set<int> cornerNodes;
    for (const std::vector<int>& face : outer) cornerNodes.insert(face.begin(), face.end());
    int numnodes = 0;
    vis_ConnectNumber(c, SYS_NODE, &numnodes);
    std::map<std::vector<float>, int> byPosition;
    for (int i = 1; i <= numnodes; ++i) {
      float xyz[3];
      vis_ConnectCoords(c, 1, &i, xyz);
      byPosition[{xyz[0], xyz[1], xyz[2]}] = i;
    }
    ErrorRecorder errors;
    const std::string stl = dir.File("s.stl"), obj = dir.File("s.obj");
    ASSERT_EQ(WriteBinary(c, stl), 0);
    vis_ConnectWrite(c, 41, obj.c_str());
    ASSERT_EQ(vis_ConnectError(c), 0);

    std::map<std::vector<int>, size_t> written;  // outer face -> facets or faces on it
    size_t stray = 0;
    const std::string bytes = TempDir::Read(stl);
    ASSERT_GE(bytes.size(), 84u);
    uint32_t count = 0;
    std::memcpy(&count, bytes.data() + 80, 4);
    ASSERT_EQ(bytes.size(), 84u + 50u * count);
    for (uint32_t f = 0; f < count; ++f) {
      std::vector<int> nodes;
      for (int v = 1; v <= 3; ++v) {
        float xyz[3];
        std::memcpy(xyz, bytes.data() + 84 + 50 * f + 12 * v, 12);
        const auto it = byPosition.find({xyz[0], xyz[1], xyz[2]});
        nodes.push_back(it == byPosition.end() ? 0 : it->second);
      }
      const std::vector<int> face = FacetRefFaceOf(outer, nodes);
      face.empty() ? void(++stray) : void(++written[face]);
    }
    EXPECT_EQ(stray, 0u) << "STL facets on no outer face";
    EXPECT_EQ(count, surface[d][1]);
    for (const std::vector<int>& face : outer)
      EXPECT_EQ(written[face], face.size() - 2) << "STL facets on a face of " << face.size();

    written.clear();
    size_t objFaces = 0;
    for (const std::string& line : Lines(TempDir::Read(obj))) {
      if (line.rfind("f ", 0) != 0) continue;
      std::vector<int> nodes;
      std::istringstream in(line.substr(2));
      for (int node = 0; in >> node;) nodes.push_back(node);
      objFaces += FacetRefKey(nodes).size() >= 3;
      // The face's corners: its nodes that are corners of an outer face (a surface element
      // folded onto a line is written as the model holds it).
      if (FacetRefKey(nodes).size() < 3) continue;
      std::vector<int> corners;
      for (int node : nodes)
        if (cornerNodes.count(node)) corners.push_back(node);
      const std::vector<int> face = FacetRefKey(corners);
      outer.count(face) ? void(++written[face]) : void(++stray);
    }
    EXPECT_EQ(stray, 0u) << "OBJ faces that are no outer face";
    EXPECT_EQ(objFaces, surface[d][0]);
    for (const std::vector<int>& face : outer) EXPECT_EQ(written[face], 1u);
  }
}

namespace {

// One CQUAD8 of a 2 x 2 square whose last midside node is blank.
const char* const kQuad8BlankMidside =
    "BEGIN BULK\n"
    "GRID,1,,0.,0.,0.\nGRID,2,,2.,0.,0.\nGRID,3,,2.,2.,0.\nGRID,4,,0.,2.,0.\n"
    "GRID,5,,1.,0.,0.\nGRID,6,,2.,1.,0.\nGRID,7,,1.,2.,0.\n"
    "CQUAD8,1,1,1,2,3,4,5,6,+\n+,7\n"
    "PSHELL,1,1,0.1\nMAT1,1,2.1e5,,0.3\nENDDATA\n";

using LoopPoint = nearest_ref::V;

// Where a polygon goes around its boundary, its vector area is the sum of its fan
// triangles' areas and its perimeter that of its convex hull (midside nodes lie on their
// edges); a polygon that crosses itself falls short of the one and beyond the other. Both are
// taken in the plane of the vector area, so that a face curved in space (midside nodes off
// their corners' chord, the polygon then a little concave) passes within 5 %: a face out of
// order is off by a quarter or more. Empty when the polygon passes, else what it fails.
std::string LoopFault(const std::vector<LoopPoint>& p)
{
  using nearest_ref::Cross;
  LoopPoint area;
  for (size_t i = 0; i < p.size(); ++i) area = area + Cross(p[i], p[(i + 1) % p.size()]) * 0.5;
  const double a = nearest_ref::Len(area);
  if (!(a > 0)) return "no vector area";
  const LoopPoint n = area * (1 / a);
  LoopPoint u = Cross(n, std::abs(n.x) < 0.9 ? LoopPoint{1, 0, 0} : LoopPoint{0, 1, 0});
  u = u * (1 / nearest_ref::Len(u));
  const LoopPoint v = Cross(n, u);
  using Flat = std::pair<double, double>;
  std::vector<Flat> q;
  for (const LoopPoint& x : p) q.push_back({nearest_ref::Dot(x, u), nearest_ref::Dot(x, v)});
  const auto turn = [](const Flat& o, const Flat& a, const Flat& b) {
    return (a.first - o.first) * (b.second - o.second) -
           (a.second - o.second) * (b.first - o.first);
  };
  double flatArea = 0, fan = 0, perimeter = 0;
  for (size_t i = 0; i < q.size(); ++i) {
    const Flat& b = q[(i + 1) % q.size()];
    flatArea += turn(q[0], q[i], b) / 2;
    fan += std::abs(turn(q[0], q[i], b)) / 2;
    perimeter += std::hypot(b.first - q[i].first, b.second - q[i].second);
  }
  if (std::abs(std::abs(flatArea) - fan) > 0.05 * fan) return "vector area off the fan's";
  std::sort(q.begin(), q.end());
  std::vector<Flat> hull(2 * q.size());
  size_t k = 0;
  for (size_t i = 0; i < q.size(); ++i) {
    while (k >= 2 && turn(hull[k - 2], hull[k - 1], q[i]) <= 0) --k;
    hull[k++] = q[i];
  }
  for (size_t i = q.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && turn(hull[k - 2], hull[k - 1], q[i]) <= 0) --k;
    hull[k++] = q[i];
  }
  double hullPerimeter = 0;
  for (size_t i = 0; i + 1 < k; ++i)
    hullPerimeter +=
        std::hypot(hull[i + 1].first - hull[i].first, hull[i + 1].second - hull[i].second);
  if (perimeter > hullPerimeter * 1.05) return "perimeter beyond the hull's";
  return {};
}

}  // namespace

// An OBJ face goes around its element's boundary, each midside node present between its two
// corners, whether the element lacks a midside node or not: every face of five vertices or
// more is checked by its geometry, on a CQUAD8 lacking one and on real models of shells and
// solids lacking some.
TEST(vis_OBJFwt, FacesOfElementsLackingAMidsideNodeGoAroundTheirBoundary)
{
  TempDir dir;
  const char* env = std::getenv("PX_REAL_DATA");
  const std::string real = env ? env : "/work/shared/data/real";
  struct Case {
    const char* name;
    kittest::ModelFormat format;
    std::string path;
    size_t faces;      // of five vertices or more
    const char* face;  // the one face there is, where the case has one
  };
  const Case cases[] = {
      {"CQUAD8 lacking a midside node", kittest::ModelFormat::kNastran,
       dir.Write("q8.bdf", kQuad8BlankMidside), 1, "f 1 5 2 6 3 7 4"},
      {"mixed_missing_midside.cdb", kittest::ModelFormat::kAnsys,
       real + "/ansys_cdb/mixed_missing_midside.cdb", 179, nullptr},
      {"static_elements.bdf", kittest::ModelFormat::kNastran,
       real + "/nastran_bdf/static_elements.bdf", 2, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    if (!std::filesystem::exists(k.path)) continue;
    kittest::ModelFile in(k.format, k.path);
    ASSERT_EQ(in.code, 0);
    const std::string obj = dir.File("loop.obj");
    vis_ConnectWrite(in.Connect(), 41, obj.c_str());
    ASSERT_EQ(vis_ConnectError(in.Connect()), 0);
    std::vector<LoopPoint> vertices;
    std::vector<std::string> faults;
    size_t faces = 0;
    for (const std::string& line : Lines(TempDir::Read(obj))) {
      if (line.rfind("v ", 0) == 0) {
        LoopPoint x;
        ASSERT_EQ(std::sscanf(line.c_str(), "v %lf %lf %lf", &x.x, &x.y, &x.z), 3);
        vertices.push_back(x);
      }
      if (line.rfind("f ", 0) != 0) continue;
      if (k.face) EXPECT_EQ(line, k.face);
      std::vector<LoopPoint> polygon;
      std::istringstream words(line.substr(2));
      for (std::string word; words >> word;) {
        const size_t v = size_t(std::stoul(word.substr(0, word.find('/'))));
        ASSERT_TRUE(v >= 1 && v <= vertices.size()) << line;
        polygon.push_back(vertices[v - 1]);
      }
      if (polygon.size() < 5) continue;
      ++faces;
      const std::string fault = LoopFault(polygon);
      if (!fault.empty()) faults.push_back(line + ": " + fault);
    }
    EXPECT_EQ(faces, k.faces);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faces, the first " << faults.front();
  }
}
