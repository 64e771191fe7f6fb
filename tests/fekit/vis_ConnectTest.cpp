// The connectivity object: life cycle, parameters, element storage with packed
// offsets, coordinates, parts, user ids, dynamic mode and grid-function proxying.
#include "vis/vis_Connect.h"
#include "ConnectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "KitTestSupport.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Shape.h"
#include "vsy/vsy_Mem.h"

namespace {

using kittest::ErrorRecorder;
using kittest::Report;

using kittest::ConnectPtr;

int NumberOf(vis_Connect* p, int type)
{
  int n = -1;
  vis_ConnectNumber(p, type, &n);
  return n;
}

std::vector<int> Nodes(vis_Connect* p, int id)
{
  int n = 0, max = 0;
  vis_ConnectMaxElemNode(p, &max);
  std::vector<int> v(size_t(max) + 1, -7);
  vis_ConnectElemNode(p, id, &n, v.data());
  v.resize(size_t(n));
  return v;
}

int64_t Offset(vis_Connect* p, int id)
{
  int64_t o = -1;
  vis_ConnectIndElemNode64(p, id, &o);
  return o;
}

int64_t Lng(vis_Connect* p)
{
  int64_t l = -1;
  vis_ConnectLngElemNode(p, &l);
  return l;
}

// Element id of a hexahedron with the node list base .. base + 7.
void AddHex(vis_Connect* p, int id, int base)
{
  vis_ConnectSetTopology(p, id, 7, 0, 0, 0);
  int nodes[8];
  for (int i = 0; i < 8; ++i) nodes[i] = base + i;
  vis_ConnectSetElemNode(p, id, nodes);
}

TEST(vis_Connect, NewObjectAndDefinitionCounts)
{
  ConnectPtr c;
  for (int t = 1; t <= 4; ++t) EXPECT_EQ(NumberOf(c, t), 0);
  int ndim = 0, kernel = -1;
  vis_ConnectDimension(c, &ndim);
  vis_ConnectGetInteger(c, 1, &kernel);
  EXPECT_EQ(ndim, 3);
  EXPECT_EQ(kernel, 0);

  vis_ConnectDef(c, 10, 20);
  int nn = 0, ne = 0;
  vis_ConnectGetDef(c, &nn, &ne);
  EXPECT_EQ(NumberOf(c, 1), 0);
  EXPECT_EQ(nn, 10);
  EXPECT_EQ(ne, 20);
  vis_ConnectEnd(nullptr);
}

TEST(vis_Connect, RefusedArgumentsReportAndChangeNothing)
{
  ConnectPtr c;
  const float xyz[3] = {1, 2, 3};
  vis_ConnectSetCoords(c, 1, xyz);
  struct Case {
    const char* what;
    void (*call)(vis_Connect*);
    Report report;
  } const cases[] = {
      {"pre", [](vis_Connect* p) { vis_ConnectPre(p, 3); }, {"vis_ConnectPre", 1, "ipre= 3"}},
      {"def",
       [](vis_Connect* p) { vis_ConnectDef(p, -1, 2); },
       {"vis_ConnectDef", 1, "numnode= -1, numelem= 2"}},
      {"object",
       [](vis_Connect* p) { vis_ConnectSetObject(p, 2000, nullptr); },
       {"vis_ConnectSetObject", 3, "objecttype= 2000"}},
      {"paramf",
       [](vis_Connect* p) { vis_ConnectSetParamf(p, 17, 1.f); },
       {"vis_ConnectSetParamf", 2, "type= 17"}},
      {"paramfv",
       [](vis_Connect* p) {
         const float v[3] = {0, 0, -0.0f};
         vis_ConnectSetParamfv(p, 32, v);
       },
       {"vis_ConnectSetParamfv", 1, "Zero normal detected"}},
      {"parami",
       [](vis_Connect* p) { vis_ConnectSetParami(p, 23, 1); },
       {"vis_ConnectSetParami", 2, "type= 23"}},
      {"integer",
       [](vis_Connect* p) {
         int v;
         vis_ConnectGetInteger(p, 2, &v);
       },
       {"vis_ConnectGetInteger", 2, "type= 2"}},
      {"dimension",
       [](vis_Connect* p) { vis_ConnectSetDimension(p, 4); },
       {"vis_ConnectSetDimension", 1, "ndim= 4"}},
      {"mode", [](vis_Connect* p) { vis_ConnectMode(p, 5); }, {"vis_ConnectMode", 2, "type= 5"}},
      {"delelem static",
       [](vis_Connect* p) { vis_ConnectDelElem(p, 1); },
       {"vis_ConnectDelElem", 8, "id= 1"}},
      {"genelem static",
       [](vis_Connect* p) {
         int id;
         vis_ConnectGenElem(p, &id);
       },
       {"vis_ConnectGenElem", 8, ""}},
      {"part 0",
       [](vis_Connect* p) { vis_ConnectSetPartName(p, 0, "x"); },
       {"vis_ConnectSetPartName", 1, "partid= 0"}},
      {"coords id 0",
       [](vis_Connect* p) {
         const float z[3] = {0, 0, 0};
         vis_ConnectSetCoords(p, 0, z);
       },
       {"vis_ConnectSetCoords", 1, "id= 0"}},
  };
  for (const Case& k : cases) {
    ErrorRecorder rec;
    k.call(c);
    EXPECT_EQ(rec.Last(), k.report) << k.what;
    EXPECT_EQ(vis_ConnectError(c), k.report.code) << k.what;
    EXPECT_EQ(vis_ConnectError(c), 0) << k.what;
    EXPECT_EQ(NumberOf(c, 1), 1) << k.what;
    int ipre = 0;
    vis_ConnectGetPre(c, &ipre);
    EXPECT_EQ(ipre, 2) << k.what;
  }
}

TEST(vis_Connect, PrecisionChangeEmptiesAndWidens)
{
  ConnectPtr c;
  const float xyz[3] = {0.1f, 2.5f, -3.f};
  vis_ConnectSetCoords(c, 1, xyz);
  vis_ConnectPre(c, 4);
  EXPECT_EQ(NumberOf(c, 1), 0);
  vis_ConnectSetCoords(c, 1, xyz);
  double d[3];
  float f[3];
  const int id = 1;
  vis_ConnectCoordsdv(c, 1, &id, d);
  vis_ConnectCoords(c, 1, &id, f);
  EXPECT_EQ(d[0], double(0.1f));
  EXPECT_EQ(f[0], 0.1f);
  EXPECT_EQ(f[2], -3.f);
}

TEST(vis_Connect, DimensionFromFeatureTypes)
{
  ConnectPtr c;
  vis_ConnectSetTopology(c, 1, 3, 0, 0, 0);
  int ndim = 0;
  vis_ConnectDimension(c, &ndim);
  EXPECT_EQ(ndim, 3);  // a quadrilateral of a 3D model is a shell (feature 2)
  vis_ConnectSetElemAssoc(c, 0, 1, 1);
  vis_ConnectDimension(c, &ndim);
  EXPECT_EQ(ndim, 2);

  ConnectPtr h;
  vis_ConnectSetTopology(h, 1, 7, 0, 0, 0);
  vis_ConnectSetTopology(h, 2, 3, 0, 0, 0);
  vis_ConnectSetElemAssoc(h, 0, 2, 1);
  vis_ConnectDimension(h, &ndim);
  EXPECT_EQ(ndim, 3);

  ConnectPtr s;
  vis_ConnectSetDimension(s, 2);
  vis_ConnectSetTopology(s, 1, 1, 0, 0, 0);
  int feat = 0, one = 1;
  vis_ConnectElemAssoc(s, 0, 1, &one, &feat);
  EXPECT_EQ(feat, 2);
  vis_ConnectDimension(s, &ndim);
  EXPECT_EQ(ndim, 2);
}

TEST(vis_Connect, TopologyGapsAndOffsets)
{
  ConnectPtr c;
  vis_ConnectSetTopology(c, 5, 7, 2, 0, 0);
  EXPECT_EQ(NumberOf(c, 4), 5);
  EXPECT_EQ(Lng(c), 8);
  EXPECT_EQ(Offset(c, 5), 0);
  for (int id = 1; id <= 4; ++id) {
    int s = 9, i, j, k, n = -1;
    vis_ConnectTopology(c, id, &s, &i, &j, &k);
    vis_ConnectElemNodeSize(c, id, &n);
    EXPECT_EQ(s, -1);
    EXPECT_EQ(n, 0);
  }
  ErrorRecorder rec;
  vis_ConnectSetElemNode(c, 2, nullptr);  // empty element: takes no list
  EXPECT_EQ(rec.Count(), 0u);
}

TEST(vis_Connect, OrderChecksAndUnsafeForms)
{
  struct Case {
    int shape, maxi, maxj, maxk;
    bool accepted;
  } const cases[] = {
      {3, 3, 0x10000, 0, true},   // one flagged edge of a cubic quadrilateral
      {3, 2, 0x10000, 0, false},  // flags need cubic or quartic orders
      {1, 2, 0, 32767, true},    {1, 2, 0, 32768, false},
      {7, -1, 0, 0, false},      {7, 5, 0, 0, false},  // serendipity beyond the tables
      {7, 3, 5, 3, false},                             // Lagrange order 5
      {3, 4, 4, 0, true},        {2, 3, 1, 0, false},  // apex triangle of order 3: no functions
      {2, 2, 1, 0, true},                              // linear apex triangle is the plain triangle
      {4, 3, 3, 1, false},                             // apex tetrahedron
      {4, 3, 0, 1, false},                             // serendipity tetrahedron with an apex
      {5, 3, 0, 1, false},       {4, 2, 0, 1, true},   // linear: base triangle plus apex
      {4, 3, 3, 3, true},                              // full Lagrange tetrahedron
      {9, 16, 0, 0, true},
  };
  for (const Case& k : cases) {
    ConnectPtr c;
    ErrorRecorder rec;
    vis_ConnectSetTopology(c, 1, k.shape, k.maxi, k.maxj, k.maxk);
    EXPECT_EQ(NumberOf(c, 4), k.accepted ? 1 : 0) << k.shape << " " << k.maxi << " " << k.maxj;
    if (!k.accepted) {
      char msg[80];
      std::snprintf(msg, sizeof msg, "maxi= %d, maxj= %d, maxk= %d", k.maxi, k.maxj, k.maxk);
      EXPECT_EQ(rec.Last(), (Report{"vis_ConnectSetTopology", 1, msg}));
    }
  }
  ConnectPtr c;
  ErrorRecorder rec;
  vis_ConnectSetTopology(c, 0, 7, 0, 0, 0);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectSetTopology", 1, "index= 0"}));
  vis_ConnectSetTopology(c, 1, 10, 0, 0, 0);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectSetTopology", 2, "shape= 10"}));
}

TEST(vis_Connect, RedefinitionAndResize)
{
  ConnectPtr c;
  for (int id = 1; id <= 10; ++id) AddHex(c, id, 10 * id);
  vis_ConnectSetTopology(c, 3, 7, 0, 0, 0);  // same topology: silent
  EXPECT_EQ(vis_ConnectError(c), 0);
  {
    ErrorRecorder rec;
    vis_ConnectSetTopology(c, 3, 6, 0, 0, 0);
    EXPECT_EQ(rec.Last(), (Report{"vis_ConnectSetTopology", 8, "Topology redefined, id= 3"}));
    vis_ConnectSetTopology(c, 3, 7, 3, 0, 0);  // orders of an absent array count as 0
    EXPECT_EQ(rec.Last(), (Report{"vis_ConnectSetTopology", 8, "Topology redefined, id= 3"}));
  }
  vis_ConnectError(c);
  std::vector<int64_t> before;
  for (int id = 1; id <= 10; ++id) before.push_back(Offset(c, id));

  vis_ConnectSetParami(c, 22, 1);
  vis_ConnectSetTopology(c, 3, 8, 10, 0, 0);  // a 10-entry polygon list: 2 more
  EXPECT_EQ(Lng(c), 82);
  for (int id = 4; id <= 10; ++id) {
    EXPECT_EQ(Offset(c, id), before[size_t(id - 1)] + 2);
    std::vector<int> want(8);
    for (int i = 0; i < 8; ++i) want[size_t(i)] = 10 * id + i;
    EXPECT_EQ(Nodes(c, id), want) << id;
  }
  const std::vector<int> head = {30, 31, 32, 33, 34, 35, 36, 37};
  std::vector<int> now = Nodes(c, 3);
  ASSERT_EQ(now.size(), 10u);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), now.begin()));
  vis_ConnectSetTopology(c, 10, 4, 0, 0, 0);  // the last element shrinks
  EXPECT_EQ(Lng(c), 78);
}

// Element 65537 starts the second block of node lists.
TEST(vis_Connect, PackedOffsetsAcrossTheBlockBoundary)
{
  ConnectPtr c;
  const int n = 65536 + 300;
  int64_t sum = 0;
  std::vector<int64_t> want(size_t(n) + 1);
  for (int id = 1; id <= n; ++id) {
    // Mixed lengths, so that offsets are not a multiple of one size.
    const int shape = id % 3 == 0 ? 4 : 7;
    vis_ConnectSetTopology(c, id, shape, 0, 0, 0);
    const int len = shape == 4 ? 4 : 8;
    int nodes[8];
    for (int i = 0; i < len; ++i) nodes[i] = id + i;
    vis_ConnectSetElemNode(c, id, nodes);
    want[size_t(id)] = sum;
    sum += len;
  }
  EXPECT_EQ(Lng(c), sum);
  for (int id : {1, 2, 65535, 65536, 65537, 65538, n}) EXPECT_EQ(Offset(c, id), want[size_t(id)]);
  int offset32 = 0;
  vis_ConnectIndElemNode(c, 65537, &offset32);
  EXPECT_EQ(offset32, want[65537]);
  EXPECT_EQ(Nodes(c, 65537),
            (std::vector<int>{65537, 65538, 65539, 65540, 65541, 65542, 65543, 65544}));

  std::vector<int> all(static_cast<size_t>(sum));
  vis_ConnectAllElemNode(c, all.data());
  EXPECT_EQ(all[size_t(want[65537])], 65537);
  EXPECT_EQ(all[size_t(sum - 1)], n + 7);

  // Growing the last element of the full first block moves nothing behind it
  // in its block, and shifts every offset of the second block.
  vis_ConnectSetParami(c, 22, 1);
  vis_ConnectSetTopology(c, 65536, 8, 10, 0, 0);
  EXPECT_EQ(Offset(c, 65537), want[65537] + 2);
  EXPECT_EQ(Nodes(c, 65537)[0], 65537);
  EXPECT_EQ(Nodes(c, 65535)[0], 65535);
  EXPECT_EQ(Lng(c), sum + 2);
}

TEST(vis_Connect, PolyhedronFaceAnalysis)
{
  ConnectPtr c;
  // A tetrahedron as four consistently oriented closed triangles.
  const int tet[16] = {1, 3, 2, 1, 1, 2, 4, 1, 2, 3, 4, 2, 3, 1, 4, 3};
  vis_ConnectSetTopology(c, 1, 9, 16, 0, 0);
  vis_ConnectSetElemNode(c, 1, tet);
  int s, i, j, k;
  vis_ConnectTopology(c, 1, &s, &i, &j, &k);
  EXPECT_EQ(i, 16);
  EXPECT_EQ(j, 6);
  EXPECT_EQ(k, 4);

  // One face with the wrong orientation: its edges count twice.
  const int flipped[16] = {1, 2, 3, 1, 1, 2, 4, 1, 2, 3, 4, 2, 3, 1, 4, 3};
  vis_ConnectSetTopology(c, 2, 9, 16, 0, 0);
  vis_ConnectSetElemNode(c, 2, flipped);
  vis_ConnectTopology(c, 2, &s, &i, &j, &k);
  EXPECT_GT(j, 6);

  ErrorRecorder rec;
  const int open[16] = {1, 3, 2, 1, 1, 2, 4, 1, 2, 3, 4, 2, 3, 1, 4, 5};
  vis_ConnectSetTopology(c, 3, 9, 16, 0, 0);
  vis_ConnectSetElemNode(c, 3, open);
  EXPECT_EQ(rec.Last(), (Report{"vis_Connect_Poly", 1, "unclosed face"}));
}

// Loops longer than the walks' work tables are refused, never written past.
TEST(vis_Connect, LongPolygonsAndPolyhedra)
{
  ConnectPtr c;
  const int n = 5000;
  std::vector<int> loop(size_t(n) + 1);
  for (int i = 0; i < n; ++i) loop[size_t(i)] = i + 1;
  loop[size_t(n)] = 1;
  ErrorRecorder rec;
  vis_ConnectSetTopology(c, 1, 8, n + 1, 0, 0);
  vis_ConnectSetElemNode(c, 1, loop.data());
  EXPECT_EQ(rec.Last(), (Report{"vis_Connect_Poly", 9, "id= 1"}));
  EXPECT_EQ(vis_ConnectError(c), 9);

  // A polyhedron list beyond 16-bit face positions: no kernel.
  const float x[3] = {0, 0, 1};
  for (int v = 1; v <= n; ++v) vis_ConnectSetCoords(c, v, x);
  std::vector<int> faces;
  while (faces.size() < 33000) faces.insert(faces.end(), {1, 2, 3, 1, 1, 3, 2, 1});
  vis_ConnectSetTopology(c, 2, 9, int(faces.size()), 0, 0);
  vis_ConnectSetElemNode(c, 2, faces.data());
  vis_ConnectKernel(c, 0);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectKernel", 9, "elem= 2"}));
  int built = 1;
  vis_ConnectGetInteger(c, 1, &built);
  EXPECT_EQ(built, 0);
}

TEST(vis_Connect, IntegrationPointOffsets)
{
  ConnectPtr c;
  int64_t lng = -1, ind = -1;
  vis_ConnectLngEIP(c, &lng);
  EXPECT_EQ(lng, 0);
  for (int id = 1; id <= 3; ++id) vis_ConnectSetTopology(c, id, 7, 0, 0, 0);
  const int counts[3] = {4, 0, 8};
  for (int id = 1; id <= 3; ++id) vis_ConnectSetNumEIP(c, id, counts[id - 1]);
  vis_ConnectLngEIP(c, &lng);
  EXPECT_EQ(lng, 12);
  const int64_t want[3] = {0, 4, 4};
  for (int id = 1; id <= 3; ++id) {
    vis_ConnectIndEIP(c, id, &ind);
    EXPECT_EQ(ind, want[id - 1]);
  }
  // A later element invalidates the offsets instead of reading past them.
  vis_ConnectSetTopology(c, 4, 7, 0, 0, 0);
  vis_ConnectSetNumEIP(c, 4, 2);
  vis_ConnectLngEIP(c, &lng);
  EXPECT_EQ(lng, 14);
}

TEST(vis_Connect, CoordinateBlocks)
{
  ConnectPtr c;
  const float zero[3] = {0, 0, 0};
  vis_ConnectSetCoords(c, 1, zero);  // registered without a store
  EXPECT_EQ(NumberOf(c, 1), 1);
  float out[6] = {9, 9, 9, 9, 9, 9};
  int ids[2] = {1, 0};
  vis_ConnectCoords(c, 1, ids, out);
  EXPECT_EQ(out[0], 0.f);

  const float a[3] = {40, 41, 42}, b[3] = {7, 8, 9};
  vis_ConnectSetCoords(c, 40, a);
  vis_ConnectSetCoords(c, 70000, b);
  EXPECT_EQ(NumberOf(c, 1), 70000);
  ids[0] = 40;
  ids[1] = 70000;
  vis_ConnectCoords(c, 2, ids, out);
  EXPECT_EQ(std::vector<float>(out, out + 6), (std::vector<float>{40, 41, 42, 7, 8, 9}));

  ErrorRecorder rec;
  float keep[6] = {5, 5, 5, 5, 5, 5};
  ids[0] = 1;
  ids[1] = 0;
  vis_ConnectCoords(c, 2, ids, keep);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectCoords", 1, "ix[1]= 0"}));
  EXPECT_EQ(keep[0], 5.f);
  vis_ConnectCoords(c, 0, ids, keep);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectCoords", 1, "nix= 0"}));
  EXPECT_EQ(vis_ConnectError(c), 0);  // queries do not store

  std::vector<double> all(3 * 70000);
  vis_ConnectAllCoordsdv(c, all.data());
  EXPECT_EQ(all[3 * 39 + 1], 41.0);
  EXPECT_EQ(all[3 * 69999 + 2], 9.0);
}

// The whole-mesh reads (what the mesh datasets are filled from) copy the
// stores in bulk; they must give what the reads of one entity at a time give:
// node lists stored out of element order and across the list blocks,
// elements without topology, coordinates of either precision across the
// coordinate blocks and past the stored nodes, and association lists of
// every storage form, shorter than the mesh too.
TEST(vis_Connect, WholeArrayReadsEqualTheEntityReads)
{
  const int numelem = 65536 + 500, numnode = 70000;
  for (int ipre : {2, 4}) {
    SCOPED_TRACE(ipre);
    ConnectPtr c;
    vis_ConnectPre(c, ipre);
    // Tetrahedra, hexahedra, quadratic and Lagrange hexahedra; every 97th
    // element has no topology. Node lists arrive in a scattered order.
    for (int id = 1; id <= numelem; ++id) {
      const int shape = id % 97 == 0 ? -1 : id % 3 == 0 ? 4 : 7;
      const int order = shape == 7 && id % 11 == 0 ? 3 : 0;
      const int inner = shape == 7 && id % 13 == 0 ? 3 : 0;
      vis_ConnectSetTopology(c, id, shape, order | inner, inner, inner ? 2 : 0);
    }
    for (int k = 0; k < numelem; ++k) {
      const int id = 1 + int((int64_t(k) * 7919) % numelem);
      int nodes[27];
      for (int i = 0; i < 27; ++i) nodes[i] = 1 + (id * 8 + i * 13) % (numnode - 10);
      vis_ConnectSetElemNode(c, id, nodes);
    }
    // Lists that grow and shrink in place move the lists behind them.
    vis_ConnectSetParami(c, 22, 1);
    vis_ConnectSetTopology(c, 100, 7, 3, 0, 0);
    vis_ConnectSetTopology(c, 65536 + 7, 4, 0, 0, 0);
    vis_ConnectSetParami(c, 22, 0);
    // The few nodes below the highest one have no coordinates.
    for (int id = 1; id <= numnode - 5; ++id) {
      const float x[3] = {id * 0.5f, -float(id), 1.0f / float(id)};
      vis_ConnectSetCoords(c, id, x);
    }
    const float last[3] = {1, 2, 3};
    vis_ConnectSetCoords(c, numnode, last);

    const int ne = NumberOf(c, 4), nn = NumberOf(c, 1);
    ASSERT_EQ(ne, numelem);
    ASSERT_EQ(nn, numnode);
    std::vector<int> lists, sizes, orders, shapes;
    for (int id = 1; id <= ne; ++id) {
      const std::vector<int> v = Nodes(c, id);
      lists.insert(lists.end(), v.begin(), v.end());
      int size = -1, shape = 0, o[3] = {-1, -1, -1};
      vis_ConnectElemNodeSize(c, id, &size);
      sizes.push_back(size);
      vis_ConnectTopology(c, id, &shape, &o[0], &o[1], &o[2]);
      orders.insert(orders.end(), o, o + 3);
      shapes.push_back(shape);
    }
    std::vector<int> all(lists.size(), -9), allsizes(size_t(ne), -9), allorders(3 * size_t(ne), -9);
    vis_ConnectAllElemNode(c, all.data());
    vis_ConnectAllElemNodeSize(c, allsizes.data());
    vis_ConnectAllOrder(c, allorders.data());
    EXPECT_EQ(all, lists);
    EXPECT_EQ(allsizes, sizes);
    EXPECT_EQ(allorders, orders);

    std::vector<int> ids(static_cast<size_t>(nn));
    for (int i = 0; i < nn; ++i) ids[size_t(i)] = i + 1;
    std::vector<float> xf(3 * size_t(nn), -9), allf(3 * size_t(nn), -9);
    std::vector<double> xd(3 * size_t(nn), -9), alld(3 * size_t(nn), -9);
    vis_ConnectCoords(c, nn, ids.data(), xf.data());
    vis_ConnectCoordsdv(c, nn, ids.data(), xd.data());
    vis_ConnectAllCoords(c, allf.data());
    vis_ConnectAllCoordsdv(c, alld.data());
    EXPECT_EQ(allf, xf);
    EXPECT_EQ(alld, xd);
    EXPECT_EQ(alld[3 * size_t(nn) - 1], 3.0);
    EXPECT_EQ(alld[3 * size_t(nn - 2)], 0.0);
    // Slices of the nodes (what a writer takes a slice at a time) read the same values:
    // from the first node, across store blocks, ending past the stored nodes, one node.
    for (const auto& r : std::vector<std::pair<int, int>>{
             {1, nn}, {1, 4096}, {4095, 4099}, {33, 65536}, {nn - 7, 7}, {nn, 1}, {517, 1}}) {
      SCOPED_TRACE(r.first);
      std::vector<double> part(3 * size_t(r.second), -9);
      vis_connect::CoordsRundv(c, r.first, r.second, part.data());
      EXPECT_TRUE(std::equal(part.begin(), part.end(), alld.begin() + 3 * (r.first - 1)));
    }
    // Slices of the elements (what a writer classifies and places a slice at a time) read
    // the shapes, orders and node lists the one-by-one reads give, elements without
    // topology and across the list blocks included.
    int maxnode = 0;
    vis_ConnectMaxElemNode(c, &maxnode);
    for (const auto& r : std::vector<std::pair<int, int>>{
             {1, ne}, {1, 1024}, {96, 3}, {65530, 20}, {ne - 3, 4}, {ne, 1}}) {
      SCOPED_TRACE(r.first);
      const size_t n = size_t(r.second), at = size_t(r.first - 1);
      std::vector<int> runShapes(n, -9), runOrders(3 * n, -9), starts(n + 1, -9),
          nodes(n * size_t(maxnode), -9);
      vis_connect::TopologyRun(c, r.first, r.second, runShapes.data(), runOrders.data());
      vis_connect::ElemNodeRun(c, r.first, r.second, starts.data(), nodes.data());
      EXPECT_TRUE(std::equal(runShapes.begin(), runShapes.end(), shapes.begin() + long(at)));
      EXPECT_TRUE(std::equal(runOrders.begin(), runOrders.end(), orders.begin() + long(3 * at)));
      for (size_t k = 0; k < n; ++k)
        ASSERT_EQ(std::vector<int>(nodes.begin() + starts[k], nodes.begin() + starts[k + 1]),
                  Nodes(c, r.first + int(k)))
            << "element " << r.first + int(k);
    }

    // Association lists by their storage form: one value for all, the
    // index (set one by one), 4-bit, byte, short and int values, one set
    // for half the elements only, and none at all.
    struct Form {
      int type;
      int (*value)(int id);
      int upto;
      bool each;
    } forms[] = {
        {1, [](int) { return 5; }, numelem, false},
        {2, [](int id) { return id; }, numelem, true},
        {3, [](int id) { return id % 16; }, numelem, false},
        {5, [](int id) { return id % 200 - 100; }, numelem, false},
        {11, [](int id) { return id % 30000 - 15000; }, numelem, false},
        {12, [](int id) { return id * 31; }, numelem, false},
        {13, [](int id) { return id % 7; }, numelem / 2, false},
        {14, nullptr, 0, false},
    };
    for (const Form& f : forms) {
      SCOPED_TRACE(f.type);
      std::vector<int> want(size_t(ne), 0), got(size_t(ne), -9);
      if (f.value) {
        std::vector<int> values(size_t(f.upto));
        for (int id = 1; id <= f.upto; ++id) values[size_t(id - 1)] = f.value(id);
        if (f.each)
          for (int id = 1; id <= f.upto; ++id) vis_ConnectSetElemAssoc(c, f.type, id, f.value(id));
        else
          vis_ConnectSetElemAssocArray(c, f.type, f.upto, values.data());
        std::copy(values.begin(), values.end(), want.begin());
      }
      vis_ConnectElemAssocArray(c, f.type, got.data());
      EXPECT_EQ(got, want);
      for (int id : {1, f.upto, f.upto + 1, ne}) {
        if (id < 1 || id > ne) continue;
        int v = -9;
        vis_ConnectElemAssoc(c, f.type, 1, &id, &v);
        EXPECT_EQ(v, want[size_t(id - 1)]) << id;
      }
    }
    // Node user ids default to the index.
    std::vector<int> userids(size_t(nn), -9);
    vis_ConnectNodeAssocArray(c, VIS_USERID, userids.data());
    EXPECT_EQ(userids, ids);
    EXPECT_EQ(vis_ConnectError(c), 0);
  }
}

// The one-pass mark of the nodes the lists name holds what the lists read one by one
// name, in every store: lists moved in the blocks and past a block's end, dynamic mode
// with an element deleted, a grid function; a node no list names stays unmarked.
TEST(vis_Connect, NodeUsedMarksWhatTheListsName)
{
  const auto check = [](vis_Connect* c, bool dynamic = false) {
    const int nn = NumberOf(c, 1), ne = NumberOf(c, 4);
    std::vector<char> want(size_t(nn) + 2, 0), got(size_t(nn) + 2, 0);
    for (int id = 1; id <= ne; ++id) {
      int exists = 1;
      if (dynamic) vis_ConnectElemExists(c, id, &exists);
      if (exists)  // an id out of range marks entry count + 1
        for (int n : Nodes(c, id)) want[n >= 0 && n <= nn ? size_t(n) : size_t(nn) + 1] = 1;
    }
    vis_ConnectNodeUsed(c, got.data());
    EXPECT_EQ(got, want);
    return std::count(got.begin() + 1, got.end() - 1, 0);
  };
  {
    SCOPED_TRACE("static, past a block");
    ConnectPtr c;
    const int ne = 65536 + 40;
    const float x[3] = {0, 0, 0};
    for (int id = 1; id <= 3 * ne + 7; ++id) vis_ConnectSetCoords(c, id, x);
    for (int id = 1; id <= ne; ++id) AddHex(c, id, 3 * id);
    // the last list grown in place moves nothing; one in the middle moves those behind it
    vis_ConnectSetParami(c, 22, 1);
    vis_ConnectSetTopology(c, 70, 7, 3, 0, 0);
    vis_ConnectSetParami(c, 22, 0);
    // the last list moved onto nodes of others: nodes 1, 2 and the last three unnamed
    const int again[8] = {4, 5, 6, 7, 8, 9, 10, 11};
    vis_ConnectSetElemNode(c, ne, again);
    EXPECT_EQ(check(c), 5);
  }
  {
    SCOPED_TRACE("dynamic, an element deleted");
    ConnectPtr c;
    vis_ConnectMode(c, 1);
    for (int id = 1; id <= 5; ++id) AddHex(c, id, 2 * id);
    vis_ConnectDelElem(c, 5);
    EXPECT_EQ(check(c, true), 3);  // nodes 1, 16 and 17
  }
  {
    SCOPED_TRACE("grid function");
    ConnectPtr src;
    const float x[3] = {1, 2, 3};
    for (int id = 1; id <= 12; ++id) vis_ConnectSetCoords(src, id, x);
    AddHex(src, 1, 1);
    AddHex(src, 2, 3);
    vis_GridFun* g = vis_GridFunBegin();
    vis_ConnectGridFun(src, g);
    ConnectPtr proxy;
    vis_ConnectSetObject(proxy, 2070, g);
    EXPECT_EQ(check(proxy), 2);  // nodes 11 and 12
    vis_GridFunEnd(g);
  }
}

TEST(vis_Connect, PartNamesAndDimensions)
{
  ConnectPtr c;
  vis_ConnectSetPartName(c, 7, "wing");
  vis_ConnectSetPartName(c, -2, "tail");
  vis_ConnectSetPartName(c, 7, std::string(100, 'x').c_str());
  int num = 0, id = 0;
  char name[81];
  vis_ConnectNumPartName(c, &num);
  EXPECT_EQ(num, 2);
  vis_ConnectGetPartName(c, 1, &id, name);
  EXPECT_EQ(id, 7);
  EXPECT_EQ(std::string(name), std::string(80, 'x'));
  vis_ConnectPartName(c, 3, name);
  EXPECT_EQ(std::string(name), "");

  const int ijk[3] = {2, 3, 4};
  int got[3] = {9, 9, 9};
  vis_ConnectSetPartIJK(c, 5, ijk);
  vis_ConnectPartIJK(c, 5, got);
  EXPECT_EQ(got[2], 4);
  vis_ConnectPartIJK(c, 6, got);
  EXPECT_EQ(got[0] + got[1] + got[2], 0);
}

TEST(vis_Connect, UserIdLookups)
{
  ConnectPtr c;
  const float x[3] = {1, 0, 0};
  for (int id = 1; id <= 4; ++id) vis_ConnectSetCoords(c, id, x);
  int index = -1;
  vis_ConnectNodeIndex(c, 3, &index);
  EXPECT_EQ(index, 3);
  vis_ConnectNodeIndex(c, 5, &index);
  EXPECT_EQ(index, 0);
  // The table, once built, follows later user ids.
  vis_ConnectSetNodeAssoc(c, 10, 2, 1002);
  vis_ConnectNodeIndex(c, 1002, &index);
  EXPECT_EQ(index, 2);
  const int users[3] = {1002, 4, 99};
  int found[3];
  vis_ConnectNodeIndices(c, 3, users, found);
  EXPECT_EQ(std::vector<int>(found, found + 3), (std::vector<int>{2, 4, 0}));

  vis_ConnectSetTopology(c, 1, 7, 0, 0, 0);
  vis_ConnectSetTopology(c, 2, 7, 0, 0, 0);
  vis_ConnectSetElemAssoc(c, 10, 2, 500);
  vis_ConnectElemIndex(c, 500, &index);
  EXPECT_EQ(index, 2);
  vis_ConnectElemIndex(c, 1, &index);
  EXPECT_EQ(index, 1);  // an element without a user id keeps its index
}

// ---- Dynamic mode -------------------------------------------------------------

TEST(vis_Connect, DynamicDeleteGenerateReuse)
{
  ConnectPtr c;
  vis_ConnectMode(c, 1);
  for (int id = 1; id <= 5; ++id) AddHex(c, id, id);
  EXPECT_EQ(NumberOf(c, 1), 12);  // nodes defined at the origin by the lists
  vis_ConnectDelElem(c, 3);
  int exists = 1, id = 0;
  vis_ConnectElemExists(c, 3, &exists);
  EXPECT_EQ(exists, 0);
  const std::vector<int> got = [&] {
    std::vector<int> v;
    for (int k = 0; k < 3; ++k) {
      vis_ConnectGenElem(c, &id);
      v.push_back(id);
    }
    return v;
  }();
  EXPECT_EQ(got, (std::vector<int>{3, 6, 7}));

  vis_ConnectDelNode(c, 2);
  vis_ConnectNodeExists(c, 2, &exists);
  EXPECT_EQ(exists, 0);
  EXPECT_EQ(NumberOf(c, 1), 12);
  EXPECT_EQ(Nodes(c, 1)[1], 2);
  vis_ConnectGenNode(c, &id);
  EXPECT_EQ(id, 2);

  ErrorRecorder rec;
  int64_t off = 77;
  vis_ConnectIndElemNode64(c, 1, &off);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectIndElemNode", 8, "Dynamic option not supported"}));
  EXPECT_EQ(off, 77);
  vis_ConnectDelElem(c, 9);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectDelElem", 1, "id= 9"}));
  vis_GridFun* g = vis_GridFunBegin();
  vis_ConnectSetObject(c, 2070, g);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectSetObject", 8, "Connect in Dynamic mode"}));
  vis_GridFunEnd(g);
}

// Node ids below 1 never reach the per-node arrays.
TEST(vis_Connect, DynamicRefusesBadNodeIds)
{
  ConnectPtr c;
  vis_ConnectMode(c, 1);
  vis_ConnectSetTopology(c, 1, 2, 0, 0, 0);
  const int good[3] = {1, 2, 3};
  vis_ConnectSetElemNode(c, 1, good);
  ErrorRecorder rec;
  for (int bad : {0, -1, -2147483647 - 1}) {
    const int list[3] = {4, bad, 5};
    vis_ConnectSetElemNode(c, 1, list);
    EXPECT_EQ(rec.Last(), (Report{"vis_ConnectSetElemNode", 1, "id= " + std::to_string(bad)}));
    EXPECT_EQ(Nodes(c, 1), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(NumberOf(c, 1), 3);
  }
  vis_ConnectError(c);
}

TEST(vis_Connect, StaticDynamicStaticRoundTrip)
{
  ConnectPtr c;
  vis_ConnectSetDimension(c, 2);
  std::vector<std::vector<int>> lists;
  for (int id = 1; id <= 100; ++id) {
    const int shape = id % 4 == 0 ? 2 : id % 4 == 1 ? 3 : id % 4 == 2 ? 7 : 8;
    const int maxi = shape == 8 ? 5 : 0;
    vis_ConnectSetTopology(c, id, shape, maxi, 0, 0);
    int n = 0;
    vis_ConnectElemNodeSize(c, id, &n);
    std::vector<int> l(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) l[size_t(i)] = (id * 7 + i * 13) % 150 + 1;
    if (shape == 8) l = {id, id + 1, id + 2, id + 3, id};
    vis_ConnectSetElemNode(c, id, l.data());
    lists.push_back(l);
    vis_ConnectSetElemAssoc(c, 0, id, 13);  // reset by the way back
  }
  const int64_t lng = Lng(c);
  vis_ConnectMode(c, 1);
  EXPECT_EQ(Lng(c), lng);
  for (int id = 1; id <= 100; ++id) EXPECT_EQ(Nodes(c, id), lists[size_t(id - 1)]) << id;
  vis_ConnectMode(c, 0);
  EXPECT_EQ(Lng(c), lng);
  EXPECT_EQ(vis_ConnectError(c), 0);
  int64_t sum = 0;
  for (int id = 1; id <= 100; ++id) {
    EXPECT_EQ(Nodes(c, id), lists[size_t(id - 1)]) << id;
    EXPECT_EQ(Offset(c, id), sum);
    sum += int64_t(lists[size_t(id - 1)].size());
    int s, i, j, k, feat = 0;
    vis_ConnectTopology(c, id, &s, &i, &j, &k);
    vis_ConnectElemAssoc(c, 0, 1, &id, &feat);
    EXPECT_EQ(feat, 1) << id;  // in 2D surfaces and solids alike: 1, not the 13 set before
  }
  int s, i, j, k;
  vis_ConnectTopology(c, 3, &s, &i, &j, &k);
  EXPECT_EQ(s, 8);
  EXPECT_EQ(j, 4);  // polygon edge count kept
}

// An empty object switched to dynamic and back holds an empty store, which
// the first element must take over rather than replace (the sanitizers see a
// replaced store as a leak).
TEST(vis_Connect, EmptyRoundTripThenElements)
{
  ConnectPtr c;
  vis_ConnectMode(c, 1);
  vis_ConnectMode(c, 0);
  AddHex(c, 1, 1);
  AddHex(c, 2, 9);
  EXPECT_EQ(Offset(c, 2), 8);
  EXPECT_EQ(Nodes(c, 2)[7], 16);
}

TEST(vis_Connect, DeletedElementsBecomeEmptyWhenStatic)
{
  ConnectPtr c;
  vis_ConnectMode(c, 1);
  for (int id = 1; id <= 4; ++id) AddHex(c, id, id);
  vis_ConnectDelElem(c, 2);
  vis_ConnectMode(c, 0);
  int s, i, j, k;
  vis_ConnectTopology(c, 2, &s, &i, &j, &k);
  EXPECT_EQ(s, -1);
  EXPECT_EQ(Lng(c), 24);
  EXPECT_EQ(Offset(c, 3), 8);
  EXPECT_EQ(Nodes(c, 3)[0], 3);
}

// ---- Grid function --------------------------------------------------------------

TEST(vis_Connect, GridFunctionProxy)
{
  ConnectPtr src;
  const float x[3] = {1, 2, 3};
  for (int id = 1; id <= 9; ++id) vis_ConnectSetCoords(src, id, x);
  AddHex(src, 1, 1);
  vis_ConnectSetElemAssoc(src, 1, 1, 42);
  vis_GridFun* g = vis_GridFunBegin();
  vis_ConnectGridFun(src, g);
  for (int slot : {23, 29, 30}) {
    vis_GridFunSlot f = reinterpret_cast<vis_GridFunSlot>(1);
    vis_GridFunGet(g, slot, &f);
    EXPECT_EQ(f, nullptr) << slot;
  }

  ConnectPtr proxy;
  vis_ConnectSetObject(proxy, 2070, g);
  void* obj = nullptr;
  vis_ConnectGetObject(proxy, 2070, &obj);
  EXPECT_EQ(obj, g);
  EXPECT_EQ(NumberOf(proxy, 1), 9);
  EXPECT_EQ(NumberOf(proxy, 4), 1);
  EXPECT_EQ(Nodes(proxy, 1), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  int mat = 0, one = 1, n = -1;
  vis_ConnectElemAssoc(proxy, 1, 1, &one, &mat);
  EXPECT_EQ(mat, 42);
  const int* ptr = reinterpret_cast<const int*>(&n);
  vis_ConnectElemNodePtr(proxy, 1, &n, &ptr);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(ptr, nullptr);
  double d[3];
  vis_ConnectCoordsdv(proxy, 1, &one, d);
  EXPECT_EQ(d[2], 3.0);

  // Errors of the mesh behind show through the grid function.
  ErrorRecorder rec;
  vis_ConnectSetTopology(src, 0, 7, 0, 0, 0);
  EXPECT_EQ(vis_GridFunError(g), 1);
  EXPECT_EQ(vis_ConnectError(src), 0);

  // Slot 1 unbound: the declared counts stand in.
  vis_GridFun* empty = vis_GridFunBegin();
  ConnectPtr other;
  vis_ConnectDef(other, 6, 2);
  vis_ConnectSetObject(other, 2070, empty);
  EXPECT_EQ(NumberOf(other, 1), 6);
  EXPECT_EQ(NumberOf(other, 4), 2);
  vis_ConnectSetObject(other, 2070, nullptr);
  vis_ConnectGetObject(other, 2070, &obj);
  EXPECT_EQ(obj, nullptr);
  vis_GridFunEnd(empty);
  vis_ConnectSetObject(proxy, 2070, nullptr);
  vis_GridFunEnd(g);
}

// ---- Memory failures -------------------------------------------------------------

int g_allowed = 0;
void* LimitedMalloc(size_t n)
{
  return g_allowed-- > 0 ? std::malloc(n) : nullptr;
}
void* LimitedRealloc(void* p, size_t n)
{
  return g_allowed-- > 0 ? std::realloc(p, n) : nullptr;
}

// Every allocation failure on the way of a small mesh is reported with code 4
// and leaves an object that can still be filled and ended.
TEST(vis_Connect, AllocationFailuresLeaveAUsableObject)
{
  for (int budget = 0; budget < 120; ++budget) {
    ErrorRecorder rec;
    g_allowed = budget;
    vsy_MemSetFunc(LimitedMalloc, LimitedRealloc, nullptr);
    vis_Connect* c = vis_ConnectBegin();
    if (c) {
      const float x[3] = {1, 1, 1};
      for (int id = 1; id <= 40; ++id) vis_ConnectSetCoords(c, id, x);
      for (int id = 1; id <= 3; ++id) {
        vis_ConnectSetTopology(c, id, 7, 0, 0, 0);
        if (NumberOf(c, 4) == id) AddHex(c, id, id);
      }
      vis_ConnectKernel(c, 0);
    }
    vsy_MemSetFunc(nullptr, nullptr, nullptr);
    for (const Report& r : rec.All()) EXPECT_EQ(r.code, 4) << budget << " " << r;
    if (c) {
      vis_ConnectError(c);
      AddHex(c, 4, 1);
      int s = -2, i, j, k;
      vis_ConnectTopology(c, 4, &s, &i, &j, &k);
      EXPECT_EQ(s, 7) << budget;
      vis_ConnectEnd(c);
    }
  }
}

}  // namespace

// ---- Runs of elements set at once ------------------------------------------

namespace {

// Everything the getters tell of the elements and of the node-to-element
// lists, for comparing a run with the element-by-element road.
std::vector<int64_t> connrun_State(vis_Connect* p)
{
  const int ne = NumberOf(p, SYS_ELEM);
  std::vector<int64_t> out{ne, NumberOf(p, SYS_NODE), Lng(p), vis_ConnectError(p)};
  int maxnode = 0;
  vis_ConnectMaxElemNode(p, &maxnode);
  out.push_back(maxnode);
  // Written in place into room made once: the state of a few hundred
  // thousand elements, built value by value, held most of this suite's time
  // in the checked build.
  size_t at = out.size();
  const int room = maxnode + 1;
  out.resize(at + size_t(7 + room) * size_t(ne > 0 ? ne : 0));
  std::vector<int> nodes(static_cast<size_t>(room));
  for (int id = 1; id <= ne; ++id) {
    int s = 0, i = 0, j = 0, k = 0, feature = 0, n = 0;
    vis_ConnectTopology(p, id, &s, &i, &j, &k);
    vis_ConnectElemAssoc(p, VIS_FEATYPE, 1, &id, &feature);
    vis_ConnectElemNode(p, id, &n, nodes.data());
    const int kept = n < 0 ? 0 : n > room ? room : n;
    int64_t* w = out.data() + at;
    w[0] = s, w[1] = i, w[2] = j, w[3] = k, w[4] = feature, w[5] = Offset(p, id), w[6] = n;
    for (int q = 0; q < kept; ++q) w[7 + q] = nodes[size_t(q)];
    at += size_t(7 + kept);
  }
  out.resize(at);
  vis_ConnectKernel(p, 0);
  int maxelem = 0;
  vis_ConnectMaxNodeElem(p, &maxelem);
  std::vector<int> elems(size_t(maxelem) + 1);
  for (int node = 1; node <= NumberOf(p, SYS_NODE); node += 97) {
    int n = 0;
    vis_ConnectNodeElem(p, node, &n, elems.data());
    out.push_back(n);
    out.insert(out.end(), elems.begin(), elems.begin() + n);
  }
  return out;
}

}  // namespace

TEST(vis_ConnectRun, SetsWhatElementByElementSetsAcrossBlocksModesAndGaps)
{
  struct Case {
    const char* name;
    int mode;
    int before;  // quadrilaterals set one by one first
    int gap;     // ids left out between them and the run
    int count, shape, maxi, maxj, maxk;
    int declared = 0;  // elements declared with the mesh
  } const cases[] = {
      {"triangles into an empty mesh, three blocks", 0, 0, 0, 150000, 2, 0, 0, 0},
      {"hexahedra from inside a block", 0, 70000, 0, 70000, 7, 0, 0, 0},
      {"quadratic triangles ending on a block's end", 0, 1, 0, 65535, 2, 3, 0, 0},
      {"Lagrange quadrilaterals", 0, 10, 0, 3000, 3, 3, 3, 0},
      {"a run after a gap", 0, 20, 5, 300, 4, 0, 0, 0},
      {"dynamic mode", 1, 20, 0, 300, 6, 0, 0, 0},
      {"hexahedra into a mesh declared larger", 0, 3, 0, 100000, 7, 0, 0, 0, 150000},
      {"tetrahedra beyond the declared count", 0, 0, 0, 70000, 5, 0, 0, 0, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int n = 0;
    vis_ShapeNumNode(c.shape, c.maxi, c.maxj, c.maxk, &n);
    ASSERT_GT(n, 0);
    // Nodes of a strip, in an order that repeats and jumps about.
    std::vector<int> nodes(size_t(c.count) * size_t(n));
    for (size_t q = 0; q < nodes.size(); ++q) nodes[q] = int(1 + (q * 7919 + q / 5) % 4001);
    ConnectPtr run, road;
    for (vis_Connect* p : {run.p, road.p}) {
      vis_ConnectDef(p, 4001, c.declared);
      for (int v = 1; v <= 4001; ++v) {
        const float xyz[3] = {float(v), 0, 0};
        vis_ConnectSetCoords(p, v, xyz);
      }
      vis_ConnectMode(p, c.mode);
      for (int e = 1; e <= c.before; ++e) {
        const int quad[4] = {e % 4001 + 1, (e + 1) % 4001 + 1, (e + 2) % 4001 + 1, 1};
        vis_ConnectSetTopology(p, e, 3, 0, 0, 0);
        vis_ConnectSetElemNode(p, e, quad);
      }
    }
    const int first = c.before + c.gap + 1;
    vis_connect::SetElemRun(run, first, c.count, c.shape, c.maxi, c.maxj, c.maxk, nodes.data());
    for (int e = 0; e < c.count; ++e) {
      vis_ConnectSetTopology(road, first + e, c.shape, c.maxi, c.maxj, c.maxk);
      vis_ConnectSetElemNode(road, first + e, nodes.data() + size_t(e) * size_t(n));
    }
    // Elements set one by one after the run land behind it.
    for (vis_Connect* p : {run.p, road.p}) {
      const int tri[3] = {1, 2, 3};
      vis_ConnectSetTopology(p, NumberOf(p, SYS_ELEM) + 1, 2, 0, 0, 0);
      vis_ConnectSetElemNode(p, NumberOf(p, SYS_ELEM), tri);
    }
    EXPECT_EQ(NumberOf(run, SYS_ELEM), first + c.count);
    EXPECT_EQ(connrun_State(run), connrun_State(road));
  }
}

namespace {

// Coordinates, the node existence list and the errors, for comparing stores.
std::vector<double> connrun_Nodes(vis_Connect* p)
{
  const int n = NumberOf(p, SYS_NODE);
  std::vector<double> out(size_t(3) * size_t(n > 0 ? n : 0));
  if (n > 0) vis_ConnectAllCoordsdv(p, out.data());
  std::vector<int> ids(size_t(n > 0 ? n : 0)), kept(ids.size());
  for (int v = 1; v <= n; ++v) ids[size_t(v - 1)] = v;
  if (n > 0) vis_ConnectNodeAssoc(p, 0, n, ids.data(), kept.data());
  out.insert(out.end(), kept.begin(), kept.end());
  out.push_back(n);
  out.push_back(vis_ConnectError(p));
  return out;
}

// Blocks handed out full of junk, so that a store that stays uncleared where no node was
// set shows it (the standard allocator's large blocks come zero from the system).
void* connrun_JunkMalloc(size_t size)
{
  void* p = std::malloc(size);
  if (p) std::memset(p, 0xab, size);
  return p;
}

struct connrun_JunkHooks {
  connrun_JunkHooks() { vsy_MemSetFunc(connrun_JunkMalloc, nullptr, nullptr); }
  ~connrun_JunkHooks() { vsy_MemSetFunc(nullptr, nullptr, nullptr); }
};

}  // namespace

TEST(vis_ConnectRun, CoordinatesInRunsAreStoredAsNodeByNode)
{
  struct Case {
    const char* name;
    int precision, mode, declared, before, gap, count;
    int zeros;  // the run's first nodes at the origin
  } const cases[] = {
      {"single precision, block 0 growing into further blocks", 2, 0, 0, 10, 0, 200000, 0},
      {"double precision into a declared mesh", 4, 0, 150000, 0, 0, 150000, 0},
      {"a run after a gap", 2, 0, 0, 5, 3, 70000, 0},
      {"a gap in the room block 0 grows into", 2, 0, 0, 5, 100, 70000, 0},
      {"a run from inside a later block", 4, 0, 0, 10, kConnectBlock + 50, 70000, 0},
      {"dynamic mode", 2, 1, 0, 20, 0, 3000, 0},
      {"coordinates all zero (no store)", 2, 0, 0, 0, 0, 5000, 5000},
      {"first nodes at the origin, then the store", 2, 0, 0, 0, 0, 3000, 3},
      {"first nodes at the origin of a declared double mesh", 4, 0, 3000, 0, 0, 3000, 1},
  };
  for (const Case& c : cases)
    for (bool floats : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (floats ? ", float input" : ", double input"));
      std::vector<double> xyz(size_t(3) * size_t(c.count));
      for (size_t q = 0; q < xyz.size(); ++q)
        xyz[q] = q < size_t(3 * c.zeros) ? 0.0 : 0.1 * double(q % 1013) + 1e-9;
      const std::vector<float> fxyz(xyz.begin(), xyz.end());
      const connrun_JunkHooks junk;
      ConnectPtr run, road;
      for (vis_Connect* p : {run.p, road.p}) {
        vis_ConnectPre(p, c.precision);
        vis_ConnectDef(p, c.declared, 0);
        vis_ConnectMode(p, c.mode);
        for (int v = 1; v <= c.before; ++v) {
          const double x[3] = {double(v), 1, 2};
          vis_ConnectSetCoordsdv(p, v, x);
        }
      }
      const int first = c.before + c.gap + 1;
      if (floats)
        vis_connect::SetCoordsRun(run, first, c.count, fxyz.data());
      else
        vis_connect::SetCoordsRun(run, first, c.count, xyz.data());
      for (int i = 0; i < c.count; ++i) {
        if (floats)
          vis_ConnectSetCoords(road, first + i, fxyz.data() + 3 * size_t(i));
        else
          vis_ConnectSetCoordsdv(road, first + i, xyz.data() + 3 * size_t(i));
      }
      EXPECT_EQ(NumberOf(run, SYS_NODE), first + c.count - 1);
      EXPECT_EQ(connrun_Nodes(run), connrun_Nodes(road));
      // A node set after a gap behind the run: the gap's nodes read as zeros.
      const double behind[3] = {7, 8, 9};
      for (vis_Connect* p : {run.p, road.p}) vis_ConnectSetCoordsdv(p, first + c.count + 5, behind);
      EXPECT_EQ(connrun_Nodes(run), connrun_Nodes(road)) << "after a node behind the run";
    }
}

TEST(vis_ConnectRun, AssociationRunsStoreWhatSingleStoresStore)
{
  constexpr int kElems = 70000;
  // Runs that keep, widen and overwrite the list's form, a user id run with
  // an id table to keep current, and refused types and indices.
  struct Run {
    int type, first, count, aid;
  } const runs[] = {
      {VIS_PARTID, 1, 40000, 3},    {VIS_PARTID, 40001, 30000, 3},
      {VIS_PARTID, 50000, 10, 200}, {VIS_PARTID, 20000, 100, 70000},
      {VIS_PARTID, 1, 1, -5},       {12, 1, 5, -1},
      {12, 6, kElems - 5, 0},       {VIS_USERID, 1, 10, 42},
      {VIS_USERID, 11, 3, -8},      {VIS_NUMASSOC, 1, 3, 1},
      {VIS_PROPID, 0, 2, 9},        {VIS_PROPID, kElems - 1, 2, 1},
  };
  ErrorRecorder rec;
  ConnectPtr run, road;
  std::vector<int> lines(size_t(2) * kElems);
  for (size_t q = 0; q < lines.size(); ++q) lines[q] = int(q % 100) + 1;
  for (vis_Connect* p : {run.p, road.p}) {
    vis_ConnectDef(p, 100, 0);
    vis_connect::SetElemRun(p, 1, kElems, 1, 0, 0, 0, lines.data());
    int index = 0;
    vis_ConnectElemIndex(p, 5, &index);  // makes the user id table
  }
  size_t runErrors = 0, roadErrors = 0;
  for (const Run& r : runs) {
    rec.Clear();
    vis_connect::SetElemAssocRun(run, r.type, r.first, r.count, r.aid);
    runErrors += rec.Count();
    rec.Clear();
    for (int i = 0; i < r.count; ++i) vis_ConnectSetElemAssoc(road, r.type, r.first + i, r.aid);
    // A refused run reports once; the single stores once per element.
    roadErrors += rec.Count() ? 1 : 0;
  }
  EXPECT_EQ(runErrors, roadErrors);
  for (int type : {VIS_PARTID, VIS_PROPID, VIS_USERID, 12}) {
    SCOPED_TRACE(type);
    std::vector<int> a(kElems), b(kElems);
    vis_ConnectElemAssocArray(run, type, a.data());
    vis_ConnectElemAssocArray(road, type, b.data());
    EXPECT_EQ(a, b);
  }
  for (int user : {42, -8, 11}) {
    int a = -1, b = -1;
    vis_ConnectElemIndex(run, user, &a);
    vis_ConnectElemIndex(road, user, &b);
    EXPECT_EQ(a, b) << user;
  }
  EXPECT_EQ(vis_ConnectError(run), vis_ConnectError(road));
}

TEST(vis_ConnectRun, ARefusedShapeSetsNothingAndReportsOnce)
{
  ErrorRecorder rec;
  ConnectPtr p;
  const int nodes[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  struct Case {
    int shape, maxi, code;
  } const cases[] = {{2, -1, SYS_ERROR_VALUE}, {2, 7, SYS_ERROR_VALUE}, {12, 0, SYS_ERROR_ENUM}};
  for (const Case& c : cases) {
    rec.Clear();
    vis_connect::SetElemRun(p, 1, 4, c.shape, c.maxi, 0, 0, nodes);
    EXPECT_EQ(NumberOf(p, SYS_ELEM), 0);
    ASSERT_EQ(rec.Count(), 1u);
    EXPECT_EQ(rec.Last().code, c.code);
  }
}

// Lists written in place in the store, in any order and piece by piece, read as lists set
// whole; written again over a kernel made from them, FreeKernel drops it, so adjacency
// follows the new lists.
TEST(vis_ConnectRun, ListsFilledInTheStoreReadAsListsSetWhole)
{
  constexpr int kElems = kConnectBlock + 300;  // two node-list blocks
  constexpr int kNodes = 900;
  ConnectPtr inplace, road;
  const auto shapeOf = [](int e) { return e % 3 == 0 ? 4 : 7; };
  const auto nodeOf = [](int e, int k, int round) {
    return (e * (7 + round) + k * 13) % kNodes + 1;
  };
  for (vis_Connect* p : {inplace.p, road.p}) {
    vis_ConnectDef(p, 0, 0);
    for (int v = 1; v <= kNodes; ++v) {
      const double x[3] = {double(v), 1.0, 2.0};
      vis_ConnectSetCoordsdv(p, v, x);
    }
    for (int e = 1; e <= kElems; ++e) vis_ConnectSetTopology(p, e, shapeOf(e), 0, 0, 0);
  }
  ASSERT_TRUE(vis_connect::ListsInStore(inplace));
  for (int round = 0; round < 2; ++round) {
    // Backwards, the end of each list before its start.
    for (int e = kElems; e >= 1; --e) {
      int n = 0;
      int* list = vis_connect::StoreList(inplace, e, &n);
      ASSERT_EQ(n, shapeOf(e) == 7 ? 8 : 4);
      for (int k = 0; k < n && round == 0; ++k) ASSERT_EQ(list[k], 0) << e;
      for (int k = n - 1; k >= 0; --k) list[k] = nodeOf(e, k, round);
    }
    vis_connect::FreeKernel(inplace);
    if (round == 0) vis_ConnectKernel(inplace, 0);
  }
  for (int e = 1; e <= kElems; ++e) {
    int nodes[8];
    for (int k = 0; k < 8; ++k) nodes[k] = nodeOf(e, k, 1);
    vis_ConnectSetElemNode(road, e, nodes);
  }
  EXPECT_EQ(connrun_State(inplace), connrun_State(road));
  for (vis_Connect* p : {inplace.p, road.p}) vis_ConnectKernel(p, 0);
  for (int node : {1, 14, 450, 900}) {
    int na = 0, nb = 0;
    std::vector<int> a(static_cast<size_t>(kElems)), b(static_cast<size_t>(kElems));
    vis_ConnectNodeElem(inplace, node, &na, a.data());
    vis_ConnectNodeElem(road, node, &nb, b.data());
    a.resize(size_t(na));
    b.resize(size_t(nb));
    EXPECT_EQ(a, b) << node;
    EXPECT_GT(na, 0) << node;
  }
  // A dynamic mesh keeps no store to write in.
  ConnectPtr dynamic;
  vis_ConnectDef(dynamic, 0, 0);
  vis_ConnectSetTopology(dynamic, 1, 7, 0, 0, 0);
  vis_ConnectMode(dynamic, 1);
  EXPECT_FALSE(vis_connect::ListsInStore(dynamic));
}

// Lists read into the store in place: the mesh holds what a run set from lists elsewhere
// holds, also where fewer elements are set than were placed (the entries of the rest read
// as zeros again, as an element without a list does) and where none are, after which the
// block takes elements of any road.
TEST(vis_ConnectRun, ListsPlacedAheadHoldWhatARunFromElsewhereHolds)
{
  struct Case {
    const char* name;
    int before;  // hexahedra set one by one first
    int placed;  // lists placed in one step
    int set;     // of them set in the second step
    int declared;
  } const cases[] = {
      {"a whole block into an empty mesh", 0, kConnectBlock, kConnectBlock, 0},
      {"from inside a block to its end", 1000, kConnectBlock - 1000, kConnectBlock - 1000, 0},
      {"a declared mesh", 0, 5000, 5000, 200000},
      {"fewer set than placed", 10, 3000, 1700, 0},
      {"fewer set in a new block", kConnectBlock, 3000, 2, 0},
      {"none set: a failed read", kConnectBlock, 3000, 0, 0},
  };
  constexpr int kNodes = 3001;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectPtr placed, road;
    for (vis_Connect* p : {placed.p, road.p}) {
      vis_ConnectDef(p, 0, c.declared);
      for (int e = 1; e <= c.before; ++e) {
        const int hex[8] = {1, 2, 3, 4, 5, 6, 7, e % kNodes + 1};
        vis_ConnectSetTopology(p, e, 7, 0, 0, 0);
        vis_ConnectSetElemNode(p, e, hex);
      }
    }
    const int first = c.before + 1;
    std::vector<int> lists(size_t(c.placed) * 8);
    for (size_t q = 0; q < lists.size(); ++q) lists[q] = int(1 + (q * 7919 + q / 3) % kNodes);
    int* at = vis_connect::ElemRunLists(placed, first, c.placed, 7, 0, 0, 0);
    ASSERT_NE(at, nullptr);
    std::copy(lists.begin(), lists.end(), at);
    vis_connect::SetElemRunPlaced(placed, first, c.placed, c.set, 7, 0, 0, 0);
    vis_connect::SetElemRun(road, first, c.set, 7, 0, 0, 0, lists.data());
    EXPECT_EQ(NumberOf(placed, SYS_ELEM), c.before + c.set);
    // Then an element without a list, and a run and elements from the other roads.
    for (vis_Connect* p : {placed.p, road.p}) {
      const int next = c.before + c.set + 1;
      vis_ConnectSetTopology(p, next, 7, 0, 0, 0);
      vis_connect::SetElemRun(p, next + 1, 100, 7, 0, 0, 0, lists.data());
      vis_ConnectSetTopology(p, next + 101, 5, 0, 0, 0);
      vis_ConnectSetElemNode(p, next + 101, lists.data() + 8);
    }
    // (The element without a list keeps the kernel from being built, in both.)
    EXPECT_EQ(connrun_State(placed), connrun_State(road));
    EXPECT_EQ(vis_ConnectError(placed), vis_ConnectError(road));
  }
}

// A mesh given no element count that grows past its first block (a reader's runs, lists
// placed ahead, elements one by one, a list length changing and a list rewritten in the
// later blocks) holds what a mesh declared at its size holds, and its blocks keep no room
// beyond their lists once the kernel is built.
TEST(vis_ConnectRun, UndeclaredMeshesPastOneBlockHoldWhatDeclaredOnesHold)
{
  constexpr int kNodes = 5001, kRun = 1024;
  const int total = 2 * kConnectBlock + 3000;
  std::vector<int> lists(size_t(kRun) * 8);
  for (size_t q = 0; q < lists.size(); ++q) lists[q] = int(1 + (q * 7919 + q / 5) % kNodes);
  ConnectPtr undeclared, declared;
  vis_ConnectDef(undeclared, 0, 0);
  vis_ConnectDef(declared, 0, total);
  for (vis_Connect* p : {undeclared.p, declared.p}) {
    int e = 1;
    // hexahedra in runs up into the second block, one run across the block's start
    for (; e + kRun - 1 <= kConnectBlock + 5000; e += kRun)
      vis_connect::SetElemRun(p, e, kRun, 7, 0, 0, 0, lists.data());
    // lists placed ahead where the store can, inside one block
    int* at = vis_connect::ElemRunLists(p, e, 500, 7, 0, 0, 0);
    ASSERT_NE(at, nullptr);
    std::copy(lists.begin(), lists.begin() + 500 * 8, at);
    vis_connect::SetElemRunPlaced(p, e, 500, 500, 7, 0, 0, 0);
    e += 500;
    // quadrilaterals one by one into the third block, then hexahedra as runs to the end
    for (; e <= 2 * kConnectBlock + 100; ++e) {
      vis_ConnectSetTopology(p, e, 3, 0, 0, 0);
      vis_ConnectSetElemNode(p, e, lists.data() + (e % 1000) * 4);
    }
    for (; e <= total; e += kRun) {
      const int count = std::min(kRun, total - e + 1);
      vis_connect::SetElemRun(p, e, count, 7, 0, 0, 0, lists.data());
    }
    // a list rewritten in place in the second block
    const int hex[8] = {9, 8, 7, 6, 5, 4, 3, 2};
    vis_ConnectSetElemNode(p, kConnectBlock + 70, hex);
    ASSERT_EQ(NumberOf(p, SYS_ELEM), total);
  }
  EXPECT_EQ(connrun_State(undeclared), connrun_State(declared));
  for (vis_Connect* p : {undeclared.p, declared.p}) {
    SCOPED_TRACE(p == undeclared.p ? "undeclared" : "declared");
    EXPECT_EQ(vis_ConnectError(p), 0);
    EXPECT_EQ(p->elnocap, p->lngelemnode);
  }
}

// Runs the store cannot place are refused with nothing changed: the reader then reads the
// lists elsewhere.
TEST(vis_ConnectRun, ListsThatCannotBePlacedAreRefused)
{
  ConnectPtr p, before;
  for (vis_Connect* c : {p.p, before.p}) {
    vis_ConnectDef(c, 0, 0);
    for (int e = 1; e <= 10; ++e) {
      const int tet[4] = {1, 2, 3, e};
      vis_ConnectSetTopology(c, e, 4, 0, 0, 0);
      vis_ConnectSetElemNode(c, e, tet);
    }
  }
  EXPECT_EQ(vis_connect::ElemRunLists(p, 11, kConnectBlock, 7, 0, 0, 0), nullptr)
      << "past the end of the block";
  EXPECT_EQ(vis_connect::ElemRunLists(p, 12, 5, 7, 0, 0, 0), nullptr) << "not appended";
  EXPECT_EQ(vis_connect::ElemRunLists(p, 11, 5, 8, 3, 0, 0), nullptr) << "a polygon";
  EXPECT_EQ(vis_connect::ElemRunLists(p, 11, 0, 7, 0, 0, 0), nullptr) << "no elements";
  EXPECT_EQ(connrun_State(p), connrun_State(before));
  ConnectPtr dynamic;
  vis_ConnectDef(dynamic, 0, 0);
  vis_ConnectMode(dynamic, 1);
  EXPECT_EQ(vis_connect::ElemRunLists(dynamic, 1, 5, 7, 0, 0, 0), nullptr);
}
