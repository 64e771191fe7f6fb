// The Fluent case writer: its internal mesh (collapsed, merged, turned and named), its cell
// and face zones, the case file it writes, and the file read back through the kit's Fluent
// library, the real mesh among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "FluentModelFixture.h"
#include "KitTestSupport.h"
#include "TempDir.h"
#include "vdm/vdm_FLUENTLib.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Model.h"
#include "vsy/vsy_Error.h"
#include "writers/vis_FLUENTLwt.h"
#include "writers/vis_FLUENTLwt_p.h"

namespace {

using kittest::ErrorRecorder;
using kittest::TempDir;
using Element = kittest::FluElement;
using ModelOf = kittest::FluModelOf;
using ReadBack = kittest::FluReadBack;
using kittest::kFluHexA;
using kittest::kFluHexB;
using kittest::kFluTwoCubes;
const auto& kTwoCubes = kFluTwoCubes;
const auto& kHexA = kFluHexA;
const auto& kHexB = kFluHexB;

// A writer on which Init ran, ended at the end of the scope.
struct Zoned {
  vis_FLUENTLwt* p = vis_FLUENTLwtBegin();
  int error = 0;
  explicit Zoned(vis_Model* model)
  {
    vis_FLUENTLwtInit(p, model);
    error = vis_FLUENTLwtError(p);
  }
  ~Zoned()
  {
    vis_FLUENTLwtTerm(p);
    vis_FLUENTLwtEnd(p);
  }
  // "name first last bctype facetype" of every face zone.
  std::vector<std::string> FaceZones()
  {
    std::vector<std::string> out;
    int zf = 0;
    vis_FLUENTLwtNumFaceZone(p, &zf);
    for (int z = 1; z <= zf; ++z) {
      char name[256] = "";
      int first = 0, last = 0, bc = 0, ft = 0;
      vis_FLUENTLwtFaceZoneName(p, z, name);
      vis_FLUENTLwtFaceZoneParam(p, z, &first, &last, &bc, &ft);
      out.push_back(std::string(name) + " " + std::to_string(first) + " " + std::to_string(last) +
                    " " + std::to_string(bc) + " " + std::to_string(ft));
    }
    return out;
  }
  std::vector<std::string> CellZones()
  {
    std::vector<std::string> out;
    int zc = 0;
    vis_FLUENTLwtNumCellZone(p, &zc);
    for (int z = 1; z <= zc; ++z) {
      char name[256] = "";
      int first = 0, last = 0, type = 0, et = 0, id = 0;
      vis_FLUENTLwtCellZoneName(p, z, name);
      vis_FLUENTLwtCellZoneParam(p, z, &first, &last, &type, &et);
      vis_FLUENTLwtCellZoneId(p, z, &id);
      out.push_back(std::string(name) + " " + std::to_string(first) + " " + std::to_string(last) +
                    " " + std::to_string(type) + " " + std::to_string(et) + " id " +
                    std::to_string(id));
    }
    return out;
  }
  // Shape and node list of an element of the internal mesh.
  std::pair<int, std::vector<int>> Internal(int e)
  {
    int shape = 0, maxi = 0, maxj = 0, maxk = 0, n = 0;
    vis_ConnectTopology(p->mesh, e, &shape, &maxi, &maxj, &maxk);
    std::vector<int> nodes(64);
    vis_ConnectElemNode(p->mesh, e, &n, nodes.data());
    nodes.resize(size_t(n));
    return {shape, nodes};
  }
};

TEST(FluentLwtZones, TwoHexahedraWithAndWithoutParts)
{
  {
    ModelOf model(kTwoCubes, {{7, kHexA}, {7, kHexB}});
    Zoned w(model.m);
    ASSERT_EQ(w.error, 0);
    int nc = 0, nf = 0, nn = 0;
    vis_FLUENTLwtNumEntities(w.p, &nc, &nf, &nn);
    EXPECT_EQ(nc, 2);
    EXPECT_EQ(nf, 11);
    EXPECT_EQ(nn, 12);
    EXPECT_EQ(w.CellZones(), (std::vector<std::string>{"fluid solid-1 1 2 17 4 id 1"}));
    // Zones come in the order the face scan meets them: cell 1's bottom face first.
    EXPECT_EQ(w.FaceZones(), (std::vector<std::string>{"wall default_exterior-1 1 10 3 4",
                                                       "interior default_interior-1 11 11 2 4"}));
  }
  {
    ModelOf model(kTwoCubes, {{7, kHexA, 1, 1, 1}, {7, kHexB, 1, 2, 1}});
    Zoned w(model.m);
    EXPECT_EQ(w.CellZones(), (std::vector<std::string>{"fluid fluid-1 1 1 1 4 id 1",
                                                       "fluid fluid-2 2 2 1 4 id 2"}));
    EXPECT_EQ(w.FaceZones(), (std::vector<std::string>{"wall default_exterior-1 1 5 3 4",
                                                       "interior interface-2-1 6 6 2 4",
                                                       "wall default_exterior-2 7 11 3 4"}));
  }
}

TEST(FluentLwtCase, OneHexahedronGivesTheWholeFile)
{
  TempDir dir;
  ModelOf model(kTwoCubes, {{7, kHexA}});
  vis_FLUENTLwt* w = vis_FLUENTLwtBegin();
  vis_FLUENTLwtWrite(w, model.m, dir.File("hex.cas").c_str());
  EXPECT_EQ(vis_FLUENTLwtError(w), 0);
  vis_FLUENTLwtEnd(w);
  std::string faces, coords;
  for (const char* line :
       {"1 2 3 4 1 0", "5 8 7 6 1 0", "1 5 6 2 1 0", "4 3 7 8 1 0", "1 4 8 5 1 0", "2 6 7 3 1 0"})
    faces += std::string(faces.empty() ? "" : "\n") + line;
  for (size_t n = 0; n < 8; ++n) {
    for (int k = 0; k < 3; ++k)
      coords += std::string(k ? " " : "") +
                (kTwoCubes[n][size_t(k)] ? "1.000000000e+000" : "0.000000000e+000");
    coords += n == 7 ? "))\n" : "\n";
  }
  // Boundary faces list their nodes so that the normal points into their one cell, which
  // comes first; zone type 17 (a solid) is 11 in hexadecimal; exponents have three digits.
  EXPECT_EQ(TempDir::Read(dir.File("hex.cas")),
            "(0 \"Grid:\")\n\n(0 \"Dimensions:\")\n(2 3)\n\n(12 (0 1 1 0))\n(13 (0 1 6 0))\n"
            "(10 (0 1 8 0 3))\n\n(12 (1 1 1 11 4))\n\n(13 (2 1 6 3 4)(\n" +
                faces + "))\n\n(10 (1 1 8 1 3)(\n" + coords +
                "\n(0 \"Zones:\")\n(45 (1 fluid solid-1)())\n(45 (2 wall default_exterior-1)())\n");
}

// Nodes of the internal mesh are the used model nodes in model order: the expected list of
// model nodes in those numbers.
std::vector<int> Renumbered(const std::vector<int>& used, const std::vector<int>& want)
{
  std::set<int> sorted(used.begin(), used.end());
  std::vector<int> rank(sorted.begin(), sorted.end()), out;
  for (int v : want)
    out.push_back(int(std::lower_bound(rank.begin(), rank.end(), v) - rank.begin()) + 1);
  return out;
}

struct CollapseCase {
  const char* label;
  int shape;
  std::vector<int> nodes;
  int want;               // shape in the internal mesh, 0: the element is dropped
  std::vector<int> kept;  // its corners in model nodes (empty: not compared)
};

TEST(FluentLwtMesh, DegenerateElementsCollapseToTheShapeOfTheirDistinctCorners)
{
  const std::vector<CollapseCase> cases = {
      {"hexahedron, top four corners one node", 7, {1, 2, 3, 4, 5, 5, 5, 5}, 5, {1, 2, 3, 4, 5}},
      {"hexahedron to tetrahedron", 7, {1, 2, 3, 3, 5, 5, 5, 5}, 4, {1, 2, 3, 5}},
      {"hexahedron, c2 = c3 and c6 = c7", 7, {1, 2, 3, 3, 5, 6, 7, 7}, 6, {1, 2, 3, 5, 6, 7}},
      {"hexahedron, c1 = c0 and c5 = c4", 7, {1, 1, 3, 4, 5, 5, 7, 8}, 6, {1, 3, 4, 5, 7, 8}},
      {"hexahedron, one pair only", 7, {1, 2, 3, 4, 5, 6, 7, 5}, 9, {}},
      {"wedge to tetrahedron", 6, {1, 2, 3, 5, 5, 5}, 4, {1, 2, 3, 5}},
      {"wedge, c3 = c0", 6, {1, 2, 3, 1, 6, 7}, 5, {2, 6, 7, 3, 1}},
      {"wedge, c5 = c2", 6, {1, 2, 3, 5, 6, 3}, 5, {1, 5, 6, 2, 3}},
      {"tetrahedron with a repeated corner", 4, {1, 2, 3, 3}, 9, {}},
      {"quadrilateral, c2 = c1", 3, {1, 2, 2, 4}, 2, {1, 2, 4}},
      {"quadrilateral, c1 = c0", 3, {1, 1, 3, 4}, 2, {1, 3, 4}},
      {"quadrilateral, two pairs", 3, {1, 1, 3, 3}, 0, {}},
      {"triangle with a repeated corner", 2, {1, 2, 2}, 0, {}},
  };
  for (const CollapseCase& k : cases) {
    SCOPED_TRACE(k.label);
    ModelOf model(kTwoCubes, {{k.shape, k.nodes}});
    Zoned w(model.m);
    EXPECT_EQ(w.error, 0);
    int nc = 0, nf = 0, nn = 0;
    vis_FLUENTLwtNumEntities(w.p, &nc, &nf, &nn);
    if (k.want == 0) {
      EXPECT_EQ(nc, 0);
      EXPECT_EQ(w.p->mesh, nullptr);
      continue;
    }
    ASSERT_EQ(nc, 1);
    const auto [shape, nodes] = w.Internal(1);
    EXPECT_EQ(shape, k.want);
    if (!k.kept.empty()) EXPECT_EQ(nodes, Renumbered(k.nodes, k.kept));
  }
}

// Distinct corners closer than 4e-14 of the corners' diagonal are one node when the
// element says it is linear (maxi 2); with maxi 0 they are not compared.
TEST(FluentLwtMesh, CoincidentCornersOfALinearHexahedronMerge)
{
  std::vector<std::vector<double>> xyz(kTwoCubes.begin(), kTwoCubes.begin() + 8);
  for (int n = 4; n < 8; ++n) xyz[size_t(n)] = {0.5, 0.5, 1 + 1e-15 * n};
  for (int maxi : {2, 0}) {
    SCOPED_TRACE(maxi);
    Element hex{7, kHexA};
    hex.maxi = maxi;
    ModelOf model(xyz, {hex});
    Zoned w(model.m);
    int nc = 0, nf = 0, nn = 0;
    vis_FLUENTLwtNumEntities(w.p, &nc, &nf, &nn);
    const auto [shape, nodes] = w.Internal(1);
    if (maxi == 2) {
      EXPECT_EQ(nn, 5);
      EXPECT_EQ(shape, 5);
      EXPECT_EQ(nodes, (std::vector<int>{1, 2, 3, 4, 5}));
      EXPECT_EQ(nf, 5);
    } else {
      EXPECT_EQ(nn, 8);
      EXPECT_EQ(shape, 7);
    }
  }
}

double Volume(vis_Connect* c, int e)
{
  int n = 0, nodes[8];
  vis_ConnectElemNode(c, e, &n, nodes);
  double x[8][3];
  vis_ConnectCoordsdv(c, n, nodes, &x[0][0]);
  double u[3], v[3], w[3];
  for (int k = 0; k < 3; ++k)
    u[k] = x[1][k] - x[0][k], v[k] = x[3][k] - x[0][k], w[k] = x[4][k] - x[0][k];
  return w[0] * (u[1] * v[2] - u[2] * v[1]) + w[1] * (u[2] * v[0] - u[0] * v[2]) +
         w[2] * (u[0] * v[1] - u[1] * v[0]);
}

TEST(FluentLwtMesh, InvertedCellsAreTurnedWhenTheMeshAgrees)
{
  // The clockwise forms of the two cubes, and a third cube beyond the second.
  std::vector<std::vector<double>> xyz = kTwoCubes;
  for (std::vector<double> p : {std::vector<double>{3, 0, 0}, {3, 1, 0}, {3, 0, 1}, {3, 1, 1}})
    xyz.push_back(p);
  const std::vector<int> a = {1, 4, 3, 2, 5, 8, 7, 6}, b = {2, 3, 10, 9, 6, 7, 12, 11};
  const std::vector<int> third = {9, 13, 14, 10, 11, 15, 16, 12};
  {
    SCOPED_TRACE("every cell inverted");
    ModelOf model(xyz, {{7, a}, {7, b}});
    Zoned w(model.m);
    EXPECT_GT(Volume(w.p->mesh, 1), 0);
    EXPECT_GT(Volume(w.p->mesh, 2), 0);
    EXPECT_EQ(w.Internal(1).second, kHexA);
  }
  {
    SCOPED_TRACE("one inverted cell between correct ones");
    ModelOf model(xyz, {{7, kHexA}, {7, b}, {7, third}});
    Zoned w(model.m);
    for (int e = 1; e <= 3; ++e) EXPECT_GT(Volume(w.p->mesh, e), 0) << e;
    EXPECT_EQ(w.Internal(2).second, kHexB);
    EXPECT_EQ(w.Internal(1).second, kHexA);
    // Turned, the three share two interior faces of one zone.
    EXPECT_EQ(w.FaceZones()[1], "interior default_interior-1 15 16 2 4");
  }
  {
    // Triangles 1 2 3 and 2 4 3: a mirrored second one is turned; a second one that runs
    // the right way round its shared edge but is folded over it (node 4 beyond the edge) is
    // left as it is, since its neighbour does not confirm it.
    for (const bool folded : {false, true}) {
      SCOPED_TRACE(folded ? "folded" : "mirrored");
      const std::vector<std::vector<double>> tri = {
          {0, 0, 0},
          {1, 0, 0},
          {0, 1, 0},
          folded ? std::vector<double>{-0.5, 0.2, 0} : std::vector<double>{1, 1, 0}};
      ModelOf model(tri, {{2, {1, 2, 3}},
                          {2, folded ? std::vector<int>{2, 4, 3} : std::vector<int>{2, 3, 4}}});
      Zoned w(model.m);
      EXPECT_EQ(w.Internal(2).second, (std::vector<int>{2, 4, 3}));
    }
  }
}

TEST(FluentLwtMesh, PartNamesAreMadeUniqueAndKeepZoneLinesIntact)
{
  // Three cubes in parts 1, 2 and 3: two share a model name, one has blanks and brackets.
  std::vector<std::vector<double>> xyz = kTwoCubes;
  for (std::vector<double> p : {std::vector<double>{3, 0, 0}, {3, 1, 0}, {3, 0, 1}, {3, 1, 1}})
    xyz.push_back(p);
  ModelOf model(
      xyz, {{7, kHexA, 1, 1, 1}, {7, kHexB, 1, 2, 1}, {7, {9, 13, 14, 10, 11, 15, 16, 12}, 1, 3}},
      {{1, "core"}, {2, "core"}, {3, "outer shell)(x"}});
  Zoned w(model.m);
  const auto zones = w.CellZones();
  ASSERT_EQ(zones.size(), 3u);
  EXPECT_EQ(zones[0], "fluid core-1 1 1 1 4 id 1");
  EXPECT_EQ(zones[1], "fluid core-2 2 2 1 4 id 2");
  EXPECT_EQ(zones[2], "fluid outer-shell__x 3 3 17 4 id 3");
}

// A 4 x 4 block of quadrilaterals, or triangles where odd, in z = 0 or y = 0.
TEST(FluentLwtCase, TwoDimensionalModelsMixedZonesAndThePlaneTheyLieIn)
{
  for (const bool xz : {false, true}) {
    SCOPED_TRACE(xz ? "x-z plane" : "x-y plane");
    std::vector<std::vector<double>> xyz;
    for (int j = 0; j < 6; ++j)
      for (int i = 0; i < 6; ++i)
        xyz.push_back(xz ? std::vector<double>{double(i), 0, double(j)}
                         : std::vector<double>{double(i), double(j), 0});
    std::vector<Element> elems;
    for (int j = 0; j < 5; ++j)
      for (int i = 0; i < 5; ++i) {
        const int n = 1 + i + 6 * j;
        if ((i + j) % 2)
          elems.push_back({2, {n, n + 1, n + 7}});
        else
          elems.push_back({3, {n, n + 1, n + 7, n + 6}});
      }
    ModelOf model(xyz, elems);
    TempDir dir;
    vis_FLUENTLwt* w = vis_FLUENTLwtBegin();
    vis_FLUENTLwtWrite(w, model.m, dir.File("plane.cas").c_str());
    EXPECT_EQ(vis_FLUENTLwtError(w), 0);
    vis_FLUENTLwtEnd(w);
    const std::string text = TempDir::Read(dir.File("plane.cas"));
    // 25 cells of two kinds: a mixed zone with its cell types on lines of ten.
    EXPECT_NE(text.find("(2 2)\n"), std::string::npos);
    EXPECT_NE(text.find("(12 (0 1 19 0))\n"), std::string::npos);
    EXPECT_NE(
        text.find(
            "(12 (1 1 19 11 0)(\n3 1 3 1 3 1 3 1 3 1 \n3 1 3 1 3 1 3 1 3 1 \n3 1 3 1 3 \n))\n"),
        std::string::npos);
    // Edges have two nodes each: no count in front; node 36 is 24 in hexadecimal, and the
    // last node lies at (5, 5) in the plane's two coordinates.
    EXPECT_NE(text.find("(10 (1 1 24 1 2)(\n"), std::string::npos);
    EXPECT_NE(text.find("5.000000000e+000 5.000000000e+000))\n"), std::string::npos);
    const size_t faces = text.find("(13 (2 ");
    ASSERT_NE(faces, std::string::npos);
    int a = 0, b = 0, c0 = 0, c1 = 0;
    EXPECT_EQ(
        std::sscanf(text.c_str() + text.find('\n', faces) + 1, "%x %x %x %x", &a, &b, &c0, &c1), 4);
  }
}

TEST(FluentLwtCase, AZoneOfTrianglesAndQuadrilateralsCountsTheNodesOfEveryFace)
{
  // A cube and a wedge on its top.
  std::vector<std::vector<double>> xyz(kTwoCubes.begin(), kTwoCubes.begin() + 8);
  xyz.push_back({0, 0.5, 2});
  xyz.push_back({1, 0.5, 2});
  ModelOf model(xyz, {{7, kHexA}, {6, {5, 6, 10, 8, 7, 9}}});
  Zoned w(model.m);
  ASSERT_EQ(w.error, 0);
  TempDir dir;
  vis_FLUENTLwtWriteModel(w.p, model.m, dir.File("mixed.cas").c_str());
  EXPECT_EQ(vis_FLUENTLwtError(w.p), 0);
  std::istringstream in(TempDir::Read(dir.File("mixed.cas")));
  std::string line;
  std::map<std::string, std::vector<std::string>> sections;
  std::string open;
  while (std::getline(in, line)) {
    if (line.rfind("(13 (", 0) == 0 && line.back() == '(') {
      open = line;
      continue;
    }
    if (!open.empty()) sections[open].push_back(line);
    if (line.size() >= 2 && line.substr(line.size() - 2) == "))") open.clear();
  }
  // Exterior faces: 5 of the cube, 4 of the wedge (two triangles, two quadrilaterals).
  const auto& exterior = sections.at("(13 (2 1 9 3 0)(");
  ASSERT_EQ(exterior.size(), 9u);
  std::multiset<char> counts;
  for (const std::string& l : exterior) counts.insert(l[0]);
  EXPECT_EQ(counts.count('3'), 2u);
  EXPECT_EQ(counts.count('4'), 7u);
  // The shared face is a quadrilateral zone: no counts, its cells 2 then 1.
  const auto& interior = sections.at("(13 (3 a a 2 4)(");
  ASSERT_EQ(interior.size(), 1u);
  EXPECT_EQ(interior[0].substr(interior[0].size() - 5), "2 1))");
}

TEST(FluentLwtZones, BoundaryElementsNameTheirFaces)
{
  // Quadrilateral boundary elements on the cube's bottom (pressure outlet, named) and on
  // its top (a kind the boundary table has no row for: a wall).
  ModelOf model(kTwoCubes,
                {{7, kHexA, 1, 1}, {3, {1, 4, 3, 2}, 14, 4, 5}, {3, {5, 6, 7, 8}, 14, 5, 99}},
                {{4, "out let"}});
  Zoned w(model.m);
  ASSERT_EQ(w.error, 0);
  EXPECT_EQ(w.FaceZones(),
            (std::vector<std::string>{"pressure-outlet out-let 1 1 5 4", "wall wall-5 2 2 3 4",
                                      "wall default_exterior-1 3 6 3 4"}));
  int id = 0;
  vis_FLUENTLwtFaceZoneId(w.p, 1, &id);
  EXPECT_EQ(id, 4);
  vis_FLUENTLwtFaceZoneId(w.p, 3, &id);
  EXPECT_EQ(id, 0);
  // A zone outside the model leaves the outputs alone.
  int first = -7, last = -7, bc = -7, ft = -7;
  vis_FLUENTLwtFaceZoneParam(w.p, 4, &first, &last, &bc, &ft);
  vis_FLUENTLwtCellZoneParam(w.p, 0, &first, &last, &bc, &ft);
  EXPECT_EQ(first + last + bc + ft, -28);
  // The boundary face lists its nodes so that its normal points into the cell.
  std::vector<int> nodes(4), c0(1), c1(1);
  vis_FLUENTLwtFaceZone(w.p, 1, nodes.data(), c0.data(), c1.data());
  EXPECT_EQ(nodes, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(c0[0], 1);
  EXPECT_EQ(c1[0], 0);
}

TEST(FluentLwtZones, BoundaryElementsInTheCellsPartGetAPartOfTheirOwn)
{
  ModelOf model(kTwoCubes, {{7, kHexA, 1, 1, 1}, {3, {1, 4, 3, 2}, 14, 1, 10}}, {{1, "pipe"}});
  Zoned w(model.m);
  EXPECT_EQ(w.CellZones(), (std::vector<std::string>{"fluid pipe-1 1 1 1 4 id 1"}));
  EXPECT_EQ(w.FaceZones()[0], "velocity-inlet pipe-2 1 1 10 4");
}

TEST(FluentLwtZones, BoundaryElementsBetweenTwoCellsMakeAnInterface)
{
  // The face the two cubes share carries one boundary element, or two of different parts
  // (the last one names the interface).
  for (const int layers : {1, 2}) {
    SCOPED_TRACE(layers);
    std::vector<Element> elems = {{7, kHexA, 1, 1, 1}, {7, kHexB, 1, 2, 1}};
    for (int k = 0; k < layers; ++k) elems.push_back({3, {2, 3, 7, 6}, 14, 3 + k, 14});
    ModelOf model(kTwoCubes, elems, {{3, "baffle"}, {4, "skin"}});
    Zoned w(model.m);
    ASSERT_EQ(w.error, 0);
    const auto zones = w.FaceZones();
    ASSERT_EQ(zones.size(), 3u);
    EXPECT_EQ(zones[1], layers == 1 ? "interior interface-baffle 6 6 24 4"
                                    : "interior interface-skin 6 6 24 4");
    std::vector<int> nodes(4), c0(1), c1(1);
    vis_FLUENTLwtFaceZone(w.p, 2, nodes.data(), c0.data(), c1.data());
    EXPECT_EQ(c0[0], 2);
    EXPECT_EQ(c1[0], 1);
  }
}

struct FailCase {
  const char* label;
  int boundaries;  // quadrilaterals on the cube's bottom face (all of kind 3)
  int code;
  const char* message;
};

TEST(FluentLwtErrors, RefusalsAndWhatIsLeftOfTheFile)
{
  TempDir dir;
  ErrorRecorder errors;
  const std::vector<FailCase> cases = {
      {"three boundary elements on one face", 3, 8, "Improper solid interface, element= 1"},
      {"four boundary elements on one face", 4, 8, "Excessive adjacency, element= 1"},
  };
  for (const FailCase& k : cases) {
    SCOPED_TRACE(k.label);
    std::vector<Element> elems = {{7, kHexA}};
    for (int b = 0; b < k.boundaries; ++b) elems.push_back({3, {1, 4, 3, 2}, 14, 2 + b, 3});
    ModelOf model(kTwoCubes, elems);
    vis_FLUENTLwt* w = vis_FLUENTLwtBegin();
    vis_FLUENTLwtInit(w, model.m);
    EXPECT_EQ(errors.Last().name, "vis_FLUENTLwtInit");
    EXPECT_EQ(errors.Last().message, k.message);
    EXPECT_EQ(vis_FLUENTLwtError(w), k.code);
    int zf = -1;
    vis_FLUENTLwtNumFaceZone(w, &zf);
    EXPECT_EQ(zf, 0);
    // No case without faces is written.
    vis_FLUENTLwtWriteModel(w, model.m, dir.File("stopped.cas").c_str());
    EXPECT_EQ(vis_FLUENTLwtError(w), 8);
    EXPECT_FALSE(std::ifstream(dir.File("stopped.cas")));
    vis_FLUENTLwtEnd(w);
  }
  {
    SCOPED_TRACE("no grid function, no Init, a folder that does not exist");
    vis_Model* empty = vis_ModelBegin();
    vis_FLUENTLwt* w = vis_FLUENTLwtBegin();
    vis_FLUENTLwtWriteModel(w, empty, dir.File("never.cas").c_str());
    EXPECT_EQ(vis_FLUENTLwtError(w), 8);
    EXPECT_EQ(errors.Last().message, "No nodes or cells defined");
    EXPECT_EQ(vis_FLUENTLwtError(w), 0);
    vis_FLUENTLwtWrite(w, empty, dir.File("empty.cas").c_str());
    EXPECT_EQ(vis_FLUENTLwtError(w), 5);
    EXPECT_FALSE(std::ifstream(dir.File("empty.cas")));
    vis_ModelEnd(empty);
    ModelOf model(kTwoCubes, {{7, kHexA}});
    const std::string path = dir.File("no/such/folder.cas");
    vis_FLUENTLwtWrite(w, model.m, path.c_str());
    EXPECT_EQ(vis_FLUENTLwtError(w), 6);
    EXPECT_EQ(errors.Last().message, "path= " + path);
    vis_FLUENTLwtWrite(w, model.m, dir.File("fine.cas").c_str());
    EXPECT_EQ(vis_FLUENTLwtError(w), 0);
    vis_FLUENTLwtEnd(w);
  }
}

// ---- Read back through the kit's Fluent library ----

std::vector<int> SortedNodes(vis_Connect* c, int e)
{
  int n = 0;
  std::vector<int> nodes(64);
  vis_ConnectElemNode(c, e, &n, nodes.data());
  nodes.resize(size_t(n));
  std::sort(nodes.begin(), nodes.end());
  return nodes;
}

std::vector<double> Coords(vis_Connect* c, int n)
{
  std::vector<double> xyz(3);
  vis_ConnectCoordsdv(c, 1, &n, xyz.data());
  return xyz;
}

TEST(FluentLwtRoundTrip, ABlockReadBackThroughTheFluentLibrary)
{
  // 2 x 2 x 2 hexahedra in part 1 "duct", with the four faces at x = 0 an inlet.
  std::vector<std::vector<double>> xyz;
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) xyz.push_back({0.5 * i, 0.25 * j, 0.125 * k});
  const auto node = [](int i, int j, int k) { return 1 + i + 3 * (j + 3 * k); };
  std::vector<Element> elems;
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i)
        elems.push_back({7,
                         {node(i, j, k), node(i + 1, j, k), node(i + 1, j + 1, k),
                          node(i, j + 1, k), node(i, j, k + 1), node(i + 1, j, k + 1),
                          node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)},
                         1,
                         1,
                         1});
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      elems.push_back({3,
                       {node(0, j, k), node(0, j, k + 1), node(0, j + 1, k + 1), node(0, j + 1, k)},
                       14,
                       2,
                       10});
  ModelOf model(xyz, elems, {{1, "duct"}, {2, "inlet"}});
  TempDir dir;
  const std::string path = dir.File("block.cas");
  vis_ModelWrite(model.m, 21, path.c_str());
  ASSERT_EQ(vis_ModelError(model.m), 0);
  ReadBack back(path);
  ASSERT_EQ(back.error, 0);
  EXPECT_EQ(back.Count(1), 27);
  ASSERT_EQ(back.Count(4), 8);
  vis_Connect* c = back.Mesh();
  for (int e = 1; e <= 8; ++e) {
    int shape = 0, maxi = 0, maxj = 0, maxk = 0;
    vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
    EXPECT_EQ(shape, 7);
    EXPECT_EQ(SortedNodes(c, e), SortedNodes(model.c, e)) << e;
  }
  for (int n = 1; n <= 27; ++n) EXPECT_EQ(Coords(c, n), Coords(model.c, n)) << n;
  EXPECT_EQ(back.PartNames(),
            (std::set<std::string>{"duct", "inlet", "default_interior-1", "default_exterior-1"}));
  EXPECT_EQ(back.FaceSets("FACE"),
            (std::map<std::string, int>{{"inlet", 4}, {"default_exterior-1", 20}}));
}

TEST(FluentLwtRoundTrip, TheRealMeshThroughReadWriteRead)
{
  const char* env = std::getenv("PX_REAL_DATA");
  const std::string real = std::string(env ? env : "/work/shared/data/real") + "/fluent/elbow.msh";
  if (!std::ifstream(real)) GTEST_SKIP() << real;
  ReadBack first(real, 0x10000);
  ASSERT_EQ(first.error, 0);
  const std::map<std::string, int> zones = first.FaceSets("EDGE");
  vis_Model* model = vis_ModelBegin();
  vis_ModelSetObject(model, 2080, first.Mesh());
  TempDir dir;
  const std::string path = dir.File("elbow.cas");
  vis_ModelWrite(model, 21, path.c_str());
  EXPECT_EQ(vis_ModelError(model), 0);
  vis_ModelEnd(model);
  const std::string text = TempDir::Read(path);
  EXPECT_NE(text.find("(13 (0 1 5ae 0))\n"), std::string::npos);
  EXPECT_NE(text.find("(45 (1 fluid fluid-9)())\n"), std::string::npos);
  ReadBack again(path, 0x10000);
  ASSERT_EQ(again.error, 0);
  EXPECT_EQ(again.Count(1), 537);
  EXPECT_EQ(again.FaceSets("EDGE"), zones);
  EXPECT_EQ(again.PartNames(),
            (std::set<std::string>{"fluid-9", "wall-4", "velocity-inlet-5", "velocity-inlet-6",
                                   "pressure-outlet-7", "wall-8", "default_interior-9"}));
  ReadBack cells(path);
  EXPECT_EQ(cells.Count(4), 918);
  for (int e = 1; e <= 918; ++e)
    ASSERT_EQ(SortedNodes(cells.Mesh(), e), SortedNodes(first.Mesh(), e)) << e;
  for (int n = 1; n <= 537; ++n) {
    const auto a = Coords(first.Mesh(), n), b = Coords(cells.Mesh(), n);
    for (int k = 0; k < 3; ++k)
      ASSERT_NEAR(a[size_t(k)], b[size_t(k)], 1e-8 * (1 + std::fabs(a[size_t(k)]))) << n;
  }
}

TEST(FluentLwtRoundTrip, TheModelWritesTypeTwentyOneAndTheConnectivityRefusesIt)
{
  TempDir dir;
  ErrorRecorder errors;
  ModelOf model(kTwoCubes, {{7, kHexA}, {7, kHexB}});
  {
    SCOPED_TRACE("a failed write gives the model the writer's code");
    const std::string path = dir.File("none/two.cas");
    vis_ModelWrite(model.m, 21, path.c_str());
    EXPECT_EQ(vis_ModelError(model.m), 6);
    ASSERT_GE(errors.Count(), 2u);
    EXPECT_EQ(errors.All()[errors.Count() - 2].name, "vis_FLUENTLwtWriteModel");
    EXPECT_EQ(errors.Last().name, "vis_ModelWrite");
    EXPECT_EQ(errors.Last().message, "path= " + path);
  }
  {
    SCOPED_TRACE("the connectivity does not write Fluent");
    vis_ConnectWrite(model.c, 21, dir.File("c.cas").c_str());
    EXPECT_EQ(errors.Last().message, "type= 21");
    EXPECT_EQ(vis_ConnectError(model.c), 2);
    EXPECT_FALSE(std::ifstream(dir.File("c.cas")));
  }
}

std::vector<int> UniqueNodes(vis_Connect* c, int e)
{
  std::vector<int> nodes = SortedNodes(c, e);
  nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
  return nodes;
}

TEST(FluentLwtRoundTrip, EveryCellKindReadsBackWithItsNodes)
{
  // A cube, a wedge on its top, a pyramid on its +x side and, on its -x side, a hexahedron
  // with one corner repeated, which becomes a polyhedron with a triangular face.
  std::vector<std::vector<double>> xyz(kTwoCubes.begin(), kTwoCubes.begin() + 8);
  for (std::vector<double> p : {std::vector<double>{0, 0.5, 2},
                                {1, 0.5, 2},
                                {2, 0.5, 0.5},
                                {-1, 0, 0},
                                {-1, 1, 0},
                                {-1, 0, 1}})
    xyz.push_back(p);
  ModelOf model(xyz, {{7, kHexA},
                      {6, {5, 6, 10, 8, 7, 9}},
                      {5, {2, 3, 7, 6, 11}},
                      {7, {12, 1, 4, 13, 14, 5, 8, 14}}});
  TempDir dir;
  const std::string path = dir.File("kinds.cas");
  vis_ModelWrite(model.m, 21, path.c_str());
  ASSERT_EQ(vis_ModelError(model.m), 0);
  ReadBack back(path);
  ASSERT_EQ(back.error, 0);
  ASSERT_EQ(back.Count(4), 4);
  EXPECT_EQ(back.Count(1), 14);
  const int shapes[4] = {7, 6, 5, 9};
  for (int e = 1; e <= 4; ++e) {
    int shape = 0, maxi = 0, maxj = 0, maxk = 0;
    vis_ConnectTopology(back.Mesh(), e, &shape, &maxi, &maxj, &maxk);
    EXPECT_EQ(shape, shapes[e - 1]) << e;
    EXPECT_EQ(UniqueNodes(back.Mesh(), e), UniqueNodes(model.c, e)) << e;
  }
  // The exterior holds triangles, quadrilaterals and the polyhedron's faces: every face
  // line counts its nodes.
  EXPECT_NE(TempDir::Read(path).find("(13 (2 1 10 3 0)(\n"), std::string::npos);
  EXPECT_EQ(back.FaceSets("FACE").at("default_exterior-1"), 3 + 4 + 4 + 5);
}

}  // namespace
