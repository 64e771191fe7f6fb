// The real universal files read by the kit, written again by the universal-file writer and
// read once more: the same nodes, coordinates, elements, groups and results.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "TempDir.h"
#include "UnvTestSupport.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_Library.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"
#include "vsy/vsy_HashTable.h"

namespace {

using kittest::ErrorRecorder;
using kittest::TempDir;
using kittest::UnvOpen;

// The model the library's data functions give.
struct LwtLoaded {
  // Both objects are created by these initializers, before the constructor body runs, so the body
  // only has to attach the source and load.
  vdm_LMan* lman = vdm_LManBegin();
  vis_Model* model = vis_ModelBegin();
  explicit LwtLoaded(UnvOpen& u)
  {
    // The data functions must be attached before the load, which reads through them. They stay
    // owned by the UnvOpen, which the tests declare first so that it is still open when this
    // object is destroyed.
    vdm_LManSetObject(lman, 6003, u.df);
    vdm_LManLoadModel(lman, model);
  }
  ~LwtLoaded()
  {
    // The load fills the model with objects this struct keeps no pointers to, so vis_ModelDelete
    // has to come before vis_ModelEnd, while the model handle is still valid.
    vdm_LManEnd(lman);
    vis_ModelDelete(model);
    vis_ModelEnd(model);
  }
};

// Group name -> labels of its nodes and of its elements.
std::map<std::string, std::pair<std::vector<int>, std::vector<int>>> LwtGroups(UnvOpen& u)
{
  // Keying by name makes the comparison independent of hash table order, while each label vector
  // keeps the order of its set, so a changed member order counts as a difference.
  std::map<std::string, std::pair<std::vector<int>, std::vector<int>>> out;
  for (bool nodes : {true, false}) {
    vsy_HashTable* t = nodes ? u.lib->nodeGroupTable : u.lib->elemGroupTable;
    // A null table means no groups of that kind. It leaves the map as an empty table would, so the
    // two compare equal.
    if (!t) continue;
    vsy_HashTableInitIter(t);
    for (;;) {
      int key = 0;
      void* data = nullptr;
      vsy_HashTableNextIter(t, &key, &data);
      if (!data) break;
      vis_IdTran* set = static_cast<vis_IdTran*>(data);
      char name[256] = "";
      vis_IdTranGetName(set, name);
      int n = 0;
      vis_IdTranInq(set, &n);
      // Indexing the map creates the entry even for a set without members, so an empty group still
      // has to survive the round trip. A node group and an element group of one name share the
      // entry but fill separate vectors.
      std::vector<int>& labels = nodes ? out[name].first : out[name].second;
      for (int j = 1; j <= n; ++j) {
        int index = 0;
        vis_IdTranGetId(set, j, &index);
        labels.push_back(nodes ? u.NodeLabel(index) : u.ElemLabel(index));
      }
    }
  }
  return out;
}

TEST(vis_SDRCLwtReal, ModelsReadWrittenAndReadAgain)
{
  TempDir dir;
  for (const char* file : {"groups_test.uff", "2411_and_2414.uff", "heat_engine_housing.uff",
                           "mesh.unv", "Cylinder_with_Groups.unv"}) {
    SCOPED_TRACE(file);
    const std::string path = kittest::UnvRealFile(file);
    // GTEST_SKIP returns from the whole test, not from this pass of the loop, so the files listed
    // after a missing one are not tried either.
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no real file " << path;
    UnvOpen first(path);
    ASSERT_EQ(vdm_DataFunError(first.df), 0);
    LwtLoaded loaded(first);
    ASSERT_EQ(vdm_LManError(loaded.lman), 0);
    const std::string out = dir.File(std::string(file) + ".unv");
    {
      ErrorRecorder errors;
      vis_ModelWrite(loaded.model, 14, out.c_str());
      ASSERT_EQ(vis_ModelError(loaded.model), 0) << errors.Last();
    }
    UnvOpen again(out);
    ASSERT_EQ(vdm_DataFunError(again.df), 0);
    // Equal counts are asserted first because the loops below use one 1-based index on both files.
    // Comparing labels at the same index also checks that the order was kept.
    const int nodes = first.Count(1), elems = first.Count(4);
    ASSERT_EQ(again.Count(1), nodes);
    ASSERT_EQ(again.Count(4), elems);
    for (int i = 1; i <= nodes; ++i) {
      ASSERT_EQ(again.NodeLabel(i), first.NodeLabel(i));
      double a[3], b[3];
      vis_ConnectCoordsdv(first.lib->connect, 1, &i, a);
      vis_ConnectCoordsdv(again.lib->connect, 1, &i, b);
      // ASSERT_DOUBLE_EQ allows four units in the last place, so the written text has to carry
      // nearly full double precision.
      for (int c = 0; c < 3; ++c) ASSERT_DOUBLE_EQ(a[c], b[c]) << i;
    }
    for (int e = 1; e <= elems; ++e) {
      ASSERT_EQ(again.ElemLabel(e), first.ElemLabel(e));
      ASSERT_EQ(again.ElemNodeLabels(e), first.ElemNodeLabels(e)) << e;
      int s1, i1, j1, k1, s2, i2, j2, k2;
      vis_ConnectTopology(first.lib->connect, e, &s1, &i1, &j1, &k1);
      vis_ConnectTopology(again.lib->connect, e, &s2, &i2, &j2, &k2);
      ASSERT_EQ(s2, s1) << e;
      ASSERT_EQ(again.ElemAssoc(2, e), first.ElemAssoc(2, e)) << e;
    }
    EXPECT_EQ(LwtGroups(again), LwtGroups(first));
  }
}

// The results of the real files at their nodes, written as states through the state write
// and read again.
TEST(vis_SDRCLwtReal, ResultsReadWrittenAndReadAgain)
{
  TempDir dir;
  // The number is how many datasets must pass the filter below; without it a file whose datasets
  // were all skipped would pass with nothing compared.
  const std::map<std::string, size_t> results = {{"2411_and_2414.uff", 10},
                                                 {"heat_engine_housing.uff", 1}};
  for (const auto& [file, count] : results) {
    SCOPED_TRACE(file);
    const std::string path = kittest::UnvRealFile(file);
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no real file " << path;
    UnvOpen first(path);
    ASSERT_EQ(vdm_DataFunError(first.df), 0);
    LwtLoaded loaded(first);
    const std::string out = dir.File(file + ".unv");
    // The model goes out first because the states are appended to this same file and refer to its
    // nodes.
    vis_ModelWrite(loaded.model, 14, out.c_str());
    ASSERT_EQ(vis_ModelError(loaded.model), 0);
    vis_GridFun* gf = vis_GridFunBegin();
    vis_ConnectGridFun(first.lib->connect, gf);
    const int nodes = first.Count(1);
    // name -> values of every node
    std::vector<std::pair<std::string, std::vector<float>>> written;
    for (int i = 0; i < kittest::LibCount(first.df); ++i) {
      const std::string name = kittest::LibName(first.df, i);
      // rfind with position 0 can match at the start only, so this drops names beginning with X.N
      // and keeps other names that contain .N.
      if (name.size() < 2 || name.find(".N") == std::string::npos || name.rfind("X.N", 0) == 0)
        continue;
      vis_RProp* r = vis_RPropBegin();
      vis_RPropSetDatasetName(r, name.c_str());
      int parent = 0, child = 0;
      vis_RPropGetDef(r, &parent, &child);
      int type = -1;
      vis_RPropGetType(r, &type);
      if (parent != 1 || type < 0) {
        vis_RPropEnd(r);
        continue;
      }
      std::vector<int> w = first.Ints(i);
      std::vector<float> v(w.size());
      std::memcpy(v.data(), w.data(), w.size() * sizeof(float));
      // The division drops a remainder, which the product check then catches: with 10 nodes, 60
      // values give 6 per node and data type 9, while 61 also give 6 but fail since 60 is not 61.
      const size_t per = v.size() / size_t(nodes);
      ASSERT_EQ(per * size_t(nodes), v.size()) << name;
      const int datatype = per == 1 ? 0 : per == 3 ? 1 : per == 6 ? 9 : -1;
      ASSERT_GE(datatype, 0) << name;
      vis_State* st = vis_StateBegin();
      vis_StateSetObject(st, 2070, gf);
      vis_StateDef(st, nodes, 1, 0, datatype);
      for (int n = 1; n <= nodes; ++n) {
        // Node n owns the values from per * (n - 1) up to per * n: with three per node, node 2
        // takes positions 3 to 5. They are widened because the setter takes doubles.
        std::vector<double> d(v.begin() + long(per) * (n - 1), v.begin() + long(per) * n);
        vis_StateSetDatadv(st, n, d.data());
      }
      vis_StateWrite(st, r, 14, out.c_str());
      EXPECT_EQ(vis_StateError(st), 0);
      vis_StateEnd(st);
      vis_RPropEnd(r);
      written.push_back({name, v});
    }
    ASSERT_EQ(written.size(), count);
    UnvOpen again(out);
    ASSERT_EQ(vdm_DataFunError(again.df), 0);
    std::map<std::string, std::vector<float>> read;
    for (int i = 0; i < kittest::LibCount(again.df); ++i) {
      const std::string name = kittest::LibName(again.df, i);
      // If a name occurs more than once, its first dataset is the one compared.
      if (read.count(name)) continue;
      std::vector<int> ints = again.Ints(i);
      std::vector<float> v(ints.size());
      std::memcpy(v.data(), ints.data(), ints.size() * sizeof(float));
      read[name] = v;
    }
    // Every state back under its own name, its values to the written digits.
    for (const auto& w : written) {
      SCOPED_TRACE(w.first);
      ASSERT_EQ(read.count(w.first), 1u);
      const std::vector<float>& back = read[w.first];
      ASSERT_EQ(back.size(), w.second.size());
      // The tolerance grows with the value: at 100 it is about 0.001, twice the rounding error of
      // six significant digits.
      for (size_t j = 0; j < back.size(); ++j)
        ASSERT_NEAR(back[j], w.second[j], 1e-5 * (1 + std::fabs(w.second[j]))) << j;
    }
    vis_GridFunEnd(gf);
  }
}

}  // namespace
