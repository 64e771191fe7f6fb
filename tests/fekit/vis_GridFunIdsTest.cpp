// The node and element numbers a model writer chooses through a grid function,
// and the lookup of an equal id table.
#include "vis/vis_GridFunIds.h"

#include "ConnectTestSupport.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_HashTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kittest::ConnectPtr;

// Nodes 1..n with the given user ids, and one triangle per entry of elemids
// on nodes 1, 2, 3 with that user id.
void BuildMesh(vis_Connect* c, const std::vector<int>& nodeids, const std::vector<int>& elemids)
{
  // The mesh is sized from the two lists before anything is set, so an empty elemids gives a mesh
  // with nodes and no elements.
  vis_ConnectDef(c, int(nodeids.size()), int(elemids.size()));
  const float x[3] = {0, 0, 0};
  for (size_t i = 0; i < nodeids.size(); ++i) {
    // Every node sits at the origin, since these tests look only at ids and never at the geometry.
    vis_ConnectSetCoords(c, int(i) + 1, x);
    vis_ConnectSetNodeAssoc(c, VIS_USERID, int(i) + 1, nodeids[i]);
  }
  // Each triangle uses these same three nodes, so nodeids needs at least three entries whenever
  // elemids is not empty.
  const int tri[3] = {1, 2, 3};
  for (size_t i = 0; i < elemids.size(); ++i) {
    vis_ConnectSetTopology(c, int(i) + 1, 2, 0, 0, 0);
    vis_ConnectSetElemNode(c, int(i) + 1, tri);
    vis_ConnectSetElemAssoc(c, VIS_USERID, int(i) + 1, elemids[i]);
  }
}

// Owns one grid function for the length of a scope. Copying is deleted because two owners would
// end the same object twice; the conversion lets the wrapper be passed straight to the vis_ calls.
struct GridFunPtr {
  vis_GridFun* p = vis_GridFunBegin();
  GridFunPtr() = default;
  GridFunPtr(const GridFunPtr&) = delete;
  GridFunPtr& operator=(const GridFunPtr&) = delete;
  ~GridFunPtr() { vis_GridFunEnd(p); }
  operator vis_GridFun*() const { return p; }
};

// A grid function over a connectivity that counts the queries it answers.
struct Counting {
  // Borrowed, not owned. Counting{c} sets this pointer and starts all three counters at zero.
  vis_Connect* connect;
  int number = 0, nodeassoc = 0, elemassoc = 0;
};

// The callbacks take the object as void*, the type the grid function calls them with.
void CountNumber(void* obj, int enttype, int* num)
{
  Counting* k = static_cast<Counting*>(obj);
  ++k->number;
  vis_ConnectNumber(k->connect, enttype, num);
}
void CountNodeAssoc(void* obj, int type, int n, const int* ix, int* aids)
{
  Counting* k = static_cast<Counting*>(obj);
  // One step per call, whatever n is, so a query for many nodes at once still counts as one.
  ++k->nodeassoc;
  vis_ConnectNodeAssoc(k->connect, type, n, ix, aids);
}
void CountElemAssoc(void* obj, int type, int n, const int* ix, int* aids)
{
  Counting* k = static_cast<Counting*>(obj);
  ++k->elemassoc;
  vis_ConnectElemAssoc(k->connect, type, n, ix, aids);
}

// The grid function keeps the address of k and hands it back to the callbacks, so k must outlive
// every query made through gf.
void LoadCounting(vis_GridFun* gf, Counting* k)
{
  vis_GridFunSetObj(gf, k);
  vis_GridFunSetNumber(gf, reinterpret_cast<vis_GridFunSlot>(CountNumber));
  vis_GridFunSetNodeAssoc(gf, reinterpret_cast<vis_GridFunSlot>(CountNodeAssoc));
  vis_GridFunSetElemAssoc(gf, reinterpret_cast<vis_GridFunSlot>(CountElemAssoc));
}

// One repeated id switches its whole entity type to indices, and nodes and elements are judged
// separately: nodes {10, 11, 10} with elements {5, 6} give flags 1 and 0, hence node numbers 1 and
// 3 but element numbers 5 and 6.
TEST(vis_GridFunIds, UniqueIdsAreWrittenRepeatedOnesFallBackToIndices)
{
  struct Case {
    std::vector<int> nodeids, elemids;
    int nodeflag, elemflag;
    std::vector<int> nodes13, elems12;  // numbers of nodes (1, 3), elements (1, 2)
  } const cases[] = {
      {{10, 20, 30}, {7, 8}, 0, 0, {10, 30}, {7, 8}},
      {{10, 20, 10}, {7, 7}, 1, 1, {1, 3}, {1, 2}},
      {{10, 20, 30}, {}, 0, 0, {10, 30}, {}},
      // Ids numbered on one by one, ids that fall, a run left and come back to.
      {{30, 20, 10}, {8, 7}, 0, 0, {30, 10}, {8, 7}},
      {{10, 11, 10}, {5, 6}, 1, 0, {1, 3}, {5, 6}},
      {{10, 12, 11}, {6, 5}, 0, 0, {10, 11}, {6, 5}},
      {{2147483646, 2147483647, 2147483646}, {2147483647, 1}, 1, 0, {1, 3}, {2147483647, 1}},
  };
  for (const Case& k : cases) {
    ConnectPtr c;
    BuildMesh(c, k.nodeids, k.elemids);
    // Declared after the connectivity it queries, so it is destroyed first.
    GridFunPtr gf;
    vis_ConnectGridFun(c, gf);
    int nodeflag = -1, elemflag = -1;
    vis_GridFunIdDups(gf, &nodeflag, &elemflag);
    EXPECT_EQ(nodeflag, k.nodeflag) << k.nodeids[2];
    EXPECT_EQ(elemflag, k.elemflag) << k.elemids.size();
    const int nodes[2] = {1, 3};
    std::vector<int> out(2, -1);
    // The flag just found goes straight in: 0 yields user ids, 1 yields the indices themselves.
    vis_GridFunNodeIds(gf, nodeflag, 2, nodes, out.data());
    EXPECT_EQ(out, k.nodes13);
    // Without elements there are no indices 1 and 2 to ask for.
    if (!k.elemids.empty()) {
      const int elems[2] = {1, 2};
      vis_GridFunElemIds(gf, elemflag, 2, elems, out.data());
      EXPECT_EQ(out, k.elems12);
    }
  }
}

TEST(vis_GridFunIds, IndexZeroKeepsItsPositionAndSetFlagInPlaceChangesNothing)
{
  ConnectPtr c;
  BuildMesh(c, {10, 20, 30}, {7, 8});
  GridFunPtr gf;
  vis_ConnectGridFun(c, gf);
  const int nodes[3] = {2, 0, 1};
  int out[3] = {-5, -5, -5};
  // Index 0 stands for no node: its slot keeps the -5, while 2 and 1 around it become 20 and 10.
  vis_GridFunNodeIds(gf, 0, 3, nodes, out);
  EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{20, -5, 10}));

  // Input and output are the same array. User ids would have turned it into {8, 7}, so an
  // unchanged {2, 1} shows that the flag was obeyed.
  int inplace[2] = {2, 1};
  vis_GridFunElemIds(gf, 1, 2, inplace, inplace);
  EXPECT_EQ(std::vector<int>(inplace, inplace + 2), (std::vector<int>{2, 1}));
  // With the flag set a distinct output gets the indices, index 0 included.
  const int elems[2] = {0, 2};
  int copy[2] = {-5, -5};
  vis_GridFunElemIds(gf, 1, 2, elems, copy);
  EXPECT_EQ(std::vector<int>(copy, copy + 2), (std::vector<int>{0, 2}));
}

TEST(vis_GridFunIds, QueriesAreOnePerNodeOneForAllElementsAndScansStopAtTheFirstRepeat)
{
  ConnectPtr c;
  BuildMesh(c, {10, 10, 30, 40, 50}, {7, 8, 9, 10});
  GridFunPtr gf;
  Counting k{c};
  LoadCounting(gf, &k);

  int nodeflag = -1, elemflag = -1;
  vis_GridFunIdDups(gf, &nodeflag, &elemflag);
  EXPECT_EQ(nodeflag, 1);
  EXPECT_EQ(elemflag, 0);
  EXPECT_EQ(k.number, 2);
  EXPECT_EQ(k.nodeassoc, 2);  // the repeat at node 2 ends the scan
  // The element ids hold no repeat, so the scan has to ask for all four, one at a time.
  EXPECT_EQ(k.elemassoc, 4);

  // Assigning into k clears the counters while its address, already held by gf, stays the same.
  k = Counting{c};
  const int nodes[4] = {5, 0, 3, 0};
  int out[4] = {};
  vis_GridFunNodeIds(gf, 0, 4, nodes, out);
  // Nodes 5 and 3 cost one query each; the two zeros cost none.
  EXPECT_EQ(k.nodeassoc, 2);
  EXPECT_EQ(out[0], 50);
  EXPECT_EQ(out[2], 30);
  vis_GridFunNodeIds(gf, 1, 4, nodes, out);
  // With the flag set the indices are already the answer, so the count stays at 2.
  EXPECT_EQ(k.nodeassoc, 2);

  const int elems[4] = {4, 3, 2, 1};
  vis_GridFunElemIds(gf, 0, 4, elems, out);
  // All four elements go in a single call, and the ids come back in the order asked, here
  // descending.
  EXPECT_EQ(k.elemassoc, 1);
  EXPECT_EQ(std::vector<int>(out, out + 4), (std::vector<int>{10, 9, 8, 7}));
}

TEST(vis_GridFunIds, EmptyModelAsksForCountsOnly)
{
  ConnectPtr c;
  GridFunPtr gf;
  Counting k{c};
  LoadCounting(gf, &k);
  int nodeflag = -1, elemflag = -1;
  vis_GridFunIdDups(gf, &nodeflag, &elemflag);
  // With no ids there is no repeat, so both flags are written as 0 rather than left at -1.
  EXPECT_EQ(nodeflag, 0);
  EXPECT_EQ(elemflag, 0);
  EXPECT_EQ(k.number, 2);
  EXPECT_EQ(k.nodeassoc + k.elemassoc, 0);
}

struct IdTranPtr {
  vis_IdTran* p = vis_IdTranBegin();
  IdTranPtr() = default;
  IdTranPtr(const IdTranPtr&) = delete;
  IdTranPtr& operator=(const IdTranPtr&) = delete;
  ~IdTranPtr() { vis_IdTranEnd(p); }
  operator vis_IdTran*() const { return p; }
};

// Ids are stored from index 1 upwards, in the order of the list.
void FillIds(vis_IdTran* t, int parent, const std::vector<int>& ids)
{
  vis_IdTranSetEntType(t, parent, 0);
  for (size_t i = 0; i < ids.size(); ++i) vis_IdTranSetId(t, int(i) + 1, ids[i]);
}

TEST(vis_IdTranFindEqual, FirstEqualTableOfTheSameEntityTypeInSlotOrder)
{
  vsy_HashTable* tables = vsy_HashTableBegin();
  IdTranPtr given;
  FillIds(given, SYS_NODE, {4, 9, 2});
  // Starts non-null, so the null expected below proves that a failed search writes its result.
  vis_IdTran* found = given;
  vis_IdTranFindEqual(tables, given, &found);
  EXPECT_EQ(found, nullptr);

  IdTranPtr elemset, other, first, second;
  // Two near misses: this table differs from the given one only in entity type, the next only in
  // its last id.
  FillIds(elemset, SYS_ELEM, {4, 9, 2});
  FillIds(other, SYS_NODE, {4, 9, 3});
  vsy_HashTableInsert(tables, 1, elemset);
  vsy_HashTableInsert(tables, 2, other);
  vis_IdTranFindEqual(tables, given, &found);
  EXPECT_EQ(found, nullptr);

  FillIds(first, SYS_NODE, {4, 9, 2});
  FillIds(second, SYS_NODE, {4, 9, 2});
  vsy_HashTableInsert(tables, 3, first);
  vsy_HashTableInsert(tables, 4, second);
  // Whichever equal table the slot order meets first is the answer.
  vis_IdTran* expected = nullptr;
  // The expected table is found by walking the hash table itself, so the test does not assume that
  // key 3 comes before key 4.
  vsy_HashTableInitIter(tables);
  for (;;) {
    int key = 0;
    void* data = nullptr;
    vsy_HashTableNextIter(tables, &key, &data);
    // Null data marks the end of the iteration.
    if (!data) break;
    if (data == first.p || data == second.p) {
      expected = static_cast<vis_IdTran*>(data);
      break;
    }
  }
  // Otherwise a null expected value would match a search that found nothing.
  ASSERT_NE(expected, nullptr);
  vis_IdTranFindEqual(tables, given, &found);
  EXPECT_EQ(found, expected);
  // The hash table is ended while its entries still exist; their wrappers end them afterwards, on
  // leaving the scope.
  vsy_HashTableEnd(tables);
}

}  // namespace
