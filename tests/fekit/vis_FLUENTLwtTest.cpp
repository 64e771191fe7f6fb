// The Fluent case writer: its internal mesh (collapsed, merged, turned and named), its cell
// and face zones, the case file it writes, and the file read back through the kit's Fluent
// library, the real mesh among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CgnsOpened.h"
#include "D3DTestSupport.h"
#include "FluentModelFixture.h"
#include "KitTestSupport.h"
#include "ModelFileSupport.h"
#include "TempDir.h"
#include "vdm/vdm_FLUENTLib.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Model.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_Error.h"
#include "writers/vis_FLUENTLwt.h"
#include "writers/vis_FLUENTLwt_p.h"

namespace {

using kittest::ErrorRecorder;
using kittest::FluElement;
using kittest::FluModelOf;
using kittest::FluReadBack;
using kittest::kFluHexA;
using kittest::kFluHexB;
using kittest::kFluTwoCubes;
using kittest::TempDir;

// The mesh of a written case as its text gives it: nodes, and faces with their node lists
// and their first and second cells (0 none).
struct CaseMesh {
  int dim = 0;
  int cells = 0;
  std::vector<std::array<double, 3>> xyz;
  struct Face {
    std::vector<int> nodes;
    int c0, c1;
  };
  std::vector<Face> faces;
  explicit CaseMesh(const std::string& text)
  {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      unsigned z = 0, first = 0, last = 0, a = 0, b = 0;
      if (std::sscanf(line.c_str(), "(2 %d)", &dim) == 1) continue;
      if (std::sscanf(line.c_str(), "(12 (0 1 %x 0))", &a) == 1) cells = int(a);
      if (line.rfind("(13 (", 0) == 0 && line.back() == '(' &&
          std::sscanf(line.c_str(), "(13 (%x %x %x %x %x)(", &z, &first, &last, &a, &b) == 5) {
        for (unsigned f = first; f <= last && std::getline(in, line); ++f) {
          std::istringstream fields(line);
          std::vector<int> v;
          for (std::string t; fields >> t;) v.push_back(int(std::stoul(t, nullptr, 16)));
          size_t count = b == 0 || b == 5 ? size_t(v.at(0)) : size_t(b), at = b == 0 || b == 5;
          EXPECT_EQ(v.size(), at + count + 2) << line;
          if (v.size() != at + count + 2) return;
          faces.push_back({std::vector<int>(v.begin() + long(at), v.begin() + long(at + count)),
                           v[at + count], v[at + count + 1]});
        }
      }
      if (std::sscanf(line.c_str(), "(10 (1 1 %x 1 %x)(", &a, &b) == 2) {
        for (unsigned n = 0; n < a && std::getline(in, line); ++n) {
          std::array<double, 3> x{};
          std::sscanf(line.c_str(), "%lf %lf %lf", &x[0], &x[1], &x[2]);
          if (b == 2) x[2] = 0;
          xyz.push_back(x);
        }
      }
    }
  }
  // The area vector of a face from its node order (right-handed); in two dimensions the
  // normal of an edge from its first node to its second, turned a right angle to the left.
  std::array<double, 3> Normal(const Face& f) const
  {
    std::array<double, 3> n{};
    if (dim == 2) {
      const auto &a = xyz[size_t(f.nodes[0] - 1)], &b = xyz[size_t(f.nodes[1] - 1)];
      return {-(b[1] - a[1]), b[0] - a[0], 0};
    }
    for (size_t k = 0; k < f.nodes.size(); ++k) {
      const auto& a = xyz[size_t(f.nodes[k] - 1)];
      const auto& b = xyz[size_t(f.nodes[(k + 1) % f.nodes.size()] - 1)];
      n[0] += (a[1] * b[2] - a[2] * b[1]) / 2;
      n[1] += (a[2] * b[0] - a[0] * b[2]) / 2;
      n[2] += (a[0] * b[1] - a[1] * b[0]) / 2;
    }
    return n;
  }
};

// Orientation from coordinates alone: each face's normal points into its first cell and out
// of its second, and the faces around every cell, signed by the cell's side, close.
void ExpectOriented(const std::string& text)
{
  const CaseMesh m(text);
  ASSERT_GT(m.cells, 0);
  ASSERT_FALSE(m.faces.empty());
  using P = std::array<double, 3>;
  std::vector<P> closure(size_t(m.cells) + 1, P{}), centre(size_t(m.cells) + 1, P{});
  std::vector<std::set<int>> nodes(size_t(m.cells) + 1);
  std::vector<double> scale(size_t(m.cells) + 1, 0);
  for (const CaseMesh::Face& f : m.faces) {
    ASSERT_GE(f.c0, 1);
    ASSERT_LE(f.c0, m.cells);
    ASSERT_LE(f.c1, m.cells);
    const P n = m.Normal(f);
    for (int k = 0; k < 3; ++k) {
      closure[size_t(f.c0)][size_t(k)] -= n[size_t(k)];
      if (f.c1) closure[size_t(f.c1)][size_t(k)] += n[size_t(k)];
    }
    const double a = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    scale[size_t(f.c0)] += a;
    if (f.c1) scale[size_t(f.c1)] += a;
    for (int v : f.nodes) {
      nodes[size_t(f.c0)].insert(v);
      if (f.c1) nodes[size_t(f.c1)].insert(v);
    }
  }
  for (int c = 1; c <= m.cells; ++c) {
    for (int v : nodes[size_t(c)])
      for (int k = 0; k < 3; ++k)
        centre[size_t(c)][size_t(k)] +=
            m.xyz[size_t(v - 1)][size_t(k)] / double(nodes[size_t(c)].size());
    const P& s = closure[size_t(c)];
    EXPECT_LE(std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]), 1e-9 * scale[size_t(c)])
        << "cell " << c;
  }
  for (const CaseMesh::Face& f : m.faces) {
    P mid{};
    for (int v : f.nodes)
      for (int k = 0; k < 3; ++k)
        mid[size_t(k)] += m.xyz[size_t(v - 1)][size_t(k)] / double(f.nodes.size());
    const P n = m.Normal(f);
    const auto towards = [&](int c) {
      double d = 0;
      for (int k = 0; k < 3; ++k)
        d += n[size_t(k)] * (centre[size_t(c)][size_t(k)] - mid[size_t(k)]);
      return d;
    };
    EXPECT_GT(towards(f.c0), 0) << "face of cells " << f.c0 << " " << f.c1;
    if (f.c1) EXPECT_LT(towards(f.c1), 0) << "face of cells " << f.c0 << " " << f.c1;
  }
}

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
  // Writes the case of the zone model and checks its orientation.
  void ExpectOrientedCase()
  {
    TempDir dir;
    vis_FLUENTLwtWriteModel(p, nullptr, dir.File("o.cas").c_str());
    ASSERT_EQ(vis_FLUENTLwtError(p), 0);
    ExpectOriented(TempDir::Read(dir.File("o.cas")));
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
    FluModelOf model(kFluTwoCubes, {{7, kFluHexA}, {7, kFluHexB}});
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
    w.ExpectOrientedCase();
  }
  {
    FluModelOf model(kFluTwoCubes, {{7, kFluHexA, 1, 1, 1}, {7, kFluHexB, 1, 2, 1}});
    Zoned w(model.m);
    EXPECT_EQ(w.CellZones(), (std::vector<std::string>{"fluid fluid-1 1 1 1 4 id 1",
                                                       "fluid fluid-2 2 2 1 4 id 2"}));
    EXPECT_EQ(w.FaceZones(), (std::vector<std::string>{"wall default_exterior-1 1 5 3 4",
                                                       "interior interface-2-1 6 6 2 4",
                                                       "wall default_exterior-2 7 11 3 4"}));
    w.ExpectOrientedCase();
  }
}

TEST(FluentLwtCase, OneHexahedronGivesTheWholeFile)
{
  TempDir dir;
  FluModelOf model(kFluTwoCubes, {{7, kFluHexA}});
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
                (kFluTwoCubes[n][size_t(k)] ? "1.000000000e+000" : "0.000000000e+000");
    coords += n == 7 ? "))\n" : "\n";
  }
  // Boundary faces list their nodes so that the normal points into their one cell, which
  // comes first; zone type 17 (a solid) is 11 in hexadecimal; exponents have three digits.
  EXPECT_EQ(TempDir::Read(dir.File("hex.cas")),
            "(0 \"Grid:\")\n\n(0 \"Dimensions:\")\n(2 3)\n\n(12 (0 1 1 0))\n(13 (0 1 6 0))\n"
            "(10 (0 1 8 0 3))\n\n(12 (1 1 1 11 4))\n\n(13 (2 1 6 3 4)(\n" +
                faces + "))\n\n(10 (1 1 8 1 3)(\n" + coords +
                "\n(0 \"Zones:\")\n(45 (1 fluid solid-1)())\n(45 (2 wall default_exterior-1)())\n");
  ExpectOriented(TempDir::Read(dir.File("hex.cas")));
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
    FluModelOf model(kFluTwoCubes, {{k.shape, k.nodes}});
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

// ---- Geometry from coordinates alone ----

using Point = std::array<double, 3>;

Point Minus(const Point& a, const Point& b)
{
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

Point CrossOf(const Point& a, const Point& b)
{
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double DotOf(const Point& a, const Point& b)
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Flux of the position through one face, over three: a triangle, a quadrilateral taken as the
// bilinear patch of its corners (so one with two equal corners is exactly the triangle of the
// other three, and one folded to a line gives nothing), a longer loop as a fan. Summed over a
// closed surface this is the volume inside, whatever the parametrisation of each face.
double FaceFlux(const std::vector<Point>& p)
{
  if (p.size() == 4) {
    const double g[2] = {0.5 - 0.5 / std::sqrt(3.0), 0.5 + 0.5 / std::sqrt(3.0)};
    double sum = 0;
    for (double u : g)
      for (double v : g) {
        Point x, xu, xv;
        for (int k = 0; k < 3; ++k) {
          x[size_t(k)] = (1 - u) * (1 - v) * p[0][size_t(k)] + u * (1 - v) * p[1][size_t(k)] +
                         u * v * p[2][size_t(k)] + (1 - u) * v * p[3][size_t(k)];
          xu[size_t(k)] = (1 - v) * (p[1][size_t(k)] - p[0][size_t(k)]) +
                          v * (p[2][size_t(k)] - p[3][size_t(k)]);
          xv[size_t(k)] = (1 - u) * (p[3][size_t(k)] - p[0][size_t(k)]) +
                          u * (p[2][size_t(k)] - p[1][size_t(k)]);
        }
        sum += 0.25 * DotOf(x, CrossOf(xu, xv));
      }
    return sum / 3;
  }
  double sum = 0;
  for (size_t k = 1; k + 1 < p.size(); ++k)
    sum += DotOf(p[0], CrossOf(Minus(p[k], p[0]), Minus(p[k + 1], p[0]))) / 6;
  return sum;
}

// The volume a solid of a linear shape encloses through its faces as the kit numbers them,
// or the area of a surface element in the x-y plane; the corners' coordinates in order.
double Measure(int shape, const std::vector<Point>& x)
{
  if (shape == 2 || shape == 3) {
    double a = 0;
    for (size_t k = 0; k < x.size(); ++k) a += CrossOf(x[k], x[(k + 1) % x.size()])[2];
    return a / 2;
  }
  int faces = 0;
  vis_ShapeNumFace(shape, 0, &faces);
  double v = 0;
  for (int f = 0; f < faces; ++f) {
    int n = 0, pos[8];
    vis_ShapeFaceNodes(shape, 0, 0, 0, f, &n, pos);
    std::vector<Point> p;
    for (int k = 0; k < n; ++k) p.push_back(x[size_t(pos[k])]);
    v += FaceFlux(p);
  }
  return v;
}

// The same of a polyhedron node list: face loops, each closed by repeating its first node.
double PolyhedronVolume(const std::vector<int>& list, const std::vector<Point>& x)
{
  double v = 0;
  for (size_t at = 0; at < list.size();) {
    std::vector<Point> p = {x[at]};
    size_t k = at + 1;
    for (; k < list.size() && list[k] != list[at]; ++k) p.push_back(x[k]);
    v += FaceFlux(p);
    at = k + 1;
  }
  return v;
}

Point NodeXyz(vis_Connect* c, int n)
{
  Point x{};
  vis_ConnectCoordsdv(c, 1, &n, x.data());
  return x;
}

std::vector<Point> NodesXyz(vis_Connect* c, const std::vector<int>& nodes)
{
  std::vector<Point> x;
  for (int n : nodes) x.push_back(NodeXyz(c, n));
  return x;
}

// Every pattern of equal corners of a corner count: restricted growth strings, each corner
// naming the first corner of its class.
std::vector<std::vector<int>> EqualCornerPatterns(int n)
{
  std::vector<std::vector<int>> out;
  std::vector<int> cls(size_t(n), 0);
  const std::function<void(int, int)> grow = [&](int at, int classes) {
    if (at == n) {
      std::vector<int> first(size_t(classes), -1), pattern;
      for (int k = 0; k < n; ++k) {
        if (first[size_t(cls[size_t(k)])] < 0) first[size_t(cls[size_t(k)])] = k;
        pattern.push_back(first[size_t(cls[size_t(k)])]);
      }
      out.push_back(pattern);
      return;
    }
    for (int c = 0; c <= classes; ++c) {
      cls[size_t(at)] = c;
      grow(at + 1, std::max(classes, c + 1));
    }
  };
  grow(0, 0);
  return out;
}

// Whether a face of the element, once neighbouring equal corners are one, still repeats a
// corner: folded onto itself across a diagonal, it bounds no area as a polygon although its
// bilinear patch has some, so the element's measure is not the one its cell can have.
bool FoldedFace(int shape, const std::vector<int>& nodes)
{
  int faces = 1;
  if (shape >= 4) vis_ShapeNumFace(shape, 0, &faces);
  for (int f = 0; f < faces; ++f) {
    int n = int(nodes.size()), pos[8] = {0, 1, 2, 3};
    if (shape >= 4) vis_ShapeFaceNodes(shape, 0, 0, 0, f, &n, pos);
    std::vector<int> loop;
    for (int k = 0; k < n; ++k)
      if (loop.empty() || loop.back() != nodes[size_t(pos[k])])
        loop.push_back(nodes[size_t(pos[k])]);
    while (loop.size() > 1 && loop.back() == loop.front()) loop.pop_back();
    if (std::set<int>(loop.begin(), loop.end()).size() != loop.size()) return true;
  }
  return false;
}

struct NamedCollapse {
  std::vector<int> pattern;  // corner k holds the node of corner pattern[k]
  int shape;
  std::vector<int> kept;  // the corners kept, in their new order
};

// The collapse rules' named patterns: with exactly these corners equal, the element becomes
// this shape with these corners in this order.
const std::map<int, std::vector<NamedCollapse>>& NamedCollapses()
{
  static const std::map<int, std::vector<NamedCollapse>> named = {
      {3,
       {{{0, 0, 2, 3}, 2, {0, 2, 3}},
        {{0, 1, 1, 3}, 2, {0, 1, 3}},
        {{0, 1, 2, 2}, 2, {0, 1, 2}},
        {{0, 1, 2, 0}, 2, {0, 1, 2}}}},
      {6,
       {{{0, 1, 2, 3, 3, 3}, 4, {0, 1, 2, 3}},
        {{0, 1, 2, 0, 4, 5}, 5, {1, 4, 5, 2, 0}},
        {{0, 1, 2, 3, 1, 5}, 5, {2, 5, 3, 0, 1}},
        {{0, 1, 2, 3, 4, 2}, 5, {0, 3, 4, 1, 2}}}},
      {7,
       {{{0, 1, 2, 2, 4, 4, 4, 4}, 4, {0, 1, 2, 4}},
        {{0, 1, 2, 3, 4, 4, 4, 4}, 5, {0, 1, 2, 3, 4}},
        {{0, 1, 2, 2, 4, 5, 6, 6}, 6, {0, 1, 2, 4, 5, 6}},
        {{0, 1, 2, 3, 4, 5, 2, 3}, 6, {4, 0, 3, 5, 1, 2}},
        {{0, 0, 2, 2, 4, 5, 6, 7}, 6, {4, 5, 1, 7, 6, 2}},
        {{0, 1, 1, 0, 4, 5, 6, 7}, 6, {4, 0, 7, 5, 1, 6}},
        {{0, 1, 2, 3, 4, 4, 6, 6}, 6, {4, 1, 0, 7, 2, 3}},
        {{0, 1, 2, 3, 4, 5, 5, 4}, 6, {4, 0, 3, 5, 1, 2}},
        {{0, 0, 2, 3, 4, 4, 6, 7}, 6, {0, 2, 3, 4, 6, 7}},
        {{0, 1, 2, 3, 0, 1, 6, 7}, 6, {4, 3, 7, 5, 2, 6}},
        {{0, 1, 2, 0, 4, 5, 6, 4}, 6, {0, 1, 2, 4, 5, 6}},
        {{0, 1, 2, 3, 0, 5, 6, 3}, 6, {4, 5, 1, 7, 6, 2}},
        {{0, 1, 1, 3, 4, 5, 5, 7}, 6, {0, 1, 3, 4, 5, 7}},
        {{0, 1, 2, 3, 4, 1, 2, 7}, 6, {4, 5, 0, 7, 6, 3}}}},
  };
  return named;
}

TEST(FluentLwtMesh, EveryPatternOfEqualCornersKeepsTheVolumeOfTheElement)
{
  // A unit square, a unit right wedge and the unit cube; a pattern places each corner on the
  // first corner of its class.
  const std::map<int, std::vector<Point>> bodies = {
      {3, {{{0, 0, 0}}, {{1, 0, 0}}, {{1, 1, 0}}, {{0, 1, 0}}}},
      {6, {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}, {{0, 0, 1}}, {{1, 0, 1}}, {{0, 1, 1}}}},
      {7,
       {{{0, 0, 0}},
        {{1, 0, 0}},
        {{1, 1, 0}},
        {{0, 1, 0}},
        {{0, 0, 1}},
        {{1, 0, 1}},
        {{1, 1, 1}},
        {{0, 1, 1}}}},
  };
  // The measure runs one way round for every shape: the unit bodies are all positive.
  for (const auto& [shape, x] : bodies) ASSERT_GT(Measure(shape, x), 0) << shape;
  for (const auto& [shape, body] : bodies) {
    int named = 0;
    for (const std::vector<int>& pattern : EqualCornerPatterns(int(body.size()))) {
      std::vector<int> nodes;
      std::vector<Point> x;
      std::string label = std::to_string(shape) + ":";
      for (int k : pattern) {
        nodes.push_back(k + 1);
        x.push_back(body[size_t(k)]);
        label += " " + std::to_string(k);
      }
      SCOPED_TRACE(label);
      const double before = Measure(shape, x);
      const bool folded = FoldedFace(shape, nodes);
      std::vector<std::vector<double>> xyz;
      for (const Point& p : body) xyz.push_back({p[0], p[1], p[2]});
      FluModelOf model(xyz, {{shape, nodes}});
      Zoned w(model.m);
      EXPECT_EQ(w.error, 0);
      int nc = 0, nf = 0, nn = 0;
      vis_FLUENTLwtNumEntities(w.p, &nc, &nf, &nn);
      if (nc == 0) {
        // Dropped: only what encloses nothing.
        if (!folded) EXPECT_NEAR(before, 0, 1e-12);
        continue;
      }
      const auto [after, list] = w.Internal(1);
      const std::vector<Point> y = NodesXyz(w.p->mesh, list);
      if (after == 9) {
        if (!folded) EXPECT_NEAR(PolyhedronVolume(list, y), before, 1e-12);
        // No face loop repeats a node before it closes.
        for (size_t at = 0; at < list.size();) {
          std::set<int> seen = {list[at]};
          size_t k = at + 1;
          for (; k < list.size() && list[k] != list[at]; ++k)
            EXPECT_TRUE(seen.insert(list[k]).second) << k;
          at = k + 1;
        }
      } else {
        EXPECT_FALSE(folded);
        EXPECT_NEAR(Measure(after, y), before, 1e-12);
        EXPECT_EQ(std::set<int>(list.begin(), list.end()).size(), list.size());
      }
      for (const NamedCollapse& r : NamedCollapses().at(shape)) {
        if (r.pattern != pattern) continue;
        ++named;
        EXPECT_EQ(after, r.shape);
        std::vector<int> kept;
        for (int k : r.kept) kept.push_back(nodes[size_t(k)]);
        EXPECT_EQ(list, Renumbered(nodes, kept));
        w.ExpectOrientedCase();
      }
    }
    EXPECT_EQ(size_t(named), NamedCollapses().at(shape).size());
  }
}

// Distinct corners closer than 4e-14 of the corners' diagonal are one node when the
// element says it is linear (maxi 2); with maxi 0 they are not compared.
TEST(FluentLwtMesh, CoincidentCornersOfALinearHexahedronMerge)
{
  std::vector<std::vector<double>> xyz(kFluTwoCubes.begin(), kFluTwoCubes.begin() + 8);
  for (int n = 4; n < 8; ++n) xyz[size_t(n)] = {0.5, 0.5, 1 + 1e-15 * n};
  for (int maxi : {2, 0}) {
    SCOPED_TRACE(maxi);
    FluElement hex{7, kFluHexA};
    hex.maxi = maxi;
    FluModelOf model(xyz, {hex});
    Zoned w(model.m);
    int nc = 0, nf = 0, nn = 0;
    vis_FLUENTLwtNumEntities(w.p, &nc, &nf, &nn);
    const auto [shape, nodes] = w.Internal(1);
    if (maxi == 2) {
      EXPECT_EQ(nn, 5);
      EXPECT_EQ(shape, 5);
      EXPECT_EQ(nodes, (std::vector<int>{1, 2, 3, 4, 5}));
      EXPECT_EQ(nf, 5);
      w.ExpectOrientedCase();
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
  std::vector<std::vector<double>> xyz = kFluTwoCubes;
  for (std::vector<double> p : {std::vector<double>{3, 0, 0}, {3, 1, 0}, {3, 0, 1}, {3, 1, 1}})
    xyz.push_back(p);
  const std::vector<int> a = {1, 4, 3, 2, 5, 8, 7, 6}, b = {2, 3, 10, 9, 6, 7, 12, 11};
  const std::vector<int> third = {9, 13, 14, 10, 11, 15, 16, 12};
  {
    SCOPED_TRACE("every cell inverted");
    FluModelOf model(xyz, {{7, a}, {7, b}});
    Zoned w(model.m);
    EXPECT_GT(Volume(w.p->mesh, 1), 0);
    EXPECT_GT(Volume(w.p->mesh, 2), 0);
    EXPECT_EQ(w.Internal(1).second, kFluHexA);
    w.ExpectOrientedCase();
  }
  {
    SCOPED_TRACE("one inverted cell between correct ones");
    FluModelOf model(xyz, {{7, kFluHexA}, {7, b}, {7, third}});
    Zoned w(model.m);
    for (int e = 1; e <= 3; ++e) EXPECT_GT(Volume(w.p->mesh, e), 0) << e;
    EXPECT_EQ(w.Internal(2).second, kFluHexB);
    EXPECT_EQ(w.Internal(1).second, kFluHexA);
    // Turned, the three share two interior faces of one zone.
    EXPECT_EQ(w.FaceZones()[1], "interior default_interior-1 15 16 2 4");
    w.ExpectOrientedCase();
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
      FluModelOf model(tri, {{2, {1, 2, 3}},
                             {2, folded ? std::vector<int>{2, 4, 3} : std::vector<int>{2, 3, 4}}});
      Zoned w(model.m);
      EXPECT_EQ(w.Internal(2).second, (std::vector<int>{2, 4, 3}));
      if (!folded) w.ExpectOrientedCase();
    }
  }
}

// A block of n x n x n unit hexahedra, or of the six tetrahedra of each along its main
// diagonal (which meet face to face across the hexahedra too), numbered the right way round.
// fold: the node layers in x run 0 1 ... and back again beyond the middle.
struct Block {
  std::vector<std::vector<double>> xyz;
  std::vector<FluElement> cells;
  Block(int n, bool tets, bool fold = false)
  {
    const auto node = [n](int i, int j, int k) { return 1 + i + (n + 1) * (j + (n + 1) * k); };
    for (int k = 0; k <= n; ++k)
      for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
          xyz.push_back({double(fold && 2 * i > n ? n - i : i), double(j), double(k)});
    // The tetrahedra are numbered the right way round in the block before it is folded.
    const auto flat = [n](int v) {
      const int i = (v - 1) % (n + 1), j = (v - 1) / (n + 1) % (n + 1),
                k = (v - 1) / (n + 1) / (n + 1);
      return Point{double(i), double(j), double(k)};
    };
    for (int k = 0; k < n; ++k)
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
          const int c[8] = {node(i, j, k),
                            node(i + 1, j, k),
                            node(i + 1, j + 1, k),
                            node(i, j + 1, k),
                            node(i, j, k + 1),
                            node(i + 1, j, k + 1),
                            node(i + 1, j + 1, k + 1),
                            node(i, j + 1, k + 1)};
          if (!tets) {
            cells.push_back({7, std::vector<int>(c, c + 8)});
            continue;
          }
          // From corner 0 to corner 6 along the three axes in every order.
          static const int paths[6][2] = {{1, 2}, {1, 5}, {3, 2}, {3, 7}, {4, 5}, {4, 7}};
          for (const auto& q : paths) {
            std::vector<int> t = {c[0], c[q[0]], c[q[1]], c[6]};
            const std::vector<Point> x = {flat(t[0]), flat(t[1]), flat(t[2]), flat(t[3])};
            if (Measure(4, x) < 0) std::swap(t[1], t[2]);
            cells.push_back({4, t});
          }
        }
  }
};

// Mirrors a cell: the corners the writer swaps to turn one.
std::vector<int> Mirrored(int shape, std::vector<int> c)
{
  if (shape == 4) std::swap(c[1], c[2]);
  if (shape == 7) std::swap(c[1], c[3]), std::swap(c[5], c[7]);
  return c;
}

TEST(FluentLwtMesh, RandomlyMirroredCellsOfABlockAllComeOutTheRightWayRound)
{
  for (const bool tets : {false, true}) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
      SCOPED_TRACE(std::string(tets ? "tetrahedra" : "hexahedra") + " seed " +
                   std::to_string(seed));
      Block b(3, tets);
      std::mt19937 random(seed);
      // Seed 1 mirrors every cell, seed 2 none; the others a random set.
      for (FluElement& e : b.cells)
        if (seed == 1 || (seed > 2 && random() % 2)) e.nodes = Mirrored(e.shape, e.nodes);
      FluModelOf model(b.xyz, b.cells);
      Zoned w(model.m);
      ASSERT_EQ(w.error, 0);
      for (size_t e = 1; e <= b.cells.size(); ++e) {
        const auto [shape, list] = w.Internal(int(e));
        ASSERT_EQ(shape, b.cells[e - 1].shape);
        EXPECT_GT(Measure(shape, NodesXyz(w.p->mesh, list)), 0) << e;
      }
      w.ExpectOrientedCase();
    }
  }
}

TEST(FluentLwtMesh, ABlockFoldedOverItselfIsLeftAsItIsNumbered)
{
  // Node layers at x = 0 1 2 1 0: the outer half of the cells is negative, but every cell
  // runs the same way as its neighbours, so the mesh does not confirm any as inverted.
  for (const bool tets : {false, true}) {
    SCOPED_TRACE(tets ? "tetrahedra" : "hexahedra");
    Block b(4, tets, true);
    FluModelOf model(b.xyz, b.cells);
    Zoned w(model.m);
    ASSERT_EQ(w.error, 0);
    int negative = 0;
    for (size_t e = 1; e <= b.cells.size(); ++e) {
      const auto [shape, list] = w.Internal(int(e));
      EXPECT_EQ(list, b.cells[e - 1].nodes) << e;
      negative += Measure(shape, NodesXyz(w.p->mesh, list)) < 0;
    }
    EXPECT_EQ(size_t(negative), b.cells.size() / 2);
  }
}

TEST(FluentLwtMesh, PartNamesAreMadeUniqueAndKeepZoneLinesIntact)
{
  // Three cubes in parts 1, 2 and 3: two share a model name, one has blanks and brackets.
  std::vector<std::vector<double>> xyz = kFluTwoCubes;
  for (std::vector<double> p : {std::vector<double>{3, 0, 0}, {3, 1, 0}, {3, 0, 1}, {3, 1, 1}})
    xyz.push_back(p);
  FluModelOf model(
      xyz,
      {{7, kFluHexA, 1, 1, 1}, {7, kFluHexB, 1, 2, 1}, {7, {9, 13, 14, 10, 11, 15, 16, 12}, 1, 3}},
      {{1, "core"}, {2, "core"}, {3, "outer shell)(x"}});
  Zoned w(model.m);
  const auto zones = w.CellZones();
  ASSERT_EQ(zones.size(), 3u);
  EXPECT_EQ(zones[0], "fluid core-1 1 1 1 4 id 1");
  EXPECT_EQ(zones[1], "fluid core-2 2 2 1 4 id 2");
  EXPECT_EQ(zones[2], "fluid outer-shell__x 3 3 17 4 id 3");
  w.ExpectOrientedCase();
}

TEST(FluentLwtMesh, PartNamesCutToEightyCharactersStayUniqueAndReachTheZoneLines)
{
  // Three cubes in parts 1, 2 and 3; the names the model gives them, and the cell zone
  // names the case carries. The connectivity keeps 80 characters of a name, so two names
  // that differ only beyond them are one name, and the id that tells them apart is kept
  // inside the 80 characters.
  const std::string a80(80, 'a'), b78 = std::string(78, 'b');
  struct NameCase {
    const char* label;
    std::map<int, std::string> names;
    std::vector<std::string> zones;
  };
  const std::vector<NameCase> cases = {
      {"brackets and a blank", {{1, "a (b)"}}, {"fluid a-_b_", "fluid solid-2", "fluid solid-3"}},
      {"one name of 80", {{1, a80}}, {"fluid " + a80, "fluid solid-2", "fluid solid-3"}},
      {"two names alike in their first 80",
       {{1, a80 + "x"}, {2, a80 + "y"}},
       {"fluid " + a80.substr(0, 78) + "-1", "fluid " + a80.substr(0, 78) + "-2", "fluid solid-3"}},
      {"three names of 78 alike",
       {{1, b78}, {2, b78}, {3, b78}},
       {"fluid " + b78 + "-1", "fluid " + b78 + "-2", "fluid " + b78 + "-3"}},
      // The name a shared name is numbered to is taken: a part that comes with it is
      // numbered again, and so is the part that was given it.
      {"a numbered name that a later part brings",
       {{1, "core"}, {2, "core"}, {3, "core-2"}},
       {"fluid core-1", "fluid core-2-2", "fluid core-2-3"}},
  };
  std::vector<std::vector<double>> xyz = kFluTwoCubes;
  for (std::vector<double> p : {std::vector<double>{3, 0, 0}, {3, 1, 0}, {3, 0, 1}, {3, 1, 1}})
    xyz.push_back(p);
  for (const NameCase& k : cases) {
    SCOPED_TRACE(k.label);
    FluModelOf model(
        xyz, {{7, kFluHexA, 1, 1}, {7, kFluHexB, 1, 2}, {7, {9, 13, 14, 10, 11, 15, 16, 12}, 1, 3}},
        k.names);
    Zoned w(model.m);
    ASSERT_EQ(w.error, 0);
    TempDir dir;
    vis_FLUENTLwtWriteModel(w.p, model.m, dir.File("names.cas").c_str());
    const std::string text = TempDir::Read(dir.File("names.cas"));
    for (size_t z = 0; z < k.zones.size(); ++z) {
      EXPECT_LE(k.zones[z].size(), 86u);
      const std::string line = "(45 (" + std::to_string(z + 1) + " " + k.zones[z] + ")())\n";
      EXPECT_NE(text.find(line), std::string::npos) << line;
    }
  }
}

// A 4 x 4 block of quadrilaterals, or triangles where odd, in z = 0, z = 2 or y = 0.
TEST(FluentLwtCase, TwoDimensionalModelsMixedZonesAndThePlaneTheyLieIn)
{
  for (const int plane : {0, 1, 2}) {
    const bool xz = plane == 1;
    SCOPED_TRACE(plane == 0 ? "x-y plane" : xz ? "x-z plane" : "z = 2");
    std::vector<std::vector<double>> xyz;
    for (int j = 0; j < 6; ++j)
      for (int i = 0; i < 6; ++i)
        xyz.push_back(xz ? std::vector<double>{double(i), 0, double(j)}
                         : std::vector<double>{double(i), double(j), plane == 2 ? 2.0 : 0});
    std::vector<FluElement> elems;
    for (int j = 0; j < 5; ++j)
      for (int i = 0; i < 5; ++i) {
        const int n = 1 + i + 6 * j;
        if ((i + j) % 2)
          elems.push_back({2, {n, n + 1, n + 7}});
        else
          elems.push_back({3, {n, n + 1, n + 7, n + 6}});
      }
    FluModelOf model(xyz, elems);
    TempDir dir;
    vis_FLUENTLwt* w = vis_FLUENTLwtBegin();
    vis_FLUENTLwtWrite(w, model.m, dir.File("plane.cas").c_str());
    EXPECT_EQ(vis_FLUENTLwtError(w), 0);
    vis_FLUENTLwtEnd(w);
    const std::string text = TempDir::Read(dir.File("plane.cas"));
    ExpectOriented(text);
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

// Plane cells that lie in no one plane: a quadrilateral in z = 0 and a triangle to a node
// above it. Written in two coordinates, that node would land on another; the case is
// refused, naming it, and no file is made.
TEST(FluentLwtCase, PlaneCellsOutOfOnePlaneAreRefusedNamingTheNode)
{
  const std::vector<std::vector<double>> xyz = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0},
                                                {0, 1, 0}, {2, 0, 0}, {1, 1, 1}};
  FluModelOf model(xyz, {{3, {1, 2, 3, 4}}, {2, {2, 5, 6}}});
  TempDir dir;
  ErrorRecorder errors;
  const std::string out = dir.File("bent.cas");
  vis_ModelWrite(model.m, 21, out.c_str());
  EXPECT_EQ(vis_ModelError(model.m), SYS_ERROR_OPERATION);
  bool named = false;
  for (const kittest::Report& r : errors.All())
    named = named || (r.code == SYS_ERROR_OPERATION &&
                      r.message == "Node off the plane of the two-dimensional cells, node= 6");
  EXPECT_TRUE(named);
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(FluentLwtCase, AZoneOfTrianglesAndQuadrilateralsCountsTheNodesOfEveryFace)
{
  // A cube and a wedge on its top.
  std::vector<std::vector<double>> xyz(kFluTwoCubes.begin(), kFluTwoCubes.begin() + 8);
  xyz.push_back({0, 0.5, 2});
  xyz.push_back({1, 0.5, 2});
  FluModelOf model(xyz, {{7, kFluHexA}, {6, {5, 6, 10, 8, 7, 9}}});
  Zoned w(model.m);
  ASSERT_EQ(w.error, 0);
  TempDir dir;
  vis_FLUENTLwtWriteModel(w.p, model.m, dir.File("mixed.cas").c_str());
  EXPECT_EQ(vis_FLUENTLwtError(w.p), 0);
  ExpectOriented(TempDir::Read(dir.File("mixed.cas")));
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
  FluModelOf model(kFluTwoCubes,
                   {{7, kFluHexA, 1, 1}, {3, {1, 4, 3, 2}, 14, 4, 5}, {3, {5, 6, 7, 8}, 14, 5, 99}},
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
  w.ExpectOrientedCase();
}

TEST(FluentLwtZones, BoundaryElementsInTheCellsPartGetAPartOfTheirOwn)
{
  FluModelOf model(kFluTwoCubes, {{7, kFluHexA, 1, 1, 1}, {3, {1, 4, 3, 2}, 14, 1, 10}},
                   {{1, "pipe"}});
  Zoned w(model.m);
  EXPECT_EQ(w.CellZones(), (std::vector<std::string>{"fluid pipe-1 1 1 1 4 id 1"}));
  EXPECT_EQ(w.FaceZones()[0], "velocity-inlet pipe-2 1 1 10 4");
  w.ExpectOrientedCase();
}

TEST(FluentLwtZones, BoundaryElementsBetweenTwoCellsMakeAnInterface)
{
  // The face the two cubes share carries one boundary element, or two of different parts
  // (the last one names the interface).
  for (const int layers : {1, 2}) {
    SCOPED_TRACE(layers);
    std::vector<FluElement> elems = {{7, kFluHexA, 1, 1, 1}, {7, kFluHexB, 1, 2, 1}};
    for (int k = 0; k < layers; ++k) elems.push_back({3, {2, 3, 7, 6}, 14, 3 + k, 14});
    FluModelOf model(kFluTwoCubes, elems, {{3, "baffle"}, {4, "skin"}});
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
    w.ExpectOrientedCase();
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
    std::vector<FluElement> elems = {{7, kFluHexA}};
    for (int b = 0; b < k.boundaries; ++b) elems.push_back({3, {1, 4, 3, 2}, 14, 2 + b, 3});
    FluModelOf model(kFluTwoCubes, elems);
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
    FluModelOf model(kFluTwoCubes, {{7, kFluHexA}});
    const std::string path = dir.File("no/such/folder.cas");
    vis_FLUENTLwtWrite(w, model.m, path.c_str());
    EXPECT_EQ(vis_FLUENTLwtError(w), 6);
    EXPECT_EQ(errors.Last().message, "path= " + path + ": No such file or directory");
    vis_FLUENTLwtWrite(w, model.m, dir.File("fine.cas").c_str());
    EXPECT_EQ(vis_FLUENTLwtError(w), 0);
    vis_FLUENTLwtEnd(w);
  }
}

TEST(FluentLwtErrors, WithoutAGridFunctionInitKeepsNothing)
{
  ErrorRecorder errors;
  vis_Model* empty = vis_ModelBegin();
  vis_FLUENTLwt* w = vis_FLUENTLwtBegin();
  vis_FLUENTLwtInit(w, empty);
  EXPECT_EQ(errors.Last(), (kittest::Report{"vis_FLUENTLwtInit", SYS_ERROR_NULLOBJECT, "GridFun"}));
  EXPECT_EQ(vis_FLUENTLwtError(w), 5);
  EXPECT_EQ(w->mesh, nullptr);
  EXPECT_EQ(w->zones, nullptr);
  int nc = -1, nf = -1, nn = -1, zc = -1, zf = -1;
  vis_FLUENTLwtNumEntities(w, &nc, &nf, &nn);
  vis_FLUENTLwtNumCellZone(w, &zc);
  vis_FLUENTLwtNumFaceZone(w, &zf);
  EXPECT_EQ(nc + nf + nn + zc + zf, 0);
  // The same after a zone model was built: Init drops it before it stops.
  FluModelOf model(kFluTwoCubes, {{7, kFluHexA}});
  vis_FLUENTLwtInit(w, model.m);
  ASSERT_EQ(vis_FLUENTLwtError(w), 0);
  vis_FLUENTLwtInit(w, empty);
  EXPECT_EQ(vis_FLUENTLwtError(w), 5);
  EXPECT_EQ(w->mesh, nullptr);
  EXPECT_EQ(w->zones, nullptr);
  vis_FLUENTLwtEnd(w);
  vis_ModelEnd(empty);
}

TEST(FluentLwtMesh, WorkBuffersHoldA27NodeHexahedronAndALongPolyhedron)
{
  int n27 = 0;
  vis_ShapeNumNode(7, 3, 3, 3, &n27);
  ASSERT_EQ(n27, 27);
  // A 27-node hexahedron on the unit cube (its corners kept) and beside it an octagonal
  // prism given as a polyhedron of 58 entries, far more than 30.
  std::vector<std::vector<double>> xyz(kFluTwoCubes.begin(), kFluTwoCubes.begin() + 8);
  // Its corners where the shape numbers them, the other 19 nodes inside the cube.
  std::vector<int> hex27(27, 0);
  int corner[27];
  vis_ShapeCornerNodes(7, 3, 3, 3, corner);
  for (int k = 0; k < 8; ++k) hex27[size_t(corner[k])] = kFluHexA[size_t(k)];
  for (int& v : hex27) {
    if (v) continue;
    xyz.push_back({0.5, 0.5, 0.05 * double(xyz.size() - 7)});
    v = int(xyz.size());
  }
  std::vector<int> bottom, top;
  for (int k = 0; k < 8; ++k) {
    const double t = std::acos(-1.0) * k / 4;
    xyz.push_back({5 + std::cos(t), std::sin(t), 0});
    xyz.push_back({5 + std::cos(t), std::sin(t), 1});
    bottom.push_back(int(xyz.size()) - 1);
    top.push_back(int(xyz.size()));
  }
  std::vector<int> poly;
  for (int k = 7; k >= 0; --k) poly.push_back(bottom[size_t(k)]);
  poly.push_back(bottom[7]);
  poly.insert(poly.end(), top.begin(), top.end());
  poly.push_back(top[0]);
  for (int k = 0; k < 8; ++k) {
    const int a = bottom[size_t(k)], b = bottom[size_t((k + 1) % 8)];
    const int c = top[size_t((k + 1) % 8)], d = top[size_t(k)];
    poly.insert(poly.end(), {a, b, c, d, a});
  }
  ASSERT_EQ(poly.size(), 58u);
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectPre(c, 4);
  vis_ConnectDef(c, int(xyz.size()), 2);
  for (size_t n = 0; n < xyz.size(); ++n) vis_ConnectSetCoordsdv(c, int(n) + 1, xyz[n].data());
  vis_ConnectSetTopology(c, 1, 7, 3, 3, 3);
  vis_ConnectSetElemNode(c, 1, hex27.data());
  vis_ConnectSetTopology(c, 2, 9, int(poly.size()), 0, 0);
  vis_ConnectSetElemNode(c, 2, poly.data());
  for (int e = 1; e <= 2; ++e) vis_ConnectSetElemAssoc(c, 0, e, 1);
  vis_Model* m = vis_ModelBegin();
  vis_ModelSetObject(m, 2080, c);
  struct Ends {
    vis_Model* m;
    vis_Connect* c;
    ~Ends()
    {
      vis_ModelEnd(m);
      vis_ConnectEnd(c);
    }
  } ends{m, c};
  Zoned w(m);
  ASSERT_EQ(w.error, 0);
  int nc = 0, nf = 0, nn = 0;
  vis_FLUENTLwtNumEntities(w.p, &nc, &nf, &nn);
  EXPECT_EQ(nc, 2);
  EXPECT_EQ(nn, 8 + 16);
  EXPECT_EQ(nf, 6 + 10);
  EXPECT_EQ(w.Internal(1).first, 7);
  EXPECT_EQ(w.Internal(2).first, 9);
  w.ExpectOrientedCase();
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
  std::vector<FluElement> elems;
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
  FluModelOf model(xyz, elems, {{1, "duct"}, {2, "inlet"}});
  TempDir dir;
  const std::string path = dir.File("block.cas");
  vis_ModelWrite(model.m, 21, path.c_str());
  ASSERT_EQ(vis_ModelError(model.m), 0);
  ExpectOriented(TempDir::Read(path));
  FluReadBack back(path);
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
  FluReadBack first(real, 0x10000);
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
  ExpectOriented(text);
  EXPECT_NE(text.find("(13 (0 1 5ae 0))\n"), std::string::npos);
  EXPECT_NE(text.find("(45 (1 fluid fluid-9)())\n"), std::string::npos);
  FluReadBack again(path, 0x10000);
  ASSERT_EQ(again.error, 0);
  EXPECT_EQ(again.Count(1), 537);
  EXPECT_EQ(again.FaceSets("EDGE"), zones);
  EXPECT_EQ(again.PartNames(),
            (std::set<std::string>{"fluid-9", "wall-4", "velocity-inlet-5", "velocity-inlet-6",
                                   "pressure-outlet-7", "wall-8", "default_interior-9"}));
  FluReadBack cells(path);
  EXPECT_EQ(cells.Count(4), 918);
  for (int e = 1; e <= 918; ++e)
    ASSERT_EQ(SortedNodes(cells.Mesh(), e), SortedNodes(first.Mesh(), e)) << e;
  for (int n = 1; n <= 537; ++n) {
    const auto a = Coords(first.Mesh(), n), b = Coords(cells.Mesh(), n);
    for (int k = 0; k < 3; ++k)
      ASSERT_NEAR(a[size_t(k)], b[size_t(k)], 1e-8 * (1 + std::fabs(a[size_t(k)]))) << n;
  }
}

// The faces of the cells of a mesh that belong to one cell only, each as its sorted nodes.
std::set<std::vector<int>> ExteriorFaces(vis_Connect* c)
{
  int ne = 0;
  vis_ConnectNumber(c, 4, &ne);
  std::map<std::vector<int>, int> seen;
  for (int e = 1; e <= ne; ++e) {
    int feature = 0, shape = 0, maxi = 0, maxj = 0, maxk = 0, n = 0;
    vis_ConnectElemAssoc(c, 0, 1, &e, &feature);
    vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
    if (feature != 1 || shape != 7) continue;
    std::vector<int> nodes(8);
    vis_ConnectElemNode(c, e, &n, nodes.data());
    for (int f = 0; f < 6; ++f) {
      int k = 0, pos[8];
      vis_ShapeFaceNodes(7, 0, 0, 0, f, &k, pos);
      std::vector<int> face;
      for (int i = 0; i < k; ++i) face.push_back(nodes[size_t(pos[i])]);
      std::sort(face.begin(), face.end());
      ++seen[face];
    }
  }
  std::set<std::vector<int>> out;
  for (const auto& [face, count] : seen)
    if (count == 1) out.insert(face);
  return out;
}

TEST(FluentLwtRoundTrip, TheHexahedralMeshOfARealCgnsFileWrittenAsACase)
{
  const std::string real = kittest::RealDataFolder("cgns") + "/cgnslib_vers-3000.cgns";
  if (!std::ifstream(real)) GTEST_SKIP() << real;
  cgnsfix::CgOpened cgns(real);
  ASSERT_EQ(cgns.error, 0);
  vis_Connect* mesh = cgns.mesh;
  int ne = 0, cells = 0;
  vis_ConnectNumber(mesh, 4, &ne);
  // The boundary elements of each named part.
  std::map<std::string, int> boundary;
  for (int e = 1; e <= ne; ++e) {
    if (cgns.Assoc(0, e) == 14) ++boundary[cgns.PartName(cgns.Assoc(3, e))];
    if (cgns.Assoc(0, e) == 1 && cgns.Shape(e) == 7) ++cells;
  }
  ASSERT_EQ(cells, 2560);
  const std::set<std::vector<int>> exterior = ExteriorFaces(mesh);
  int covered = 0;
  for (const auto& [name, count] : boundary) covered += count;
  ASSERT_FALSE(boundary.empty());
  ASSERT_LE(size_t(covered), exterior.size());
  vis_Model* model = vis_ModelBegin();
  vis_ModelSetObject(model, 2080, mesh);
  TempDir dir;
  const std::string path = dir.File("cgns.cas");
  vis_ModelWrite(model, 21, path.c_str());
  EXPECT_EQ(vis_ModelError(model), 0);
  vis_ModelEnd(model);
  ExpectOriented(TempDir::Read(path));
  FluReadBack back(path);
  ASSERT_EQ(back.error, 0);
  EXPECT_EQ(back.Count(1), cgns.Count(1));
  ASSERT_EQ(back.Count(4), cells);
  // The cells in the order of the model, on the same nodes at the same places.
  int at = 0;
  for (int e = 1; e <= ne; ++e) {
    if (cgns.Assoc(0, e) != 1) continue;
    ++at;
    ASSERT_EQ(SortedNodes(back.Mesh(), at), SortedNodes(mesh, e)) << e;
  }
  for (int n = 1; n <= cgns.Count(1); n += 97) {
    const auto a = Coords(mesh, n), b = Coords(back.Mesh(), n);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[size_t(k)], b[size_t(k)], 1e-6) << n;
  }
  // The same boundary: every face of one cell, in the zone of its boundary elements or in
  // the default exterior.
  EXPECT_EQ(ExteriorFaces(back.Mesh()), exterior);
  std::map<std::string, int> want = boundary;
  if (size_t(covered) < exterior.size())
    want["default_exterior-1"] = int(exterior.size()) - covered;
  EXPECT_EQ(back.FaceSets("FACE"), want);
}

TEST(FluentLwtRoundTrip, TheModelWritesTypeTwentyOneAndTheConnectivityRefusesIt)
{
  TempDir dir;
  ErrorRecorder errors;
  FluModelOf model(kFluTwoCubes, {{7, kFluHexA}, {7, kFluHexB}});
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
  std::vector<std::vector<double>> xyz(kFluTwoCubes.begin(), kFluTwoCubes.begin() + 8);
  for (std::vector<double> p : {std::vector<double>{0, 0.5, 2},
                                {1, 0.5, 2},
                                {2, 0.5, 0.5},
                                {-1, 0, 0},
                                {-1, 1, 0},
                                {-1, 0, 1}})
    xyz.push_back(p);
  FluModelOf model(xyz, {{7, kFluHexA},
                         {6, {5, 6, 10, 8, 7, 9}},
                         {5, {2, 3, 7, 6, 11}},
                         {7, {12, 1, 4, 13, 14, 5, 8, 14}}});
  TempDir dir;
  const std::string path = dir.File("kinds.cas");
  vis_ModelWrite(model.m, 21, path.c_str());
  ASSERT_EQ(vis_ModelError(model.m), 0);
  ExpectOriented(TempDir::Read(path));
  FluReadBack back(path);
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

namespace {

// A mesh of plane cells in any plane x = c, y = c or z = c is a two-dimensional case: its
// two coordinates in the plane become the case's x and y, and the write says which plane it
// was. A mesh of plane cells with one node off its plane is refused naming that node, which
// ever node it is (the first one too), and no file is made.
TEST(FluentLwtCase, PlaneCellsInAnyAxisPlaneAreWrittenAndOneNodeOffItIsNamed)
{
  struct Case {
    const char* name;
    std::vector<std::vector<double>> xyz;
    int code;
    std::string message;                    // the notice, or the refusal
    std::vector<std::vector<double>> back;  // the nodes read back, sorted
  };
  const std::vector<std::vector<double>> inPlane = {
      {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}};
  const Case cases[] = {
      {"y = 3",
       {{0, 3, 0}, {1, 3, 0}, {1, 3, 1}, {0, 3, 1}, {2, 3, 1}},
       0,
       "Two-dimensional cells in the plane y = 3: written by their x and z as the case's x and y",
       inPlane},
      {"x = -2",
       {{-2, 0, 0}, {-2, 1, 0}, {-2, 1, 1}, {-2, 0, 1}, {-2, 2, 1}},
       0,
       "Two-dimensional cells in the plane x = -2: written by their y and z as the case's x and y",
       inPlane},
      {"z = 0.5",
       {{0, 0, 0.5}, {1, 0, 0.5}, {1, 1, 0.5}, {0, 1, 0.5}, {2, 1, 0.5}},
       0,
       "Two-dimensional cells in the plane z = 0.5: written by their x and y, the case holding no "
       "z",
       inPlane},
      {"y = 3, the last node off it",
       {{0, 3, 0}, {1, 3, 0}, {1, 3, 1}, {0, 3, 1}, {2, 3.5, 1}},
       SYS_ERROR_OPERATION,
       "Node off the plane of the two-dimensional cells, node= 5",
       {}},
      {"x = 1, a middle node off it",
       {{1, 0, 0}, {1, 1, 0}, {1.25, 1, 1}, {1, 0, 1}, {1, 2, 1}},
       SYS_ERROR_OPERATION,
       "Node off the plane of the two-dimensional cells, node= 3",
       {}},
      {"z = 0, the first node off it",
       {{0, 0, 0.25}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 1, 0}},
       SYS_ERROR_OPERATION,
       "Node off the plane of the two-dimensional cells, node= 1",
       {}},
  };
  TempDir dir;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    FluModelOf model(k.xyz, {{3, {1, 2, 3, 4}}, {2, {2, 5, 3}}});
    const std::string out = dir.File("plane.cas");
    std::filesystem::remove(out);
    ErrorRecorder errors;
    vis_ModelWrite(model.m, 21, out.c_str());
    EXPECT_EQ(vis_ModelError(model.m), k.code);
    bool said = false;
    for (const kittest::Report& r : errors.All())
      said = said || (r.name == "vis_FLUENTLwtInit" && r.code == k.code && r.message == k.message);
    EXPECT_TRUE(said);
    if (k.code != 0) {
      EXPECT_FALSE(std::filesystem::exists(out));
      continue;
    }
    kittest::ModelFile back(kittest::ModelFormat::kFluent, out);
    ASSERT_EQ(back.code, 0);
    EXPECT_EQ(kittest::SortedPositions(back.Connect()), k.back);
  }
}

}  // namespace
