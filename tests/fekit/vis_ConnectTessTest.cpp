// Planar boundary arrangement and loop classification, and the segment,
// circle and triad primitives it rests on.
#include "vis/vis_Connect.h"
#include "vis/vis_Geom.h"
#include "vis/vis_Segment.h"
#include "vis/vis_Triad.h"
#include "vsy/vsy_Error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ConnectTestSupport.h"
#include "KitTestSupport.h"
#include "MeshQuerySupport.h"

namespace {

using kittest::ConnectPtr;

// ---- primitives ----

TEST(vis_SegmentTest, PointToSegment)
{
  struct Case {
    double seg[6], q[3], c[3], param, dist;
  };
  const Case cases[] = {
      {{0, 0, 0, 2, 0, 0}, {1, 1, 0}, {1, 0, 0}, 0.5, 1},
      {{0, 0, 0, 2, 0, 0}, {3, 0, 0}, {2, 0, 0}, 1, 1},
      {{0, 0, 0, 2, 0, 0}, {-1, 0, 0}, {0, 0, 0}, 0, 1},
      {{0, 0, 0, 0, 0, 0}, {0, 3, 4}, {0, 0, 0}, 0, 5},
  };
  for (const Case& k : cases) {
    double c[3], param = -9, dist = -9;
    vis_SegPointClosestdv(k.seg, k.q, c, &param, &dist);
    EXPECT_DOUBLE_EQ(param, k.param);
    EXPECT_DOUBLE_EQ(dist, k.dist);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(c[i], k.c[i]);
  }
}

TEST(vis_SegmentTest, SegmentToSegment)
{
  // Parallel: flag set, outputs untouched.
  {
    const double s[6] = {0, 0, 0, 1, 0, 0}, t[6] = {0, 1, 0, 1, 1, 0};
    double ps = -7, pt = -7, xs[3] = {-7, -7, -7}, xt[3] = {-7, -7, -7};
    int par = 0;
    vis_SegSegClosestdv(s, t, &ps, &pt, xs, xt, &par);
    EXPECT_EQ(par, 1);
    EXPECT_EQ(ps, -7);
    EXPECT_EQ(xt[0], -7);
  }
  // The parameter on s beyond its end is clamped after the one on t.
  {
    const double s[6] = {0, 0, 0, 1, 0, 0}, t[6] = {2, -1, 0, 2, 1, 0};
    double ps, pt, xs[3], xt[3];
    int par = 1;
    vis_SegSegClosestdv(s, t, &ps, &pt, xs, xt, &par);
    EXPECT_EQ(par, 0);
    EXPECT_DOUBLE_EQ(ps, 1);
    EXPECT_DOUBLE_EQ(pt, 0.5);
    EXPECT_DOUBLE_EQ(xs[0], 1);
    EXPECT_DOUBLE_EQ(xt[0], 2);
    EXPECT_DOUBLE_EQ(xt[1], 0);
  }
  // Skew crossing in space, and a zero-length first segment.
  {
    const double s[6] = {0, 0, 0, 2, 0, 0}, t[6] = {1, -1, 1, 1, 1, 1};
    double ps, pt, xs[3], xt[3];
    int par;
    vis_SegSegClosestdv(s, t, &ps, &pt, xs, xt, &par);
    EXPECT_DOUBLE_EQ(ps, 0.5);
    EXPECT_DOUBLE_EQ(pt, 0.5);
    EXPECT_DOUBLE_EQ(xt[2], 1);
    const double z[6] = {1, 3, 0, 1, 3, 0};
    vis_SegSegClosestdv(z, s, &ps, &pt, xs, xt, &par);
    EXPECT_EQ(ps, 0);
    EXPECT_DOUBLE_EQ(pt, 0.5);
    EXPECT_DOUBLE_EQ(xt[0], 1);
    EXPECT_DOUBLE_EQ(xt[1], 0);
  }
}

TEST(vis_SegmentTest, RayCrossing)
{
  struct Case {
    double e[4];
    int flag;
  };
  // A vertex at the ray's height counts for one of its two edges only.
  const Case cases[] = {{{1, -1, 1, 1}, 1},
                        {{-1, -1, -1, 1}, 0},
                        {{1, 0, 1, 1}, 1},
                        {{1, -1, 1, 0}, 0},
                        {{1, 0, 2, 0}, 0}};
  const double p[2] = {0, 0};
  for (const Case& k : cases) {
    int flag = -1;
    vis_EdgeCrossRay2Ddv(p, k.e, &flag);
    EXPECT_EQ(flag, k.flag) << k.e[0] << " " << k.e[1] << " " << k.e[2] << " " << k.e[3];
  }
}

TEST(vis_SegmentTest, CircleAndTriad)
{
  const double pts[6] = {0, 0, 2, 0, 0, 2};
  double c[2] = {0, 0}, r = 0;
  vis_CircumCircle2Ddv(pts, c, &r);
  EXPECT_DOUBLE_EQ(c[0], 1);
  EXPECT_DOUBLE_EQ(c[1], 1);
  EXPECT_DOUBLE_EQ(r, std::sqrt(2.0));
  const double line[6] = {0, 0, 1, 1, 3, 3};
  double c2[2] = {-5, -5};
  vis_CircumCircle2Ddv(line, c2, &r);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(c2[0], -5);

  // z along the direction, x from the axis of its smallest component.
  const double v[3] = {0, 3, 4};
  double t[9];
  vis_TriadZLeastdv(t, v);
  EXPECT_DOUBLE_EQ(t[6], 0);
  EXPECT_DOUBLE_EQ(t[7], 0.6);
  EXPECT_DOUBLE_EQ(t[8], 0.8);
  EXPECT_NEAR(t[0], 1, 1e-15);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double d = 0;
      for (int k = 0; k < 3; ++k) d += t[3 * i + k] * t[3 * j + k];
      EXPECT_NEAR(d, i == j ? 1 : 0, 1e-14);
    }
}

// ---- arrangement ----

struct TessLine {
  std::vector<int> nodes;
  int region;  // value of association type 3 (part id), 0 for none
};

struct TessFixture {
  std::vector<std::vector<double>> xy;
  std::vector<TessLine> lines;
};

void tess_Fill(vis_Connect* in, const TessFixture& f)
{
  vis_ConnectDef(in, int(f.xy.size()), int(f.lines.size()));
  for (size_t i = 0; i < f.xy.size(); ++i) {
    const double x[3] = {f.xy[i][0], f.xy[i][1], f.xy[i].size() > 2 ? f.xy[i][2] : 0.0};
    vis_ConnectSetCoordsdv(in, int(i) + 1, x);
  }
  for (size_t e = 0; e < f.lines.size(); ++e) {
    const int n = int(f.lines[e].nodes.size());
    vis_ConnectSetTopology(in, int(e) + 1, 1, n == 3 ? 3 : 2, 0, 0);
    vis_ConnectSetElemNode(in, int(e) + 1, f.lines[e].nodes.data());
    if (f.lines[e].region) vis_ConnectSetElemAssoc(in, VIS_PARTID, int(e) + 1, f.lines[e].region);
  }
}

// Closed polygon through the given nodes (1-based), in order.
std::vector<TessLine> tess_Loop(std::vector<int> nodes, int region = 0)
{
  std::vector<TessLine> out;
  for (size_t i = 0; i < nodes.size(); ++i)
    out.push_back({{nodes[i], nodes[(i + 1) % nodes.size()]}, region});
  return out;
}

struct TessResult {
  int nodes = 0;
  std::vector<std::pair<int, int>> segs;
  std::vector<int> status;  // type 38 per segment
};

TessResult tess_Run(const TessFixture& f, double len = 1.0, int regiontype = 3,
                    const float* normal = nullptr)
{
  ConnectPtr in, out;
  tess_Fill(in, f);
  vis_ConnectSetParamf(out, 31, float(len));
  vis_ConnectSetParami(out, 34, regiontype);
  if (normal) vis_ConnectSetParamfv(out, 32, normal);
  vis_ConnectTess(out, in);
  EXPECT_EQ(vis_ConnectError(out), 0);
  TessResult r;
  r.nodes = MeshCount(out, SYS_NODE);
  const int ne = MeshCount(out, SYS_ELEM);
  for (int e = 1; e <= ne; ++e) {
    const std::vector<int> n = MeshNodes(out, e);
    r.segs.push_back({n[0], n[1]});
    int st = 0;
    vis_ConnectElemAssoc(out, 38, 1, &e, &st);
    r.status.push_back(st);
  }
  return r;
}

int tess_Count(const TessResult& r, int status)
{
  return int(std::count(r.status.begin(), r.status.end(), status));
}

// Every segment end that lies on another segment is one of its end nodes.
void tess_ExpectClean(const TessFixture& f, double len = 1.0)
{
  ConnectPtr in, out;
  tess_Fill(in, f);
  vis_ConnectSetParamf(out, 31, float(len));
  vis_ConnectTess(out, in);
  const int ne = MeshCount(out, SYS_ELEM);
  for (int s = 1; s <= ne; ++s)
    for (int t = s + 1; t <= ne; ++t) {
      const std::vector<int> a = MeshNodes(out, s), b = MeshNodes(out, t);
      double sa[6], sb[6];
      vis_ConnectCoordsdv(out, 2, a.data(), sa);
      vis_ConnectCoordsdv(out, 2, b.data(), sb);
      double ps, pt, xs[3], xt[3];
      int par = 0;
      vis_SegSegClosestdv(sa, sb, &ps, &pt, xs, xt, &par);
      const bool shares = a[0] == b[0] || a[0] == b[1] || a[1] == b[0] || a[1] == b[1];
      if (par || shares) continue;
      const double d = std::hypot(xs[0] - xt[0], xs[1] - xt[1]);
      EXPECT_GT(d, 1e-6) << "segments " << s << " and " << t << " meet off their ends";
    }
}

const std::vector<std::vector<double>> kUnitSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

TEST(vis_ConnectTessTest, ArrangementCases)
{
  struct Case {
    const char* name;
    TessFixture f;
    int nodes, segs;  // segs: the arrangement and the reversed copies of open pieces
  };
  const Case cases[] = {
      // Crossing in an X: both cut at one new node.
      {"cross", {{{0, 0}, {2, 2}, {0, 2}, {2, 0}}, {{{1, 2}, 0}, {{3, 4}, 0}}}, 5, 8},
      // T: the end of one lies inside the other, no new node.
      {"touch", {{{0, 0}, {2, 0}, {1, 0}, {1, 1}}, {{{1, 2}, 0}, {{3, 4}, 0}}}, 4, 6},
      // The crossing lies within the tolerance of an end of the first.
      {"near end", {{{0, 0}, {1, 0.00002}, {1, -1}, {1, 1}}, {{{1, 2}, 0}, {{3, 4}, 0}}}, 4, 6},
      // A segment and its reverse stay two segments.
      {"reverse", {{{0, 0}, {1, 0}}, {{{1, 2}, 0}, {{2, 1}, 0}}}, 2, 2},
      // Equal segments from two elements become one.
      {"equal", {{{0, 0}, {1, 0}}, {{{1, 2}, 5}, {{1, 2}, 6}}}, 2, 2},
      // Three nodes on one line: two straight segments.
      {"straight arc", {{{0, 0}, {1, 0}, {2, 0}}, {{{1, 2, 3}, 0}}}, 3, 4},
      // A node no element uses cuts the segment it lies on.
      {"free node", {{{0, 0}, {2, 0}, {1, 0}}, {{{1, 2}, 0}}}, 3, 4},
      // Degenerate segments vanish; coincident nodes merge.
      {"degenerate", {{{0, 0}, {1, 0}, {0, 0}}, {{{1, 3}, 0}, {{1, 2}, 0}, {{2, 2}, 0}}}, 2, 2},
      // Collinear overlap, same direction: a0 b0 a1 b1.
      {"overlap", {{{0, 0}, {2, 0}, {1, 0}, {3, 0}}, {{{1, 2}, 0}, {{3, 4}, 0}}}, 4, 6},
      // Collinear containment, opposite direction: a0 b1 b0 a1.
      {"contained reversed", {{{0, 0}, {3, 0}, {2, 0}, {1, 0}}, {{{1, 2}, 0}, {{3, 4}, 0}}}, 4, 6},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const TessResult r = tess_Run(k.f);
    EXPECT_EQ(r.nodes, k.nodes);
    std::set<std::pair<int, int>> distinct(r.segs.begin(), r.segs.end());
    EXPECT_EQ(distinct.size(), r.segs.size()) << "duplicate segment";
    // Segments off a closed boundary get reversed twins, appended.
    for (size_t i = 0; i < r.segs.size(); ++i) {
      if (r.status[i] == 0) continue;
      const std::pair<int, int> rev{r.segs[i].second, r.segs[i].first};
      EXPECT_NE(distinct.count(rev), 0u) << i;
    }
    EXPECT_EQ(int(r.segs.size()), k.segs);
    tess_ExpectClean(k.f);
  }
}

TEST(vis_ConnectTessTest, EqualSegmentsCarryBothValues)
{
  TessFixture f{{{0, 0}, {1, 0}}, {{{1, 2}, 5}, {{1, 2}, 6}}};
  ConnectPtr in, out;
  tess_Fill(in, f);
  vis_ConnectTess(out, in);
  int n = 0, v[4] = {0, 0, 0, 0};
  vis_ConnectAllElemAssoc(out, VIS_PARTID, 1, &n, v);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(std::min(v[0], v[1]), 5);
  EXPECT_EQ(std::max(v[0], v[1]), 6);
  // Crossing pieces keep the part of the element they came from (the
  // reversed copies after the four pieces carry nothing).
  TessFixture x{{{0, 0}, {2, 2}, {0, 2}, {2, 0}}, {{{1, 2}, 7}, {{3, 4}, 8}}};
  ConnectPtr in2, out2;
  tess_Fill(in2, x);
  vis_ConnectTess(out2, in2);
  for (int e = 1; e <= 4; ++e) {
    const std::vector<int> nodes = MeshNodes(out2, e);
    int part = 0;
    vis_ConnectElemAssoc(out2, VIS_PARTID, 1, &e, &part);
    const bool first = (nodes[0] == 1 || nodes[1] == 1 || nodes[0] == 2 || nodes[1] == 2);
    EXPECT_EQ(part, first ? 7 : 8) << e;
  }
}

TEST(vis_ConnectTessTest, ArcChords)
{
  // Half circle of radius 1 through three nodes; L = 0.1 gives
  // k = floor((pi/2) / 0.1) = 15 points per quarter, 14 chords.
  TessFixture f{{{1, 0}, {0, 1}, {-1, 0}}, {{{1, 2, 3}, 0}}};
  const TessResult r = tess_Run(f, 0.1);
  const int k = int(std::floor((M_PI / 2) / 0.1));
  EXPECT_EQ(r.nodes, 3 + 2 * (k - 2));
  EXPECT_EQ(tess_Count(r, 1), 2 * (k - 1));
  ConnectPtr in, out;
  tess_Fill(in, f);
  vis_ConnectSetParamf(out, 31, 0.1f);
  vis_ConnectTess(out, in);
  for (int v = 1; v <= MeshCount(out, SYS_NODE); ++v) {
    double x[3];
    vis_ConnectCoordsdv(out, 1, &v, x);
    EXPECT_NEAR(std::hypot(x[0], x[1]), 1.0, 1e-6) << v;
    EXPECT_GE(x[1], -1e-6);
  }
}

TEST(vis_ConnectTessTest, LoopStatuses)
{
  // Square 1-4, inner square 5-8, shifted square 9-12 crossing the first.
  const std::vector<std::vector<double>> nested = {{0, 0}, {4, 0}, {4, 4}, {0, 4},
                                                   {1, 1}, {2, 1}, {2, 2}, {1, 2}};
  auto join = [](std::vector<TessLine> a, const std::vector<TessLine>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Case {
    const char* name;
    TessFixture f;
    int status0, status1, status2;  // segment counts per status
  };
  const Case cases[] = {
      {"ccw square", {kUnitSquare, tess_Loop({1, 2, 3, 4})}, 4, 0, 0},
      {"cw square", {kUnitSquare, tess_Loop({4, 3, 2, 1})}, 4, 0, 0},
      // Open chain: its two segments and their two reversed copies.
      {"open", {kUnitSquare, {{{1, 2}, 0}, {{2, 3}, 0}}}, 2, 2, 0},
      // A smaller outer loop inside a larger one is not a boundary.
      {"nested outer", {nested, join(tess_Loop({1, 2, 3, 4}), tess_Loop({5, 6, 7, 8}))}, 8, 4, 0},
      // A hole run opposite to its outer boundary, same region: kept.
      {"hole", {nested, join(tess_Loop({1, 2, 3, 4}, 1), tess_Loop({5, 8, 7, 6}, 1))}, 8, 0, 0},
      // The same hole with another region value lies inside a foreign
      // boundary: excluded.
      {"foreign hole",
       {nested, join(tess_Loop({1, 2, 3, 4}, 1), tess_Loop({5, 8, 7, 6}, 2))},
       8,
       4,
       0},
      // A segment and its reverse alone: each is its own loop and neither is
      // open, since each end meets the other's reverse.
      {"reverse pair", {{{0, 0}, {1, 0}}, {{{1, 2}, 0}, {{2, 1}, 0}}}, 2, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const TessResult r = tess_Run(k.f);
    // Reversed copies carry no status and read 0; count statuses on the
    // arrangement's segments by the status 1 and 2 copies they caused.
    EXPECT_EQ(tess_Count(r, 1), k.status1);
    EXPECT_EQ(tess_Count(r, 2), k.status2);
    EXPECT_EQ(tess_Count(r, 0), k.status0);
  }
}

TEST(vis_ConnectTessTest, TouchingAndCrossingLoops)
{
  // Two unit squares sharing the edge x = 1, both counter-clockwise: the
  // shared edge appears in both directions and the outer walk closes.
  TessFixture touch{{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}}, [] {
                      std::vector<TessLine> a = tess_Loop({1, 2, 3, 4});
                      std::vector<TessLine> b = tess_Loop({2, 5, 6, 3});
                      a.insert(a.end(), b.begin(), b.end());
                      return a;
                    }()};
  TessResult r = tess_Run(touch);
  EXPECT_EQ(r.nodes, 6);
  EXPECT_EQ(int(r.segs.size()), 8);
  // The outline closes; the shared edge runs into its reverse at both ends.
  EXPECT_EQ(tess_Count(r, 0), 6);
  EXPECT_EQ(tess_Count(r, 2), 2);
  tess_ExpectClean(touch);

  // Two squares overlapping crosswise: two new nodes, every edge met is cut;
  // the outline of the union bounds the region, the four pieces inside it
  // are open and get reversed twins.
  TessFixture cross{{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 1}, {3, 1}, {3, 3}, {1, 3}}, [] {
                      std::vector<TessLine> a = tess_Loop({1, 2, 3, 4});
                      std::vector<TessLine> b = tess_Loop({5, 6, 7, 8});
                      a.insert(a.end(), b.begin(), b.end());
                      return a;
                    }()};
  r = tess_Run(cross);
  EXPECT_EQ(r.nodes, 10);
  EXPECT_EQ(int(r.segs.size()), 16);
  EXPECT_EQ(tess_Count(r, 1), 4);
  EXPECT_EQ(tess_Count(r, 2), 0);
  tess_ExpectClean(cross);
}

TEST(vis_ConnectTessTest, PlaneAndErrors)
{
  // Default normal and (0, 0, -1): x and y kept, z from node 1.
  TessFixture f{{{0, 0, 5}, {1, 0, 6}, {1, 1, 7}}, tess_Loop({1, 2, 3})};
  for (float nz : {1.0f, -1.0f}) {
    ConnectPtr in, out;
    tess_Fill(in, f);
    const float n[3] = {0, 0, nz};
    vis_ConnectSetParamfv(out, 32, n);
    vis_ConnectTess(out, in);
    for (int v = 1; v <= 3; ++v) {
      double x[3];
      vis_ConnectCoordsdv(out, 1, &v, x);
      EXPECT_DOUBLE_EQ(x[0], f.xy[size_t(v) - 1][0]);
      EXPECT_DOUBLE_EQ(x[1], f.xy[size_t(v) - 1][1]);
      EXPECT_DOUBLE_EQ(x[2], 5);
    }
  }
  // A tilted plane: nodes off the plane are projected onto it.
  {
    TessFixture g{{{0, 0, 0}, {1, 0, 1}, {0, 1, 0}, {1, 1, 1.5}}, tess_Loop({1, 2, 4, 3})};
    ConnectPtr in, out;
    tess_Fill(in, g);
    const float n[3] = {-1, 0, 1};
    vis_ConnectSetParamfv(out, 32, n);
    vis_ConnectTess(out, in);
    EXPECT_EQ(MeshCount(out, SYS_ELEM), 4);
    for (int v = 1; v <= 4; ++v) {
      double x[3];
      vis_ConnectCoordsdv(out, 1, &v, x);
      EXPECT_NEAR(x[2] - x[0], 0, 1e-12) << v;
    }
  }
  struct Quiet {
    Quiet()
    {
      vsy_ErrorSetFunc([](const char*, int, const char*) {});
    }
    ~Quiet() { vsy_ErrorSetFunc(nullptr); }
  } quiet;
  ConnectPtr empty, out;
  vis_ConnectTess(out, empty);
  EXPECT_EQ(vis_ConnectError(out), SYS_ERROR_OPERATION);
  const double x[3] = {0, 0, 0};
  vis_ConnectDef(empty, 1, 0);
  vis_ConnectSetCoordsdv(empty, 1, x);
  vis_ConnectTess(out, empty);
  EXPECT_EQ(vis_ConnectError(out), SYS_ERROR_OPERATION);
}

// Only lines and arcs are laid out: a triangle used to be chorded as an arc
// through its corners, and nothing bounded the chords of all arcs together
// (one large triangle read from a 134-byte file took minutes and a gigabyte).
TEST(vis_ConnectTessTest, RefusesOtherElementsAndArcsPastTheChordBudget)
{
  kittest::ErrorRecorder quiet;
  struct Case {
    const char* what;
    int shape, maxi, nodes;
  } cases[] = {
      {"triangle", 2, 2, 3},
      {"point", 0, 1, 1},
      {"cubic line", 1, 4, 4},
  };
  for (const Case& k : cases) {
    ConnectPtr in, out;
    const double xy[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int v = 1; v <= 4; ++v) vis_ConnectSetCoordsdv(in, v, xy[v - 1]);
    const int nodes[4] = {1, 2, 3, 4};
    vis_ConnectSetTopology(in, 1, 1, 2, 0, 0);
    vis_ConnectSetElemNode(in, 1, nodes);
    vis_ConnectSetTopology(in, 2, k.shape, k.maxi, 0, 0);
    vis_ConnectSetElemNode(in, 2, nodes + 4 - k.nodes);
    vis_ConnectTess(out, in);
    EXPECT_EQ(vis_ConnectError(out), SYS_ERROR_OPERATION) << k.what;
    EXPECT_EQ(MeshCount(out, SYS_ELEM), 0) << k.what;
  }
  // Half circles chorded at length 1 take about 3.14 r chords each: one of
  // radius 50000 is past the budget, two of radius 25000 are past it only
  // together, one of radius 2000 is laid out. (What lies within the budget
  // costs its full layout, so the accepted arc is a small one.)
  struct ArcCase {
    const char* what;
    std::vector<double> radii;
    bool refused;
  } const arcs[] = {
      {"one arc past the budget", {50000}, true},
      {"two arcs past it together", {25000, 25000}, true},
      {"one arc within it", {2000}, false},
  };
  for (const ArcCase& a : arcs) {
    TessFixture f;
    double y = 0;
    for (double r : a.radii) {
      const int first = int(f.xy.size()) + 1;
      f.xy.insert(f.xy.end(), {{r, y}, {0, y + r}, {-r, y}});
      f.lines.push_back({{first, first + 1, first + 2}, 0});
      y += 3 * r;
    }
    ConnectPtr in, out;
    tess_Fill(in, f);
    vis_ConnectSetParamf(out, 31, 1.0f);
    vis_ConnectTess(out, in);
    EXPECT_EQ(vis_ConnectError(out), a.refused ? SYS_ERROR_OVERFLOW : 0) << a.what;
    EXPECT_EQ(MeshCount(out, SYS_ELEM) > 0, !a.refused) << a.what;
  }
}

}  // namespace
