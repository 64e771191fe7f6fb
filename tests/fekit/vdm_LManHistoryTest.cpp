// Histories and reduced matrices saved through the library manager and
// loaded back; shared link datasets; refused datasets.
#include <gtest/gtest.h>

#include "KitModelFixture.h"
#include "KitTestSupport.h"
#include "LManTestSupport.h"
#include "vdm/vdm_DatasetCompanion.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_DatasetResult.h"
#include "vis/vis_History.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_RProp.h"
#include "vis/vis_RedMat.h"
#include "vsy/vsy_CVect.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_IntVec.h"
#include "vsy/vsy_Pack.h"

#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::Report;

// Saves histories and reduced matrices through the library manager, loads them back and compares
// the values, and checks which datasets are refused. A request object carries the entity type and
// dataset name into each save or load, and the library directory is searched to see whether link
// datasets were shared or written again. The DatasetCompanion tests leave the manager out and call
// the functions for index, section and component datasets directly, together with the packing of
// section points and the offsets computed from it.
class LManHistory : public kittest::LManFixture {
 protected:
  LManHistory()
  {
    // These counts are the range of valid ids: node 19 in the refusal test lies one beyond them.
    lib->numnode = 18;
    lib->numelem = 4;
  }
  ~LManHistory() override { vis_RPropEnd(request); }
  // A node vector history over nodes 3, 5, 9 at steps 10, 20 with times.
  vis_History* Made(float scale)
  {
    // The caller owns the returned history and must end it. Values depend on scale, node and step,
    // so a mix-up shows: scale 2, node 5, step 20 gives 10, 40, 1.
    vis_History* h = vis_HistoryBegin();
    vis_HistorySetObject(h, 2070, model.gridfun);
    // The sizes, two steps and three nodes, must agree with the loops below.
    vis_HistoryDef(h, 2, 3, 1, 0, 1);
    vis_HistorySetIndepName(h, "Time");
    for (int step : {10, 20}) {
      vis_HistorySetIndepdv(h, step, step * 0.5);
      for (int node : {3, 5, 9}) {
        const float v[3] = {scale * node, scale * step, 1.0f};
        vis_HistorySetData(h, step, node, v);
      }
    }
    return h;
  }
  // Only id1 differs between calls, so each number gives its own dataset name with the same entity
  // type and contents code.
  std::string Name(int id1)
  {
    char name[256] = "";
    vdm_DatasetBuildName(1, 1, 0, nullptr, nullptr, 0, 1, 0, id1, 0, 0, name);
    return name;
  }
  int Count(const char* pattern)
  {
    int num = 0;
    // No room for hits is passed, only the counter, so the search just tells how many names match.
    vdm_LibrarySearchDataset(lib->dir, pattern, 0, nullptr, &num);
    return num;
  }
  kittest::KitModel model;
  // One request serves a whole test and is ended by the destructor, so tests must not end it
  // themselves.
  vis_RProp* request = vis_RPropBegin();
};

TEST_F(LManHistory, SavedInARowShareTheirLinkDatasetsAndLoadBack)
{
  vis_History* a = Made(1.0f);
  // Same nodes, steps and times as the first history, only other values. That is what lets the
  // second save reuse the link datasets.
  vis_History* b = Made(2.0f);
  vis_RPropDef(request, 1, 0);
  vis_RPropSetDatasetName(request, Name(1).c_str());
  vdm_LManSaveHistory(lman, a, request);
  ASSERT_EQ(vdm_LManError(lman), 0);
  vis_RPropSetDatasetName(request, Name(2).c_str());
  vdm_LManSaveHistory(lman, b, request);
  ASSERT_EQ(vdm_LManError(lman), 0);
  // Two saved histories, yet one dataset each for nodes, steps and times.
  EXPECT_EQ(Count("INDX.NODE.T:*"), 1);
  EXPECT_EQ(Count("HIST.STEP.T:*"), 1);
  EXPECT_EQ(Count("HIST.TIME.T:*"), 1);
  EXPECT_EQ(Count("HIST.*.N:*"), 2);

  vis_History* back = vis_HistoryBegin();
  // The new history gets only its object. Steps, nodes, data type and the name of the independent
  // variable must all come from the library.
  vis_HistorySetObject(back, 2070, model.gridfun);
  vis_RPropDef(request, 1, 0);
  vis_RPropSetDatasetName(request, Name(2).c_str());
  vdm_LManLoadHistory(lman, back, request);
  ASSERT_EQ(vdm_LManError(lman), 0);
  int s = 0, n = 0, parent = 0, child = 0, datatype = -1;
  vis_HistoryGetDef(back, &s, &n, &parent, &child, &datatype);
  EXPECT_EQ(datatype, 1);
  for (int step : {10, 20}) {
    double t = 0;
    vis_HistoryIndepdv(back, step, &t);
    EXPECT_EQ(t, step * 0.5);
    for (int node : {3, 5, 9}) {
      float v[3] = {}, w[3] = {};
      vis_HistoryData(back, step, 1, &node, v);
      // Compared with b because its dataset was loaded. For node 3 at step 10 it holds 6, 20, 1
      // where the other history holds 3, 10, 1, so loading the wrong one would fail.
      vis_HistoryData(b, step, 1, &node, w);
      EXPECT_EQ(std::vector<float>(v, v + 3), std::vector<float>(w, w + 3)) << node;
    }
  }
  char indep[96] = "";
  vis_HistoryGetIndepName(back, indep);
  EXPECT_STREQ(indep, "Time");

  // A fresh manager over the same library finds the index dataset there.
  vdm_LMan* other = vdm_LManBegin();
  // This manager has saved nothing yet, so equal tables can only be found by looking in the
  // library. The counts below stay at one.
  vdm_LManSetObject(other, 6003, df);
  vis_RPropSetDatasetName(request, Name(3).c_str());
  vdm_LManSaveHistory(other, a, request);
  EXPECT_EQ(Count("INDX.NODE.T:*"), 1);
  EXPECT_EQ(Count("HIST.STEP.T:*"), 1);
  vdm_LManEnd(other);
  vis_HistoryEnd(back);
  vis_HistoryEnd(a);
  vis_HistoryEnd(b);
}

TEST_F(LManHistory, IntegerHistoryDatasetsAreReadAsIntegers)
{
  kittest::KitLibPut(df, "INDX.NODE.T:1", 1, 2, 1, std::vector<int>{4, 7});
  kittest::KitLibPut(df, "HIST.STEP.T:1", 1, 3, 1, std::vector<int>{1, 2, 3});
  // The steps run fastest: 11, 12, 13 are node 4 at steps 1 to 3, and 21, 22, 23 are node 7.
  const int idst =
      kittest::KitLibPut(df, Name(1).c_str(), 1, 2, 1, std::vector<int>{11, 12, 13, 21, 22, 23});
  vdm_DataFunSetAttribute(df, idst, "DataType", 0, 3, "Scalar");
  vdm_DataFunSetAttribute(df, idst, "Link.Index", 0, 3, "INDX.NODE.T:1");
  vdm_DataFunSetAttribute(df, idst, "Link.Step", 0, 3, "HIST.STEP.T:1");
  vis_History* h = vis_HistoryBegin();
  vis_HistorySetObject(h, 2070, model.gridfun);
  vis_RPropDef(request, 1, 0);
  vis_RPropSetDatasetName(request, Name(1).c_str());
  vdm_LManLoadHistory(lman, h, request);
  ASSERT_EQ(vdm_LManError(lman), 0);
  float v = 0;
  const int node = 7;
  vis_HistoryData(h, 2, 1, &node, &v);
  // Node 7 at step 2 is the fifth value. Had the integer's bits been taken for a float, a tiny
  // number close to zero would come back instead of 22.
  EXPECT_EQ(v, 22.0f);
  vis_HistoryEnd(h);
}

TEST_F(LManHistory, RefusedHistoryDatasets)
{
  kittest::KitLibPut(df, "INDX.NODE.T:1", 1, 2, 1, std::vector<int>{4, 19});
  kittest::KitLibPut(df, "HIST.STEP.T:1", 1, 1, 1, std::vector<int>{1});
  // The three datasets get further one by one: the first has no attributes, the second lacks only
  // the step link, and the third has every link but an index table with an id out of range.
  int idst = kittest::KitLibPut(df, Name(1).c_str(), 1, 2, 2, std::vector<float>{1, 2});
  idst = kittest::KitLibPut(df, Name(2).c_str(), 1, 2, 2, std::vector<float>{1, 2});
  vdm_DataFunSetAttribute(df, idst, "DataType", 0, 3, "Scalar");
  vdm_DataFunSetAttribute(df, idst, "Link.Index", 0, 3, "INDX.NODE.T:1");
  idst = kittest::KitLibPut(df, Name(3).c_str(), 1, 2, 2, std::vector<float>{1, 2});
  vdm_DataFunSetAttribute(df, idst, "DataType", 0, 3, "Scalar");
  vdm_DataFunSetAttribute(df, idst, "Link.Index", 0, 3, "INDX.NODE.T:1");
  vdm_DataFunSetAttribute(df, idst, "Link.Step", 0, 3, "HIST.STEP.T:1");
  struct Case {
    int id1;
    Report report;
  };
  // The second dataset links the same bad index table as the third, yet the missing step link is
  // what gets reported, so that check comes before the one on ids.
  const Case cases[] = {{1, {"vdm_LManLoadHistory", 12, "DataType missing"}},
                        {2, {"vdm_LManLoadHistory", 8, "Missing Link.Step"}},
                        {3, {"vdm_LManLoadHistory", 12, "index= 19"}}};
  ErrorRecorder rec;
  vis_History* h = vis_HistoryBegin();
  vis_HistorySetObject(h, 2070, model.gridfun);
  for (const Case& c : cases) {
    vis_RPropDef(request, 1, 0);
    vis_RPropSetDatasetName(request, Name(c.id1).c_str());
    vdm_LManLoadHistory(lman, h, request);
    EXPECT_EQ(rec.Last(), c.report) << c.id1;
    // The same manager is used throughout, so its code must follow the latest load and not keep an
    // earlier failure.
    EXPECT_EQ(vdm_LManError(lman), c.report.code);
  }
  // Entity type 2 in place of 1 is refused with a code of its own.
  vis_RPropDef(request, 2, 0);
  vdm_LManLoadHistory(lman, h, request);
  EXPECT_EQ(rec.Last(), (Report{"vdm_LManLoadHistory", 2, "Improper entity types"}));
  vis_HistoryEnd(h);
}

TEST_F(LManHistory, ComplexReducedMatrixRoundTrip)
{
  vis_RedMat* m = vis_RedMatBegin();
  vis_RedMatDef(m, 3, 7);
  vis_RedMatSetComplexMode(m, 5);
  // Only entries with i <= j are set, six for three degrees of freedom. Each real part is unique,
  // such as 23 for i = 2, j = 3 with imaginary part -6, so swapped or shifted entries would show.
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= j; ++i) {
      const double v[2] = {10.0 * i + j, -1.0 * i * j};
      vis_RedMatSetDatadv(m, i, j, v);
    }
  // Degree of freedom d is tied to node 100 + d and type d, so number 2 must come back as node
  // 102, type 2.
  for (int d = 1; d <= 3; ++d) vis_RedMatSetDof(m, d, 100 + d, d);
  char name[256] = "";
  vdm_DatasetBuildName(0, 1, 0, nullptr, nullptr, 0, 10, 0, 1, 0, 0, name);
  vis_RPropDef(request, 10, 0);
  vis_RPropSetDatasetName(request, name);
  vis_RPropSetValuec(request, 28, "ENT.DOF.T:1");
  vdm_LManSaveRedMat(lman, m, request);
  ASSERT_EQ(vdm_LManError(lman), 0);
  vis_RedMat* back = vis_RedMatBegin();
  vis_RPropDef(request, 10, 0);
  vis_RPropSetDatasetName(request, name);
  vdm_LManLoadRedMat(lman, back, request);
  ASSERT_EQ(vdm_LManError(lman), 0);
  // Both matrices must be in the same complex mode before their values are read and compared as
  // pairs.
  vis_RedMatSetComplexMode(back, 5);
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= j; ++i) {
      double v[2] = {}, w[2] = {};
      vis_RedMatDatadv(m, i, j, v);
      vis_RedMatDatadv(back, i, j, w);
      EXPECT_EQ(v[0], w[0]);
      EXPECT_EQ(v[1], w[1]);
    }
  int node = 0, type = 0;
  vis_RedMatGetDof(back, 2, &node, &type);
  EXPECT_EQ(node, 102);
  EXPECT_EQ(type, 2);

  // A triangle longer than the record is refused.
  ErrorRecorder rec;
  vdm_DatasetBuildName(0, 1, 0, nullptr, nullptr, 0, 10, 0, 2, 0, 0, name);
  // Order 3 needs 3 * 4 / 2 = 6 values for its triangle, but the record holds three.
  kittest::KitLibPut(df, name, 3, 3, 4, std::vector<double>{1, 2, 3});
  vis_RPropDef(request, 10, 0);
  vis_RPropSetDatasetName(request, name);
  vdm_LManLoadRedMat(lman, back, request);
  EXPECT_EQ(rec.Last(), (Report{"vdm_LManLoadRedMat", 12, "ndofs= 3"}));
  vis_RedMatEnd(back);
  vis_RedMatEnd(m);
}

TEST(DatasetCompanion, IndexDefinitionReusesEqualTables)
{
  vsy_Dictionary* dict = vsy_DictionaryBegin();
  vis_IdTran* nodes = vis_IdTranBegin();
  vis_IdTranSetEntType(nodes, 1, 0);
  for (int id : {2, 4, 6}) vis_IdTranAddId(nodes, id);
  // Holds the last number given out. The first table takes 4, the equal one leaves the counter
  // alone, and the element table takes 5 from the same counter.
  int counter = 3;
  char name[256] = "";
  // Without a library the tables are kept and compared in the dictionary alone.
  vdm_LibraryDefIndex(nullptr, dict, 1, &counter, nodes, name);
  EXPECT_STREQ(name, "INDX.NODE.T:4");
  vdm_LibraryDefIndex(nullptr, dict, 1, &counter, nodes, name);
  EXPECT_STREQ(name, "INDX.NODE.T:4");
  EXPECT_EQ(counter, 4);
  // The same ids as elements are another kind.
  vis_IdTranSetEntType(nodes, 4, 0);
  vdm_LibraryDefIndex(nullptr, dict, 4, &counter, nodes, name);
  EXPECT_STREQ(name, "INDX.ELEM.T:5");
  vis_IdTranEnd(nodes);
  // The tables in the dictionary are separate from the one ended above. They are ended here,
  // before the dictionary that leads to them goes away.
  vsy_DictionaryForEach(dict, [](void* t) { vis_IdTranEnd(static_cast<vis_IdTran*>(t)); });
  vsy_DictionaryEnd(dict);
}

TEST(DatasetCompanion, CompanionHeadersInTheDirectory)
{
  vdm_Library* lib = vdm_LibraryBegin();
  vdm_LibraryDef(lib, "mem", 55);
  vsy_Dictionary* dict = vsy_DictionaryBegin();
  vis_IdTran* sect = vis_IdTranBegin();
  for (int v : {0, 2, 2}) vis_IdTranAddId(sect, v);
  int counter = 0;
  char name[256] = "";
  vdm_LibraryDefElemSect(lib, dict, 3, 7, &counter, sect, name, nullptr, nullptr);
  EXPECT_STREQ(name, "ELEM.SECT.E:1:7");
  // The same table a second time must give the same name and no new dataset. The count of two
  // further down, one section and one component dataset, depends on it.
  vdm_LibraryDefElemSect(lib, dict, 3, 7, &counter, sect, name, nullptr, nullptr);
  EXPECT_STREQ(name, "ELEM.SECT.E:1:7");
  vsy_IntVec* comp = vsy_IntVecBegin();
  vsy_IntVecDef(comp, 3);
  // Entries of this vector are numbered from 1.
  for (int i = 1; i <= 3; ++i) vsy_IntVecSet(comp, i, 1);
  int ccount = 0;
  vdm_LibraryDefComp(lib, nullptr, 0, 1, 3, 1, 3, "INDX.ELEM.T:1", &ccount, comp, name);
  EXPECT_STREQ(name, "COMP.EN:1");
  int num = 0;
  vdm_LibraryGetNumDatasets(lib, &num);
  EXPECT_EQ(num, 2);
  // A result naming the section dataset finds its table.
  vdm_Dataset* res = vdm_DatasetBegin();
  vdm_DatasetDef(res, "S.EL:1", 3, 1, 3, 2);
  vdm_DatasetAddAttString(res, "Link.Section", "ELEM.SECT.E:1:7");
  int layout = -1;
  vis_IdTran* found = nullptr;
  vdm_DatasetGetLinkSection(res, dict, &layout, &found, nullptr, nullptr);
  EXPECT_EQ(layout, 2);
  int equal = 0;
  ASSERT_NE(found, nullptr);
  // Equality is tested on contents, since the table found need not be the object passed in.
  vis_IdTranEqual(found, sect, &equal);
  EXPECT_EQ(equal, 1);
  vdm_DatasetEnd(res);
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(lib, 1, &ds);
  int natt = 0, kind = 0;
  vdm_DatasetGetNumAttributes(ds, &natt);
  vdm_DatasetGetKind(ds, &kind);
  EXPECT_EQ(natt, 2);
  EXPECT_EQ(kind, 5104);
  vsy_IntVecEnd(comp);
  vis_IdTranEnd(sect);
  vsy_DictionaryForEach(dict, [](void* t) { vis_IdTranEnd(static_cast<vis_IdTran*>(t)); });
  vsy_DictionaryEnd(dict);
  vdm_LibraryEnd(lib);
}

TEST(DatasetCompanion, SectionOffsetsRunOverTheListedElements)
{
  vis_IdTran* sections = vis_IdTranBegin();
  int four = 0;
  // Packs layout 2 and a count of 4 points into one integer, the form in which the offsets
  // function expects each element's section.
  vsy_PackTypeNum(2, 4, &four);
  for (int e = 1; e <= 3; ++e) vis_IdTranSetId(sections, e, four);
  int64_t offsets[3] = {-1, -1, -1};
  // Without an id list the elements run 1, 2, 3. Each takes 4 points * 6 values = 24, giving 0, 24
  // and 48.
  vis_IdTranSectionOffsets(sections, nullptr, 3, 0, nullptr, 6, offsets);
  EXPECT_EQ(offsets[0], 0);
  EXPECT_EQ(offsets[1], 24);
  EXPECT_EQ(offsets[2], 48);
  // Element-node layout over the kit model: 8 nodes for element 1, listed
  // after element 3 (4 nodes).
  kittest::KitModel model;
  vis_IdTran* ids = vis_IdTranBegin();
  vis_IdTranAddId(ids, 3);
  vis_IdTranAddId(ids, 1);
  int64_t off[3] = {-1, -1, -1};
  // Offsets are stored by element id but grow in list order. Element 3 comes first at 0 and takes
  // 4 nodes * 4 points = 16, where element 1 then starts. Element 2 is not listed and keeps its
  // -1.
  vis_IdTranSectionOffsets(sections, ids, 2, 2, model.connect, 1, off);
  EXPECT_EQ(off[2], 0);
  EXPECT_EQ(off[0], 16);
  EXPECT_EQ(off[1], -1);
  vis_IdTranEnd(ids);
  vis_IdTranEnd(sections);
}

TEST(DatasetCompanion, SectionPointListsPackIntoLayouts)
{
  struct Case {
    std::vector<std::pair<int, int>> codes;  // (point, layer)
    int layout, count, irregular;
  };
  // Points must follow a layout's order from layer 1 on. Stopping early is fine: 7, 8, then 7 in
  // layer 2 is layout 2 with 3 points. Skipping is not: 8 in layer 2 without 7 before it, or a
  // start in layer 2, gives layout 0 and irregular 1.
  const Case cases[] = {
      {{{7, 1}, {8, 1}, {7, 2}, {8, 2}}, 2, 4, 0},
      {{{7, 1}, {8, 1}, {7, 2}}, 2, 3, 0},
      {{{7, 1}, {8, 1}, {8, 2}}, 0, 3, 1},
      {{{7, 1}, {9, 1}, {1, 1}, {10, 1}, {8, 1}}, 11, 5, 0},
      {{{4, 1}, {4, 2}}, 4, 2, 0},
      {{{7, 2}}, 0, 1, 1},
  };
  for (const Case& c : cases) {
    vsy_CVect* codes = vsy_CVectBegin();
    vsy_CVectDef(codes, 4);
    for (const auto& pl : c.codes) {
      int code = 0;
      vsy_PackTypeNum(pl.first, pl.second, &code);
      // Only list 2 is filled, so entry 1 of the packed table must come out as 0.
      vsy_CVectAdd(codes, 2, code);
    }
    vis_IdTran* packed = vis_IdTranBegin();
    int irregular = -1;
    vdm_SectionPointsPack(codes, 2, packed, &irregular);
    int first = -1, second = -1, layout = 0, count = 0;
    vis_IdTranGetId(packed, 1, &first);
    vis_IdTranGetId(packed, 2, &second);
    vsy_UnpackTypeNum(second, &layout, &count);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(layout, c.layout);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(irregular, c.irregular);
    vis_IdTranEnd(packed);
    vsy_CVectEnd(codes);
  }
  // Adding a layer of a layout appends its points.
  vsy_CVect* codes = vsy_CVectBegin();
  vsy_CVectDef(codes, 2);
  vdm_SectionPointsAdd(codes, 1, 3, 1);
  vdm_SectionPointsAdd(codes, 1, 3, 2);
  vis_IdTran* packed = vis_IdTranBegin();
  int irregular = -1, value = 0, layout = 0, count = 0;
  vdm_SectionPointsPack(codes, 1, packed, &irregular);
  vis_IdTranGetId(packed, 1, &value);
  vsy_UnpackTypeNum(value, &layout, &count);
  EXPECT_EQ(layout, 3);
  // Two layers of layout 3 with three points each.
  EXPECT_EQ(count, 6);
  vis_IdTranEnd(packed);
  vsy_CVectEnd(codes);
}

}  // namespace
