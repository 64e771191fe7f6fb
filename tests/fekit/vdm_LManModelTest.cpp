// Whole models through the library manager: saved into the tests' writable
// library and loaded back, declared by a reader library and loaded, and the
// refusals of a load and a save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "DeclaredDatasets.h"
#include "KitTestSupport.h"
#include "LManTestSupport.h"
#include "TempDir.h"
#include "WholeModelFixture.h"
#include "vdm/vdm_ASurfData.h"
#include "vdm/vdm_CaseData.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_MeshDataset.h"
#include "vdm/vdm_ModelDataset.h"
#include "vdm/vdm_ModelRead.h"
#include "vdm/vdm_ModelSave.h"
#include "vdm/vdm_ModelTables.h"
#include "vdm/vdm_NatLib.h"
#include "vdm/vdm_PropData.h"
#include "vis/vis_Connect.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_Model.h"
#include "vis/vis_Units.h"

namespace {

using kittest::ErrorRecorder;
using kittest::LManOverLibrary;
using kittest::Report;

// The listing without what the id tables print of their memory: addresses
// and whether a lookup has sorted them yet.
std::string ModelText(vis_Model* m)
{
  kittest::PrintCapture cap;
  vis_ModelPrint(m);
  const std::string text =
      std::regex_replace(cap.Text(), std::regex("0x[0-9a-f]+|\\(nil\\)"), "ptr");
  return std::regex_replace(text, std::regex(" isort    = [0-9]+\n"), "");
}

vsy_HashTable* Table(vis_Model* m, int code)
{
  vsy_HashTable* t = nullptr;
  vis_ModelGetHashTable(m, code, &t);
  return t;
}

// The model of the library loaded into back and its element data under key
// (NULL when absent); the load's code goes to *error.
vis_ElemDat* LoadedElemDat(LManOverLibrary& over, vis_Model* back, int key, int* error)
{
  vdm_LManLoadModel(over.lman, back);
  *error = vdm_LManError(over.lman);
  void* data = nullptr;
  vsy_HashTableLookup(Table(back, 2540), key, &data);
  return static_cast<vis_ElemDat*>(data);
}

TEST(vdm_LManModel, SavedModelsLoadBackEqualAndSaveAgainTheSame)
{
  vis_Model* model = kittest::WholeModel();
  // The node and element counts a kit library answers from its parameters.
  LManOverLibrary over;
  over.lib->numnode = 18;
  over.lib->numelem = 4;
  vdm_LManSaveModel(over.lman, model);
  EXPECT_EQ(vdm_LManError(over.lman), 0);
  EXPECT_EQ(over.lib->groups.front(), "+Model");
  EXPECT_EQ(over.lib->groups.back(), "-");

  vis_Model* back = vis_ModelBegin();
  vdm_LManLoadModel(over.lman, back);
  EXPECT_EQ(vdm_LManError(over.lman), 0);
  EXPECT_EQ(ModelText(back), ModelText(model));

  // Saved again, the loaded model gives the same datasets and values.
  LManOverLibrary again;
  vdm_LManSaveModel(again.lman, back);
  EXPECT_EQ(kittest::DatasetNames(again.lib), kittest::DatasetNames(over.lib));
  EXPECT_EQ(again.lib->values, over.lib->values);
  EXPECT_EQ(again.lib->groups, over.lib->groups);

  vis_ModelDelete(back);
  vis_ModelEnd(back);
  vis_ModelDelete(model);
  vis_ModelEnd(model);
}

TEST(vdm_LManModel, ReaderLibrariesDeclareTheModelThatLoads)
{
  vis_Model* model = kittest::WholeModel();
  // Element data arrays are a reader library's own to answer: this one
  // has none.
  void* thick = nullptr;
  vsy_HashTableLookup(Table(model, 2540), 2, &thick);
  vsy_HashTableRemove(Table(model, 2540), 2);
  vis_ElemDatEnd(static_cast<vis_ElemDat*>(thick));
  kittest::ReaderLibrary reader;
  reader.lib->numnode = 18;
  reader.lib->numelem = 4;
  vdm_Library* dir = reader.lib->dir;
  vdm_ModelObjects o{};
  void* obj = nullptr;
  vis_ModelGetObject(model, 2080, &obj);
  o.connect = static_cast<vis_Connect*>(obj);
  vis_ModelGetObject(model, 2640, &obj);
  o.units = static_cast<vis_Units*>(obj);
  vis_ModelGetObject(model, 2674, &obj);
  o.gprop = static_cast<vis_GProp*>(obj);
  o.csys = Table(model, 2100);
  o.nodesets = Table(model, 2113);
  o.elemsets = Table(model, 2114);
  o.entsets = Table(model, 2116);
  o.mprop = Table(model, 2310);
  o.eprop = Table(model, 2300);
  o.asurf = Table(model, 2660);
  o.tcurve = Table(model, 2560);
  o.rcase = Table(model, 2330);
  o.icase = Table(model, 2340);
  o.mcase = Table(model, 2550);
  o.cpair = Table(model, 2600);
  o.lcase = Table(model, 2320);
  vis_ModelGetList(model, 2280, &o.sprop);
  vdm_LibraryDefConnect(o.connect, dir, 0x10, 0);
  vdm_LibraryDefUnits(o.units, dir);
  vdm_LibraryDefGProp(o.gprop, dir);
  vdm_LibraryDefCoordSys(o.csys, dir, 1);
  vdm_LibraryDefSets(o.nodesets, dir, 1021);
  vdm_LibraryDefSets(o.elemsets, dir, 1019);
  vdm_LibraryDefEntSets(o.entsets, dir);
  vdm_LibraryDefMProp(dir, o.mprop);
  vdm_LibraryDefEProp(dir, o.eprop);
  vdm_LibraryDefSProp(dir, o.sprop);
  vdm_LibraryDefASurf(dir, o.asurf);
  vdm_LibraryDefTCurve(dir, o.tcurve);
  vdm_LibraryDefRCase(dir, o.rcase, 1, 18);
  vdm_LibraryDefICase(dir, o.icase, 2, 18);
  vdm_LibraryDefMCase(dir, o.mcase, 6);
  vdm_LibraryDefCPair(dir, o.cpair, 4, 18);
  vdm_LibraryDefLCase(dir, o.lcase, 8, 6, 18, 4);
  // The parameters are the library's own; the rest are read from the
  // objects.
  int first = 2;
  std::vector<int> params(200, 0);
  params[13] = 7;
  reader.lib->values.resize(2);
  reader.lib->values[0].assign(reinterpret_cast<unsigned char*>(params.data()),
                               reinterpret_cast<unsigned char*>(params.data() + 200));
  reader.lib->values[1].assign(800, 0);
  kittest::FillDeclared(reader.lib, o, first);

  vdm_LMan* lman = vdm_LManBegin();
  vdm_LManSetObject(lman, 6003, reader.df);
  vis_Model* back = vis_ModelBegin();
  vdm_LManLoadModel(lman, back);
  EXPECT_EQ(vdm_LManError(lman), 0);
  EXPECT_EQ(ModelText(back), ModelText(model));
  vdm_LManEnd(lman);
  vis_ModelDelete(back);
  vis_ModelEnd(back);
  vis_ModelDelete(model);
  vis_ModelEnd(model);
}

TEST(vdm_LManModel, LoadAndSaveRefusals)
{
  LManOverLibrary over;
  vis_Model* model = vis_ModelBegin();
  ErrorRecorder rec;
  vdm_LManLoadModel(over.lman, nullptr);
  EXPECT_EQ(rec.Last(), (Report{"vdm_LManLoadModel", 5, "Model object"}));
  vdm_LManLoadModel(over.lman, model);
  EXPECT_EQ(rec.Last(), (Report{"vdm_LManLoadModel", 8, "No datasets"}));
  EXPECT_EQ(vdm_LManError(over.lman), 8);

  // A parameter dataset shorter than the words read is refused.
  kittest::KitLibPut(over.df, "PARAMETER.INT.T", 1, 4, 1, std::vector<int>{1, 2, 3, 4});
  vdm_LManLoadModel(over.lman, model);
  EXPECT_EQ(rec.Last(), (Report{"vdm_LManLoadModel", 12, "Dataset= PARAMETER.INT.T"}));
  EXPECT_EQ(vdm_LManError(over.lman), 12);
  void* mesh = nullptr;
  vis_ModelGetObject(model, 2080, &mesh);
  EXPECT_EQ(mesh, nullptr);

  // A model without a mesh writes the model group only.
  LManOverLibrary empty;
  vdm_LManSaveModel(empty.lman, model);
  EXPECT_EQ(rec.Last(), (Report{"vdm_LManSaveModel", 5, "Connect object"}));
  EXPECT_EQ(empty.lib->groups, (std::vector<std::string>{"+Model"}));

  // A library type that does not write.
  kittest::KitTestLibrary* lib = kittest::KitTestLibraryBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  kittest::KitTestLibraryDataFun(lib, df);
  vdm_DataFunOpen(df, 0, "ro.lib", 17);
  vdm_LMan* lman = vdm_LManBegin();
  vdm_LManSetObject(lman, 6003, df);
  vdm_LManSaveModel(lman, model);
  EXPECT_EQ(rec.Last(), (Report{"vdm_LManSaveModel", 8, "Library type not writeable"}));
  vdm_LManEnd(lman);
  vdm_DataFunEnd(df);
  kittest::KitTestLibraryEnd(lib);
  vis_ModelEnd(model);
}

// A mesh saved alone into a new native library loads back as the model that holds it;
// a path that cannot be made is refused by the open and leaves no file.
TEST(vdm_LManModel, AMeshSavedAloneIntoANativeLibraryLoadsBack)
{
  kittest::TempDir dir;
  vis_Model* model = vis_ModelBegin();
  vis_ModelSetObject(model, 2080, kittest::WholeModelMesh());
  const std::string path = dir.File("mesh.vdm");
  vis_Connect* mesh = nullptr;
  vis_ModelGetObject(model, 2080, reinterpret_cast<void**>(&mesh));
  {
    ErrorRecorder rec;
    vdm_SaveConnectNative(mesh, path.c_str());
    EXPECT_EQ(rec.Count(), 0u) << rec.Last();
  }
  vdm_NatLib* lib = vdm_NatLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_NatLibDataFun(lib, df);
  vdm_DataFunSetStatus(df, 1);
  vdm_DataFunOpen(df, 0, path.c_str(), 1);
  ASSERT_EQ(vdm_DataFunError(df), 0);
  vdm_LMan* lman = vdm_LManBegin();
  vdm_LManSetObject(lman, 6003, df);
  vis_Model* back = vis_ModelBegin();
  vdm_LManLoadModel(lman, back);
  EXPECT_EQ(vdm_LManError(lman), 0);
  // The load gives every model an element data table, here an empty one.
  std::string loaded = ModelText(back);
  const std::string emptyElemDat = "\nNumber of ElemDat= 0\n";
  ASSERT_GE(loaded.size(), emptyElemDat.size());
  EXPECT_EQ(loaded.substr(loaded.size() - emptyElemDat.size()), emptyElemDat);
  loaded.resize(loaded.size() - emptyElemDat.size());
  EXPECT_EQ(loaded, ModelText(model));
  vdm_LManEnd(lman);
  vdm_DataFunClose(df);
  vdm_DataFunEnd(df);
  vdm_NatLibEnd(lib);
  vis_ModelDelete(back);
  vis_ModelEnd(back);

  const std::string unmade = dir.File("no-such-folder/mesh.vdm");
  {
    ErrorRecorder rec;
    vdm_SaveConnectNative(mesh, unmade.c_str());
    EXPECT_GT(rec.Count(), 0u);
  }
  EXPECT_FALSE(std::filesystem::exists(unmade));
  vis_ModelDelete(model);
  vis_ModelEnd(model);
}

// The switches of the manager leave kinds out; the rest still loads.
TEST(vdm_LManModel, ParametersLeaveKindsOut)
{
  vis_Model* model = kittest::WholeModel();
  LManOverLibrary over;
  over.lib->numnode = 18;
  over.lib->numelem = 4;
  vdm_LManSaveModel(over.lman, model);
  struct Case {
    int param;
    std::vector<int> absent, present;
  } const cases[] = {
      {LMAN_LOADRCASE, {2330, 2550}, {2340, 2320, 2600}},
      {LMAN_LOADLCASE, {2320}, {2330, 2340}},
      {LMAN_LOADSETS, {2113, 2114, 2116}, {2310}},
  };
  for (const Case& c : cases) {
    vdm_LManSetParami(over.lman, c.param, 0);
    vis_Model* back = vis_ModelBegin();
    vdm_LManLoadModel(over.lman, back);
    EXPECT_EQ(vdm_LManError(over.lman), 0) << c.param;
    for (int code : c.absent) EXPECT_EQ(Table(back, code), nullptr) << c.param << " " << code;
    for (int code : c.present) EXPECT_NE(Table(back, code), nullptr) << c.param << " " << code;
    vdm_LManSetParami(over.lman, c.param, 1);
    vis_ModelDelete(back);
    vis_ModelEnd(back);
  }
  // Without element data arrays the thickness stays out, the table is there.
  vdm_LManSetParami(over.lman, LMAN_LOADELEMDAT, 0);
  vis_Model* back = vis_ModelBegin();
  vdm_LManLoadModel(over.lman, back);
  vsy_HashTable* elemdat = Table(back, 2540);
  ASSERT_NE(elemdat, nullptr);
  int count = -1;
  vsy_HashTableCount(elemdat, &count);
  EXPECT_EQ(count, 0);
  vis_ModelDelete(back);
  vis_ModelEnd(back);
  vis_ModelDelete(model);
  vis_ModelEnd(model);
}

// Element systems per element win over those per element node; elements
// without a system code of a nonzero orientation size take no values.
TEST(vdm_LManModel, ElementSystemsPerElementComeFirst)
{
  vis_Model* model = kittest::WholeModel();
  void* obj = nullptr;
  vis_ModelGetObject(model, 2080, &obj);
  auto* mesh = static_cast<vis_Connect*>(obj);
  vis_ConnectSetElemAssoc(mesh, 4, 3, -2);   // three values
  vis_ConnectSetElemAssoc(mesh, 4, 4, -40);  // beyond the table: none
  vis_ModelGetObject(model, 2070, &obj);
  vis_ElemDat* ers = vis_ElemDatBegin();
  vis_ElemDatPre(ers, 2);
  vis_ElemDatDef(ers, 4, 4, 0, 1);
  vis_ElemDatSetObject(ers, 2070, obj);
  const float x3[3] = {1, 0, 0}, x4[3] = {0, 1, 0};
  vis_ElemDatSetData(ers, 3, 0, x3);
  vis_ElemDatSetData(ers, 4, 0, x4);
  vsy_HashTableInsert(Table(model, 2540), 28, ers);
  LManOverLibrary over;
  over.lib->numnode = 18;
  over.lib->numelem = 4;
  vdm_LManSaveModel(over.lman, model);
  kittest::KitLibPut(over.df, "ERS.VEC.EL", 3, 4, 2, std::vector<float>(3 * 24, 7.0f));

  vis_Model* back = vis_ModelBegin();
  int error = -1;
  vis_ElemDat* loaded = LoadedElemDat(over, back, 28, &error);
  EXPECT_EQ(error, 0);
  ASSERT_NE(loaded, nullptr);
  int n = 0, parent = 0, child = -1, datatype = 0;
  vis_ElemDatInq(loaded, &n, &parent, &child, &datatype);
  EXPECT_EQ(child, 0);
  float v[3] = {-1, -1, -1};
  vis_ElemDatData(loaded, 3, 0, v);
  EXPECT_EQ(std::vector<float>(v, v + 3), std::vector<float>(x3, x3 + 3));
  int flag = -1;
  vis_ElemDatExist(loaded, 4, 0, &flag);
  EXPECT_EQ(flag, 0);
  vis_ModelDelete(back);
  vis_ModelEnd(back);
  vis_ModelDelete(model);
  vis_ModelEnd(model);
}

// The n values of element e (at most 8).
std::vector<double> ElemValues(vis_ElemDat* data, int e, int n)
{
  std::vector<double> got(8, -1.0);
  vis_ElemDatDatadv(data, e, 0, got.data());
  got.resize(size_t(n));
  return got;
}

std::vector<double> Slice(const std::vector<double>& values, int at, int n)
{
  return std::vector<double>(values.begin() + at, values.begin() + at + n);
}

// The reads a library serves, by dataset index: none is answered here.
bool CountElemArrayReads(void* objects, int idst, void*)
{
  static_cast<std::vector<int>*>(objects)->push_back(idst);
  return false;
}

// Node thicknesses reach the elements of type 2 only, each element's values
// from its place in the dataset whatever elements lie between; a dataset no
// element takes values from is not read, its object is there empty; one
// shorter than the elements need keeps what the elements before the
// shortfall got and is refused.
TEST(vdm_LManModel, ElementNodeArraysReachTheirElements)
{
  // Two hexahedra of 8 nodes, then two quadrilaterals of 4: 24 values.
  const int kAt[4] = {0, 8, 16, 20}, kCount[4] = {8, 8, 4, 4};
  struct Case {
    const char* what;
    std::vector<int> types;  // association type 0 of each element
    int storage;             // 2 floats, 4 doubles
    int values;              // in the dataset
    bool read;
    int error;
    std::vector<bool> stored;
  } const cases[] = {
      {"every element a shell", {2, 2, 2, 2}, 4, 24, true, 0, {true, true, true, true}},
      {"shells between solids", {1, 2, 1, 2}, 4, 24, true, 0, {false, true, false, true}},
      {"single precision", {2, 1, 2, 1}, 2, 24, true, 0, {true, false, true, false}},
      {"no shell", {1, 1, 1, 1}, 4, 24, false, 0, {false, false, false, false}},
      {"no shell, short", {1, 1, 1, 1}, 4, 23, false, 12, {false, false, false, false}},
      {"every element, short", {2, 2, 2, 2}, 4, 20, true, 12, {true, true, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vis_Model* model = kittest::WholeModel();
    void* obj = nullptr;
    vsy_HashTableLookup(Table(model, 2540), 2, &obj);
    vsy_HashTableRemove(Table(model, 2540), 2);
    vis_ElemDatEnd(static_cast<vis_ElemDat*>(obj));
    vis_ModelGetObject(model, 2080, &obj);
    for (int e = 1; e <= 4; ++e)
      vis_ConnectSetElemAssoc(static_cast<vis_Connect*>(obj), 0, e, c.types[size_t(e - 1)]);
    LManOverLibrary over;
    over.lib->numnode = 18;
    over.lib->numelem = 4;
    vdm_LManSaveModel(over.lman, model);
    std::vector<double> values(size_t(c.values));
    for (int i = 0; i < c.values; ++i) values[size_t(i)] = 0.25 * (i + 1);
    const int idst = c.storage == 4
                         ? kittest::KitLibPut(over.df, "THICKNESS.EL", 1, 4, 4, values)
                         : kittest::KitLibPut(over.df, "THICKNESS.EL", 1, 4, 2,
                                              std::vector<float>(values.begin(), values.end()));
    std::vector<int> reads;
    over.lib->model = CountElemArrayReads;
    over.lib->objects = &reads;

    vis_Model* back = vis_ModelBegin();
    ErrorRecorder rec;
    vdm_LManLoadModel(over.lman, back);
    EXPECT_EQ(vdm_LManError(over.lman), c.error);
    if (c.error) EXPECT_EQ(rec.Last(), (Report{"vdm_LManLoadModel", 12, "Dataset= THICKNESS.EL"}));
    EXPECT_EQ(std::count(reads.begin(), reads.end(), idst), c.read ? 1 : 0);
    void* data = nullptr;
    vsy_HashTableLookup(Table(back, 2540), 2, &data);
    ASSERT_NE(data, nullptr);
    auto* loaded = static_cast<vis_ElemDat*>(data);
    for (int e = 1; e <= 4; ++e) {
      int flag = -1;
      vis_ElemDatExist(loaded, e, 0, &flag);
      EXPECT_EQ(flag, c.stored[size_t(e - 1)] ? 1 : 0) << e;
      if (!flag) continue;
      EXPECT_EQ(ElemValues(loaded, e, kCount[e - 1]), Slice(values, kAt[e - 1], kCount[e - 1]))
          << e;
    }
    vis_ModelDelete(back);
    vis_ModelEnd(back);
    vis_ModelDelete(model);
    vis_ModelEnd(model);
  }
}

// A shell whose values do not go straight into the object's room (a polygon)
// after shells whose values did: those keep theirs, the polygon gets its own.
TEST(vdm_LManModel, ElementNodeArraysReachAPolygonAfterPlacedShells)
{
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectPre(c, 4);
  vis_ConnectDef(c, 8, 3);
  for (int i = 0; i < 8; ++i) {
    const double x[3] = {double(i % 4), double(i / 4), 0};
    vis_ConnectSetCoordsdv(c, i + 1, x);
  }
  const int q1[4] = {1, 2, 6, 5}, q2[4] = {2, 3, 7, 6}, polygon[5] = {3, 4, 8, 7, 3};
  vis_ConnectSetTopology(c, 1, 3, 0, 0, 0);
  vis_ConnectSetElemNode(c, 1, q1);
  vis_ConnectSetTopology(c, 2, 3, 0, 0, 0);
  vis_ConnectSetElemNode(c, 2, q2);
  vis_ConnectSetTopology(c, 3, 8, 5, 0, 0);  // a polygon of four, closed
  vis_ConnectSetElemNode(c, 3, polygon);
  for (int e = 1; e <= 3; ++e) vis_ConnectSetElemAssoc(c, 0, e, 2);
  vis_Model* model = vis_ModelBegin();
  vis_ModelSetObject(model, 2080, c);
  LManOverLibrary over;
  over.lib->numnode = 8;
  over.lib->numelem = 3;
  vdm_LManSaveModel(over.lman, model);
  std::vector<double> values(13);
  for (size_t i = 0; i < values.size(); ++i) values[i] = 0.5 * double(i + 1);
  kittest::KitLibPut(over.df, "THICKNESS.EL", 1, 3, 4, values);

  vis_Model* back = vis_ModelBegin();
  int error = -1;
  vis_ElemDat* loaded = LoadedElemDat(over, back, 2, &error);
  EXPECT_EQ(error, 0);
  ASSERT_NE(loaded, nullptr);
  const int at[3] = {0, 4, 8}, count[3] = {4, 4, 5};
  for (int e = 1; e <= 3; ++e) {
    EXPECT_EQ(ElemValues(loaded, e, count[e - 1]), Slice(values, at[e - 1], count[e - 1])) << e;
  }
  vis_ModelDelete(back);
  vis_ModelEnd(back);
  vis_ModelDelete(model);
  vis_ModelEnd(model);
}

// A units dataset shorter than the codes it must hold is refused, and the
// model gets no unit system; what loaded before stays.
TEST(vdm_LManModel, ShortUnitsAreRefused)
{
  vis_Model* model = kittest::WholeModel();
  void* units = nullptr;
  vis_ModelGetObject(model, 2640, &units);
  vis_ModelSetObject(model, 2640, nullptr);
  vis_UnitsEnd(static_cast<vis_Units*>(units));
  LManOverLibrary over;
  over.lib->numnode = 18;
  over.lib->numelem = 4;
  vdm_LManSaveModel(over.lman, model);
  kittest::KitLibPut(over.df, "UNITS.TYPE.T", 4, 1, 1, std::vector<int>{1, 1, 101, 101});
  vis_Model* back = vis_ModelBegin();
  ErrorRecorder rec;
  vdm_LManLoadModel(over.lman, back);
  EXPECT_EQ(vdm_LManError(over.lman), 12);
  EXPECT_EQ(rec.Last(), (Report{"vdm_LManLoadModel", 12, "Dataset= UNITS.TYPE.T"}));
  void* got = nullptr;
  vis_ModelGetObject(back, 2640, &got);
  EXPECT_EQ(got, nullptr);
  vis_ModelGetObject(back, 2080, &got);
  EXPECT_NE(got, nullptr);
  vis_ModelDelete(back);
  vis_ModelEnd(back);
  vis_ModelDelete(model);
  vis_ModelEnd(model);
}

}  // namespace
