// Named sets, shell systems and thicknesses, sections and materials of
// ANSYS result files: real files and fixtures, and the companion input
// file's component and selection commands.
#include "vdm/vdm_ANSLib.h"

#include "AnsRstFixture.h"
#include "KitTestSupport.h"
#include "TempDir.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Library.h"
#include "vis/vis_Connect.h"
#include "vis/vis_ElemDat.h"
#include "vis/vis_EProp.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_MProp.h"
#include "vsy/vsy_HashTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using kittest::AnsRst;
using kittest::AnsRstComp;
using kittest::AnsRstModel;
using kittest::TempDir;

std::string AnsModelRealDir()
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real") + "/ansys_rst/";
}

struct AnsModelDriven {
  vdm_ANSLib* lib = vdm_ANSLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  AnsModelDriven() { vdm_ANSLibDataFun(lib, df); }
  ~AnsModelDriven()
  {
    if (lib->frame.open) vdm_DataFunClose(df);
    vdm_DataFunError(df);
    vdm_DataFunEnd(df);
    vdm_ANSLibEnd(lib);
  }
  int Open(const std::string& path, const std::string& cdb = "")
  {
    if (!cdb.empty()) vdm_ANSLibSetSearchPath(lib, 1, cdb.c_str());
    vdm_DataFunOpen(df, 0, path.c_str(), VDM_ANSLIB_FILETYPE);
    return vdm_DataFunError(df);
  }
  // Sets of one kind by name: their entity indices.
  std::map<std::string, std::vector<int>> Sets(bool nodes) const
  {
    std::map<std::string, std::vector<int>> out;
    vsy_HashTable* t = nodes ? lib->nodesets : lib->elemsets;
    const int n = nodes ? lib->numnodesets : lib->numelemsets;
    for (int k = 1; k <= n; ++k) {
      void* p = nullptr;
      vsy_HashTableLookup(t, k, &p);
      if (!p) continue;
      vis_IdTran* set = static_cast<vis_IdTran*>(p);
      char name[81] = "";
      vis_IdTranGetName(set, name);
      int c = 0;
      vis_IdTranInq(set, &c);
      std::vector<int> ids(static_cast<size_t>(c));
      for (int i = 1; i <= c; ++i) vis_IdTranGetId(set, i, &ids[size_t(i - 1)]);
      out[name] = ids;
    }
    return out;
  }
  // The numbers of a set's members.
  std::vector<int> Numbers(bool nodes, const std::string& name) const
  {
    const auto sets = Sets(nodes);
    const auto it = sets.find(name);
    std::vector<int> out;
    if (it == sets.end()) return {-1};
    for (int index : it->second) {
      int id = 0;
      vis_IdTranGetId(nodes ? lib->nodeids : lib->elemids, index, &id);
      out.push_back(id);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  vis_MProp* Material(int id) const
  {
    void* p = nullptr;
    vsy_HashTableLookup(lib->mprops, id, &p);
    return static_cast<vis_MProp*>(p);
  }
  vis_EProp* Property(int id) const
  {
    void* p = nullptr;
    vsy_HashTableLookup(lib->eprops, id, &p);
    return static_cast<vis_EProp*>(p);
  }
  // The element data values of element e (nvalues per node, 4 nodes).
  std::vector<double> ElemData(int key, int e, int nvalues) const
  {
    void* p = nullptr;
    vsy_HashTableLookup(lib->elemdats, key, &p);
    if (!p) return {};
    std::vector<double> v(static_cast<size_t>(4 * nvalues), -1.0);
    vis_ElemDatDatadv(static_cast<vis_ElemDat*>(p), e, 0, v.data());
    return v;
  }
  int DatasetIndex(const char* name) const
  {
    int idx = -1, num = 0;
    vdm_LibrarySearchDataset(lib->library, name, 1, &idx, &num);
    return num > 0 ? idx : -1;
  }
};

double MatValue(vis_MProp* mp, int type)
{
  double v[3] = {};
  vis_MPropValueDouble(mp, type, v);
  return v[0];
}

std::vector<int> Range(int from, int to)
{
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

// Component records, real-constant thicknesses and materials of the real
// files: the catalogue's component names of the right kind, members as the
// records list them, shell thickness from the real-constant set of the
// SHELL63 elements, and the linear elastic constants of the MAT records.
TEST(AnsLibModel, RealFilesGiveTheirComponentsThicknessesAndMaterials)
{
  {
    AnsModelDriven d;
    ASSERT_EQ(d.Open(AnsModelRealDir() + "hex_201.rst"), 0);
    const auto nodesets = d.Sets(true);
    const auto elemsets = d.Sets(false);
    EXPECT_EQ(nodesets.count("NODE_COMP"), 1u);
    EXPECT_EQ(nodesets.count("ELEM_COMP"), 0u);
    EXPECT_EQ(elemsets.count("ELEM_COMP"), 1u);
    EXPECT_EQ(elemsets.count("NODE_COMP"), 0u);
    EXPECT_EQ(nodesets.size() + elemsets.size(), 6u);
    // The record lists 5, -20.
    EXPECT_EQ(d.Numbers(false, "ELEM_COMP"), Range(5, 20));
    EXPECT_EQ(nodesets.at("NODE_COMP").size(), 16u);
    EXPECT_GE(d.DatasetIndex("SET.NODE.T:*"), 0);
    EXPECT_GE(d.DatasetIndex("SET.ELEM.T:*"), 0);
    // A 20.1 material index: five head words and 176 pointers.
    ASSERT_NE(d.Material(1), nullptr);
  }
  {
    // Names cut at their first blank; every node and element.
    AnsModelDriven d;
    ASSERT_EQ(d.Open(AnsModelRealDir() + "file.rth"), 0);
    EXPECT_EQ(d.Sets(true).at("__NODE__").size(), 2720u);
    EXPECT_EQ(d.Sets(false).at("__ELEM__").size(), 450u);
  }
  {
    AnsModelDriven d;
    ASSERT_EQ(d.Open(AnsModelRealDir() + "shell63_beam4.rst"), 0);
    int shells = 0;
    for (int e = 1; e <= d.lib->frame.numelem; ++e) {
      int feature = 0;
      vis_ConnectElemAssoc(d.lib->frame.connect, 0, 1, &e, &feature);
      const std::vector<double> t = d.ElemData(2, e, 1);
      if (feature != 2) {
        EXPECT_EQ(t[0], 0.0) << e;  // beams get no thickness
        continue;
      }
      ++shells;
      for (double v : t) EXPECT_DOUBLE_EQ(v, 0.3) << e;
    }
    EXPECT_EQ(shells, 6);
    EXPECT_GE(d.DatasetIndex("THICKNESS.EL"), 0);
    // Steel and concrete: the second material's pointers follow the
    // first's 159.
    const double expect[2][2] = {{2.1e11, 0.3}, {3.5e10, 0.1667}};
    for (int m : {1, 2}) {
      vis_MProp* mp = d.Material(m);
      ASSERT_NE(mp, nullptr);
      int type = -1;
      vis_MPropInq(mp, &type);
      EXPECT_EQ(type, 0);
      EXPECT_DOUBLE_EQ(MatValue(mp, 1), expect[m - 1][0]);
      EXPECT_NEAR(MatValue(mp, 2), expect[m - 1][1], 1e-12);
    }
  }
  {
    // Release 13.0: 158 pointers per material, density.
    AnsModelDriven d;
    ASSERT_EQ(d.Open(AnsModelRealDir() + "beam44.rst"), 0);
    ASSERT_NE(d.Material(1), nullptr);
    EXPECT_DOUBLE_EQ(MatValue(d.Material(1), 1), 210000.0);
    EXPECT_NEAR(MatValue(d.Material(1), 2), 0.3, 1e-12);
    EXPECT_DOUBLE_EQ(MatValue(d.Material(1), 0), 9.6e-9);
    ASSERT_NE(d.Material(100), nullptr);
    EXPECT_DOUBLE_EQ(MatValue(d.Material(100), 1), 2.1e7);
    EXPECT_EQ(d.Material(2), nullptr);
    // Its sections are beams: no shell property.
    EXPECT_EQ(d.Property(1), nullptr);
  }
}

}  // namespace
