// Coordinate system, global property, id table and set datasets, declared and
// filled by the tests' library, and the global property's find, load and
// save through the operation table.
#include <gtest/gtest.h>

#include "DatasetAttrSupport.h"
#include "KitModelLibrary.h"
#include "KitTestLibrary.h"
#include "KitTestSupport.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_ModelTables.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_GProp.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_RCase.h"
#include "vis/vis_UProp.h"
#include "vsy/vsy_CVect.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_HashTable.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using kittest::AttributeList;
using Attrs = std::vector<std::pair<std::string, std::string>>;

class ModelTables : public ::testing::Test {
 protected:
  vdm_Dataset* At(int i) { return own.At(i); }
  std::vector<std::string> Names() { return own.Names(); }
  template <typename T>
  std::vector<T> Read(int idst)
  {
    int64_t lrec = 0;
    vdm_DatasetGetLRec(At(idst), &lrec);
    std::vector<T> v(static_cast<size_t>(lrec));
    vdm_DataFunReadDataset(df, idst, v.data());
    return v;
  }
  kittest::KitOpenLibrary own{"tables.lib"};
  kittest::KitTestLibrary* lib = own.lib;
  vdm_DataFun* df = own.df;
  kittest::KitModelObjects& objects = own.objects;
};

// A global property with integer, real and, when asked, character values.
vis_GProp* MakeGProp(bool text)
{
  vis_GProp* g = vis_GPropBegin();
  vis_GPropSetValuei(g, 0, 2);
  vis_GPropSetValued(g, 13, 5.67e-8);
  const double axis[3] = {0, 0, 1};
  vis_GPropSetValuedv(g, 12, axis);
  if (text) vis_GPropSetValuec(g, 3, "Bracket under load");
  return g;
}

void ExpectSameGProp(vis_GProp* a, vis_GProp* b)
{
  for (int s = 0; s < 4; ++s) {
    int na = 0, nb = 0;
    vis_GPropStreamNum(a, s, &na);
    vis_GPropStreamNum(b, s, &nb);
    ASSERT_EQ(na, nb) << "stream " << s;
  }
  int v = 0;
  vis_GPropValueInteger(b, 0, &v);
  EXPECT_EQ(v, 2);
  double d = 0, axis[3] = {};
  vis_GPropValueDouble(b, 13, &d);
  vis_GPropValueDouble(b, 12, axis);
  EXPECT_EQ(d, 5.67e-8);
  EXPECT_EQ(axis[2], 1.0);
}

TEST_F(ModelTables, CoordinateSystemsLineUpByColumn)
{
  vsy_HashTable* table = vsy_HashTableBegin();
  objects.coordsys = table;
  kittest::KitModelDeclare(lib, &objects, 0, 0);
  EXPECT_TRUE(Names().empty());

  const int ids[2] = {12, 5};
  std::vector<vis_CoordSys*> systems;
  for (int i = 0; i < 2; ++i) {
    vis_CoordSys* cs = vis_CoordSysBegin();
    vis_CoordSysDef(cs, i + 1);
    const double origin[3] = {1.0 + i, 2, 3};
    const double axes[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    vis_CoordSysSetOriginTriaddv(cs, origin, axes);
    vsy_HashTableInsert(table, ids[i], cs);
    systems.push_back(cs);
  }
  objects.csysdbl = 1;
  kittest::KitModelDeclare(lib, &objects, 0, 0);
  ASSERT_EQ(Names(), (std::vector<std::string>{"CSYS.T", "CSYS.TYPE.T", "CSYS.ID.T"}));
  EXPECT_EQ(AttributeList(At(0)),
            (Attrs{{"Model", "Coordinate Systems"}, {"Description", "Coordinate System Data"}}));
  const std::vector<double> data = Read<double>(0);
  const std::vector<int> types = Read<int>(1), keys = Read<int>(2);
  ASSERT_EQ(data.size(), 24u);
  ASSERT_EQ(keys.size(), 2u);
  for (int q = 0; q < 2; ++q) {
    const int i = keys[size_t(q)] == 12 ? 0 : 1;
    EXPECT_EQ(types[size_t(q)], i + 1);
    EXPECT_EQ(data[size_t(12 * q)], 1.0 + i);
    EXPECT_EQ(data[size_t(12 * q + 4)], 1.0);
    EXPECT_EQ(data[size_t(12 * q + 6)], -1.0);
  }
  for (vis_CoordSys* cs : systems) vis_CoordSysEnd(cs);
  vsy_HashTableEnd(table);
}

TEST_F(ModelTables, GlobalPropertyDeclareFillLoad)
{
  for (bool text : {true, false}) {
    kittest::KitOpenLibrary one("g.lib");
    one.objects.gprop = MakeGProp(text);
    one.Declare(0, 0);
    EXPECT_EQ(one.Count(), text ? 4 : 3);
    int index = -1, found = 0;
    vdm_LibraryFindGProp(one.lib->dir, &index, &found);
    ASSERT_EQ(found, 1);
    vis_GProp* back = vis_GPropBegin();
    EXPECT_EQ(vdm_DataFunLoadGProp(one.df, one.lib->dir, back, index), 0);
    ExpectSameGProp(one.objects.gprop, back);
    if (text) {
      char title[100] = "";
      vis_GPropValueString(back, 3, title);
      EXPECT_STREQ(title, "Bracket under load");
    }
    vis_GPropEnd(back);
    vis_GPropEnd(one.objects.gprop);
  }
}

TEST_F(ModelTables, GlobalPropertySaveThenLoad)
{
  vis_GProp* g = MakeGProp(false);
  vdm_DataFunSaveGProp(df, g);
  EXPECT_EQ(Names(), (std::vector<std::string>{"GLOB.T", "GLOB.FLAG.T", "GLOB.INT.T"}));
  EXPECT_EQ(lib->groups, (std::vector<std::string>{"+Global Properties", "-"}));
  EXPECT_EQ(AttributeList(At(1)),
            (Attrs{{"Model", "Global Properties"}, {"Description", "Global Property Type Flag"}}));
  int index = -1, found = 0;
  vdm_LibraryFindGProp(lib->dir, &index, &found);
  ASSERT_EQ(found, 1);
  vis_GProp* back = vis_GPropBegin();
  EXPECT_EQ(vdm_DataFunLoadGProp(df, lib->dir, back, index), 0);
  ExpectSameGProp(g, back);
  vis_GPropEnd(back);

  // A single precision key is there but not found: the kind is skipped.
  vdm_DatasetSetType(At(0), 2);
  vdm_LibraryFindGProp(lib->dir, &index, &found);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(index, 0);
  vis_GPropEnd(g);
}

TEST_F(ModelTables, GlobalPropertyStreamsMustFitTheirDatasets)
{
  // Each stream record claims one value more than its dataset holds.
  const struct {
    const char* name;
  } cases[] = {{"GLOB.T"}, {"GLOB.FLAG.T"}, {"GLOB.INT.T"}, {"GLOB.HOL.T"}};
  for (const auto& c : cases) {
    kittest::KitOpenLibrary one("g.lib");
    one.objects.gprop = MakeGProp(true);
    one.Declare(0, 0);
    kittest::KitModelKeepValues(one.lib);
    int idx = -1;
    ASSERT_NE(one.Find(c.name, &idx), nullptr);
    kittest::KitBytes& bytes = one.lib->values[size_t(idx)];
    if (std::string(c.name) == "GLOB.T") {
      double n = 0;
      std::memcpy(&n, bytes.data(), sizeof n);
      n += 1;
      std::memcpy(bytes.data(), &n, sizeof n);
    } else {
      int n = 0;
      std::memcpy(&n, bytes.data(), sizeof n);
      n += 1;
      std::memcpy(bytes.data(), &n, sizeof n);
    }
    kittest::ErrorRecorder errors;
    int index = -1, found = 0;
    vdm_LibraryFindGProp(one.lib->dir, &index, &found);
    vis_GProp* back = vis_GPropBegin();
    EXPECT_EQ(vdm_DataFunLoadGProp(one.df, one.lib->dir, back, index), SYS_ERROR_FORMAT) << c.name;
    EXPECT_EQ(errors.Last(), (kittest::Report{"vdm_DataFunLoadGProp", SYS_ERROR_FORMAT, c.name}));
    vis_GPropEnd(back);
    vis_GPropEnd(one.objects.gprop);
  }
}

TEST_F(ModelTables, AStreamThePropertyRefusesFailsTheLoad)
{
  // The integer stream fits its dataset but its first record holds a state the
  // property does not know: the load must not answer success.
  kittest::KitOpenLibrary one("g.lib");
  one.objects.gprop = MakeGProp(true);
  one.Declare(0, 0);
  kittest::KitModelKeepValues(one.lib);
  int idx = -1;
  ASSERT_NE(one.Find("GLOB.INT.T", &idx), nullptr);
  kittest::KitBytes& bytes = one.lib->values[size_t(idx)];
  ASSERT_GE(bytes.size(), 2 * sizeof(int));
  const int state = 7;
  std::memcpy(bytes.data() + sizeof(int), &state, sizeof state);
  kittest::ErrorRecorder errors;
  int index = -1, found = 0;
  vdm_LibraryFindGProp(one.lib->dir, &index, &found);
  vis_GProp* back = vis_GPropBegin();
  EXPECT_EQ(vdm_DataFunLoadGProp(one.df, one.lib->dir, back, index), SYS_ERROR_FORMAT);
  vis_GPropEnd(back);
  vis_GPropEnd(one.objects.gprop);
}

TEST_F(ModelTables, IdTableDatasetsNameTheirContents)
{
  vsy_Dictionary* dict = vsy_DictionaryBegin();
  vis_IdTran* bolts = vis_IdTranBegin();
  vis_IdTran* mine = vis_IdTranBegin();
  vis_IdTran* empty = vis_IdTranBegin();
  int bolt = -1;
  vdm_DatasetCompIndex("BOLT", &bolt);
  ASSERT_GT(bolt, 0);
  vis_IdTranSetComp(bolts, bolt);
  vis_IdTranSetEntType(bolts, 4, 0);
  for (int i = 1; i <= 3; ++i) vis_IdTranSetId(bolts, i, 10 * i);
  vis_IdTranSetEntType(mine, 1, 0);
  vis_IdTranSetId(mine, 1, 77);
  vsy_DictionaryInsert(dict, "BOLT", bolts);
  vsy_DictionaryInsert(dict, "MINE", mine);
  vsy_DictionaryInsert(dict, "NONE", empty);
  objects.idtrans = dict;
  kittest::KitModelDeclare(lib, &objects, 0, 0);
  const std::vector<std::string> names = Names();
  ASSERT_EQ(names.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    int kind = 0;
    vdm_DatasetGetKind(At(i), &kind);
    if (names[size_t(i)] == "ID.[BOLT]:E") {
      EXPECT_EQ(kind, 1090);
      EXPECT_EQ(AttributeList(At(i)),
                (Attrs{{"Contents", "Bolt Identifier"}, {"DataType", "Scalar"}}));
      EXPECT_EQ(Read<int>(i), (std::vector<int>{10, 20, 30}));
    } else {
      EXPECT_EQ(names[size_t(i)], "ID.[MINE]:N");
      EXPECT_EQ(kind, 1091);
      EXPECT_EQ(AttributeList(At(i)),
                (Attrs{{"Contents", "MINE Identifier"}, {"DataType", "Scalar"}}));
      EXPECT_EQ(Read<int>(i), (std::vector<int>{77}));
    }
  }

  // Gathering by columns: the ids at positions 5 and 3, offsets 0, 1, 2.
  for (int i = 4; i <= 6; ++i) vis_IdTranSetId(bolts, i, 10 * i);
  const int cols[2] = {5, 3};
  int ids[6] = {};
  int64_t offsets[7];
  vdm_InitOffsets(offsets, 6);
  EXPECT_EQ(std::vector<int64_t>(offsets, offsets + 7),
            (std::vector<int64_t>{-1, -1, -1, -1, -1, -1, 0}));
  EXPECT_EQ(vdm_GatherIdTranIds(dict, "BOLT", 6, 2, cols, ids, offsets), 2);
  EXPECT_EQ(std::vector<int>(ids, ids + 2), (std::vector<int>{50, 30}));
  EXPECT_EQ(std::vector<int64_t>(offsets, offsets + 3), (std::vector<int64_t>{0, 1, 2}));
  EXPECT_EQ(vdm_GatherIdTranIds(dict, "BOLT", 6, 0, nullptr, ids, offsets), 6);
  EXPECT_EQ(std::vector<int>(ids, ids + 6), (std::vector<int>{10, 20, 30, 40, 50, 60}));
  vis_IdTranEnd(bolts);
  vis_IdTranEnd(mine);
  vis_IdTranEnd(empty);
  vsy_DictionaryEnd(dict);
}

TEST(IdTranMatch, SameIdsKeepTheTableOthersRedefineIt)
{
  vis_IdTran* t = vis_IdTranBegin();
  const int ids[3] = {4, 9, 2};
  EXPECT_EQ(vis_IdTranMatchIds(t, 3, ids), 0);
  EXPECT_EQ(vis_IdTranMatchIds(t, 3, ids), 1);
  const int other[3] = {9, 4, 2};
  EXPECT_EQ(vis_IdTranMatchIds(t, 3, other), 0);
  const int shorter[2] = {9, 4};
  EXPECT_EQ(vis_IdTranMatchIds(t, 2, shorter), 0);
  int all[4] = {};
  EXPECT_EQ(vis_IdTranGetAllIds(t, all), 2);
  EXPECT_EQ(std::vector<int>(all, all + 2), (std::vector<int>{9, 4}));
  vis_IdTranEnd(t);
}

TEST(GatherLists, ColumnsOfACompactVector)
{
  vsy_Dictionary* dict = vsy_DictionaryBegin();
  vsy_CVect* v = vsy_CVectBegin();
  vsy_CVectDef(v, 3);
  const int a[2] = {1, 2}, b[1] = {3}, c[3] = {4, 5, 6};
  vsy_CVectSet(v, 1, 2, a);
  vsy_CVectSet(v, 2, 1, b);
  vsy_CVectSet(v, 3, 3, c);
  vsy_DictionaryInsert(dict, "LISTS", v);
  const int cols[2] = {3, 1};
  int values[6] = {};
  int64_t offsets[3] = {-9, -9, -9};
  EXPECT_EQ(vdm_GatherCVectLists(dict, "LISTS", 3, 2, cols, values, offsets), 2);
  EXPECT_EQ(std::vector<int>(values, values + 5), (std::vector<int>{4, 5, 6, 1, 2}));
  EXPECT_EQ(std::vector<int64_t>(offsets, offsets + 3), (std::vector<int64_t>{0, 3, 5}));
  EXPECT_EQ(vdm_GatherCVectLists(dict, "LISTS", 3, 0, nullptr, values, offsets), 3);
  EXPECT_EQ(std::vector<int>(values, values + 6), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  vsy_CVectEnd(v);
  vsy_DictionaryEnd(dict);
}

TEST_F(ModelTables, SetsAscendingWithTheirAttributes)
{
  vsy_HashTable* sets = vsy_HashTableBegin();
  std::vector<vis_IdTran*> owned;
  auto add = [&](vsy_HashTable* table, int id, int m) {
    vis_IdTran* s = vis_IdTranBegin();
    for (int i = 1; i <= m; ++i) vis_IdTranSetId(s, i, i * 3);
    vsy_HashTableInsert(table, id, s);
    owned.push_back(s);
    return s;
  };
  vis_IdTran* s30 = add(sets, 30, 2);
  add(sets, 4, 1);
  add(sets, 17, 0);
  add(sets, 9, 3);
  vis_IdTranSetName(s30, "Clamp");
  vis_UProp* up = vis_UPropBegin();
  vis_UPropSetType(up, 1, "Count", 1, 1);
  vis_UPropSetValuei(up, 1, 42);
  vis_UPropSetType(up, 2, "Scale", 2, 2);
  const float scale[2] = {1.5f, 2.5f};
  vis_UPropSetValuefv(up, 2, scale);
  vis_UPropSetType(up, 3, "Note", 5, 3);
  vis_UPropSetValuec(up, 3, "soft");
  // Longer than an attribute holds: cut by the attribute, sized here from
  // its own length.
  vis_UPropSetType(up, 4, std::string(200, 'n').c_str(), 300, 1);
  vis_UPropSetValueiv(up, 4, std::vector<int>(300, 8).data());
  vis_IdTranSetUProp(s30, up);
  vdm_LibraryDefSets(sets, lib->dir, 1021);
  vdm_LibraryDefSets(sets, lib->dir, 1000);
  EXPECT_EQ(Names(), (std::vector<std::string>{"SET.NODE.T:4", "SET.NODE.T:9", "SET.NODE.T:30"}));
  int sum = 0;
  vis_IdTranCheckSum(s30, &sum);
  const Attrs got = AttributeList(At(2));
  ASSERT_EQ(got.size(), 8u);
  EXPECT_EQ(Attrs(got.begin(), got.begin() + 6), (Attrs{{"Model", "Node Sets"},
                                                        {"Description", "Node Set"},
                                                        {"Name", "Clamp"},
                                                        {"Count", "42"},
                                                        {"Scale", "1.500000 2.500000"},
                                                        {"Note", "soft"}}));
  EXPECT_EQ(got[6].first, std::string(200, 'n'));
  EXPECT_EQ(got[7], (std::pair<std::string, std::string>{"CheckSum", std::to_string(sum)}));
  EXPECT_EQ(AttributeList(At(0)).size(), 3u);  // no name, no user values

  // Entity sets: face or edge by child type, type and spec only when set.
  vsy_HashTable* ents = vsy_HashTableBegin();
  vis_IdTran* faces = add(ents, 2, 2);
  vis_IdTranSetEntType(faces, 4, 3);
  vis_IdTranSetType(faces, 5);
  vis_IdTran* edges = add(ents, 1, 1);
  vis_IdTranSetEntType(edges, 4, 2);
  vdm_LibraryDefEntSets(ents, lib->dir);
  const std::vector<std::string> names = Names();
  ASSERT_EQ(names.size(), 5u);
  EXPECT_EQ(names[3], "SET.ELEM.EDGE.T:1");
  EXPECT_EQ(names[4], "SET.ELEM.FACE.T:2");
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_DatasetInq(At(4), name, &lrec, &nrow, &ncol, &type);
  EXPECT_EQ(lrec, 4);
  EXPECT_EQ(nrow, 2);
  const Attrs fa = AttributeList(At(4));
  EXPECT_EQ(Attrs(fa.begin(), fa.begin() + 3), (Attrs{{"Model", "Element Entity Sets"},
                                                      {"Description", "Element Face Set"},
                                                      {"Type", "5"}}));
  EXPECT_EQ(AttributeList(At(3)).size(), 3u);
  for (vis_IdTran* s : owned) vis_IdTranEnd(s);
  vis_UPropEnd(up);
  vsy_HashTableEnd(sets);
  vsy_HashTableEnd(ents);
}

TEST(RCaseTable, MadeOnceUnderItsKey)
{
  vsy_HashTable* table = vsy_HashTableBegin();
  vis_RCase* a = nullptr;
  vis_RCase* b = nullptr;
  vdm_HashTableGetRCase(table, 7, &a);
  vdm_HashTableGetRCase(table, 7, &b);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  int count = 0;
  vsy_HashTableCount(table, &count);
  EXPECT_EQ(count, 1);
  vis_RCaseEnd(a);
  vsy_HashTableEnd(table);
}

}  // namespace
