// Set dataset fills and the id conversions reader libraries run after
// reading a model.
#include "vdm/vdm_SetData.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "DatasetAttrSupport.h"
#include "DeclaredDatasets.h"
#include "KitModelFixture.h"
#include "KitTestSupport.h"
#include "LManTestSupport.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_Library.h"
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
  // The member initializers have run by the time this body starts, so both handles exist here
  // although they are declared at the end of the struct. Table index i gets id 10 + i, so id 14
  // sits at index 4. The two elements share nodes 12 and 13, which lets a test see one id
  // converted in two places.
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
  // The destructor ends both handles, so a copy would end them a second time.
  IdMesh(const IdMesh&) = delete;
  IdMesh& operator=(const IdMesh&) = delete;
  // Returns the nodes as the connection holds them at that moment: ids before a conversion,
  // indices after it. The buffer takes up to eight nodes, and num cuts the result to the element's
  // own count.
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
  // Both start at -1, so the zeros expected below must have been written by the call and cannot be
  // left over.
  int element = -1, node = -1;
  vis_ConnectNodeIdsToIndices(m.connect, m.nodeids, &element, &node);
  EXPECT_EQ(element, 0);
  EXPECT_EQ(node, 0);
  // Ids 11 to 14 are at indices 1 to 4, and 15 and 16 at 5 and 6. The second list {12, 15, 16, 13}
  // therefore becomes {2, 5, 6, 3}, in the same node order.
  EXPECT_EQ(m.Nodes(1), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(m.Nodes(2), (std::vector<int>{2, 5, 6, 3}));
  // The association is converted along with the node lists: id 14 becomes index 4. Element 2,
  // which was given no association, answers 0 and not the -1 stored here beforehand.
  int orient[2] = {-1, -1};
  const int elems[2] = {1, 2};
  vis_ConnectElemAssoc(m.connect, 30, 2, elems, orient);
  EXPECT_EQ(orient[0], 4);
  EXPECT_EQ(orient[1], 0);

  // Element 1's third node id is not in the table: it comes back, its node
  // becomes 0 and element 2 is still converted.
  IdMesh bad;
  const int q1[4] = {11, 12, 99, 14};
  // Replaces the list the constructor stored for element 1. Only its third node changes, so the
  // other three show that conversion carries on past a missing id within the same element.
  vis_ConnectSetElemNode(bad.connect, 1, q1);
  vis_ConnectNodeIdsToIndices(bad.connect, bad.nodeids, &element, &node);
  EXPECT_EQ(element, 1);
  EXPECT_EQ(node, 99);
  EXPECT_EQ(bad.Nodes(1), (std::vector<int>{1, 2, 0, 4}));
  EXPECT_EQ(bad.Nodes(2), (std::vector<int>{2, 5, 6, 3}));

  // The report takes the element and node left by the failed conversion above. Element 1 is an
  // index, and this table turns it into id 501 for the message, while node 99 is already an id and
  // is printed as it is.
  vis_IdTran* elemids = vis_IdTranBegin();
  vis_IdTranSetId(elemids, 1, 501);
  // Must be constructed ahead of the reporting call, since Last is asked afterwards for what that
  // call reported.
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
  // Index i holds id 100 * i, so a position in the reference cannot be mistaken for an id.
  for (int i = 1; i <= 4; ++i) vis_IdTranSetId(ref, i, 100 * i);
  const int ids[3] = {300, 7, 100};
  for (int i = 0; i < 3; ++i) vis_IdTranSetId(set, i + 1, ids[i]);
  // Converts the set in place. Id 300 is at index 3 of the reference, 7 is absent and becomes 0,
  // and 100 is at index 1. Entries keep their own order, and a missing one keeps its place so that
  // the set's length does not change.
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
    // The middle set goes without user values, so the release must also cope with a set that has
    // none.
    if (k != 2) {
      vis_UProp* up = vis_UPropBegin();
      vis_UPropSetType(up, 1, "Colour", 1, 1);
      const int v = k;
      vis_UPropSetValueiv(up, 1, &v);
      // Hands the property over to the set. Nothing here ends it separately; releasing the table
      // below has to reach it through the set.
      vis_IdTranSetUProp(set, up);
    }
    vsy_HashTableInsert(table, 10 * k, set);
  }
  vis_IdTranHashTableEnd(table);
  // A null table is accepted, so callers need not test for one before releasing.
  vis_IdTranHashTableEnd(nullptr);
}

TEST(vdm_SetData, FillsWriteIdsOrPairsOfTheSetUnderTheId)
{
  vsy_HashTable* sets = vsy_HashTableBegin();
  vis_IdTran* nodes = vis_IdTranBegin();
  // Ids out of numerical order, so a fill that sorted them would be noticed.
  const int ids[3] = {7, 3, 9};
  for (int i = 0; i < 3; ++i) vis_IdTranSetId(nodes, i + 1, ids[i]);
  vsy_HashTableInsert(sets, 4, nodes);
  vis_IdTran* faces = vis_IdTranBegin();
  // This set carries an entity number beside each id, so its fill needs two integers per entry,
  // where the node set needs one.
  vis_IdTranSetEntType(faces, 4, 3);
  vis_IdTranSetId(faces, 1, 21);
  vis_IdTranSetEnt(faces, 1, 5);
  vis_IdTranSetId(faces, 2, 22);
  vis_IdTranSetEnt(faces, 2, 2);
  vsy_HashTableInsert(sets, 6, faces);

  // One place more than the three ids need. The -7 in the last place shows that the fill stops at
  // the length of the set, which matters because the call is given no buffer size.
  std::vector<int> buf(4, -7);
  vdm_ReadSetDataset(sets, 4, buf.data());
  EXPECT_EQ(buf, (std::vector<int>{7, 3, 9, -7}));
  // The same buffer is now filled completely: two entries give the four values 21, 5, 22, 2, each
  // id directly followed by its entity.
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
  // The test keeps ownership of the systems it inserts: a and b are ended one by one below, and
  // vsy_HashTableEnd is used for the table alone.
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
  // System a is already resolved and is still in the table, so the nonzero status comes from
  // adding b.
  vis_CoordSysHashTableResolve(table, m.nodeids, m.gridfun, &status);
  EXPECT_EQ(status, 2);

  vsy_HashTable* empty = vsy_HashTableBegin();
  // Status still holds 2 from the call before, so the 0 shows that an empty table also writes its
  // answer.
  vis_CoordSysHashTableResolve(empty, m.nodeids, m.gridfun, &status);
  EXPECT_EQ(status, 0);
  vsy_HashTableEnd(empty);
  vis_CoordSysEnd(a);
  vis_CoordSysEnd(b);
  vsy_HashTableEnd(table);
}

using SetAttrs = std::vector<std::pair<std::string, std::string>>;

// Flattens a set into one vector for comparison. With ents true each id is followed by its entity,
// so a face set with id 2 and entity 6 gives {2, 6}. Entries are numbered from 1.
std::vector<int> SetIds(vis_IdTran* set, bool ents)
{
  int n = 0;
  vis_IdTranInq(set, &n);
  std::vector<int> v;
  for (int i = 1; i <= n; ++i) {
    int id = 0, ent = 0;
    vis_IdTranGetId(set, i, &id);
    v.push_back(id);
    if (ents) {
      vis_IdTranGetEnt(set, i, &ent);
      v.push_back(ent);
    }
  }
  return v;
}

TEST(vdm_SetData, SetsSurviveSaveAndLoadWithNamesAndUserValues)
{
  vsy_HashTable* nodesets = vsy_HashTableBegin();
  vis_IdTran* ns = vis_IdTranBegin();
  vis_IdTranSetEntType(ns, 1, 0);
  for (int i = 1; i <= 3; ++i) vis_IdTranSetId(ns, i, 10 * i);
  vis_IdTranSetName(ns, "inlet");
  vis_UProp* up = vis_UPropBegin();
  // The last argument must agree with the setter used: 1 goes with integers, 2 with floats and 3
  // with text. The one before it is the length, here two integers; "Origin" is given 6 although
  // "mesh" has four characters, and it must still read back as "mesh".
  vis_UPropSetType(up, 1, "Colour", 2, 1);
  const int colour[2] = {3, 4};
  vis_UPropSetValueiv(up, 1, colour);
  vis_UPropSetType(up, 2, "Weight", 1, 2);
  const float w = 0.5f;
  vis_UPropSetValuefv(up, 2, &w);
  vis_UPropSetType(up, 3, "Origin", 6, 3);
  vis_UPropSetValuec(up, 3, "mesh");
  vis_IdTranSetUProp(ns, up);
  vsy_HashTableInsert(nodesets, 7, ns);
  // A set without entries. It yields no dataset, which is why only three are counted after saving:
  // node set 7 and entity sets 3 and 4.
  vis_IdTran* empty = vis_IdTranBegin();
  vsy_HashTableInsert(nodesets, 8, empty);

  vsy_HashTable* entsets = vsy_HashTableBegin();
  vis_IdTran* fs = vis_IdTranBegin();
  vis_IdTranSetEntType(fs, 4, 3);
  vis_IdTranSetId(fs, 1, 2);
  vis_IdTranSetEnt(fs, 1, 6);
  vis_IdTranSetType(fs, 5);
  vsy_HashTableInsert(entsets, 3, fs);
  vis_IdTran* es = vis_IdTranBegin();
  vis_IdTranSetEntType(es, 4, 2);
  vis_IdTranSetId(es, 1, 1);
  vis_IdTranSetEnt(es, 1, 12);
  vsy_HashTableInsert(entsets, 4, es);

  kittest::LManOverLibrary over;
  vdm_DataFunSaveSets(over.df, nodesets, 18, 1021);
  vdm_DataFunSaveEntSets(over.df, entsets);
  EXPECT_EQ(kittest::DatasetNames(over.lib).size(), 3u);
  // Each save opens a group and closes it again, so the two calls leave two groups side by side
  // and not one within the other.
  EXPECT_EQ(over.lib->groups,
            (std::vector<std::string>{"+Node Sets", "-", "+Element Entity Sets", "-"}));
  vdm_Library* dir = over.lib->dir;
  int idx[3] = {}, num = 0;
  vdm_LibrarySearchDataset(dir, "SET.NODE.T:7", 1, idx, &num);
  ASSERT_EQ(num, 1);
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(dir, idx[0], &ds);
  // User values follow the fixed attributes in property order, stored as text: the integers 3 and
  // 4 become "3 4", and the float 0.5 is written with six decimals.
  EXPECT_EQ(kittest::AttributeList(ds), (SetAttrs{{"Model", "Node Sets"},
                                                  {"Description", "Node Set"},
                                                  {"Name", "inlet"},
                                                  {"Colour", "3 4"},
                                                  {"Weight", "0.500000"},
                                                  {"Origin", "mesh"}}));

  vsy_HashTable* back = vsy_HashTableBegin();
  // The id 7 is not passed in. The loader takes it from the dataset, and the lookup below depends
  // on that.
  EXPECT_EQ(vdm_DataFunLoadSet(over.df, dir, back, idx[0]), 0);
  vis_IdTran* loaded = nullptr;
  vsy_HashTableLookup(back, 7, reinterpret_cast<void**>(&loaded));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(SetIds(loaded, false), (std::vector<int>{10, 20, 30}));
  char name[81] = "";
  vis_IdTranGetName(loaded, name);
  EXPECT_STREQ(name, "inlet");
  vis_UProp* lup = nullptr;
  vis_IdTranGetUProp(loaded, &lup);
  ASSERT_NE(lup, nullptr);
  int nuser = 0;
  vis_UPropGetNum(lup, &nuser);
  EXPECT_EQ(nuser, 3);
  int got[2] = {};
  vis_UPropValueInteger(lup, 1, got);
  EXPECT_EQ(got[1], 4);
  char text[16] = "";
  vis_UPropValueString(lup, 3, text);
  EXPECT_STREQ(text, "mesh");
  // Loaded again under the same id: the later set replaces the earlier, whose user
  // values go with it.
  EXPECT_EQ(vdm_DataFunLoadSet(over.df, dir, back, idx[0]), 0);
  int sets = 0;
  vsy_HashTableCount(back, &sets);
  EXPECT_EQ(sets, 1);
  // Looked up afresh because the pointer from the first load refers to a set that the second load
  // has released. The same goes for lup, which belonged to that set.
  vsy_HashTableLookup(back, 7, reinterpret_cast<void**>(&loaded));
  ASSERT_NE(loaded, nullptr);
  vis_IdTranGetUProp(loaded, &lup);
  ASSERT_NE(lup, nullptr);
  vis_UPropGetNum(lup, &nuser);
  EXPECT_EQ(nuser, 3);

  vsy_HashTable* eback = vsy_HashTableBegin();
  // The pattern matches face and edge sets alike, and idx has room for the three hits allowed
  // here. Both sets go into one table, where their ids 3 and 4 keep them apart.
  vdm_LibrarySearchDataset(dir, "SET.ELEM.*.T*", 3, idx, &num);
  ASSERT_EQ(num, 2);
  for (int k = 0; k < num; ++k) EXPECT_EQ(vdm_DataFunLoadEntSet(over.df, dir, eback, idx[k]), 0);
  vis_IdTran *face = nullptr, *edge = nullptr;
  vsy_HashTableLookup(eback, 3, reinterpret_cast<void**>(&face));
  vsy_HashTableLookup(eback, 4, reinterpret_cast<void**>(&edge));
  ASSERT_TRUE(face && edge);
  int parent = 0, child = 0, type = 0;
  // The child type tells faces (3) from edges (2). It is not passed to the loader, so it has to
  // come back from the dataset.
  vis_IdTranGetEntType(face, &parent, &child);
  EXPECT_EQ(child, 3);
  vis_IdTranGetType(face, &type);
  EXPECT_EQ(type, 5);
  EXPECT_EQ(SetIds(face, true), (std::vector<int>{2, 6}));
  vis_IdTranGetEntType(edge, &parent, &child);
  EXPECT_EQ(child, 2);
  EXPECT_EQ(SetIds(edge, true), (std::vector<int>{1, 12}));

  vis_IdTranHashTableEnd(eback);
  vis_IdTranHashTableEnd(back);
  vis_IdTranHashTableEnd(entsets);
  vis_IdTranHashTableEnd(nodesets);
}

TEST(vdm_SetData, SetLoadsRefuseShortOrMistypedDatasets)
{
  // The first case is the valid one, and the others each break one rule: three columns with only
  // two values, a 2 by 2 face set with three values instead of four, and type 3 where 1 is needed.
  struct Case {
    const char* name;
    int nrow, ncol, type;
    std::vector<int> values;
    int code;
  } const cases[] = {
      {"SET.NODE.T:1", 1, 2, 1, {4, 5}, 0},
      {"SET.NODE.T:1", 1, 3, 1, {4, 5}, 12},
      {"SET.ELEM.FACE.T:1", 2, 2, 1, {4, 5, 6}, 12},
      {"SET.ELEM.T:1", 1, 1, 3, {4}, 12},
  };
  for (const Case& c : cases) {
    kittest::LManOverLibrary over;
    int idst = -1;
    // The length comes from the values and not from nrow times ncol, which is what lets a case
    // declare more than it stores.
    vdm_DataFunDefDataset(over.df, c.name, int64_t(c.values.size()), c.nrow, c.ncol, c.type, &idst);
    vdm_DataFunWriteDataset(over.df, idst, c.values.data());
    vsy_HashTable* t = vsy_HashTableBegin();
    ErrorRecorder rec;
    // The name decides which loader is tried: face sets go through the entity loader, the rest
    // through the plain one.
    const bool ent = std::string(c.name).find("FACE") != std::string::npos;
    EXPECT_EQ(ent ? vdm_DataFunLoadEntSet(over.df, over.lib->dir, t, idst)
                  : vdm_DataFunLoadSet(over.df, over.lib->dir, t, idst),
              c.code)
        << c.name << " " << c.ncol;
    int count = -1;
    vsy_HashTableCount(t, &count);
    // A refused dataset must leave the table empty, so that no half-filled set stays behind under
    // its id.
    EXPECT_EQ(count, c.code ? 0 : 1);
    vis_IdTranHashTableEnd(t);
  }
}

}  // namespace
