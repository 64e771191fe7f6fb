// The library manager: binding, parameters, the table of contents, and
// result datasets loaded into states and states saved back.
#include <gtest/gtest.h>

#include "DatasetAttrSupport.h"
#include "KitModelFixture.h"
#include "KitTestSupport.h"
#include "LManTestSupport.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_Library.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Pack.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::KitLibAdd;
using kittest::Report;

// Two listings in a row, compared as one string, so every space counts. The first is the plain
// listing of "*". The second is for "S*" with attributes switched on, which adds the Contents and
// DataType lines. LRec is rows times columns: 3 x 18 = 54 and 6 x 4 = 24. The filtered listing
// still shows S.E:2 under its own index 1, not renumbered from 0.
const char* const kTocGolden =
    "Library Table of Contents\n"
    " Path: mem.lib\n"
    " Type: Pelvanor Memory\n"
    " IDst         LRec  NRow     NCol Type NAtt  Dataset\n"
    "    0           54     3       18    2    2  D.N:1\n"
    "    1           24     6        4    2    2  S.E:2\n"
    "Library Table of Contents\n"
    " Path: mem.lib\n"
    " Type: Pelvanor Memory\n"
    " IDst         LRec  NRow     NCol Type NAtt  Dataset\n"
    "    1           24     6        4    2    2  S.E:2\n"
    "             Contents = Stress\n"
    "             DataType = Tensor\n";

// The name the grammar gives a result of root on (enttype, subtype).
std::string ResultName(int root, int enttype, int subtype, int id1)
{
  char name[256] = "";
  // The zero after id1 is the place of the mode number: ModeGroupFollowsTheCaseGroup passes 4 and
  // 7 there and gets the groups "+Case 4" and "+Mode 7". Names made here therefore lead to a case
  // group only.
  vdm_DatasetBuildName(0, root, 0, nullptr, nullptr, 0, enttype, subtype, id1, 0, 0, name);
  return name;
}

// The undefined pattern has all 32 bits set, which as a float is a NaN. It is copied in as bytes
// to keep the exact bits. A NaN never compares equal to itself, so tests that look for the pattern
// compare bits or use isnan, not ==.
float Undef32()
{
  const uint32_t b = 0xffffffffu;
  float f;
  std::memcpy(&f, &b, 4);
  return f;
}

// A manager over the tests' library with the kit model's mesh: 18 nodes and
// 4 elements (two 8-node hexahedra, two 4-node shells).
class LMan : public kittest::LManFixture {
 protected:
  void SetUp() override
  {
    // The counts must be in place before a load or save, as the library answers them for the mesh
    // of 18 nodes and 4 elements. They also set the limits that the refusal tests run into, such
    // as node 19.
    lib->numnode = 18;
    lib->numelem = 4;
    state = vis_StateBegin();
    request = vis_RPropBegin();
  }
  void TearDown() override
  {
    // The state may hold model.gridfun, which belongs to the fixture's model member. Members are
    // destroyed after TearDown, so the state is ended while the grid function still exists.
    vis_RPropEnd(request);
    vis_StateEnd(state);
  }
  // A request for the dataset of that name on (parent, child).
  void Ask(const std::string& name, int parent, int child = 0)
  {
    vis_RPropDef(request, parent, child);
    // The request is reused within a test, so an index left by an earlier use is reset to -1 and
    // the dataset is found by its name. A test that wants a lookup by index sets the index after
    // calling this.
    vis_RPropSetDatasetIndex(request, -1);
    vis_RPropSetDatasetName(request, name.c_str());
  }
  // The buffer is sized from the state's own count, which covers whatever section is selected. For
  // a tensor element with two sections, selecting section 0 first gives 6 x 2 = 12 values.
  std::vector<float> Values(vis_State* st, int id)
  {
    int ndat = 0, npts = 0, nsec = 0;
    vis_StateDataNum(st, id, &ndat, &npts, &nsec);
    std::vector<float> v(static_cast<size_t>(ndat));
    vis_StateData(st, 1, &id, v.data());
    return v;
  }
  int Stat(vis_State* st, int id)
  {
    // The state answers 1 for an entity with data and 0 for one without. Starting from -1 makes a
    // call that writes nothing fail either comparison.
    int s = -1;
    vis_StateDataStat(st, 1, &id, &s);
    return s;
  }
  // Adds a vector dataset at 18 nodes and returns its name. Component c (from 0) of node n holds
  // 3(n - 1) + c + 0.5, so node 1 has 0.5, 1.5, 2.5 and node 18 has 51.5, 52.5, 53.5. Only the
  // first component of node 2 is undefined; its other two stay 4.5 and 5.5, which lets tests tell
  // a partly defined node from an empty one.
  std::string NodeVector(int root = 1, int id1 = 1)
  {
    vdm_Dataset* ds = nullptr;
    vdm_DatasetDefNodeResult(0, root, 0, nullptr, nullptr, 0, 0, 0, 0, 3, 18, id1, 0, 0, &ds);
    std::vector<float> v(54);
    for (int i = 0; i < 54; ++i) v[size_t(i)] = float(i) + 0.5f;
    v[3] = Undef32();  // node 2 undefined
    KitLibAdd(lib, ds, v);
    char name[256] = "";
    vdm_DatasetGetName(ds, name);
    return name;
  }
  // A layers dataset of layer number 1 with each code.
  int PutLayers(const char* name, std::initializer_list<int> codes)
  {
    // Each code is packed together with the number 1, giving one row with a column per layer. The
    // returned dataset index is what a test needs to set column sizes for it or have it served
    // whole.
    std::vector<int> packed;
    for (int l : codes) {
      int code = 0;
      vsy_PackTypeNum(l, 1, &code);
      packed.push_back(code);
    }
    return kittest::KitLibPut(df, name, 1, int(packed.size()), 1, packed);
  }
  kittest::KitModel model;
  vis_State* state = nullptr;
  vis_RProp* request = nullptr;
};

// Refused parameters and object types must report, set the code, and change nothing else. The
// cases cover both types that are not accepted and accepted types with a bad value: type 9 refuses
// 3 here but takes 4 at the end of the test.
TEST_F(LMan, BindingAndParameterRefusals)
{
  ErrorRecorder rec;
  void* obj = nullptr;
  vdm_LManGetObject(lman, 6003, &obj);
  EXPECT_EQ(obj, df);
  struct Case {
    int type, value;
    Report report;
  };
  const Case cases[] = {{4, 1, {"vdm_LManSetParami", 2, "type= 4"}},
                        {10, 1, {"vdm_LManSetParami", 2, "type= 10"}},
                        {20, 1, {"vdm_LManSetParami", 2, "type= 20"}},
                        {-1, 1, {"vdm_LManSetParami", 2, "type= -1"}},
                        {9, 3, {"vdm_LManSetParami", 2, "iparam= 3"}},
                        {17, 1, {"vdm_LManSetParami", 2, "iparam= 1"}}};
  for (const Case& c : cases) {
    vdm_LManSetParami(lman, c.type, c.value);
    EXPECT_EQ(rec.Last(), c.report);
    EXPECT_EQ(vdm_LManError(lman), 2);
    // Reading the error also clears it, so the second read gives 0. Later tests depend on this:
    // one failed call does not taint the check after the next call once its code has been read.
    EXPECT_EQ(vdm_LManError(lman), 0);
  }
  vdm_LManSetObject(lman, 2070, nullptr);
  EXPECT_EQ(rec.Last(), (Report{"vdm_LManSetObject", 3, "objecttype= 2070"}));
  vdm_LManGetObject(lman, 2070, &obj);
  EXPECT_EQ(rec.Last(), (Report{"vdm_LManGetObject", 3, "objecttype= 2070"}));
  // A refused get leaves the caller's pointer alone, so obj still holds the data function object
  // fetched at the start.
  EXPECT_EQ(obj, df);
  EXPECT_EQ(vdm_LManError(lman), 3);
  vdm_LManSetParami(lman, 9, 4);
  vdm_LManSetParami(lman, 19, 7);
  EXPECT_EQ(vdm_LManError(lman), 0);
}

TEST_F(LMan, TableOfContents)
{
  // The order of the two definitions fixes the indexes in the golden text: the node vector becomes
  // 0 and the element tensor 1.
  NodeVector();
  vdm_Dataset* ds = nullptr;
  vdm_DatasetDefElemResult(0, 35, 0, nullptr, nullptr, 0, 0, 0, 0, 0, 6, 4, 2, 0, 0, &ds);
  KitLibAdd(lib, ds, std::vector<float>(24, 1.0f));
  kittest::PrintCapture cap;
  vdm_LManTOC(lman, "*");
  // Parameter 3 adds the attribute lines. It is set between the two calls so that only the second
  // listing shows them.
  vdm_LManSetParami(lman, 3, 1);
  vdm_LManTOC(lman, "S*");
  EXPECT_EQ(cap.Text(), kTocGolden);
}

// A whole load drops an entity that has any undefined value: node 2 lacks just its first component
// and still ends up without data. With the handling switched off the same node counts as having
// data, its raw pattern included.
TEST_F(LMan, LoadsNodeVectorAndSkipsUndefinedEntities)
{
  const std::string name = NodeVector();
  Ask(name, 1);
  vdm_LManLoadState(lman, state, request);
  ASSERT_EQ(vdm_LManError(lman), 0);
  int nument = 0, parent = 0, child = 0, datatype = -1, pre = 0;
  vis_StateGetDef(state, &nument, &parent, &child, &datatype);
  vis_StateGetPre(state, &pre);
  EXPECT_EQ(nument, 18);
  EXPECT_EQ(datatype, 1);
  EXPECT_EQ(pre, 2);
  EXPECT_EQ(Values(state, 1), (std::vector<float>{0.5f, 1.5f, 2.5f}));
  EXPECT_EQ(Stat(state, 2), 0);
  EXPECT_EQ(Values(state, 18), (std::vector<float>{51.5f, 52.5f, 53.5f}));
  int solution = 0;
  vis_RPropGetSolution(request, &solution);
  EXPECT_EQ(solution, 1);
  // The load must leave the library's undefined mode at 0 when it is done, since the library
  // object outlives the call.
  EXPECT_EQ(lib->undefmode, 0);

  // Undefined-data handling off: the raw values are stored.
  vdm_LManSetParami(lman, 7, 0);
  // Parameter 9 picks the precision of the state: 4 stores doubles, where the first load gave 2,
  // single precision. The dataset itself is still floats, so the values are converted on the way
  // in.
  vdm_LManSetParami(lman, 9, 4);
  vdm_LManLoadState(lman, state, request);
  vis_StateGetPre(state, &pre);
  EXPECT_EQ(pre, 4);
  EXPECT_EQ(Stat(state, 2), 1);
}

// Three kinds of dataset go one after the other into the same state, so each load must also
// redefine what the load before it left: entity type, complex mode and the integer flag.
TEST_F(LMan, LoadsIntegerComplexAndElementNodeDatasets)
{
  // Integers: a single-precision state of the converted values.
  kittest::KitLibPut(df, "STRESS.E:1", 1, 4, 1, std::vector<int>{1, 2, 3, 4});
  // Index 0 is right because this is the first dataset put into a fresh library. The attribute is
  // needed: RefusesDatasetsThatDoNotFit shows a dataset without it refused with "DataType
  // missing".
  vdm_DataFunSetAttribute(df, 0, "DataType", 0, 3, "Scalar");
  Ask("STRESS.E:1", 4);
  vdm_LManLoadState(lman, state, request);
  ASSERT_EQ(vdm_LManError(lman), 0);
  int flag = 0;
  vis_StateGetIntData(state, &flag);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(Values(state, 3), (std::vector<float>{3.0f}));

  // Complex single values: pairs, complex mode 5.
  vdm_Dataset* ds = nullptr;
  vdm_DatasetDefNodeResult(0, 1, 0, nullptr, nullptr, 0, 5, 0, 0, 1, 18, 2, 0, 0, &ds);
  // Each of the 18 nodes takes a pair, so 36 floats are needed and node 2 holds entries 2 and 3.
  std::vector<float> c(36);
  for (int i = 0; i < 36; ++i) c[size_t(i)] = float(i);
  KitLibAdd(lib, ds, c);
  char name[256];
  vdm_DatasetGetName(ds, name);
  Ask(name, 1);
  vdm_LManLoadState(lman, state, request);
  ASSERT_EQ(vdm_LManError(lman), 0);
  int mode = 0, mp = -1;
  vis_StateGetComplexMode(state, &mode);
  vis_StateGetMagPhase(state, &mp);
  EXPECT_EQ(mode, 5);
  EXPECT_EQ(mp, 0);
  EXPECT_EQ(Values(state, 2), (std::vector<float>{2.0f, 3.0f}));

  // Element-node scalars over the mesh: 8 + 8 + 4 + 4 values.
  vdm_DatasetDefElemNodeResult(0, 35, 0, nullptr, nullptr, 0, 0, 0, 0, 0, 24, 1, 4, 3, 0, 0, &ds);
  std::vector<float> en(24);
  for (int i = 0; i < 24; ++i) en[size_t(i)] = float(i);
  KitLibAdd(lib, ds, en);
  vdm_DatasetGetName(ds, name);
  Ask(name, 4, 1);
  vdm_LManLoadState(lman, state, request);
  // Without a grid function the state cannot know how many nodes each element has, so the load is
  // refused with code 5. The same call succeeds once the object is set on the state.
  EXPECT_EQ(vdm_LManError(lman), 5);  // no grid function yet
  vis_StateSetObject(state, 2070, model.gridfun);
  vdm_LManLoadState(lman, state, request);
  ASSERT_EQ(vdm_LManError(lman), 0);
  // Elements 1 and 2 take 8 values each, so element 3 starts at value 16 and element 4 at 16 + 4 =
  // 20.
  EXPECT_EQ(Values(state, 3), (std::vector<float>{16, 17, 18, 19}));
  EXPECT_EQ(Values(state, 4), (std::vector<float>{20, 21, 22, 23}));
}

// A layered dataset has a column per section, not per element. The section dataset gives the
// counts 2, 0, 1, 2 for the four elements, which add up to the 5 columns of stress and the 5 layer
// entries. Running through those counts places element 4 at columns 4 and 5, with layers 7 and 8;
// element 2 has no column and so no data.
TEST_F(LMan, LoadsLayeredElementsThroughSectionAndLayerDatasets)
{
  int two = 0, one = 0;
  vsy_PackTypeNum(0, 2, &two);
  vsy_PackTypeNum(0, 1, &one);
  kittest::KitLibPut(df, "ELEM.SECT.E:1", 1, 4, 1, std::vector<int>{two, 0, one, two});
  PutLayers("ELEM.LAYS.T:1", {7, 8, 1, 7, 8});
  const int idst = kittest::KitLibPut(df, "STRESS.E:1", 6, 5, 2, std::vector<float>(30, 2.0f));
  vdm_DataFunSetAttribute(df, idst, "DataType", 0, 3, "Tensor");
  // The links are attributes holding the names of the other datasets. Through them the load finds
  // the counts and layers, as the request names the stress dataset alone.
  vdm_DataFunSetAttribute(df, idst, "Link.Section", 0, 3, "ELEM.SECT.E:1");
  vdm_DataFunSetAttribute(df, idst, "Link.Layers", 0, 3, "ELEM.LAYS.T:1");
  Ask("STRESS.E:1", 4);
  vdm_LManLoadState(lman, state, request);
  ASSERT_EQ(vdm_LManError(lman), 0);
  const int ids[4] = {1, 2, 3, 4};
  int nsecs[4] = {};
  vis_StateDataSect(state, 4, ids, nsecs);
  EXPECT_EQ(nsecs[0], 2);
  EXPECT_EQ(nsecs[2], 1);
  EXPECT_EQ(nsecs[3], 2);
  EXPECT_EQ(Stat(state, 2), 0);
  // Section 0 selects all sections at once, so element 4 gives 2 sections of 6 components.
  vis_StateSetSection(state, 0);
  EXPECT_EQ(Values(state, 4).size(), 12u);
  int codes[2] = {}, numbers[2] = {};
  vis_StateDataLayers(state, 4, codes, numbers);
  EXPECT_EQ(codes[0], 7);
  EXPECT_EQ(codes[1], 8);
}

// Each refused dataset with its report; the state keeps nothing new.
TEST_F(LMan, RefusesDatasetsThatDoNotFit)
{
  ErrorRecorder rec;
  const std::string vec = NodeVector();
  kittest::KitLibPut(df, "D6.N:1", 6, 18, 2, std::vector<float>(108, 1.0f));
  kittest::KitLibPut(df, "HIST.DISPLACEMENT.N:1", 3, 18, 2, std::vector<float>(54, 1.0f));
  // Ten columns serve nodes 1 to 10 of 18, so the report names 11, the first node left without a
  // column.
  int idst = kittest::KitLibPut(df, "SHORT.N:1", 3, 10, 2, std::vector<float>(30, 1.0f));
  vdm_DataFunSetAttribute(df, idst, "DataType", 0, 3, "Vector");
  // The index dataset says which node each column belongs to. Node 3 is fine, while 19 lies past
  // the 18 nodes the library answers and is the one reported.
  kittest::KitLibPut(df, "INDX.NODE.T:1", 1, 2, 1, std::vector<int>{3, 19});
  idst = kittest::KitLibPut(df, "IDX.N:1", 1, 2, 2, std::vector<float>{1.0f, 2.0f});
  vdm_DataFunSetAttribute(df, idst, "DataType", 0, 3, "Scalar");
  vdm_DataFunSetAttribute(df, idst, "Link.Index", 0, 3, "INDX.NODE.T:1");
  // Only the fourth entry is nonzero, so the refusal must name index 4 and not an earlier element.
  kittest::KitLibPut(df, "ELEM.SECT.E:2", 1, 4, 1, std::vector<int>{0, 0, 0, 0x7fffff});
  idst = kittest::KitLibPut(df, "SECT.E:1", 1, 8, 2, std::vector<float>(8, 1.0f));
  vdm_DataFunSetAttribute(df, idst, "DataType", 0, 3, "Scalar");
  vdm_DataFunSetAttribute(df, idst, "Link.Section", 0, 3, "ELEM.SECT.E:2");
  // Two section values for four elements.
  kittest::KitLibPut(df, "ELEM.SECT.E:3", 1, 2, 1, std::vector<int>{0x1000001, 0x1000001});
  idst = kittest::KitLibPut(df, "SECT.E:2", 1, 2, 2, std::vector<float>(2, 1.0f));
  vdm_DataFunSetAttribute(df, idst, "DataType", 0, 3, "Scalar");
  vdm_DataFunSetAttribute(df, idst, "Link.Section", 0, 3, "ELEM.SECT.E:3");
  // Element 1 has 6 faces: face 99 does not exist.
  kittest::KitLibPut(df, "INDX.ELEM.FACE.T:1", 2, 1, 1, std::vector<int>{1, 99});
  idst = kittest::KitLibPut(df, "S.EF:1", 1, 1, 2, std::vector<float>{1.0f});
  vdm_DataFunSetAttribute(df, idst, "DataType", 0, 3, "Scalar");
  vdm_DataFunSetAttribute(df, idst, "Link.Index", 0, 3, "INDX.ELEM.FACE.T:1");
  vis_StateSetObject(state, 2070, model.gridfun);
  struct Case {
    const char* name;
    int parent;
    Report report;
  };
  const Case cases[] = {
      {"NONE.N", 1, {"vdm_LManLoadState", 1, "Dataset not found= NONE.N"}},
      {vec.c_str(), 4, {"vdm_LManLoadState", 8, "Non matching entity types"}},
      {"HIST.DISPLACEMENT.N:1", 1, {"vdm_LManLoadState", 8, "History dataset"}},
      {"D6.N:1", 1, {"vdm_LManLoadState", 12, "DataType missing"}},
      {"SHORT.N:1", 1, {"vdm_LManLoadState", 12, "index= 11"}},
      {"IDX.N:1", 1, {"vdm_LManLoadState", 12, "index= 19"}},
      {"SECT.E:1", 4, {"vdm_LManLoadState", 12, "index= 4"}},
      {"SECT.E:2", 4, {"vdm_LManLoadState", 12, "Section dataset size= 2"}},
      {"S.EF:1", 3, {"vdm_LManLoadState", 12, "index= 1"}},
  };
  for (const Case& c : cases) {
    // Clearing the recorder keeps a case that reports nothing from passing on the report of the
    // case before.
    rec.Clear();
    Ask(c.name, c.parent);
    // This compares the text of the name, as vec is a std::string. The index 0 used below is that
    // dataset's place, because NodeVector ran first in this test.
    if (c.name == vec) {
      // Asked by index for elements: the name would set the entity type.
      vis_RPropDef(request, 4, 0);
      vis_RPropSetDatasetIndex(request, 0);
    }
    vdm_LManLoadState(lman, state, request);
    EXPECT_EQ(rec.Last(), c.report) << c.name;
    EXPECT_EQ(vdm_LManError(lman), c.report.code) << c.name;
  }
  // A selection refuses the short section dataset too, read whole or by columns.
  vis_IdTran* ids = vis_IdTranBegin();
  vis_IdTranAddId(ids, 1);
  for (bool columns : {false, true}) {
    lib->columns = columns;
    rec.Clear();
    Ask("SECT.E:2", 4);
    vdm_LManLoadIdTranState(lman, ids, state, request);
    EXPECT_EQ(rec.Last(), (Report{"vdm_LManLoadIdTranState", 12, "Section dataset size= 2"}))
        << columns;
    EXPECT_EQ(vdm_LManError(lman), 12) << columns;
  }
  lib->columns = false;
  vis_IdTranEnd(ids);
  // Unbinding comes last, since every load before it needs the library.
  vdm_LManSetObject(lman, 6003, nullptr);
  vdm_LManLoadState(lman, state, request);
  EXPECT_EQ(rec.Last(), (Report{"vdm_LManLoadState", 5, "DataFun object"}));
}

TEST_F(LMan, IdTranLoadGivesTheSelectionOfTheWholeLoad)
{
  const std::string name = NodeVector();
  vis_IdTran* ids = vis_IdTranBegin();
  // The ids take in the first and last node, a gap, and the partly undefined node 2, so that a
  // selection cannot pass by copying a leading block.
  for (int id : {1, 2, 5, 18}) vis_IdTranAddId(ids, id);
  Ask(name, 1);
  vdm_LManLoadState(lman, state, request);
  for (bool columns : {false, true}) {
    lib->columns = columns;
    vis_State* part = vis_StateBegin();
    vdm_LManLoadIdTranState(lman, ids, part, request);
    ASSERT_EQ(vdm_LManError(lman), 0) << columns;
    for (int id = 1; id <= 18; ++id) {
      const bool listed = id == 1 || id == 2 || id == 5 || id == 18;
      EXPECT_EQ(Stat(part, id), listed ? 1 : 0) << id;
      // Node 2 is left out because the two loads differ there by design: the whole load gives it
      // no data, while the selection keeps its defined components.
      if (listed && id != 2) EXPECT_EQ(Values(part, id), Values(state, id)) << id;
    }
    // Node 2 is partly defined: its undefined value reads 0.
    EXPECT_EQ(Values(part, 2), (std::vector<float>{0.0f, 4.5f, 5.5f}));
    vis_StateEnd(part);
  }
  ErrorRecorder rec;
  // One id past the 18 nodes is enough to refuse the whole selection, and the report names that
  // id.
  vis_IdTranAddId(ids, 19);
  vdm_LManLoadIdTranState(lman, ids, state, request);
  EXPECT_EQ(rec.Last(), (Report{"vdm_LManLoadIdTranState", 1, "index= 19"}));
  vis_IdTranEnd(ids);
}

// Element results with sections and layers, and element-node results,
// loaded for a selection: the whole-dataset path, columns laid out in the
// listed order, columns laid out last first, and columns with the link
// datasets delivered whole all give the whole load's listed entities.
TEST_F(LMan, IdTranColumnPathCarriesSectionsAndLayers)
{
  int two = 0, one = 0, twomid = 0;
  vsy_PackTypeNum(0, 2, &two);
  vsy_PackTypeNum(0, 1, &one);
  vsy_PackTypeNum(3, 2, &twomid);  // layer position 3 with 2 sections
  const int sect =
      kittest::KitLibPut(df, "ELEM.SECT.E:1", 1, 4, 1, std::vector<int>{two, 0, one, twomid});
  const int lays = PutLayers("ELEM.LAYS.T:1", {7, 8, 1, 7, 8});
  std::vector<float> layered(30);
  for (size_t k = 0; k < layered.size(); ++k) layered[k] = float(k) + 0.25f;
  // Columns run element 1 (values 0 to 11), element 3 (12 to 17), element 4 (18 to 29). Value 6 is
  // thus the first one of element 1's second section, and the loop below wipes all of element 3.
  // Element 1 must keep its data and element 3 must lose it.
  layered[6] = Undef32();                                   // element 1, second section partly
  for (size_t k = 12; k < 18; ++k) layered[k] = Undef32();  // element 3 wholly undefined
  const int ilay = kittest::KitLibPut(df, "STRESS.E:1", 6, 5, 2, layered);
  vdm_DataFunSetAttribute(df, ilay, "DataType", 0, 3, "Tensor");
  vdm_DataFunSetAttribute(df, ilay, "Link.Section", 0, 3, "ELEM.SECT.E:1");
  vdm_DataFunSetAttribute(df, ilay, "Link.Layers", 0, 3, "ELEM.LAYS.T:1");
  // Two hexahedra of 8 nodes, two shells of 4: vectors at 24 nodes.
  std::vector<double> nodal(72);
  for (size_t k = 0; k < nodal.size(); ++k) nodal[k] = 0.5 * double(k);
  const int inod = kittest::KitLibPut(df, "VEL.EL:1", 3, 24, 4, nodal);
  vdm_DataFunSetAttribute(df, inod, "DataType", 0, 3, "Vector");
  // The column sizes count values per element and must add up to the dataset: 12 + 0 + 6 + 12 = 30
  // stresses, 2 + 0 + 1 + 2 = 5 layers, 24 + 24 + 12 + 12 = 72 velocity components. The list is
  // resized after the last put so that each index used below exists.
  lib->colsizes.resize(lib->values.size());
  lib->colsizes[size_t(ilay)] = {12, 0, 6, 12};
  lib->colsizes[size_t(lays)] = {2, 0, 1, 2};
  lib->colsizes[size_t(inod)] = {24, 24, 12, 12};
  vis_StateSetObject(state, 2070, model.gridfun);
  vis_IdTran* ids = vis_IdTranBegin();
  // Element 4 is listed first on purpose: results must be matched to elements by id and not by
  // their place in the list or in the dataset.
  for (int id : {4, 1, 2, 3}) vis_IdTranAddId(ids, id);
  struct Path {
    bool columns, reversed, linkswhole;
  };
  const Path paths[] = {
      {false, false, false}, {true, false, false}, {true, true, false}, {true, false, true}};
  for (const char* name : {"STRESS.E:1", "VEL.EL:1"}) {
    const bool nodes = std::strcmp(name, "VEL.EL:1") == 0;
    Ask(name, 4, nodes ? 1 : 0);
    vdm_LManLoadState(lman, state, request);
    ASSERT_EQ(vdm_LManError(lman), 0) << name;
    // Both the whole and the partial state are set to section 0, otherwise the values compared
    // would not cover every section.
    vis_StateSetSection(state, 0);
    for (const Path& path : paths) {
      SCOPED_TRACE(std::string(name) + " columns " + std::to_string(path.columns) + " reversed " +
                   std::to_string(path.reversed) + " links whole " +
                   std::to_string(path.linkswhole));
      lib->columns = path.columns;
      lib->reversed = path.reversed;
      // The library object is shared by all paths, so its list of datasets served whole is emptied
      // before each one.
      lib->whole.clear();
      if (path.linkswhole) lib->whole = {sect, lays};
      vis_State* part = vis_StateBegin();
      vis_StateSetObject(part, 2070, model.gridfun);
      vdm_LManLoadIdTranState(lman, ids, part, request);
      ASSERT_EQ(vdm_LManError(lman), 0);
      vis_StateSetSection(part, 0);
      const int all[4] = {1, 2, 3, 4};
      int want[4] = {}, got[4] = {}, wantpos[4] = {}, gotpos[4] = {};
      vis_StateDataSect(state, 4, all, want);
      vis_StateDataSect(part, 4, all, got);
      vis_StateDataLayPos(state, 4, all, wantpos);
      vis_StateDataLayPos(part, 4, all, gotpos);
      for (int id = 1; id <= 4; ++id) {
        EXPECT_EQ(Stat(part, id), Stat(state, id)) << id;
        // The selection reads a partly defined entity's undefined values as 0.
        std::vector<float> whole = Values(state, id);
        for (float& v : whole)
          if (std::isnan(v)) v = 0.0f;
        EXPECT_EQ(Values(part, id), whole) << id;
        EXPECT_EQ(got[id - 1], want[id - 1]) << id;
        EXPECT_EQ(gotpos[id - 1], wantpos[id - 1]) << id;
      }
      if (!nodes) {
        EXPECT_EQ(Stat(part, 3), 0);  // wholly undefined
        // Only elements 1 and 4 have two layers, which is the size of the arrays here.
        for (int id : {1, 4}) {
          int codes[2] = {}, numbers[2] = {}, wcodes[2] = {}, wnumbers[2] = {};
          vis_StateDataLayers(part, id, codes, numbers);
          vis_StateDataLayers(state, id, wcodes, wnumbers);
          EXPECT_EQ(std::vector<int>(codes, codes + 2), std::vector<int>(wcodes, wcodes + 2));
          EXPECT_EQ(std::vector<int>(numbers, numbers + 2),
                    std::vector<int>(wnumbers, wnumbers + 2));
        }
      }
      vis_StateEnd(part);
    }
  }
  // Columns shorter than the element's sections need, and a section count
  // beyond the dataset, are refused before the state reads past a block.
  ErrorRecorder rec;
  lib->columns = true;
  lib->reversed = false;
  lib->whole.clear();
  // Element 1 has two sections of 6 components and needs 12 values, but its column now gives 6.
  // Element 4 comes earlier in the selection and still has its full 12, so the report names index
  // 1.
  lib->colsizes[size_t(ilay)] = {6, 0, 6, 12};
  Ask("STRESS.E:1", 4);
  vdm_LManLoadIdTranState(lman, ids, state, request);
  EXPECT_EQ(rec.Last(), (Report{"vdm_LManLoadIdTranState", 12, "index= 1"}));
  int huge = 0;
  vsy_PackTypeNum(0, 0x7fffff, &huge);
  // Element 4 claims 0x7fffff sections in a dataset of four columns. The other counts, 1, 0 and 1,
  // fit, so the refusal names index 4.
  kittest::KitLibPut(df, "ELEM.SECT.E:2", 1, 4, 1, std::vector<int>{one, 0, one, huge});
  const int ibig = kittest::KitLibPut(df, "BIG.E:1", 1, 4, 2, std::vector<float>(4, 1.0f));
  vdm_DataFunSetAttribute(df, ibig, "DataType", 0, 3, "Scalar");
  vdm_DataFunSetAttribute(df, ibig, "Link.Section", 0, 3, "ELEM.SECT.E:2");
  Ask("BIG.E:1", 4);
  rec.Clear();
  vdm_LManLoadIdTranState(lman, ids, state, request);
  EXPECT_EQ(rec.Last(), (Report{"vdm_LManLoadIdTranState", 12, "index= 4"}));
  vis_IdTranEnd(ids);
}

// A state saved and loaded again: its definition, values and entities
// without data come back.
TEST_F(LMan, SaveThenLoadRoundTrips)
{
  vis_StateSetObject(state, 2070, model.gridfun);
  struct Case {
    int root, id1, parent, child, datatype, complex;
    bool layered, linkindex;
  };
  // The rows cover node vectors without and with an index dataset, element-node results, layered
  // element results, complex values and data type 80. The id1 values keep the names apart within
  // the shared library, and each one also becomes the number of the case group expected below.
  const Case cases[] = {
      {1, 1, 1, 0, 1, 0, false, false},  {1, 2, 1, 0, 1, 0, false, true},
      {35, 1, 4, 1, 2, 0, false, false}, {35, 3, 4, 0, 0, 0, true, false},
      {1, 4, 1, 0, 0, 1, false, false},  {1, 5, 1, 0, 80, 0, false, false},
  };
  for (const Case& c : cases) {
    const std::string name = ResultName(c.root, c.parent, c.child, c.id1);
    SCOPED_TRACE(name);
    const int nument = c.parent == 1 ? 18 : 4;
    vis_State* st = vis_StateBegin();
    vis_StateSetObject(st, 2070, model.gridfun);
    vis_StateDef(st, nument, c.parent, c.child, c.datatype);
    if (c.complex) vis_StateSetComplexMode(st, 5);
    if (c.layered) {
      // The four elements have 2, 1, 3 and 1 sections, 7 in all. Sections have to be set before
      // the values, because the value count asked for further down depends on them.
      vis_StateSetDataSect(st, 1, 2);
      vis_StateSetDataSect(st, 2, 1);
      vis_StateSetDataSect(st, 3, 3);
      vis_StateSetDataSect(st, 4, 1);
      const int codes[3] = {7, 1, 8}, numbers[3] = {1, 1, 1};
      vis_StateSetDataLayers(st, 3, codes, numbers);
    }
    vis_StateSetSection(st, 0);
    for (int id = 1; id <= nument; ++id) {
      if (id == 2) continue;  // no data
      int ndat = 0, npts = 0, nsec = 0;
      vis_StateDataNum(st, id, &ndat, &npts, &nsec);
      std::vector<float> v(static_cast<size_t>(ndat));
      // Values tell both entity and position: the third value of element 3 is 302, so a shifted
      // column shows up at once.
      for (int k = 0; k < ndat; ++k) v[size_t(k)] = float(100 * id + k);
      vis_StateSetData(st, id, v.data());
    }
    ASSERT_EQ(vis_StateError(st), 0);
    vis_RPropDef(request, c.parent, c.child);
    vis_RPropSetDatasetName(request, name.c_str());
    if (c.linkindex) vis_RPropSetValuec(request, 29, "INDX.NODE.T:1");
    if (c.layered) {
      vis_RPropSetValuec(request, 23, "ELEM.SECT.E:3");
      vis_RPropSetValuec(request, 24, "ELEM.LAYS.T:3");
    }
    lib->groups.clear();
    vdm_LManSaveState(lman, st, request);
    EXPECT_EQ(vdm_LManError(lman), 0);
    const std::string casegroup = "+Case " + std::to_string(c.id1);
    // Groups are closed in reverse order of opening, so the two "-" entries end the case group and
    // then the results group.
    EXPECT_EQ(lib->groups, (std::vector<std::string>{"+Results", casegroup, "-", "-"}));
    Ask(name, c.parent, c.child);
    vdm_LManLoadState(lman, state, request);
    EXPECT_EQ(vdm_LManError(lman), 0);
    vis_StateSetSection(state, 0);
    vis_StateSetSection(st, 0);
    int nument2 = 0, parent = 0, child = 0, datatype = -1, complex = 0;
    vis_StateGetDef(state, &nument2, &parent, &child, &datatype);
    vis_StateGetComplex(state, &complex);
    EXPECT_EQ(nument2, nument);
    EXPECT_EQ(datatype, c.datatype);
    EXPECT_EQ(complex != 0, c.complex != 0);
    for (int id = 1; id <= nument; ++id) {
      EXPECT_EQ(Stat(state, id), id == 2 ? 0 : 1) << id;
      EXPECT_EQ(Values(state, id), Values(st, id)) << id;
    }
    vis_StateEnd(st);
  }
  // The saved library seeds the exchange-file fuzzing when asked to.
  if (const char* seeds = std::getenv("PX_EXCHANGE_SEEDS"))
    vdm_LManExport(lman, "*", (std::string(seeds) + "/saved.exf").c_str());
  // A state without data and a request with "Link.Index": nothing written.
  const int before = int(lib->values.size());
  vis_State* empty = vis_StateBegin();
  vis_StateDef(empty, 18, 1, 0, 0);
  vis_RPropSetDatasetName(request, ResultName(1, 1, 0, 9).c_str());
  vis_RPropSetValuec(request, 29, "INDX.NODE.T:9");
  lib->groups.clear();
  vdm_LManSaveState(lman, empty, request);
  // An empty state must add neither the result nor the index dataset named in the request, and
  // must not open a group either.
  EXPECT_EQ(int(lib->values.size()), before);
  EXPECT_TRUE(lib->groups.empty());
  vis_StateEnd(empty);
}

// A plain state is written as it is stored, entities without data as the
// undefined pattern or (undefined handling off) as their zeros; a load whose
// library read fails leaves no entity with data.
TEST_F(LMan, PlainStatesGoToAndFromTheLibraryWhole)
{
  struct Case {
    int undef;
    bool full;
  };
  const Case cases[] = {{1, true}, {0, false}, {1, false}};
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(k);
    // Defining the state again has to drop the values of the case before. The first case fills
    // node 2, and the later ones rely on it being without data.
    vis_StateDef(state, 18, 1, 0, 1);
    for (int id = 1; id <= 18; ++id) {
      if (!c.full && id == 2) continue;
      const float v[3] = {float(id), float(id) + 0.5f, -float(id)};
      vis_StateSetData(state, id, v);
    }
    vdm_LManSetParami(lman, 7, c.undef);
    const std::string name = ResultName(1, 1, 0, 20 + k++);
    vis_RPropDef(request, 1, 0);
    vis_RPropSetDatasetName(request, name.c_str());
    vdm_LManSaveState(lman, state, request);
    ASSERT_EQ(vdm_LManError(lman), 0);
    int idx[2] = {}, num = 0;
    vdm_LibrarySearchDataset(lib->dir, name.c_str(), 2, idx, &num);
    ASSERT_EQ(num, 1);
    const kittest::KitBytes& bytes = lib->values[size_t(idx[0])];
    // 18 nodes of 3 floats of 4 bytes make 216 bytes, so node id starts at byte 12 (id - 1).
    ASSERT_EQ(bytes.size(), 18u * 3u * 4u);
    for (int id = 1; id <= 18; ++id) {
      float v[3];
      std::memcpy(v, bytes.data() + 12 * (id - 1), 12);
      // The first value is looked at as bits, because the undefined pattern is a NaN and would not
      // compare equal as a float.
      uint32_t first;
      std::memcpy(&first, v, 4);
      if (!c.full && id == 2 && c.undef) {
        EXPECT_EQ(first, 0xffffffffu);
        continue;
      }
      const std::vector<float> want =
          !c.full && id == 2 ? std::vector<float>{0, 0, 0} : Values(state, id);
      EXPECT_EQ(std::vector<float>(v, v + 3), want) << id;
    }
  }
  vdm_LManSetParami(lman, 7, 1);
  // The library fails half way through the read.
  auto failing = [](void* obj, int idst, void* data) {
    // The data is delivered in full before the error is set. The buffer therefore looks good, and
    // only the library's error code tells the load to leave all entities without data.
    kittest::KitLibReadDataset(obj, idst, data);
    static_cast<kittest::KitTestLibrary*>(obj)->err = SYS_ERROR_FILE;
  };
  vdm_DataFunSetFnReadDataset(df, failing);
  Ask(ResultName(1, 1, 0, 20), 1);
  vdm_LManLoadState(lman, state, request);
  int withdata = -1;
  vis_StateNumDataStat(state, &withdata);
  EXPECT_EQ(withdata, 0);
}

TEST_F(LMan, SaveRefusals)
{
  ErrorRecorder rec;
  // Each step removes or overtakes the refusal before it. The request starts without a result
  // type, then entity type 3 is refused, and last the library is made one that does not write. The
  // state still has entity type 3 at that point, so the last report shows that the library is
  // checked before the state.
  vis_StateDef(state, 4, 3, 0, 0);
  vis_RPropDef(request, 3, 0);
  vdm_LManSaveState(lman, state, request);
  EXPECT_EQ(rec.Last(), (Report{"vdm_LManSaveState", 2, "Result type= -1"}));
  vis_RPropSetType(request, 1);
  vdm_LManSaveState(lman, state, request);
  EXPECT_EQ(rec.Last(), (Report{"vdm_LManSaveState", 8, "Improper state entity type= 3"}));
  vdm_LibraryDef(lib->dir, nullptr, 3);
  vdm_LManSaveState(lman, state, request);
  EXPECT_EQ(rec.Last(), (Report{"vdm_LManSaveState", 8, "Library type not writeable"}));
}

TEST_F(LMan, ModeGroupFollowsTheCaseGroup)
{
  vis_StateDef(state, 18, 1, 0, 0);
  const float one = 1.0f;
  // Only node 3 of 18 has data, so the index dataset written through the request holds a single
  // 4-byte entry, which the size check at the end of the test confirms.
  vis_StateSetData(state, 3, &one);
  vis_RPropDef(request, 1, 0);
  char name[256] = "";
  vdm_DatasetBuildName(0, 1, 0, nullptr, nullptr, 0, 1, 0, 4, 7, 0, name);
  vis_RPropSetDatasetName(request, name);
  vis_RPropSetValuec(request, 27, "Vibration");
  vis_RPropSetValuec(request, 29, "INDX.NODE.T:1");
  vdm_LManSetParami(lman, 16, 2);
  vdm_LManSaveState(lman, state, request);
  // The mode group sits inside the case group, which sits inside the results group, so three
  // closings follow.
  EXPECT_EQ(lib->groups,
            (std::vector<std::string>{"+Results", "+Case 4", "+Mode 7", "-", "-", "-"}));
  int idx[2] = {}, num = 0;
  vdm_LibrarySearchDataset(lib->dir, "INDX.NODE.T:1", 2, idx, &num);
  ASSERT_EQ(num, 1);
  EXPECT_EQ(lib->values[size_t(idx[0])].size(), 4u);
}

// Library datasets are defined empty inside a group named by their root;
// a name of another entity kind defines nothing.
TEST_F(LMan, MakesLibraryDatasetsInTheirGroup)
{
  struct Case {
    const char* name;
    const char* group;  // nullptr: refused
  };
  const Case cases[] = {
      {"SEMESH.L:3", "+Superelement Mesh Library"},
      {"REMESH.L", "+Remesh Library"},
      {"COMESH.L:1", "+Cosimulation Mesh Library"},
      {"GEOMESH.L", "+Geometry Tesselation Mesh Library"},
      {"OTHER.L:2", "+Unknown Library"},
      {"SEMESH.T:3", nullptr},
  };
  ErrorRecorder rec;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lib->groups.clear();
    rec.Clear();
    const size_t before = lib->values.size();
    // The odd start value shows that a refusal leaves the caller's index untouched, while a
    // success must overwrite it.
    int idst = -7;
    vdm_LManMakeLibDataset(lman, c.name, &idst);
    if (!c.group) {
      EXPECT_EQ(rec.Last(), (Report{"vdm_LManMakeLibDataset", 8, "Dataset not Library type"}));
      EXPECT_EQ(vdm_LManError(lman), 8);
      EXPECT_TRUE(lib->groups.empty());
      EXPECT_EQ(lib->values.size(), before);
      EXPECT_EQ(idst, -7);
      continue;
    }
    EXPECT_EQ(vdm_LManError(lman), 0);
    EXPECT_EQ(lib->groups, (std::vector<std::string>{c.group, "-"}));
    // A new dataset is appended, so its index equals the number of datasets there were before the
    // call.
    ASSERT_EQ(idst, int(before));
    char name[256] = "";
    // The sizes start at -1 because the expected answers are all 0, so an inquiry that wrote
    // nothing would otherwise pass.
    int64_t lrec = -1;
    int nrow = -1, ncol = -1, type = -1;
    vdm_LibraryInqDataset(lib->dir, idst, name, &lrec, &nrow, &ncol, &type);
    EXPECT_STREQ(name, c.name);
    EXPECT_EQ(lrec, 0);
    EXPECT_EQ(nrow, 0);
    EXPECT_EQ(ncol, 0);
    EXPECT_EQ(type, 0);
  }
}

}  // namespace
