// Associations of nodes, elements, element edges and faces of the
// connectivity object, and the conversion of node user ids in node lists.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "ConnectTestSupport.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Connect_p.h"
#include "vis/vis_GridFun.h"

namespace {

using kittest::ErrorRecorder;
using kittest::Report;

using kittest::ConnectPtr;

// Three nodes and two hexahedra (lists left unset).
void Small(vis_Connect* c)
{
  const float x[3] = {1, 2, 3};
  for (int v = 1; v <= 3; ++v) vis_ConnectSetCoords(c, v, x);
  // Shape 7 is the hexahedron. The tests that build on this mesh address elements by index, with
  // edge and face numbers where needed, so the missing node lists don't matter to them.
  vis_ConnectSetTopology(c, 1, 7, 0, 0, 0);
  vis_ConnectSetTopology(c, 2, 7, 0, 0, 0);
}

// Reads the full value list of one node association. The call is not told how large the buffer is,
// so a test must keep a node to 16 values or fewer. The returned count then cuts the vector to the
// values in use.
std::vector<int> AllNode(vis_Connect* c, int type, int index)
{
  int n = 0;
  std::vector<int> v(16, -1);
  vis_ConnectAllNodeAssoc(c, type, index, &n, v.data());
  v.resize(size_t(n));
  return v;
}

TEST(vis_ConnectAssoc, UserIdDefaults)
{
  ConnectPtr c;
  Small(c);
  int flag = -1, v[3] = {0, 0, 0};
  const int ix[3] = {1, 2, 3};
  // With no user id stored for any node, type 10 answers with the index itself, and the Any call
  // reports 0. That flag is how a caller tells these defaults from stored ids.
  vis_ConnectNodeAssoc(c, 10, 3, ix, v);
  EXPECT_EQ(std::vector<int>(v, v + 3), (std::vector<int>{1, 2, 3}));
  vis_ConnectAnyNodeAssoc(c, 10, &flag);
  EXPECT_EQ(flag, 0);

  // Once one node has a user id, the others read 0; elements keep their index.
  vis_ConnectSetNodeAssoc(c, 10, 2, 77);
  vis_ConnectSetElemAssoc(c, 10, 2, 88);
  vis_ConnectNodeAssoc(c, 10, 3, ix, v);
  EXPECT_EQ(std::vector<int>(v, v + 3), (std::vector<int>{0, 77, 0}));
  vis_ConnectElemAssoc(c, 10, 2, ix, v);
  EXPECT_EQ(std::vector<int>(v, v + 2), (std::vector<int>{1, 88}));
  vis_ConnectAnyNodeAssoc(c, 10, &flag);
  EXPECT_EQ(flag, 1);
  // Add and Uni of a node user id act as Set.
  vis_ConnectAddNodeAssoc(c, 10, 2, 79);
  // 79 has replaced 77. A type without this rule would now hold both values, as type 1 does in
  // FurtherValues.
  EXPECT_EQ(AllNode(c, 10, 2), (std::vector<int>{79}));

  ErrorRecorder rec;
  vis_ConnectSetNodeAssoc(c, 10, 1, -5);
  EXPECT_EQ(rec.Last(), (Report{"vis_ConnectSetNodeAssoc", 1, "aid= -5"}));
  // Node 1 reads 0 because node 2 has an id and node 1 has none. The refused -5 left no trace.
  vis_ConnectNodeAssoc(c, 10, 1, ix, v);
  EXPECT_EQ(v[0], 0);
  vis_ConnectSetElemAssoc(c, 10, 1, -5);  // elements take any user id
  vis_ConnectElemAssoc(c, 10, 1, ix, v);
  EXPECT_EQ(v[0], -5);
}

TEST(vis_ConnectAssoc, FurtherValues)
{
  ConnectPtr c;
  Small(c);
  // Adding to a node that was never set keeps the default 0 as its first value, so 5 lands in
  // second place.
  vis_ConnectAddNodeAssoc(c, 1, 1, 5);
  EXPECT_EQ(AllNode(c, 1, 1), (std::vector<int>{0, 5}));
  vis_ConnectUniNodeAssoc(c, 1, 2, 6);  // first value 0: Uni sets it
  EXPECT_EQ(AllNode(c, 1, 2), (std::vector<int>{6}));
  // Uni of a value already in the list changes nothing. The first value then keeps its place and
  // each Add goes in right behind it: {6}, {6, 7}, {6, 8, 7}.
  vis_ConnectUniNodeAssoc(c, 1, 2, 6);
  vis_ConnectAddNodeAssoc(c, 1, 2, 7);
  vis_ConnectAddNodeAssoc(c, 1, 2, 8);
  EXPECT_EQ(AllNode(c, 1, 2), (std::vector<int>{6, 8, 7}));  // newest first
  // Del drops the further values and keeps the first, so a count of 1 remains rather than 0.
  vis_ConnectDelNodeAssoc(c, 1, 2);
  int num = 0;
  vis_ConnectNumNodeAssoc(c, 1, 2, &num);
  EXPECT_EQ(num, 1);
  EXPECT_EQ(AllNode(c, 1, 2), (std::vector<int>{6}));
  vis_ConnectNumNodeAssoc(c, 5, 3, &num);  // never set: still 1
  EXPECT_EQ(num, 1);
  vis_ConnectNumElemAssoc(c, 5, 2, &num);
  EXPECT_EQ(num, 1);
}

// Each refused call must report its function, code and message. The "ent type first" call has a
// bad type, entity type and index at once and reports the type, which fixes the order of the
// checks.
TEST(vis_ConnectAssoc, RefusedArguments)
{
  ConnectPtr c;
  Small(c);
  int v = 0, n = 0, flag = 0;
  // The 0 in second place is the bad index for the "getter ix" case. The closing read asks for one
  // index and so uses just the valid 1.
  const int ix[2] = {1, 0};
  struct Case {
    const char* what;
    std::function<void()> call;
    Report report;
    bool stored;
  } const cases[] = {
      {"set type",
       [&] { vis_ConnectSetNodeAssoc(c, 45, 1, 1); },
       {"vis_ConnectSetNodeAssoc", 2, "type= 45"},
       true},
      {"add elem index",
       [&] { vis_ConnectAddElemAssoc(c, 1, 0, 1); },
       {"vis_ConnectAddElemAssoc", 1, "index= 0"},
       true},
      {"any type",
       [&] { vis_ConnectAnyElemAssoc(c, -1, &flag); },
       {"vis_ConnectAnyElemAssoc", 2, "type= -1"},
       true},
      {"getter nix",
       [&] { vis_ConnectNodeAssoc(c, 1, 0, ix, &v); },
       {"vis_ConnectNodeAssoc", 1, "nix= 0"},
       false},
      {"getter ix",
       [&] { vis_ConnectNodeAssoc(c, 1, 2, ix, &v); },
       {"vis_ConnectNodeAssoc", 1, "ix[1]= 0"},
       false},
      {"ent index",
       [&] { vis_ConnectSetElemEntAssoc(c, 1, 3, 1, 0, 4); },
       {"vis_ConnectSetElemEntAssoc", 1, "index= 1, no= 0"},
       true},
      {"ent enttype after checks",
       [&] { vis_ConnectNumElemEntAssoc(c, 1, 4, 1, 1, &n); },
       {"vis_ConnectNumElemEntAssoc", 2, "enttype= 4"},
       true},
      {"ent type first",
       [&] { vis_ConnectAllElemEntAssoc(c, 45, 4, 0, 0, &n, &v); },
       {"vis_ConnectAllElemEntAssoc", 2, "type= 45"},
       true},
      {"ent getter",
       [&] { vis_ConnectElemEntAssoc(c, 1, 1, 1, 1, &v); },
       {"vis_ConnectElemEntAssoc", 2, "enttype= 1"},
       true},
  };
  for (const Case& k : cases) {
    ErrorRecorder rec;
    k.call();
    EXPECT_EQ(rec.Last(), k.report) << k.what;
    // The plain node getter reports an error without leaving its code in the object, so 0 is
    // expected there. The code of the case before must not linger either: "any type" leaves 2, and
    // "getter nix" right after it expects 0.
    EXPECT_EQ(vis_ConnectError(c), k.stored ? k.report.code : 0) << k.what;
  }
  int aids[2] = {0, 0};
  vis_ConnectNodeAssoc(c, 1, 1, ix, aids);
  EXPECT_EQ(aids[0], 0);  // nothing was stored by the refused calls
}

TEST(vis_ConnectAssoc, EdgeAndFaceValues)
{
  ConnectPtr c;
  Small(c);
  int n = 0, v = -1, flag = -1;
  std::vector<int> all(8);
  // A face that was never set still answers with one value, 0. The count cannot show whether
  // anything is stored; the Any flag below can.
  vis_ConnectAllElemEntAssoc(c, 35, 3, 1, 2, &n, all.data());
  EXPECT_EQ(n, 1);
  EXPECT_EQ(all[0], 0);
  vis_ConnectAnyElemEntAssoc(c, 35, 3, &flag);
  EXPECT_EQ(flag, 0);

  vis_ConnectSetElemEntAssoc(c, 35, 3, 1, 2, 10);
  vis_ConnectAddElemEntAssoc(c, 35, 3, 1, 2, 11);
  // 11 is already in the list of face 2, so Uni adds no second copy and the list stays {10, 11}.
  vis_ConnectUniElemEntAssoc(c, 35, 3, 1, 2, 11);
  // Face 3 has no value yet, and here Add makes 12 its first value. A node in the same state gets
  // a 0 in front instead, as FurtherValues shows.
  vis_ConnectAddElemEntAssoc(c, 35, 3, 1, 3, 12);
  vis_ConnectSetElemEntAssoc(c, 34, 2, 1, 2, 20);  // edges are kept apart
  vis_ConnectAllElemEntAssoc(c, 35, 3, 1, 2, &n, all.data());
  EXPECT_EQ(std::vector<int>(all.begin(), all.begin() + n), (std::vector<int>{10, 11}));
  vis_ConnectElemEntAssoc(c, 35, 3, 1, 3, &v);
  EXPECT_EQ(v, 12);
  vis_ConnectElemEntAssoc(c, 35, 2, 1, 2, &v);
  EXPECT_EQ(v, 0);
  vis_ConnectDelElemEntAssoc(c, 35, 3, 1, 2);
  vis_ConnectAllElemEntAssoc(c, 35, 3, 1, 2, &n, all.data());
  EXPECT_EQ(std::vector<int>(all.begin(), all.begin() + n), (std::vector<int>{10}));
  vis_ConnectAnyElemEntAssoc(c, 35, 3, &flag);
  EXPECT_EQ(flag, 1);
}

TEST(vis_ConnectAssoc, ArrayForms)
{
  ConnectPtr c;
  Small(c);
  const int ids[3] = {101, 102, 103};
  vis_ConnectSetNodeAssocArray(c, 10, 3, ids);
  int out[3] = {0, 0, 0}, index = 0;
  vis_ConnectNodeAssocArray(c, 10, out);
  EXPECT_EQ(std::vector<int>(out, out + 3), std::vector<int>(ids, ids + 3));
  // This lookup by id has to come before the second array store: it builds the table which that
  // store must then bring up to date.
  vis_ConnectNodeIndex(c, 103, &index);
  EXPECT_EQ(index, 3);
  // The table built above follows later array stores.
  const int again[3] = {201, 202, 203};
  vis_ConnectSetNodeAssocArray(c, 10, 3, again);
  vis_ConnectNodeIndex(c, 202, &index);
  EXPECT_EQ(index, 2);
  vis_ConnectElemAssocArray(c, 10, out);
  EXPECT_EQ(out[1], 2);  // no slot: the indices
}

// Repeated single stores into lists already in place (the common reader
// path) keep the id tables, the refusals and every way of reading right.
TEST(vis_ConnectAssoc, StoresIntoExistingListsStayConsistent)
{
  ConnectPtr c;
  const int num = 300;
  for (int e = 1; e <= num; ++e) vis_ConnectSetTopology(c, e, 1, 0, 0, 0);
  const float x[3] = {0, 0, 0};
  for (int v = 1; v <= 3; ++v) {
    vis_ConnectSetCoords(c, v, x);
    vis_ConnectSetNodeAssoc(c, VIS_USERID, v, 100 + v);
  }
  // a constant, a serial run, then lists of 4-bit, 16-bit and 32-bit values
  const std::function<int(int)> forms[] = {
      [](int) { return 3; }, [](int e) { return e; }, [](int e) { return e % 16; },
      [](int e) { return 1000 - e; }, [](int e) { return 70000 + e; }};
  // Paired with the forms by position. User ids therefore run from 70001 to 70300, which is why
  // the lookup of 70150 further down must give element 150.
  const int types[] = {VIS_MATLID, VIS_PROPID, 15, 16, VIS_USERID};
  for (int t = 0; t < 5; ++t)
    for (int e = 1; e <= num; ++e) vis_ConnectSetElemAssoc(c, types[t], e, forms[t](e));
  // Both ends, a middle element and 301, one past the last element.
  const int ix[6] = {1, 2, 150, 299, num, num + 1};
  std::vector<int> all(num);
  for (int t = 0; t < 5; ++t) {
    int got[6];
    vis_ConnectElemAssoc(c, types[t], 6, ix, got);
    vis_ConnectElemAssocArray(c, types[t], all.data());
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(got[k], forms[t](ix[k])) << types[t] << " " << ix[k];
      EXPECT_EQ(all[size_t(ix[k] - 1)], got[k]);
    }
    // Past the end, the user id type answers with the index, 301, and the other types with 0.
    EXPECT_EQ(got[5], types[t] == VIS_USERID ? num + 1 : 0) << types[t];
  }
  // A run read without an index list, past both ends of the list, answers as
  // the reader does one element at a time (a type never stored included).
  for (const int type : {VIS_MATLID, VIS_PROPID, 15, 16, VIS_USERID, 17}) {
    // The run covers -2 to 303: three indices below the first element and three past the last.
    const int first = -2, count = num + 6;
    std::vector<int> run(size_t(count), -7);
    vis_connect::ElemAssocRun(c, type, first, count, run.data());
    for (int k = 0; k < count; ++k) {
      // Both results start at -7. If the single reader refuses an index and writes nothing, the
      // run must leave its entry untouched as well.
      int one = -7, e = first + k;
      vis_ConnectElemAssoc(c, type, 1, &e, &one);
      ASSERT_EQ(run[size_t(k)], one) << type << " " << e;
    }
  }

  // A negative node id stays refused however the list is stored.
  ErrorRecorder spy;
  vis_ConnectSetNodeAssoc(c, VIS_USERID, 3, -4);
  EXPECT_EQ(spy.Last().message, "aid= -4");
  EXPECT_EQ(vis_ConnectError(c), 1);
  int id = 0, three = 3;
  vis_ConnectNodeAssoc(c, VIS_USERID, 1, &three, &id);
  EXPECT_EQ(id, 103);

  // Once ids have been looked up, a changed id moves in the table too.
  int index = 0;
  vis_ConnectElemIndex(c, 70150, &index);
  EXPECT_EQ(index, 150);
  // The new id is 70000 + 2100 = 72100, above the 70300 in use, so no two elements share an id and
  // the lookup has one right answer.
  vis_ConnectSetElemAssoc(c, VIS_USERID, 150, 70000 + 7 * num);
  vis_ConnectElemIndex(c, 70000 + 7 * num, &index);
  EXPECT_EQ(index, 150);
  // Looking up 102 first makes sure that the node table exists before the id of node 2 changes to
  // 109.
  vis_ConnectNodeIndex(c, 102, &index);
  vis_ConnectSetNodeAssoc(c, VIS_USERID, 2, 109);
  vis_ConnectNodeIndex(c, 109, &index);
  EXPECT_EQ(index, 2);
}

TEST(vis_ConnectAssoc, UserIdsToIndices)
{
  ConnectPtr c;
  const float x[3] = {0, 0, 0};
  for (int v = 1; v <= 4; ++v) {
    vis_ConnectSetCoords(c, v, x);
    vis_ConnectSetNodeAssoc(c, 10, v, 10 * v);
  }
  vis_ConnectSetTopology(c, 1, 2, 0, 0, 0);
  // Nodes 1 to 4 have the ids 10 to 40, so 77 belongs to no node. The conversion reports it with
  // its element, leaves 77 in the list and still converts the other entries and element 2.
  const int users[3] = {10, 30, 77};
  vis_ConnectSetElemNode(c, 1, users);
  // Type 28 holds a node user id, which is converted along with the node lists: 40 becomes index
  // 4. Type 30 is never set here and must still read 0 afterwards.
  vis_ConnectSetElemAssoc(c, 28, 1, 40);
  vis_ConnectSetTopology(c, 2, 1, 0, 0, 0);
  const int line[2] = {20, 40};
  vis_ConnectSetElemNode(c, 2, line);
  int elem = -1, id = -1, n = 0, nodes[3];
  vis_ConnectUserIdsToIndices(c, &elem, &id);
  EXPECT_EQ(elem, 1);
  EXPECT_EQ(id, 77);
  vis_ConnectElemNode(c, 1, &n, nodes);
  EXPECT_EQ(std::vector<int>(nodes, nodes + 3), (std::vector<int>{1, 3, 77}));
  vis_ConnectElemNode(c, 2, &n, nodes);
  EXPECT_EQ(std::vector<int>(nodes, nodes + 2), (std::vector<int>{2, 4}));
  int endacon = 0, orient = -1, one = 1;
  vis_ConnectElemAssoc(c, 28, 1, &one, &endacon);
  vis_ConnectElemAssoc(c, 30, 1, &one, &orient);
  EXPECT_EQ(endacon, 4);
  EXPECT_EQ(orient, 0);
}

// Answers 5 for whatever entity is asked. The cast at registration hides this signature from the
// compiler, so it must match the way slot 26 is called.
void EntCallback(void*, int, int, int, int, int* aid)
{
  *aid = 5;
}

TEST(vis_ConnectAssoc, GridFunctionCallbacksAnswer)
{
  ConnectPtr c;
  vis_GridFun* g = vis_GridFunBegin();
  vis_GridFunSet(g, 26, reinterpret_cast<vis_GridFunSlot>(EntCallback));
  vis_ConnectSetObject(c, 2070, g);
  int n = 0, aids[4] = {0, 0, 0, 0}, flag = 0;
  // The connectivity object has no elements at all, so the 5 can come only from the callback.
  vis_ConnectAllElemEntAssoc(c, 1, 3, 1, 1, &n, aids);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(aids[0], 5);
  vis_ConnectAnyElemEntAssoc(c, 1, 4, &flag);  // answered before the entity check
  EXPECT_EQ(flag, 1);
  // The connectivity object outlives the grid functions here, so it must let go of them before
  // they are ended.
  vis_ConnectSetObject(c, 2070, nullptr);
  vis_GridFunEnd(g);
}

}  // namespace
