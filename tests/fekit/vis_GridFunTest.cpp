// The grid function: a table of query callbacks over one object.
#include "vis/vis_GridFun.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "KitModelFixture.h"
#include "KitTestSupport.h"
#include "vis/vis_Connect.h"

namespace {

using kittest::ErrorRecorder;
using kittest::Report;

// Steers ErrorSlot from inside the test: slot 19 is filled once, and changing this value changes
// its answer without touching the table again.
int g_answer = 0;
// Has the shape the table calls for slot 19, an int from the object pointer, and ignores the
// object. It is cast to vis_GridFunSlot where it is stored, because one pointer type holds
// callbacks of differing signatures.
int ErrorSlot(void*)
{
  return g_answer;
}
// Serves only as a recognisable non-null address, so a slot variable preset to it shows whether a
// get wrote to it.
void Dummy() {}

TEST(vis_GridFun, SlotsAndErrors)
{
  vis_GridFun* g = vis_GridFunBegin();
  for (int code = 1; code <= 30; ++code) {
    // The preset matters: a null read back must have been written by the get, not left over.
    vis_GridFunSlot f = Dummy;
    vis_GridFunGet(g, code, &f);
    EXPECT_EQ(f, nullptr) << code;
  }
  EXPECT_EQ(vis_GridFunError(g), 0);
  {
    ErrorRecorder rec;
    // 0 and 31 are the nearest codes outside the valid range 1 to 30.
    for (int code : {0, 31}) {
      vis_GridFunSet(g, code, Dummy);
      EXPECT_EQ(rec.Last(), (Report{"vis_GridFunSet", 2, "type= " + std::to_string(code)}));
    }
    // A refused get leaves the caller's variable alone, so Dummy has to survive the call with code
    // 31.
    vis_GridFunSlot f = Dummy;
    vis_GridFunGet(g, 31, &f);
    EXPECT_EQ(rec.Last(), (Report{"vis_GridFunGet", 2, "type= 31"}));
    EXPECT_EQ(f, Dummy);
  }
  // Slot 19 answers first; a 0 answer lets the table's own code through.
  vis_GridFunSet(g, 19, reinterpret_cast<vis_GridFunSlot>(ErrorSlot));
  // The table still holds code 2 from the refused calls above, while the callback now answers 6,
  // so the two sources can be told apart.
  g_answer = 6;
  EXPECT_EQ(vis_GridFunError(g), 6);
  g_answer = 0;
  // The 6 did not use up the table's own code: it is still there once the callback answers 0.
  // Reading it clears it, so the same call gives 2 first and 0 next, and the order of these checks
  // matters.
  EXPECT_EQ(vis_GridFunError(g), 2);
  EXPECT_EQ(vis_GridFunError(g), 0);

  int object = 0;
  vis_GridFunSetObj(g, &object);
  vis_GridFun* copy = vis_GridFunBegin();
  vis_GridFunCopy(copy, g);
  // Copying a table onto itself must keep its contents; the object and slot 19 are read back from
  // it below.
  vis_GridFunCopy(copy, copy);
  void* obj = nullptr;
  vis_GridFunGetObj(copy, &obj);
  EXPECT_EQ(obj, &object);
  vis_GridFunSlot f = nullptr;
  vis_GridFunGet(copy, 19, &f);
  EXPECT_EQ(f, reinterpret_cast<vis_GridFunSlot>(ErrorSlot));
  vis_GridFunEnd(copy);
  vis_GridFunEnd(g);
  vis_GridFunEnd(nullptr);
}

}  // namespace

namespace vis_gridfun_calls_test {

using kittest::KitModel;

// Every call function of the table answers as the connectivity's own query
// does: the table only forwards.
TEST(vis_GridFun, CallsAnswerAsTheConnectivity)
{
  KitModel m;
  vis_GridFun* g = m.gridfun;
  vis_Connect* c = m.connect;
  // Different starting values keep the first comparison from passing when neither call writes its
  // output.
  int a = -1, b = -2;
  vis_GridFunNumber(g, 1, &a);
  vis_ConnectNumber(c, 1, &b);
  EXPECT_EQ(a, 18);
  EXPECT_EQ(a, b);
  vis_GridFunMaxElemNode(g, &a);
  EXPECT_EQ(a, 8);
  vis_GridFunMaxNodeElem(g, &a);
  vis_ConnectMaxNodeElem(c, &b);
  EXPECT_EQ(a, b);
  int64_t la = -1, lb = -2;
  vis_GridFunLngElemNode(g, &la);
  vis_ConnectLngElemNode(c, &lb);
  // The sum over the elements: two hexahedra with 8 nodes and two shells with 4 give 8 + 8 + 4 + 4
  // = 24.
  EXPECT_EQ(la, 24);
  EXPECT_EQ(la, lb);
  vis_GridFunDimension(g, &a);
  vis_ConnectDimension(c, &b);
  EXPECT_EQ(a, b);

  using Ints = std::vector<int>;
  // Per element: topology, nodes, sizes, integration points.
  for (int e = 1; e <= 4; ++e) {
    int s1[4], s2[4];
    vis_GridFunTopology(g, e, &s1[0], &s1[1], &s1[2], &s1[3]);
    vis_ConnectTopology(c, e, &s2[0], &s2[1], &s2[2], &s2[3]);
    EXPECT_EQ(Ints(s1, s1 + 4), Ints(s2, s2 + 4));
    int n1 = 0, n2 = 0, l1[32], l2[32];
    vis_GridFunElemNode(g, e, &n1, l1);
    vis_ConnectElemNode(c, e, &n2, l2);
    // Only the first n entries of each buffer are compared, so a wrong count fails as surely as a
    // wrong node.
    EXPECT_EQ(Ints(l1, l1 + n1), Ints(l2, l2 + n2));
    vis_GridFunElemNodeSize(g, e, &a);
    EXPECT_EQ(a, n2);
    vis_GridFunNumEIP(g, e, &a);
    vis_ConnectNumEIP(c, e, &b);
    EXPECT_EQ(a, b);
    for (int type : {1, 2, 3}) {
      vis_GridFunElemNum(g, type, e, &a);
      vis_ConnectElemNum(c, type, e, &b);
      // Stops the test on a mismatch, because b bounds the loop below and both sides are queried
      // with the same numbers.
      ASSERT_EQ(a, b);
      for (int no = 1; no <= b; ++no) {
        vis_GridFunElemCon(g, type, e, no, &n1, l1);
        vis_ConnectElemCon(c, type, e, no, &n2, l2);
        EXPECT_EQ(Ints(l1, l1 + n1), Ints(l2, l2 + n2));
        // Entities of type 1 are compared by their connectivity alone; the remaining queries run
        // for types 2 and 3.
        if (type == 1) continue;
        vis_GridFunElemCnn(g, type, e, no, &n1, l1);
        vis_ConnectElemCnn(c, type, e, no, &n2, l2);
        EXPECT_EQ(Ints(l1, l1 + n1), Ints(l2, l2 + n2));
        vis_GridFunElemCorn(g, type, e, no, &n1, l1);
        vis_ConnectElemCorn(c, type, e, no, &n2, l2);
        EXPECT_EQ(Ints(l1, l1 + n1), Ints(l2, l2 + n2));
        vis_GridFunElemTopo(g, type, e, no, &s1[0], &s1[1], &s1[2]);
        vis_ConnectElemTopo(c, type, e, no, &s2[0], &s2[1], &s2[2]);
        EXPECT_EQ(Ints(s1, s1 + 3), Ints(s2, s2 + 3));
        vis_GridFunElemAdj(g, type, e, no, &n1, l1);
        vis_ConnectElemAdj(c, type, e, no, &n2, l2);
        EXPECT_EQ(Ints(l1, l1 + n1), Ints(l2, l2 + n2));
        vis_GridFunElemEntAssoc(g, 0, type, e, no, &a);
        vis_ConnectElemEntAssoc(c, 0, type, e, no, &b);
        EXPECT_EQ(a, b);
      }
    }
  }
  // The shared face of the hexahedra is adjacent across, the fold edge of
  // the shells likewise.
  int n = 0, l[32], across = 0;
  // Type 3 counts faces, six on hexahedron 1. Exactly one of them may have hexahedron 2 as its
  // single neighbour.
  for (int no = 1; no <= 6; ++no) {
    vis_GridFunElemAdj(g, 3, 1, no, &n, l);
    if (n == 1 && l[0] == 2) ++across;
  }
  EXPECT_EQ(across, 1);
  // n keeps the edge count of shell 3 as the loop bound, which is why the adjacency count goes
  // into a below.
  vis_GridFunElemNum(g, 2, 3, &n);
  across = 0;
  for (int no = 1; no <= n; ++no) {
    vis_GridFunElemAdj(g, 2, 3, no, &a, l);
    if (a == 1 && l[0] == 4) ++across;
  }
  EXPECT_EQ(across, 1);

  // Per node: elements, neighbours, coordinates, associations.
  for (int v = 1; v <= 18; ++v) {
    int n1 = 0, n2 = 0, l1[32], l2[32];
    vis_GridFunNodeElem(g, v, &n1, l1);
    vis_ConnectNodeElem(c, v, &n2, l2);
    EXPECT_EQ(Ints(l1, l1 + n1), Ints(l2, l2 + n2));
    vis_GridFunNumNodeElem(g, v, &a);
    EXPECT_EQ(a, n2);
    vis_GridFunNodeAdj(g, v, &n1, l1);
    vis_ConnectNodeNode(c, v, &n2, l2);
    EXPECT_EQ(Ints(l1, l1 + n1), Ints(l2, l2 + n2));
  }
  // The nodes are deliberately not in ascending order. Results are packed in list order with three
  // coordinates each, so d1[0] is x of node 5 and d1[8] is z of node 12.
  const int nodes[3] = {5, 17, 12};
  float f1[9], f2[9];
  double d1[9], d2[9];
  vis_GridFunCoords(g, 3, nodes, f1);
  vis_ConnectCoords(c, 3, nodes, f2);
  EXPECT_EQ(std::vector<float>(f1, f1 + 9), std::vector<float>(f2, f2 + 9));
  vis_GridFunCoordsdv(g, 3, nodes, d1);
  vis_ConnectCoordsdv(c, 3, nodes, d2);
  EXPECT_EQ(std::vector<double>(d1, d1 + 9), std::vector<double>(d2, d2 + 9));
  EXPECT_EQ(d1[0], 0.0);
  EXPECT_EQ(d1[8], 2.0);
  // The associations are set on the connectivity and read back through the table. Node 17 stands
  // second in the list, hence {0, 4, 0}: entries without an association read as 0.
  vis_ConnectSetNodeAssoc(c, 9, 17, 4);
  vis_ConnectSetElemAssoc(c, 1, 3, 7);
  int as1[3], as2[3];
  vis_GridFunNodeAssoc(g, 9, 3, nodes, as1);
  vis_ConnectNodeAssoc(c, 9, 3, nodes, as2);
  EXPECT_EQ(Ints(as1, as1 + 3), (Ints{0, 4, 0}));
  EXPECT_EQ(Ints(as1, as1 + 3), Ints(as2, as2 + 3));
  const int elems[2] = {3, 4};
  vis_GridFunElemAssoc(g, 1, 2, elems, as1);
  EXPECT_EQ(Ints(as1, as1 + 2), (Ints{7, 0}));
  // Nodes 5 and 8 both belong to the face the hexahedra share, so the answer is elements 1 and 2,
  // with the count in a.
  const int shared[2] = {5, 8};
  vis_GridFunCommonElem(g, 2, shared, &a, as1);
  EXPECT_EQ(Ints(as1, as1 + a), (Ints{1, 2}));
  float box[6];
  double boxd[6], boxc[6];
  vis_GridFunExtent(g, nullptr, box);
  vis_GridFunExtentdv(g, nullptr, boxd);
  vis_ConnectExtentdv(c, nullptr, boxc);
  EXPECT_EQ(std::vector<double>(boxd, boxd + 6), std::vector<double>(boxc, boxc + 6));
  EXPECT_EQ(box[5], 2.0f);

  // Slots the connectivity leaves empty, filled by a mesh store of its own.
  vis_GridFunSlot f = nullptr;
  for (int code : {23, 29, 30}) {
    vis_GridFunGet(g, code, &f);
    EXPECT_EQ(f, nullptr) << code;
  }
  // The unary plus turns the lambda into a plain function pointer, which reinterpret_cast needs.
  // For id 2 it gives 8 * (2 - 1) = 8.
  vis_GridFunSetIndElemNode(g, reinterpret_cast<vis_GridFunSlot>(
                                   +[](void*, int id, int64_t* ind) { *ind = 8 * (id - 1); }));
  vis_GridFunSetLngEIP(g, reinterpret_cast<vis_GridFunSlot>(+[](void*, int64_t* n) { *n = 16; }));
  vis_GridFunSetIndEIP(
      g, reinterpret_cast<vis_GridFunSlot>(+[](void*, int id, int64_t* ind) { *ind = 4 * id; }));
  // la is reused by the three calls, but 8, 16 and 12 differ from each other and from the earlier
  // 24, so a call that writes nothing is noticed.
  vis_GridFunIndElemNode(g, 2, &la);
  EXPECT_EQ(la, 8);
  vis_GridFunLngEIP(g, &la);
  EXPECT_EQ(la, 16);
  vis_GridFunIndEIP(g, 3, &la);
  EXPECT_EQ(la, 12);
}

void SetterTarget() {}

// Each per-slot setter fills its own slot and no other.
TEST(vis_GridFun, PerSlotSettersFillTheirSlot)
{
  using Setter = void (*)(vis_GridFun*, vis_GridFunSlot);
  // The position carries the meaning: entry code - 1 must be the setter of slot code, as with
  // vis_GridFunSetError at index 18 for slot 19. Reordering the list breaks the test.
  const Setter setters[30] = {
      vis_GridFunSetNumber,      vis_GridFunSetTopology,     vis_GridFunSetElemNode,
      vis_GridFunSetMaxElemNode, vis_GridFunSetCoords,       vis_GridFunSetNodeAssoc,
      vis_GridFunSetElemAssoc,   vis_GridFunSetElemNum,      vis_GridFunSetElemCon,
      vis_GridFunSetElemTopo,    vis_GridFunSetElemAdj,      vis_GridFunSetMaxNodeElem,
      vis_GridFunSetNodeElem,    vis_GridFunSetExtent,       vis_GridFunSetElemCnn,
      vis_GridFunSetCommonElem,  vis_GridFunSetCoordsdv,     vis_GridFunSetLngElemNode,
      vis_GridFunSetError,       vis_GridFunSetElemNodeSize, vis_GridFunSetNumNodeElem,
      vis_GridFunSetElemCorn,    vis_GridFunSetIndElemNode,  vis_GridFunSetDimension,
      vis_GridFunSetExtentdv,    vis_GridFunSetElemEntAssoc, vis_GridFunSetNodeAdj,
      vis_GridFunSetNumEIP,      vis_GridFunSetLngEIP,       vis_GridFunSetIndEIP};
  for (int code = 1; code <= 30; ++code) {
    // A new table for each setter keeps slots filled in earlier rounds from hiding a setter that
    // writes to the wrong place.
    vis_GridFun* g = vis_GridFunBegin();
    setters[code - 1](g, SetterTarget);
    for (int k = 1; k <= 30; ++k) {
      vis_GridFunSlot f = nullptr;
      vis_GridFunGet(g, k, &f);
      EXPECT_EQ(f, k == code ? SetterTarget : nullptr) << code << " " << k;
    }
    vis_GridFunEnd(g);
  }
}

// Work arrays are sized by the largest element (slot 4) or the busiest node
// (slot 12), in 64 bits.
TEST(vis_GridFun, WorkArraysFromTheLargestCounts)
{
  // Static because the callback below becomes a plain function pointer and cannot capture a local
  // variable.
  static int s_count = 0;
  vis_GridFun* g = vis_GridFunBegin();
  auto count = +[](void*, int* n) { *n = s_count; };
  vis_GridFunSetMaxElemNode(g, reinterpret_cast<vis_GridFunSlot>(count));
  vis_GridFunSetMaxNodeElem(g, reinterpret_cast<vis_GridFunSlot>(count));
  s_count = 20;
  void* ptr = nullptr;
  vis_GridFunMallocElemNode(g, 3, 8, &ptr);
  ASSERT_NE(ptr, nullptr);
  // 3 * 8 bytes for each of the 20 nodes of the largest element make 480; writing them all touches
  // the whole block.
  std::memset(ptr, 0, 480);  // the sanitizers see any shortfall
  vis_GridFunFreeElemNode(g, ptr);
  vis_GridFunMallocNodeElem(g, 1, 4, &ptr);
  ASSERT_NE(ptr, nullptr);
  // Here 1 * 4 bytes for each of 20 elements make 80.
  std::memset(ptr, 0, 80);
  vis_GridFunFreeNodeElem(g, ptr);
  // A size whose product passes the 32-bit range is not truncated into a
  // small block.
  s_count = 1 << 30;
  // A valid address beforehand proves that the null comes from the call. Three factors of 2^30 ask
  // for 2^90 bytes, which no allocation can satisfy.
  ptr = &s_count;
  vis_GridFunMallocElemNode(g, 1 << 30, 1 << 30, &ptr);
  EXPECT_EQ(ptr, nullptr);
  vis_GridFunEnd(g);
}

}  // namespace vis_gridfun_calls_test
