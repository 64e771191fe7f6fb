// Set dataset fills and the id conversions reader libraries run after
// reading a model.
#include "vdm/vdm_SetData.h"

#include <gtest/gtest.h>

#include <vector>

#include "KitModelFixture.h"
#include "KitTestSupport.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_UProp.h"
#include "vsy/vsy_HashTable.h"

namespace {

using kittest::ErrorRecorder;
using kittest::Report;

// Two quadrilaterals whose node lists hold solver node ids 11 to 16.
struct IdMesh {
  IdMesh()
  {
    vis_ConnectDef(connect, 6, 2);
    const int q1[4] = {11, 12, 13, 14}, q2[4] = {12, 15, 16, 13};
    vis_ConnectSetTopology(connect, 1, 3, 0, 0, 0);
    vis_ConnectSetElemNode(connect, 1, q1);
    vis_ConnectSetTopology(connect, 2, 3, 0, 0, 0);
    vis_ConnectSetElemNode(connect, 2, q2);
    for (int i = 1; i <= 6; ++i) vis_IdTranSetId(nodeids, i, 10 + i);
  }
  ~IdMesh()
  {
    vis_IdTranEnd(nodeids);
    vis_ConnectEnd(connect);
  }
  IdMesh(const IdMesh&) = delete;
  IdMesh& operator=(const IdMesh&) = delete;
  std::vector<int> Nodes(int e)
  {
    int num = 0, nodes[8] = {};
    vis_ConnectElemNode(connect, e, &num, nodes);
    return std::vector<int>(nodes, nodes + num);
  }
  vis_Connect* connect = vis_ConnectBegin();
  vis_IdTran* nodeids = vis_IdTranBegin();
};

TEST(vdm_SetData, NodeIdsBecomeIndicesAndTheFirstMissingNodeIsNamed)
{
  IdMesh m;
  // Orientation node of element 1 by id; element 2 has none.
  vis_ConnectSetElemAssoc(m.connect, 30, 1, 14);
  int element = -1, node = -1;
  vis_ConnectNodeIdsToIndices(m.connect, m.nodeids, &element, &node);
  EXPECT_EQ(element, 0);
  EXPECT_EQ(node, 0);
  EXPECT_EQ(m.Nodes(1), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(m.Nodes(2), (std::vector<int>{2, 5, 6, 3}));
  int orient[2] = {-1, -1};
  const int elems[2] = {1, 2};
  vis_ConnectElemAssoc(m.connect, 30, 2, elems, orient);
  EXPECT_EQ(orient[0], 4);
  EXPECT_EQ(orient[1], 0);

  // Element 1's third node id is not in the table: it comes back, its node
  // becomes 0 and element 2 is still converted.
  IdMesh bad;
  const int q1[4] = {11, 12, 99, 14};
  vis_ConnectSetElemNode(bad.connect, 1, q1);
  vis_ConnectNodeIdsToIndices(bad.connect, bad.nodeids, &element, &node);
  EXPECT_EQ(element, 1);
  EXPECT_EQ(node, 99);
  EXPECT_EQ(bad.Nodes(1), (std::vector<int>{1, 2, 0, 4}));
  EXPECT_EQ(bad.Nodes(2), (std::vector<int>{2, 5, 6, 3}));

  vis_IdTran* elemids = vis_IdTranBegin();
  vis_IdTranSetId(elemids, 1, 501);
  ErrorRecorder rec;
  EXPECT_EQ(vdm_ReportUndefinedConnection(elemids, element, node, "vdm_TestLibOpen"), 8);
  EXPECT_EQ(rec.Last(), (Report{"vdm_TestLibOpen", 8,
                                "Undefined element connection, element= 501, index= 1, node= 99"}));
  vis_IdTranEnd(elemids);
}

TEST(vdm_SetData, IdsBecomeIndicesOfTheReference)
{
  vis_IdTran* ref = vis_IdTranBegin();
  vis_IdTran* set = vis_IdTranBegin();
  for (int i = 1; i <= 4; ++i) vis_IdTranSetId(ref, i, 100 * i);
  const int ids[3] = {300, 7, 100};
  for (int i = 0; i < 3; ++i) vis_IdTranSetId(set, i + 1, ids[i]);
  vis_IdTranIdsToIndices(set, ref);
  std::vector<int> got(3);
  for (int i = 0; i < 3; ++i) vis_IdTranGetId(set, i + 1, &got[size_t(i)]);
  EXPECT_EQ(got, (std::vector<int>{3, 0, 1}));
  vis_IdTranEnd(set);
  vis_IdTranEnd(ref);
}

// The sanitizers see whether the tables, their user values and the table
// itself are all released.
TEST(vdm_SetData, HashTableEndReleasesTablesAndUserValues)
{
  vsy_HashTable* table = vsy_HashTableBegin();
  for (int k = 1; k <= 3; ++k) {
    vis_IdTran* set = vis_IdTranBegin();
    vis_IdTranSetId(set, 1, k);
    if (k != 2) {
      vis_UProp* up = vis_UPropBegin();
      vis_UPropSetType(up, 1, "Colour", 1, 1);
      const int v = k;
      vis_UPropSetValueiv(up, 1, &v);
      vis_IdTranSetUProp(set, up);
    }
    vsy_HashTableInsert(table, 10 * k, set);
  }
  vis_IdTranHashTableEnd(table);
  vis_IdTranHashTableEnd(nullptr);
}

TEST(vdm_SetData, FillsWriteIdsOrPairsOfTheSetUnderTheId)
{
  vsy_HashTable* sets = vsy_HashTableBegin();
  vis_IdTran* nodes = vis_IdTranBegin();
  const int ids[3] = {7, 3, 9};
  for (int i = 0; i < 3; ++i) vis_IdTranSetId(nodes, i + 1, ids[i]);
  vsy_HashTableInsert(sets, 4, nodes);
  vis_IdTran* faces = vis_IdTranBegin();
  vis_IdTranSetEntType(faces, 4, 3);
  vis_IdTranSetId(faces, 1, 21);
  vis_IdTranSetEnt(faces, 1, 5);
  vis_IdTranSetId(faces, 2, 22);
  vis_IdTranSetEnt(faces, 2, 2);
  vsy_HashTableInsert(sets, 6, faces);

  std::vector<int> buf(4, -7);
  vdm_ReadSetDataset(sets, 4, buf.data());
  EXPECT_EQ(buf, (std::vector<int>{7, 3, 9, -7}));
  vdm_ReadEntSetDataset(sets, 6, buf.data());
  EXPECT_EQ(buf, (std::vector<int>{21, 5, 22, 2}));
  // An id the table lacks writes nothing.
  std::vector<int> untouched(4, -7);
  vdm_ReadSetDataset(sets, 5, untouched.data());
  EXPECT_EQ(untouched, std::vector<int>(4, -7));
  vis_IdTranHashTableEnd(sets);
}

TEST(vdm_SetData, CoordinateSystemsResolveInPassesUntilNoneMoreDo)
{
  kittest::KitModel m;
  vsy_HashTable* table = vsy_HashTableBegin();
  vis_CoordSys* a = vis_CoordSysBegin();
  vis_CoordSysSetNodes(a, 1, 102, 103, 106);
  vsy_HashTableInsert(table, 1, a);
  int status = -1;
  vis_CoordSysHashTableResolve(table, m.nodeids, m.gridfun, &status);
  EXPECT_EQ(status, 0);
  double origin[3] = {}, axes[9] = {};
  vis_CoordSysGetOriginTriaddv(a, origin, axes);
  EXPECT_EQ(origin[0], 1.0);

  // A system on a node the id table lacks never resolves.
  vis_CoordSys* b = vis_CoordSysBegin();
  vis_CoordSysSetNodes(b, 1, 102, 103, 999);
  vsy_HashTableInsert(table, 2, b);
  ErrorRecorder rec;
  vis_CoordSysHashTableResolve(table, m.nodeids, m.gridfun, &status);
  EXPECT_EQ(status, 2);

  vsy_HashTable* empty = vsy_HashTableBegin();
  vis_CoordSysHashTableResolve(empty, m.nodeids, m.gridfun, &status);
  EXPECT_EQ(status, 0);
  vsy_HashTableEnd(empty);
  vis_CoordSysEnd(a);
  vis_CoordSysEnd(b);
  vsy_HashTableEnd(table);
}

}  // namespace
