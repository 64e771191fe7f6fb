// Load case: concentrated, distributed and element loads in every complex
// mode, table ids, the queries, groups, accelerations, merging of cases and
// the listing.
#include "vis/vis_LCase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KitModelFixture.h"
#include "KitTestSupport.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_Group.h"

namespace vis_lcase_test {

using kittest::ErrorRecorder;
using kittest::KitModel;
using kittest::Report;
using V = std::vector<double>;

// Owns one load case for the length of a scope. Copying is deleted because two owners would both
// end the same pointer, and the conversion lets an LC stand wherever the interface takes a
// vis_LCase*.
struct LC {
  vis_LCase* p = vis_LCaseBegin();
  LC() = default;
  // The initialiser of p has already run here, so the grid function is attached to a live load
  // case under object type 2070. The grid function is only referred to: the destructor ends p
  // alone, so the tests declare the mesh before the LC, and the mesh is destroyed after it.
  explicit LC(vis_GridFun* g) { vis_LCaseSetObject(p, 2070, g); }
  LC(const LC&) = delete;
  LC& operator=(const LC&) = delete;
  ~LC() { vis_LCaseEnd(p); }
  operator vis_LCase*() const { return p; }
};

std::string Listing(vis_LCase* p)
{
  // The capture has to be alive before the print starts, because it is what collects the printed
  // text that is returned.
  kittest::PrintCapture capture;
  vis_LCasePrint(p);
  return capture.Text();
}

// Reads a concentrated load in the current mode into n values prefilled with -1, so an entry the
// call leaves alone differs from a zero it wrote. The caller picks n to cover the mode: a force
// needs 3 values in mode 1 and 6 in mode 5.
V Conc(vis_LCase* p, int index, int type, int n)
{
  V v(size_t(n), -1.0);
  vis_LCaseConcdv(p, index, type, v.data());
  return v;
}

// As Conc, for a load on a face or edge. With elemnode 0 the values come in the order of the
// face's or edge's own nodes; with 1 they lie at the element's node positions, and the nodes off
// the face read zero.
V Dist(vis_LCase* p, int enttype, int index, int no, int type, int elemnode, int n)
{
  V v(size_t(n), -1.0);
  vis_LCaseDistdv(p, enttype, index, no, type, elemnode, v.data());
  return v;
}

// Wraps the queries that share the signature (case, type, int*), so that their results can be
// compared inside one expression. The start value -1 shows up if the query writes nothing.
int Query(void (*fn)(vis_LCase*, int, int*), vis_LCase* p, int type)
{
  int v = -1;
  fn(p, type, &v);
  return v;
}

// A mesh of made-up elements answering only the queries the load case
// asks: element 1 with 2197 nodes, element 2 with 2198, element 3 a
// polyhedron of 40 triangular faces.
struct OddMesh {
  // 2197 is 13 x 13 x 13 and 2198 is no cube. The other callbacks answer alike for elements 1 and
  // 2, so this count alone separates the body force that is accepted from the one refused as not
  // volumetric.
  static int NodesOf(int id) { return id == 1 ? 2197 : id == 2 ? 2198 : 20; }
  static void Number(void*, int, int* n) { *n = 3; }
  // Entity type 1 asks for nodes and 3 for faces. Only element 3 has faces, 40 of them, and every
  // other request, edges included, gets 0.
  static void ElemNum(void*, int enttype, int id, int* n)
  {
    *n = enttype == 1 ? NodesOf(id) : enttype == 3 && id == 3 ? 40 : 0;
  }
  static void ElemTopo(void*, int, int, int, int* shape, int* maxi, int* maxj)
  {
    *shape = 2;
    *maxi = 0;
    *maxj = 0;
  }
  // The remainder keeps the one-based positions within element 3's 20 nodes. Face 40 gives 1, 2, 3
  // and face 32 gives 13, 14, 15, so the three nodes of a face are distinct.
  static void ElemCnn(void*, int, int, int no, int* n, int* pos)
  {
    *n = 3;
    for (int k = 0; k < 3; ++k) pos[k] = (no + k) % 20 + 1;
  }
  // Has to agree with the node count from ElemNum, hence the shared NodesOf.
  static void ElemNodeSize(void*, int id, int* n) { *n = NodesOf(id); }

  OddMesh()
  {
    // The cast drops the signature, so the compiler no longer checks that a callback fits its slot
    // number. Each function must keep the parameter list the slot is called with.
    vis_GridFunSet(g, 1, reinterpret_cast<vis_GridFunSlot>(&Number));
    vis_GridFunSet(g, 8, reinterpret_cast<vis_GridFunSlot>(&ElemNum));
    vis_GridFunSet(g, 10, reinterpret_cast<vis_GridFunSlot>(&ElemTopo));
    vis_GridFunSet(g, 15, reinterpret_cast<vis_GridFunSlot>(&ElemCnn));
    vis_GridFunSet(g, 20, reinterpret_cast<vis_GridFunSlot>(&ElemNodeSize));
  }
  ~OddMesh() { vis_GridFunEnd(g); }
  OddMesh(const OddMesh&) = delete;
  OddMesh& operator=(const OddMesh&) = delete;
  // Declared last, yet its initialiser runs before the constructor body that fills the slots.
  vis_GridFun* g = vis_GridFunBegin();
};

// One 8-node quadrilateral (nodes 1 to 8), whose edges have three nodes.
struct QuadraticQuad {
  QuadraticQuad()
  {
    // The sizes, 8 nodes and 1 element, come first; then coordinates, topology and element nodes
    // go in. The grid function is filled at the end from the finished connectivity.
    vis_ConnectDef(connect, 8, 1);
    // Nodes 1 to 4 are the corners of a 2 x 2 square and 5 to 8 the middles of its sides: node 5
    // lies between 1 and 2, node 8 between 4 and 1.
    const double xyz[8][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0},
                              {1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}};
    for (int i = 0; i < 8; ++i) vis_ConnectSetCoordsdv(connect, i + 1, xyz[i]);
    const int nodes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    vis_ConnectSetTopology(connect, 1, 3, 3, 0, 0);
    vis_ConnectSetElemNode(connect, 1, nodes);
    vis_ConnectKernel(connect, 0);
    vis_ConnectGridFun(connect, gridfun);
  }
  ~QuadraticQuad()
  {
    // The grid function was set up from connect, so it goes first and never outlives its source.
    vis_GridFunEnd(gridfun);
    vis_ConnectEnd(connect);
  }
  QuadraticQuad(const QuadraticQuad&) = delete;
  QuadraticQuad& operator=(const QuadraticQuad&) = delete;
  vis_Connect* connect = vis_ConnectBegin();
  vis_GridFun* gridfun = vis_GridFunBegin();
};

// One load case runs through the whole test, and the later counts depend on the earlier stores at
// nodes 5, 4, 9, 11, 12 and 30. Moving or adding a store changes the expected maxima and counts.
TEST(vis_LCase, ConcentratedLoadsAcrossModes)
{
  LC c;
  const double re[3] = {1, 2, 3}, im[3] = {-1, -2, -3};
  vis_LCaseSetConcdv(c, 5, 1, re);
  vis_LCaseSetCplx(c, 3);
  // The same call in mode 3 fills the imaginary part and leaves the real part stored in mode 1
  // alone. Mode 5 then reads the two interleaved, real before imaginary.
  vis_LCaseSetConcdv(c, 5, 1, im);
  vis_LCaseSetCplx(c, 5);
  EXPECT_EQ(Conc(c, 5, 1, 6), (V{1, -1, 2, -2, 3, -3}));
  EXPECT_EQ(Conc(c, 6, 1, 6), (V{0, 0, 0, 0, 0, 0}));  // nothing stored there
  EXPECT_EQ(Conc(c, 5, 4, 2), (V{0, 0}));              // a type never stored
  // Mode 5 stores pairs; mode 1 then sees the real parts only.
  const double pair[2] = {20, 0.5};
  vis_LCaseSetConcdv(c, 4, 4, pair);
  vis_LCaseSetCplx(c, 1);
  // Only one value is written in mode 1; the -1 is the prefill of Conc.
  EXPECT_EQ(Conc(c, 4, 4, 2), (V{20, -1}));
  int flag = 0;
  // The flag tells whether complex values are held, not which mode is set: it is 1 although the
  // mode is now 1.
  vis_LCaseCplxFlag(c, &flag);
  EXPECT_EQ(flag, 1);
  // Add scales what it adds; single precision widens first.
  vis_LCaseSetParamd(c, 1, 2.0);
  const double base[3] = {1, 0, 0}, more[3] = {1, 1, 1};
  vis_LCaseSetConcdv(c, 9, 6, base);
  vis_LCaseAddConcdv(c, 9, 6, more);
  // With factor 2 the first component is 1 + 2 x 1 = 3 and the others 0 + 2 x 1 = 2. The base was
  // stored unscaled, so the factor acts on the add alone.
  EXPECT_EQ(Conc(c, 9, 6, 3), (V{3, 2, 2}));
  const float f[1] = {0.25f};
  vis_LCaseAddConc(c, 11, 3, f);  // nothing held: scale x the added
  float got[1] = {0};
  vis_LCaseConc(c, 11, 3, got);
  // 2 x 0.25 = 0.5 is exact in binary, so plain equality holds even in single precision.
  EXPECT_EQ(got[0], 0.5f);
  // Forces to node 12, moments to node 30; node 12 has both.
  vis_LCaseSetConcdv(c, 12, 1, re);
  vis_LCaseSetConcdv(c, 30, 2, re);
  vis_LCaseSetConcdv(c, 12, 2, re);
  EXPECT_EQ(Query(vis_LCaseConcMax, c, 1), 12);
  // Type 7 asks for forces and moments together. Nodes 4, 9 and 11 hold other types and do not
  // count, and node 12, which has both, counts once.
  EXPECT_EQ(Query(vis_LCaseConcMax, c, 7), 30);
  EXPECT_EQ(Query(vis_LCaseConcNum, c, 7), 3);  // nodes 5, 12, 30
  int types[6], n = 0;
  // The array has room for the six types that can be stored, 1 to 6; n says how many entries were
  // filled.
  vis_LCaseConcType(c, 12, &n, types);
  EXPECT_EQ(std::vector<int>(types, types + n), (std::vector<int>{1, 2}));
  // Node 30 has a moment and no force, which is enough for the combined type 7.
  vis_LCaseConcFlag(c, 30, 7, &flag);
  EXPECT_EQ(flag, 1);
  vis_LCaseConcFlag(c, 31, 2, &flag);
  EXPECT_EQ(flag, 0);
  // TIds need a stored value; the counter survives a clear.
  const int tids[3] = {7, 8, 9};
  vis_LCaseSetConcTId(c, 5, 1, tids);
  int back[3] = {0};
  vis_LCaseConcTId(c, 5, 1, back);
  EXPECT_EQ(back[2], 9);
  // Node 12 has a force but was given no ids, so the read overwrites the 7 left from node 5 with
  // 0.
  vis_LCaseConcTId(c, 12, 1, back);
  EXPECT_EQ(back[0], 0);
  {
    // The recorder lives only in this block, so it watches just the refused call. Node 6 holds no
    // force to attach an id to, which gives code 8.
    ErrorRecorder spy;
    vis_LCaseSetConcTId(c, 6, 1, tids);
    EXPECT_EQ(spy.Last(), (Report{"vis_LCaseSetConcTId", 8, ""}));
  }
  EXPECT_EQ(Query(vis_LCaseConcNumTId, c, 1), 1);
  EXPECT_EQ(Query(vis_LCaseConcNumTId, c, 7), 1);
  vis_LCaseClearConc(c, 1);
  EXPECT_EQ(Query(vis_LCaseConcMax, c, 1), 0);
  EXPECT_EQ(Query(vis_LCaseConcNum, c, 1), 0);
  EXPECT_EQ(Query(vis_LCaseConcNumTId, c, 1), 1);
  // Clearing type 1 leaves the moments, also at node 12, which held both.
  EXPECT_EQ(Query(vis_LCaseConcMax, c, 2), 30);
  EXPECT_EQ(Query(vis_LCaseConcNum, c, 7), 2);  // the moments' nodes 12, 30 alone
  // Type 0 clears every concentrated type at once, temperatures included, after which the case
  // counts as empty.
  vis_LCaseClearConc(c, 0);
  vis_LCaseExist(c, &flag);
  EXPECT_EQ(flag, 0);
}

TEST(vis_LCase, EveryFamilyKeepsItsPartsApart)
{
  // Each family stores a real part in mode 1 and an imaginary part in mode
  // 3 over the same entity, then reads back in every mode.
  struct Family {
    const char* what;
    // Components times nodes: a face traction has 3 x 4 = 12, an edge pressure 1 x 2 = 2, a body
    // force on eight nodes 3 x 8 = 24, and heat generation on the four-node element 1 x 4 = 4.
    int n;  // values per part
    // The lambdas capture nothing, so they convert to plain function pointers and one loop can
    // drive families with different argument lists.
    void (*set)(vis_LCase*, const double*);
    void (*get)(vis_LCase*, double*);
  } const families[] = {
      {"force", 3, [](vis_LCase* p, const double* v) { vis_LCaseSetConcdv(p, 2, 1, v); },
       [](vis_LCase* p, double* v) { vis_LCaseConcdv(p, 2, 1, v); }},
      {"face traction", 12,
       [](vis_LCase* p, const double* v) { vis_LCaseSetDistdv(p, 3, 1, 3, 1, v); },
       [](vis_LCase* p, double* v) { vis_LCaseDistdv(p, 3, 1, 3, 1, 0, v); }},
      {"edge pressure", 2,
       [](vis_LCase* p, const double* v) { vis_LCaseSetDistdv(p, 2, 2, 5, 2, v); },
       [](vis_LCase* p, double* v) { vis_LCaseDistdv(p, 2, 2, 5, 2, 0, v); }},
      {"body force", 24, [](vis_LCase* p, const double* v) { vis_LCaseSetElemdv(p, 2, 1, v); },
       [](vis_LCase* p, double* v) { vis_LCaseElemdv(p, 2, 1, v); }},
      {"heat generation", 4, [](vis_LCase* p, const double* v) { vis_LCaseSetElemdv(p, 4, 2, v); },
       [](vis_LCase* p, double* v) { vis_LCaseElemdv(p, 4, 2, v); }},
  };
  for (const auto& f : families) {
    SCOPED_TRACE(f.what);
    // A new model and load case for each family, so neither values nor the mode carry over from
    // the previous one.
    KitModel m;
    LC c(m.gridfun);
    V re(size_t(f.n)), im(size_t(f.n)), pairs;
    for (int i = 0; i < f.n; ++i) {
      re[size_t(i)] = i + 1;
      // The imaginary values differ from the real ones in sign and size, so swapped or mixed parts
      // cannot compare equal. Entry 0 is the pair 1, -0.5.
      im[size_t(i)] = -0.5 * (i + 1);
      pairs.push_back(re[size_t(i)]);
      pairs.push_back(im[size_t(i)]);
    }
    f.set(c, re.data());
    vis_LCaseSetCplx(c, 3);
    V got(size_t(2 * f.n), 0.0);
    f.get(c, got.data());  // no imaginary part yet
    EXPECT_EQ(V(got.begin(), got.begin() + f.n), V(size_t(f.n), 0.0));
    f.set(c, im.data());
    f.get(c, got.data());
    EXPECT_EQ(V(got.begin(), got.begin() + f.n), im);
    // Going back to mode 1 shows that the store in mode 3 left the real part as it was.
    vis_LCaseSetCplx(c, 1);
    f.get(c, got.data());
    EXPECT_EQ(V(got.begin(), got.begin() + f.n), re);
    vis_LCaseSetCplx(c, 5);
    f.get(c, got.data());
    EXPECT_EQ(got, pairs);
    // Another mode value addresses no part: zeros, and a store keeps all.
    vis_LCaseSetCplx(c, 2);
    // The temporary vector lives until the end of the full expression, so its data stays valid
    // during the call. None of the 99s may turn up in the reads that follow.
    f.set(c, V(size_t(f.n), 99.0).data());
    f.get(c, got.data());
    EXPECT_EQ(V(got.begin(), got.begin() + f.n), V(size_t(f.n), 0.0));
    vis_LCaseSetCplx(c, 5);
    f.get(c, got.data());
    EXPECT_EQ(got, pairs);
    // A mode that addresses no part is passed over quietly; it raises no error.
    EXPECT_EQ(vis_LCaseError(c), 0);
  }
}

// Each row makes one refused call on a case that already holds a load. The report, the kept error
// code and the untouched load are all checked.
TEST(vis_LCase, RefusedConcentratedCallsAndQueries)
{
  // Static storage lets the captureless lambdas below use the array without capturing it.
  static constexpr double v[6] = {1, 2, 3, 4, 5, 6};
  struct Case {
    const char* what;
    void (*call)(vis_LCase*);
    // The code names the kind of fault: 1 for an index, 2 for a type, 3 for an object type. The
    // first row has a bad index and a bad type, and its report shows that the index is tested
    // first.
    Report expect;
  } const cases[] = {
      {"index 0",
       [](vis_LCase* p) { vis_LCaseSetConcdv(p, 0, 9, v); },
       {"vis_LCaseSetConcdv", 1, "index= 0"}},
      {"store type 7",
       [](vis_LCase* p) { vis_LCaseSetConcdv(p, 1, 7, v); },
       {"vis_LCaseSetConcdv", 2, "type= 7"}},
      {"add type 0",
       [](vis_LCase* p) { vis_LCaseAddConcdv(p, 1, 0, v); },
       {"vis_LCaseAddConcdv", 2, "type= 0"}},
      {"float store type 7",
       [](vis_LCase* p) {
         const float f[6] = {0};
         // The single precision store reports under its own name, unlike the distributed float
         // read, which reports as the double one.
         vis_LCaseSetConc(p, 1, 7, f);
       },
       {"vis_LCaseSetConc", 2, "type= 7"}},
      {"read type 7",
       [](vis_LCase* p) {
         double d[6];
         vis_LCaseConcdv(p, 1, 7, d);
       },
       {"vis_LCaseConcdv", 2, "type= 7"}},
      {"flag index before type",
       [](vis_LCase* p) {
         int flag = 0;
         // Index 0 and type 9 are both wrong; the report must name the index.
         vis_LCaseConcFlag(p, 0, 9, &flag);
       },
       {"vis_LCaseConcFlag", 1, "index= 0"}},
      {"max type 8",
       [](vis_LCase* p) {
         int m = 0;
         // The limit here is 7, not 6, because the queries accept the combined type that store,
         // read and clear refuse.
         vis_LCaseConcMax(p, 8, &m);
       },
       {"vis_LCaseConcMax", 2, "type= 8"}},
      {"clear type 7",
       [](vis_LCase* p) { vis_LCaseClearConc(p, 7); },
       {"vis_LCaseClearConc", 2, "type= 7"}},
      {"clear distributed type 11",
       [](vis_LCase* p) { vis_LCaseClearDist(p, 11); },
       {"vis_LCaseClearDist", 2, "type= 11"}},
      {"distributed max type 0",
       [](vis_LCase* p) {
         int m = 0;
         vis_LCaseDistMax(p, 3, 0, &m);
       },
       {"vis_LCaseDistMax", 2, "type= 0"}},
      {"distributed flag type 11",
       [](vis_LCase* p) {
         int m = 0;
         vis_LCaseDistFlag(p, 3, 1, 11, &m);
       },
       {"vis_LCaseDistFlag", 2, "type= 11"}},
      {"element num type 3",
       [](vis_LCase* p) {
         int a = 0, b = 0;
         vis_LCaseElemNum(p, 3, &a, &b);
       },
       {"vis_LCaseElemNum", 2, "type= 3"}},
      {"clear element type -1",
       [](vis_LCase* p) { vis_LCaseClearElem(p, -1); },
       {"vis_LCaseClearElem", 2, "type= -1"}},
      {"object 2071",
       [](vis_LCase* p) { vis_LCaseSetObject(p, 2071, nullptr); },
       {"vis_LCaseSetObject", 3, "objecttype= 2071"}},
      {"parameter 2",
       [](vis_LCase* p) { vis_LCaseSetParamd(p, 2, 3.0); },
       {"vis_LCaseSetParamd", 2, "type= 2"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // A new case starts with error 0, so the code checked below comes from this row alone.
    LC c;
    const double f[3] = {4, 5, 6};
    vis_LCaseSetConcdv(c, 3, 1, f);
    // Made after the load is stored, so it records only the call under test.
    ErrorRecorder spy;
    k.call(c);
    EXPECT_EQ(spy.Last(), k.expect);
    EXPECT_EQ(vis_LCaseError(c), k.expect.code);
    EXPECT_EQ(Conc(c, 3, 1, 3), (V{4, 5, 6}));
    // The count stays 1: no refused store or add left an entry at node 1.
    EXPECT_EQ(Query(vis_LCaseConcNum, c, 1), 1);
  }
}

TEST(vis_LCase, FacePressureByFaceAndByElementNode)
{
  KitModel m;
  LC c(m.gridfun);
  // Face 2 of the first hexahedron, and where its nodes lie in the element.
  int nface = 0, pos[8] = {0};
  // The positions in pos are one-based places in the element's node list, which is why 1 is
  // subtracted when they index the expected values.
  vis_GridFunElemCnn(m.gridfun, 3, 1, 2, &nface, pos);
  ASSERT_EQ(nface, 4);
  const double p4[4] = {1, 2, 3, 4};
  vis_LCaseSetDistdv(c, 3, 1, 2, 2, p4);
  EXPECT_EQ(Dist(c, 3, 1, 2, 2, 0, 4), (V{1, 2, 3, 4}));
  V byelem = Dist(c, 3, 1, 2, 2, 1, 8), expect(8, 0.0);
  // Value k belongs at the element position of the face's node k; the four nodes off the face keep
  // 0.
  for (int k = 0; k < 4; ++k) expect[size_t(pos[k] - 1)] = p4[k];
  EXPECT_EQ(byelem, expect);
  // Faces 1 and 4 of the second hexahedron flag as 9.
  vis_LCaseSetDistdv(c, 3, 2, 1, 2, p4);
  vis_LCaseSetDistdv(c, 3, 2, 4, 2, p4);
  int flags = 0, num = 0, numvalues = 0;
  // Face n sets bit n - 1, so faces 1 and 4 give 1 + 8 = 9.
  vis_LCaseDistFlag(c, 3, 2, 2, &flags);
  EXPECT_EQ(flags, 9);
  vis_LCaseDistNum(c, 3, 2, &num, &numvalues);
  // Loaded faces are counted, not elements: one on element 1 and two on element 2, with 3 x 4 = 12
  // values in all.
  EXPECT_EQ(num, 3);
  EXPECT_EQ(numvalues, 12);
  int max = 0;
  vis_LCaseDistMax(c, 3, 2, &max);
  // The maximum is the highest loaded element, 2, not the highest face number, 4.
  EXPECT_EQ(max, 2);
  // A centre value spread over an unloaded shell face: 1.5 x 2.0 each.
  vis_LCaseSetParamd(c, 1, 1.5);
  const double centre[1] = {2.0};
  vis_LCaseAddDistCentdv(c, 3, 3, 1, 2, centre);
  EXPECT_EQ(Dist(c, 3, 3, 1, 2, 0, 4), (V{3, 3, 3, 3}));
  // Adding in mode 5 touches both parts; the real part sums.
  vis_LCaseSetCplx(c, 5);
  const double add[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  vis_LCaseAddDistdv(c, 3, 3, 1, 2, add);
  // The real part was 3 and becomes 3 + 1.5 x 1 = 4.5. No imaginary part was held, so it starts
  // from 0 and becomes 1.5.
  EXPECT_EQ(Dist(c, 3, 3, 1, 2, 0, 8), (V{4.5, 1.5, 4.5, 1.5, 4.5, 1.5, 4.5, 1.5}));
  float single[8] = {0};
  vis_LCaseDist(c, 3, 3, 1, 2, 0, single);
  // Entry 7 is the imaginary part of the fourth node.
  EXPECT_EQ(single[7], 1.5f);
  // Traction and heat convection on edges: several components per node.
  vis_LCaseSetCplx(c, 1);
  // Two components for each of the edge's two nodes, and they read back in the order given.
  const double conv[4] = {10, 20, 11, 21};
  vis_LCaseSetDistdv(c, 2, 4, 3, 6, conv);
  EXPECT_EQ(Dist(c, 2, 4, 3, 6, 0, 4), (V{10, 20, 11, 21}));
  int types[10], ntypes = 0;
  vis_LCaseDistType(c, 2, 4, 3, &ntypes, types);
  EXPECT_EQ(std::vector<int>(types, types + ntypes), (std::vector<int>{6}));
  // Element 4 and number 3 are loaded as an edge only. The same numbers under entity type 3 name a
  // face, so the count is set back to 0.
  vis_LCaseDistType(c, 3, 4, 3, &ntypes, types);  // not on faces
  EXPECT_EQ(ntypes, 0);
  // TIds, one per face and part.
  const int tid[2] = {41, 42};
  vis_LCaseSetDistTId(c, 3, 1, 2, 2, tid);
  // The mode is 1 again, so the check looks at the real part's id, the first entry.
  int back[2] = {0, 0};
  vis_LCaseDistTId(c, 3, 1, 2, 2, back);
  EXPECT_EQ(back[0], 41);
  vis_LCaseDistNumTId(c, 2, &num);
  EXPECT_EQ(num, 1);
  // Clearing one type leaves the others.
  vis_LCaseClearDist(c, 2);
  vis_LCaseDistMax(c, 3, 2, &max);
  EXPECT_EQ(max, 0);
  vis_LCaseDistMax(c, 2, 6, &max);
  EXPECT_EQ(max, 4);
  EXPECT_EQ(Dist(c, 3, 1, 2, 2, 0, 4), (V{0, 0, 0, 0}));
}

// As for the concentrated loads, each row must report exactly one fault and leave the seed load
// alone. Rows with several faults fix the order of the tests: a missing grid function before a bad
// element index, and a bad entity type before index, number and type.
TEST(vis_LCase, RefusedDistributedCalls)
{
  KitModel m;
  static constexpr double v[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  struct Case {
    const char* what;
    // False takes the grid function away before the call, for the row that expects code 5.
    bool gridfun;
    void (*call)(vis_LCase*);
    Report expect;
  } const cases[] = {
      {"no grid function before the index",
       false,
       [](vis_LCase* p) { vis_LCaseSetDistdv(p, 3, 99, 1, 2, v); },
       {"vis_LCaseSetDistdv", 5, "GridFun object"}},
      {"enttype first",
       true,
       [](vis_LCase* p) { vis_LCaseSetDistdv(p, 1, 0, 0, 0, v); },
       {"vis_LCaseSetDistdv", 2, "enttype= 1"}},
      {"type 11",
       true,
       [](vis_LCase* p) { vis_LCaseAddDistdv(p, 3, 1, 1, 11, v); },
       {"vis_LCaseAddDistdv", 2, "type= 11"}},
      {"element 5",
       true,
       [](vis_LCase* p) { vis_LCaseAddDistCentdv(p, 3, 5, 1, 2, v); },
       {"vis_LCaseAddDistCentdv", 1, "index= 5"}},
      {"face 7 of a hexahedron",
       true,
       [](vis_LCase* p) { vis_LCaseSetDistdv(p, 3, 1, 7, 2, v); },
       {"vis_LCaseSetDistdv", 1, "no= 7"}},
      {"edge 13 of a hexahedron",
       true,
       [](vis_LCase* p) { vis_LCaseAddDistCorndv(p, 2, 1, 13, 2, v); },
       {"vis_LCaseAddDistCorndv", 1, "no= 13"}},
      {"float read reports as the double read",
       true,
       [](vis_LCase* p) {
         float f[8];
         // The float read reports under the name vis_LCaseDistdv, so that is the name to expect
         // for either precision.
         vis_LCaseDist(p, 3, 1, 0, 2, 0, f);
       },
       {"vis_LCaseDistdv", 1, "no= 0"}},
      {"TId of an unloaded face",
       true,
       [](vis_LCase* p) {
         int t[2];
         vis_LCaseDistTId(p, 3, 1, 3, 2, t);
       },
       {"vis_LCaseDistTId", 8, ""}},
      {"TId set on an unloaded face",
       true,
       [](vis_LCase* p) {
         const int t[2] = {1, 2};
         vis_LCaseSetDistTId(p, 3, 1, 3, 2, t);
       },
       {"vis_LCaseSetDistTId", 8, ""}},
      {"TId count type 0",
       true,
       [](vis_LCase* p) {
         int n = 0;
         vis_LCaseDistNumTId(p, 0, &n);
       },
       {"vis_LCaseDistNumTId", 2, "type= 0"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    LC c(m.gridfun);
    vis_LCaseSetDistdv(c, 3, 1, 1, 2, v);
    // Done after the seed load, because storing a distributed load itself needs the grid function.
    if (!k.gridfun) vis_LCaseSetObject(c, 2070, nullptr);
    ErrorRecorder spy;
    k.call(c);
    EXPECT_EQ(spy.Last(), k.expect);
    EXPECT_EQ(vis_LCaseError(c), k.expect.code);
    int num = 0, numvalues = 0, tid = -1;
    // The count must also work in the row whose grid function was detached.
    vis_LCaseDistNum(c, 3, 2, &num, &numvalues);
    EXPECT_EQ(num, 1);
    vis_LCaseDistNumTId(c, 2, &tid);
    // Also checks that the refused id store did not move the id counter.
    EXPECT_EQ(tid, 0);
  }
}

TEST(vis_LCase, CornerValuesSpreadToTheMiddleNodes)
{
  QuadraticQuad q;
  LC c(q.gridfun);
  const double corners[2] = {1, 3};
  // Edge 1 has two corners and a middle node. The corners take 1 and 3, and the middle takes their
  // mean, (1 + 3) / 2 = 2; on an edge the middle value stands between the corner values.
  vis_LCaseAddDistCorndv(c, 2, 1, 1, 5, corners);
  EXPECT_EQ(vis_LCaseError(c), 0);
  EXPECT_EQ(Dist(c, 2, 1, 1, 5, 0, 3), (V{1, 2, 3}));
  // The whole face from its four corners, in mode 5 as pairs.
  vis_LCaseSetCplx(c, 5);
  const double face[8] = {1, 10, 3, 30, 5, 50, 7, 70};
  vis_LCaseAddDistCorndv(c, 3, 1, 1, 2, face);
  // Eight nodes with two parts each make 16 values. On a face the four corners come first and the
  // middle nodes after them.
  const V got = Dist(c, 3, 1, 1, 2, 0, 16);
  EXPECT_EQ(V(got.begin(), got.begin() + 8), (V{1, 10, 3, 30, 5, 50, 7, 70}));
  // Each middle node takes the mean of its side's ends: (1 + 3) / 2, (3 + 5) / 2, (5 + 7) / 2 and,
  // closing the ring, (7 + 1) / 2 = 4. The imaginary parts follow the same rule and are ten times
  // as large.
  EXPECT_EQ(V(got.begin() + 8, got.end()), (V{2, 20, 4, 40, 6, 60, 4, 40}));
}

TEST(vis_LCase, ElementLoads)
{
  KitModel m;
  LC c(m.gridfun);
  V body(24);
  // Every value is different, so a change of order would not compare equal.
  for (size_t i = 0; i < body.size(); ++i) body[i] = double(i);
  vis_LCaseSetElemdv(c, 1, 1, body.data());
  int num = 0, numvalues = 0, flag = 0;
  vis_LCaseElemNum(c, 1, &num, &numvalues);
  EXPECT_EQ(num, 1);
  EXPECT_EQ(numvalues, 24);
  V back(24, -1.0);
  vis_LCaseElemdv(c, 1, 1, back.data());
  EXPECT_EQ(back, body);
  vis_LCaseElemdv(c, 2, 1, back.data());
  // Element 2 holds nothing, and the read overwrites the values left from element 1 with zeros.
  EXPECT_EQ(back, V(24, 0.0));
  vis_LCaseSetParamd(c, 1, 0.5);
  const float heat[4] = {2, 4, 6, 8};
  vis_LCaseAddElem(c, 3, 2, heat);
  float hb[4] = {0};
  vis_LCaseElem(c, 3, 2, hb);
  // The factor is 0.5 and nothing was held, so the last node gets 0.5 x 8 = 4.
  EXPECT_EQ(hb[3], 4.0f);
  vis_LCaseElemFlag(c, 3, 2, &flag);
  EXPECT_EQ(flag, 1);
  int types[2], n = 0, max = 0;
  vis_LCaseElemType(c, 3, &n, types);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(types[0], 2);
  vis_LCaseElemMax(c, 2, &max);
  EXPECT_EQ(max, 3);
  const int tid[1] = {5};
  vis_LCaseSetElemTId(c, 3, 2, tid);
  vis_LCaseElemNumTId(c, 2, &num);
  EXPECT_EQ(num, 1);
  // Groups: elements carrying any element load, filtered by the source.
  vis_Group* source = vis_GroupBegin();
  vis_Group* out = vis_GroupBegin();
  vis_GroupDef(source, 4, 4, 0);
  vis_GroupDef(out, 4, 4, 0);
  // The source holds element 3 alone. Elements 1 and 3 are loaded, so the filtered result has one
  // member; a null source filters nothing, and element 1 then joins.
  vis_GroupSetIndex(source, 3, 1);
  vis_LCaseElemGroup(c, source, out);
  int members = 0, flags = 0;
  vis_GroupCount(out, &members, &flags);
  EXPECT_EQ(members, 1);
  vis_LCaseElemGroup(c, nullptr, out);
  vis_GroupCount(out, &members, &flags);
  EXPECT_EQ(members, 2);
  // Redefined with entity type 1 in place of 4, the source no longer describes elements and is
  // refused with code 1.
  vis_GroupDef(source, 4, 1, 0);
  {
    ErrorRecorder spy;
    vis_LCaseElemGroup(c, source, out);
    EXPECT_EQ(spy.Last(), (Report{"vis_LCaseElemGroup", 1, ""}));
  }
  vis_GroupEnd(source);
  vis_GroupEnd(out);
  // Refusals, in their order.
  ErrorRecorder spy;
  LC bare;
  vis_LCaseSetElemdv(bare, 1, 3, body.data());
  // The bare case lacks a grid function and the type is wrong too; the type is reported first.
  // With a valid type the missing object comes up next.
  EXPECT_EQ(spy.Last(), (Report{"vis_LCaseSetElemdv", 2, "type= 3"}));
  vis_LCaseSetElemdv(bare, 1, 1, body.data());
  EXPECT_EQ(spy.Last(), (Report{"vis_LCaseSetElemdv", 5, "GridFun object"}));
  vis_LCaseElemdv(c, 5, 1, back.data());
  EXPECT_EQ(spy.Last(), (Report{"vis_LCaseElemdv", 1, "index= 5"}));
  // num still holds 1 from the id count, so &num is the output passed. Element 2 has no body
  // force, hence code 8.
  vis_LCaseElemTId(c, 2, 1, num == 1 ? &num : &n);
  EXPECT_EQ(spy.Last(), (Report{"vis_LCaseElemTId", 8, ""}));
  // Clearing the body forces leaves the heat on element 3.
  vis_LCaseClearElem(c, 1);
  vis_LCaseElemMax(c, 1, &max);
  EXPECT_EQ(max, 0);
  vis_LCaseElemMax(c, 2, &max);
  EXPECT_EQ(max, 3);
}

TEST(vis_LCase, LargeElementsAndManyFaces)
{
  OddMesh mesh;
  LC c(mesh.g);
  // 2197 nodes of body force in mode 5: the adds and the listing handle
  // all of them.
  vis_LCaseSetCplx(c, 5);
  // 2197 nodes x 3 components x 2 parts = 13182 values.
  V big(2197 * 3 * 2, 1.0);
  vis_LCaseAddElemdv(c, 1, 1, big.data());
  vis_LCaseAddElemdv(c, 1, 1, big.data());
  V back(big.size(), 0.0);
  vis_LCaseElemdv(c, 1, 1, back.data());
  // No factor was set, so both adds count in full: 1 + 1 = 2 in each part.
  EXPECT_EQ(back, V(big.size(), 2.0));
  const std::string text = Listing(c);
  size_t lines = 0;
  // Counts the printed lines by their label. A line carries both parts of one node, so mode 5
  // gives 2197 lines and not twice as many.
  for (size_t at = text.find(" acclelem"); at != std::string::npos;
       at = text.find(" acclelem", at + 1))
    ++lines;
  EXPECT_EQ(lines, 2197u);
  {
    ErrorRecorder spy;
    vis_LCaseSetElemdv(c, 2, 1, big.data());
    EXPECT_EQ(spy.Last(), (Report{"vis_LCaseSetElemdv", 8, "index= 2 not volumetric"}));
  }
  // Face 40 of the polyhedron is stored and read back but has no flag bit.
  vis_LCaseSetCplx(c, 1);
  const double p3[3] = {7, 8, 9};
  vis_LCaseSetDistdv(c, 3, 3, 40, 2, p3);
  vis_LCaseSetDistdv(c, 3, 3, 32, 2, p3);
  EXPECT_EQ(Dist(c, 3, 3, 40, 2, 0, 3), (V{7, 8, 9}));
  int flags = 0, num = 0, numvalues = 0;
  vis_LCaseDistFlag(c, 3, 3, 2, &flags);
  // Face 32 takes bit 31, the sign bit of an int, so the value is compared as unsigned. Face 40
  // would need bit 39, which 32 bits do not have.
  EXPECT_EQ(unsigned(flags), 0x80000000u);
  vis_LCaseDistNum(c, 3, 2, &num, &numvalues);
  // The count does not go through the flag bits, so face 40 is included.
  EXPECT_EQ(num, 2);
  vis_Group* out = vis_GroupBegin();
  vis_GroupDef(out, 3, 4, 3);
  vis_LCaseFaceGroup(c, nullptr, out);
  int flag = 0;
  vis_GroupGetEntFlag(out, 3, 32, &flag);
  EXPECT_EQ(flag, 1);
  vis_GroupGetEntFlag(out, 3, 40, &flag);  // the group has room for it
  EXPECT_EQ(flag, 1);
  // A face next to a loaded one stays unset.
  vis_GroupGetEntFlag(out, 3, 31, &flag);
  EXPECT_EQ(flag, 0);
  vis_GroupEnd(out);
}

TEST(vis_LCase, FaceAndEdgeGroups)
{
  KitModel m;
  LC c(m.gridfun);
  const double p4[4] = {1, 1, 1, 1}, e2[2] = {1, 1};
  // The three loads differ in element, entity and type, so each group call has to pick out its
  // own. The heat flux on element 2 shows that the face group is not limited to pressure.
  vis_LCaseSetDistdv(c, 3, 1, 2, 2, p4);
  vis_LCaseSetDistdv(c, 3, 2, 6, 5, p4);
  vis_LCaseSetDistdv(c, 2, 3, 4, 2, e2);
  vis_Group* source = vis_GroupBegin();
  vis_Group* out = vis_GroupBegin();
  vis_GroupDef(source, 4, 4, 3);
  vis_GroupDef(out, 4, 4, 3);
  // The flag is set on face 1 while the load is on face 6, and face 6 still passes: the source
  // selects by element only.
  vis_GroupSetEntFlag(source, 2, 1, 1);  // element 2 only; faces not filtered
  vis_LCaseFaceGroup(c, source, out);
  int flag = 0, count = 0, last = 0;
  vis_GroupNumEntFlag(out, 1, &count, &last);
  EXPECT_EQ(count, 0);
  vis_GroupGetEntFlag(out, 2, 6, &flag);
  EXPECT_EQ(flag, 1);
  vis_LCaseFaceGroup(c, nullptr, out);  // adds to what is there
  vis_GroupGetEntFlag(out, 1, 2, &flag);
  EXPECT_EQ(flag, 1);
  vis_GroupNumEntFlag(out, 2, &count, &last);
  // Face 6 of element 2 was already in the group; adding it again does not count it twice.
  EXPECT_EQ(count, 1);
  // Subtype 2 turns the output into a group of edges; 3 was for faces.
  vis_GroupDef(out, 4, 4, 2);
  vis_LCaseEdgeGroup(c, nullptr, out);
  vis_GroupGetEntFlag(out, 3, 4, &flag);
  EXPECT_EQ(flag, 1);
  // A source of whole elements does not say which faces.
  vis_GroupDef(source, 4, 4, 0);
  ErrorRecorder spy;
  vis_LCaseFaceGroup(c, source, out);
  EXPECT_EQ(spy.Last(), (Report{"vis_LCaseFaceGroup", 1, ""}));
  vis_LCaseEdgeGroup(c, source, out);
  EXPECT_EQ(spy.Last(), (Report{"vis_LCaseEdgeGroup", 1, ""}));
  vis_LCaseNodeGroup(c, source, out);
  EXPECT_EQ(spy.Last(), (Report{"vis_LCaseNodeGroup", 1, ""}));
  vis_GroupEnd(source);
  vis_GroupEnd(out);
}

TEST(vis_LCase, AccelerationsExistAndAdd)
{
  KitModel m;
  LC from(m.gridfun), to(m.gridfun);
  int flag = -1;
  vis_LCaseExist(to, &flag);
  EXPECT_EQ(flag, 0);
  const double g[3] = {0, 0, -9.81}, cent[3] = {1, 2, 3}, w[3] = {0, 0, 1}, wdot[3] = {0, 0, 0};
  // An acceleration alone makes the case count as loaded.
  vis_LCaseSetAcceldv(from, g, cent, w, wdot);
  vis_LCaseExist(from, &flag);
  EXPECT_EQ(flag, 1);
  vis_LCaseClearAccel(from);
  float fg[3], fc[3], fw[3], fd[3];
  vis_LCaseAccel(from, fg, fc, fw, fd);
  EXPECT_EQ(fc[1], 0.0f);  // cleared: zeros although still held
  // Set again after the clear, so that the adds below have accelerations to carry over.
  vis_LCaseSetAcceldv(from, g, cent, w, wdot);
  const double t20[1] = {20}, t5[1] = {5};
  vis_LCaseSetConcdv(from, 4, 4, t20);
  vis_LCaseSetConcdv(to, 4, 4, t5);
  const double p4[4] = {1, 2, 3, 4};
  vis_LCaseSetDistdv(from, 3, 1, 2, 2, p4);
  // An edge has two nodes, so only the first two of the four values are used.
  vis_LCaseSetDistdv(from, 2, 3, 1, 2, p4);
  const double heat[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  vis_LCaseSetElemdv(from, 2, 2, heat);
  const int tid[1] = {3};
  vis_LCaseSetConcTId(from, 4, 4, tid);
  vis_LCaseAdd(to, from);
  // Both cases hold a temperature at node 4, so the sum is 5 + 20 = 25. The other loads exist only
  // in the source and arrive as they are.
  EXPECT_EQ(Conc(to, 4, 4, 1), (V{25}));
  EXPECT_EQ(Dist(to, 3, 1, 2, 2, 0, 4), (V{1, 2, 3, 4}));
  EXPECT_EQ(Dist(to, 2, 3, 1, 2, 0, 2), (V{1, 2}));
  V e(8, 0.0);
  vis_LCaseElemdv(to, 2, 2, e.data());
  EXPECT_EQ(e, V(8, 1.0));
  int num = -1;
  vis_LCaseConcNumTId(to, 4, &num);
  EXPECT_EQ(num, 0);  // TIds stay behind
  // A second add with scale factor 2 doubles what it adds and replaces
  // the accelerations, the centre unscaled.
  vis_LCaseSetParamd(to, 1, 2.0);
  // The factor is the receiver's. Node 4 goes from 25 to 25 + 2 x 20 = 65.
  vis_LCaseAdd(to, from);
  EXPECT_EQ(Conc(to, 4, 4, 1), (V{65}));
  double ag[3], ac[3], aw[3], ad[3];
  vis_LCaseAcceldv(to, ag, ac, aw, ad);
  // Gravity is 2 x -9.81 and not -9.81 + 2 x -9.81, since accelerations are replaced. Doubling is
  // exact in binary, so equality holds.
  EXPECT_EQ(V(ag, ag + 3), (V{0, 0, -19.62}));
  EXPECT_EQ(V(ac, ac + 3), (V{1, 2, 3}));
  EXPECT_EQ(V(aw, aw + 3), (V{0, 0, 2}));
  // A complex source adds into a real case part by part: the receiver's
  // real parts take the source's real parts.
  LC cplx(m.gridfun), real(m.gridfun);
  vis_LCaseSetCplx(cplx, 5);
  const double force[6] = {1, 10, 2, 20, 3, 30};
  vis_LCaseSetConcdv(cplx, 2, 1, force);
  vis_LCaseAdd(real, cplx);
  EXPECT_EQ(Conc(real, 2, 1, 3), (V{1, 2, 3}));
  int mode = 0;
  vis_LCaseGetCplx(cplx, &mode);
  // The add leaves the source in the mode it was in.
  EXPECT_EQ(mode, 5);
  // Clear removes every load and keeps identity and counters.
  vis_LCaseSetId(to, 17);
  vis_LCaseClear(to);
  vis_LCaseExist(to, &flag);
  EXPECT_EQ(flag, 0);
  vis_LCaseGetId(to, &num);
  EXPECT_EQ(num, 17);
}

TEST(vis_LCase, Listings)
{
  KitModel m;
  LC c(m.gridfun);
  // The four section headings are printed even with nothing under them, but the acceleration lines
  // are left out until accelerations are set.
  EXPECT_EQ(Listing(c),
            "\n LCase Object:\n"
            " ierr       = 0\n"
            " lid        = 0\n"
            " name     = NULL\n"
            " Concentrated Loads:\n"
            " Face Loads:\n"
            " Edge Loads:\n"
            " Element Loads:\n");
  vis_LCaseSetId(c, 3);
  vis_LCaseSetName(c, std::string(100, 'L').c_str());
  // 80 characters and the terminator. The name of 100 characters is cut to that length.
  char name[81];
  vis_LCaseGetName(c, name);
  EXPECT_EQ(std::string(name), std::string(80, 'L'));
  vis_LCaseSetName(c, "wind");
  const double f[3] = {1, 2, 3}, t[1] = {20}, p4[4] = {1, 2, 3, 4}, e2[2] = {5, 6};
  // Node 7 is stored before node 2 and is also expected first in the listing, so entries follow
  // the order of storing, not the node number.
  vis_LCaseSetConcdv(c, 7, 1, f);
  vis_LCaseSetConcdv(c, 2, 4, t);
  const int tids[3] = {11, 12, 13};
  vis_LCaseSetConcTId(c, 7, 1, tids);
  vis_LCaseSetDistdv(c, 3, 3, 1, 2, p4);
  vis_LCaseSetDistdv(c, 3, 3, 1, 5, p4);
  vis_LCaseSetDistdv(c, 2, 4, 2, 3, e2);
  const double heat[4] = {1, 2, 3, 4};
  vis_LCaseSetElemdv(c, 4, 2, heat);
  const int etid[1] = {9};
  vis_LCaseSetElemTId(c, 4, 2, etid);
  const double g[3] = {0, 0, -1}, z[3] = {0, 0, 0};
  // The vectors that are zero are printed as well once accelerations are set.
  vis_LCaseSetAcceldv(c, g, z, z, z);
  EXPECT_EQ(Listing(c),
            "\n LCase Object:\n"
            " ierr       = 0\n"
            " lid        = 3\n"
            " name     = wind\n"
            " Concentrated Loads:\n"
            "index,type 7 1\n"
            " force  1.000000 2.000000 3.000000\n"
            " tid  11 12 13\n"
            "index,type 2 4\n"
            " temp   20.000000\n"
            " Face Loads:\n"
            "index,face,type 3 1 2\n"
            " pressure 1.000000\n"
            " pressure 2.000000\n"
            " pressure 3.000000\n"
            " pressure 4.000000\n"
            "index,face,type 3 1 5\n"
            " heat flux 1.000000\n"
            " heat flux 2.000000\n"
            " heat flux 3.000000\n"
            " heat flux 4.000000\n"
            " Edge Loads:\n"
            "index,edge,type 4 2 3\n"
            " tangent force 5.000000\n"
            " tangent force 6.000000\n"
            " Element Loads:\n"
            "index,type 4 2\n"
            " heatelem 1.000000\n"
            " heatelem 2.000000\n"
            " heatelem 3.000000\n"
            " heatelem 4.000000\n"
            " tid  9\n"
            " grav 0.000000 0.000000 -1.000000\n"
            " cent 0.000000 0.000000 0.000000\n"
            " w    0.000000 0.000000 0.000000\n"
            " wdot 0.000000 0.000000 0.000000\n");
  // Complex: lines with a complex form show both parts, the others the
  // real parts; the mode is restored.
  LC z5(m.gridfun);
  vis_LCaseSetCplx(z5, 5);
  const double pc[8] = {1, -1, 2, -2, 3, -3, 4, -4};
  vis_LCaseSetDistdv(z5, 3, 3, 1, 2, pc);
  // Heat flux has no complex line form, so its lines show 1 to 4 without the negative parts. The
  // pressure lines, from the same values, show both.
  vis_LCaseSetDistdv(z5, 3, 3, 1, 5, pc);
  const double tc[2] = {20, 0.5};
  vis_LCaseSetConcdv(z5, 2, 4, tc);
  const int dt[2] = {4, 5};
  vis_LCaseSetDistTId(z5, 3, 3, 1, 2, dt);
  // Mode 3 on its own would read only imaginary parts. The listing still shows both, and the mode
  // has to be 3 again afterwards.
  vis_LCaseSetCplx(z5, 3);
  EXPECT_EQ(Listing(z5),
            "\n LCase Object:\n"
            " ierr       = 0\n"
            " lid        = 0\n"
            " name     = NULL\n"
            " Concentrated Loads:\n"
            "index,type 2 4\n"
            " temp   20.000000 0.500000(i)\n"
            " Face Loads:\n"
            "index,face,type 3 1 2\n"
            " pressure 1.000000 -1.000000(i)\n"
            " pressure 2.000000 -2.000000(i)\n"
            " pressure 3.000000 -3.000000(i)\n"
            " pressure 4.000000 -4.000000(i)\n"
            " tid  4 5(i)\n"
            "index,face,type 3 1 5\n"
            " heat flux 1.000000\n"
            " heat flux 2.000000\n"
            " heat flux 3.000000\n"
            " heat flux 4.000000\n"
            " Edge Loads:\n"
            " Element Loads:\n");
  int mode = 0;
  vis_LCaseGetCplx(z5, &mode);
  EXPECT_EQ(mode, 3);
}

}  // namespace vis_lcase_test
