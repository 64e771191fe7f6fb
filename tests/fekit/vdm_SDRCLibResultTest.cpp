#include "DatasetAttrSupport.h"
#include "KitTestSupport.h"
#include "LibFrameTestSupport.h"
#include "TempDir.h"
#include "UnvFixture.h"
#include "UnvTestSupport.h"
#include "vdm/vdm_DatasetName.h"
#include "vdm/vdm_SDRCLib.h"
#include "vdm/vdm_SDRCLocator.h"
#include "writers/vis_SDRCLwtResultTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kittest::ErrorRecorder;
using kittest::UnvOpen;
using kittest::UnvResult;
using kittest::UnvWriter;

// The parts of a kit dataset name the results are told apart by.
struct ResName {
  int root = -1, ncomp = 0, imag = 0, id1 = 0, id2 = 0, id3 = 0;
  std::vector<int> comps;
  std::string text;
};

ResName ResParse(const std::string& name)
{
  ResName r;
  char roottext[256], usertext[256], qual[256];
  int hist = 0, comps[64], section = 0, enttype = 0, subtype = 0;
  vdm_DatasetParseName(name.c_str(), roottext, &hist, &r.root, &r.ncomp, comps, usertext, &r.imag,
                       &section, qual, &enttype, &subtype, &r.id1, &r.id2, &r.id3);
  r.comps.assign(comps, comps + r.ncomp);
  r.text = usertext;
  return r;
}

// Six nodes (labels 1..6) and a hexahedron-free model: two quadrilaterals and a triangle.
void ResModel(UnvWriter& w)
{
  w.Nodes({{1, 0, 0, 0, 0, 0, 0},
           {2, 0, 0, 0, 1, 0, 0},
           {3, 0, 0, 0, 1, 1, 0},
           {4, 0, 0, 0, 0, 1, 0},
           {5, 0, 0, 0, 2, 0, 0},
           {6, 0, 0, 0, 2, 1, 0}});
  w.Elems({{10, 94, 1, 1, 1, {1, 2, 3, 4}, {}},
           {20, 94, 1, 1, 1, {2, 5, 6, 3}, {}},
           {30, 91, 1, 1, 1, {1, 2, 4}, {}}});
}

// The result datasets of an open file: their indices in directory order.
std::vector<int> ResDatasets(UnvOpen& u)
{
  std::vector<int> out;
  for (int i = 0; i < kittest::LibCount(u.df); ++i) {
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(u.lib->library, i, &ds);
    void* ptr = nullptr;
    vdm_DatasetGetPtr(ds, &ptr);
    int64_t pos = 0;
    int n = 0, kind = 0, layout = 0, dataset = 0, vt = 0;
    if (ptr)
      vdm_SDRCLocatorInq(static_cast<vdm_SDRCLocator*>(ptr), &pos, &n, &kind, &layout, &dataset,
                         &vt);
    if (kind == 3000 || kind == 2000 || kind == 4000) out.push_back(i);
  }
  return out;
}

std::vector<float> ResFloats(UnvOpen& u, int idst)
{
  std::vector<int> w = u.Ints(idst);
  std::vector<float> f(w.size());
  std::memcpy(f.data(), w.data(), w.size() * sizeof(float));
  return f;
}

float ResAttFloat(UnvOpen& u, int idst, const std::string& name)
{
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(u.lib->library, idst, &ds);
  for (const auto& a : kittest::AttributeList(ds))
    if (a.first == name) return std::strtof(a.second.c_str(), nullptr);
  return -1e30f;
}

std::string ResAttText(UnvOpen& u, int idst, const std::string& name)
{
  vdm_Dataset* ds = nullptr;
  vdm_LibraryGetDataset(u.lib->library, idst, &ds);
  for (const auto& a : kittest::AttributeList(ds))
    if (a.first == name) return a.second;
  return "<none>";
}

UnvResult ResNodal(std::vector<std::pair<int, std::vector<float>>> records)
{
  UnvResult r;
  r.name = "Displacement";
  r.type[0] = 1;
  r.type[1] = 2;  // normal modes
  r.type[2] = 2;  // three values
  r.type[3] = 8;  // displacement
  r.type[4] = 2;
  r.type[5] = 3;
  r.ints[2] = 1;  // load set
  r.ints[5] = 4;  // mode
  r.reals[1] = 12.5f;
  r.reals[3] = 0.25f;
  r.records = std::move(records);
  return r;
}

TEST(SDRCLibResult, NodalResultsReadBackInEveryForm)
{
  kittest::TempDir dir;
  for (int form = 0; form < 3; ++form) {
    SCOPED_TRACE(form);
    UnvWriter w(form > 0, form == 2);
    ResModel(w);
    // Node 99 is not in the model; node 2 has no values.
    w.Result2414(ResNodal({{3, {3.5f, -1, 2}}, {99, {9, 9, 9}}, {1, {1, 2, 3}}}));
    UnvOpen u(dir.Write("nodal.unv", w.Bytes()));
    ASSERT_EQ(vdm_DataFunError(u.df), 0);
    const std::vector<int> res = ResDatasets(u);
    ASSERT_EQ(res.size(), 1u);
    const ResName n = ResParse(kittest::LibName(u.df, res[0]));
    EXPECT_EQ(n.root, 1);
    EXPECT_EQ(n.id1, 1);
    EXPECT_EQ(n.id2, 4);
    EXPECT_FLOAT_EQ(ResAttFloat(u, res[0], "Frequency"), 12.5f);
    EXPECT_FLOAT_EQ(ResAttFloat(u, res[0], "GeneralizedMass"), 0.25f);
    EXPECT_EQ(ResAttText(u, res[0], "Title"), "Displacement");
    EXPECT_EQ(ResAttText(u, res[0], "DataSource"), "8");
    // Stored over every node: nodes without a record stay 0.
    const std::vector<float> v = ResFloats(u, res[0]);
    ASSERT_EQ(v.size(), 18u);
    EXPECT_EQ(v, (std::vector<float>{1, 2, 3, 0, 0, 0, 3.5f, -1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Columns (4, 3, 1): node 3 comes first in the file, node 4 has no values.
    std::vector<float> c(9, -7);
    int64_t off[4] = {9, 9, 9, 9};
    const int cols[3] = {4, 3, 1};
    vdm_DataFunReadDatasetCols(u.df, res[0], 3, cols, c.data(), off);
    EXPECT_EQ(off[0], -1);
    EXPECT_EQ(off[1], 0);
    EXPECT_EQ(off[2], 3);
    EXPECT_EQ(off[3], 6);
    EXPECT_EQ(std::vector<float>(c.begin(), c.begin() + 6),
              (std::vector<float>{3.5f, -1, 2, 1, 2, 3}));
    // A column named twice takes the room of one.
    std::vector<float> one(4, -7);
    int64_t off2[3] = {9, 9, 9};
    const int twice[2] = {3, 3};
    vdm_DataFunReadDatasetCols(u.df, res[0], 2, twice, one.data(), off2);
    EXPECT_EQ(one, (std::vector<float>{3.5f, -1, 2, -7}));
    EXPECT_EQ(off2[0], 0);
  }
}

// Translations and rotations at nodes are given in each node's displacement system: they
// link the node systems where a node has one the file defines, and only then. Scalars and
// element results link none.
TEST(SDRCLibResult, NodeVectorsLinkTheNodeSystemsWhereANodeHasOne)
{
  struct Case {
    const char* what;
    int nodeSystem;  // node 3's displacement system
    bool defined;    // whether the file defines system 7
    const char* link;
  };
  const Case cases[] = {{"no node has a system", 0, true, "<none>"},
                        {"node 3 in system 7", 7, true, "DOF.CID.N"},
                        {"node 3 in a system the file does not define", 7, false, "<none>"}};
  kittest::TempDir dir;
  for (const Case& c : cases) {
    for (int form = 0; form < 2; ++form) {
      SCOPED_TRACE(std::string(c.what) + (form ? ", binary" : ", text"));
      UnvWriter w(form == 1, false);
      const double turned[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0};
      if (c.defined) w.CoordSys2420(7, 0, turned);
      w.Nodes({{1, 0, 0, 0, 0, 0, 0},
               {2, 0, 0, 0, 1, 0, 0},
               {3, 0, c.nodeSystem, 0, 1, 1, 0},
               {4, 0, 0, 0, 0, 1, 0}});
      w.Elems({{10, 94, 1, 1, 1, {1, 2, 3, 4}, {}}});
      UnvResult vector = ResNodal({{3, {1, 2, 3}}});
      w.Result2414(vector);
      UnvResult six = ResNodal({{3, {1, 2, 3, 4, 5, 6}}});
      six.type[2] = 3;  // six values
      six.type[5] = 6;
      six.ints[5] = 5;
      w.Result2414(six);
      UnvResult scalar = ResNodal({{3, {1}}});
      scalar.type[2] = 1;
      scalar.type[3] = 5;  // temperature
      scalar.type[5] = 1;
      scalar.ints[5] = 6;
      w.Result2414(scalar);
      UnvOpen u(dir.Write("systems.unv", w.Bytes()));
      ASSERT_EQ(vdm_DataFunError(u.df), 0);
      const std::vector<int> res = ResDatasets(u);
      ASSERT_EQ(res.size(), 3u);
      EXPECT_EQ(ResAttText(u, res[0], "Link.Cid"), c.link);
      EXPECT_EQ(ResAttText(u, res[1], "Link.Cid"), c.link);
      EXPECT_EQ(ResAttText(u, res[2], "Link.Cid"), "<none>");
    }
  }
}

// Complex results: split into a real and an imaginary dataset, or one of both parts.
TEST(SDRCLibResult, ComplexResultsSplitOrJoined)
{
  kittest::TempDir dir;
  UnvWriter w;
  ResModel(w);
  UnvResult r = ResNodal({{2, {1, 2, 3, 4, 5, 6}}});
  r.type[1] = 5;  // frequency response
  r.type[4] = 5;
  r.ints[4] = 7;
  r.ints[7] = 3;
  w.Result2414(r);
  const std::string path = dir.Write("complex.unv", w.Bytes());
  {
    UnvOpen u(path);
    const std::vector<int> res = ResDatasets(u);
    ASSERT_EQ(res.size(), 2u);
    const ResName re = ResParse(kittest::LibName(u.df, res[0]));
    const ResName im = ResParse(kittest::LibName(u.df, res[1]));
    EXPECT_EQ(re.id1, 7);
    EXPECT_EQ(re.id2, 3);
    EXPECT_EQ(im.id1, 7);
    EXPECT_EQ(im.id2, 3);
    EXPECT_NE(kittest::LibName(u.df, res[0]), kittest::LibName(u.df, res[1]));
    const std::vector<float> a = ResFloats(u, res[0]), b = ResFloats(u, res[1]);
    EXPECT_EQ(std::vector<float>(a.begin() + 3, a.begin() + 6), (std::vector<float>{1, 3, 5}));
    EXPECT_EQ(std::vector<float>(b.begin() + 3, b.begin() + 6), (std::vector<float>{2, 4, 6}));
  }
  UnvOpen u;
  vdm_DataFunSetFlags(u.df, 0x100000);
  u.Open(path);
  const std::vector<int> res = ResDatasets(u);
  ASSERT_EQ(res.size(), 1u);
  const std::vector<float> v = ResFloats(u, res[0]);
  ASSERT_EQ(v.size(), 36u);
  EXPECT_EQ(std::vector<float>(v.begin() + 6, v.begin() + 12),
            (std::vector<float>{1, 2, 3, 4, 5, 6}));
}

TEST(SDRCLibResult, ElementResultsAndTensorOrder)
{
  kittest::TempDir dir;
  for (int form = 0; form < 2; ++form) {
    UnvWriter w(form == 1);
    ResModel(w);
    UnvResult r;
    r.name = "Stress";
    r.location = 2;
    r.type[1] = 1;
    r.type[2] = 4;  // symmetric tensor
    r.type[3] = 2;  // stress
    r.type[5] = 6;
    r.ints[2] = 2;
    r.records = {
        {30, {1, 2, 3, 4, 5, 6}}, {10, {10, 20, 30, 40, 50, 60}}, {77, {1, 1, 1, 1, 1, 1}}};
    w.Result2414(r);
    UnvOpen u(dir.Write("elem.unv", w.Bytes()));
    const std::vector<int> res = ResDatasets(u);
    ASSERT_EQ(res.size(), 1u);
    const ResName n = ResParse(kittest::LibName(u.df, res[0]));
    EXPECT_EQ(n.root, 35);
    EXPECT_EQ(n.id1, 2);
    EXPECT_EQ(n.id2, 1);  // a static result without a load step is step 1
    const std::vector<float> v = ResFloats(u, res[0]);
    ASSERT_EQ(v.size(), 18u);
    // File order xx, xy, yy, xz, yz, zz into xx, yy, zz, xy, yz, zx.
    EXPECT_EQ(std::vector<float>(v.begin(), v.begin() + 6),
              (std::vector<float>{10, 30, 60, 20, 50, 40}));
    EXPECT_EQ(std::vector<float>(v.begin() + 6, v.begin() + 12), (std::vector<float>(6, 0)));
    EXPECT_EQ(std::vector<float>(v.begin() + 12, v.end()), (std::vector<float>{1, 3, 6, 2, 5, 4}));
  }
}

// Values at the nodes of elements follow each element's nodes in the kit's order: the
// value written for a node is 10 × its label (plus 1 and 2 for the other components), so
// every value read back must match the label the connectivity holds at that place,
// whatever order the file's records and the reversal of inverted solids gave.
TEST(SDRCLibResult, ElementNodeResultsFollowTheElementNodes)
{
  kittest::TempDir dir;
  struct Form {
    const char* what;
    int dataset;  // 57 or 2414
    bool binary, swap;
  };
  const Form forms[] = {{"57 text", 57, false, false},
                        {"2414 text", 2414, false, false},
                        {"2414 binary", 2414, true, false},
                        {"2414 binary swapped", 2414, true, true}};
  for (const Form& f : forms) {
    SCOPED_TRACE(f.what);
    UnvWriter w(f.binary, f.swap);
    // A unit cube (1..8), a quadratic quadrilateral (11..18), one with its last mid-side
    // node missing (21..27), two linear quadrilaterals (31..34, 41..44).
    std::vector<kittest::UnvNode> nodes;
    const double cube[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                               {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (int i = 0; i < 8; ++i)
      nodes.push_back({i + 1, 0, 0, 0, cube[i][0], cube[i][1], cube[i][2]});
    const double quad8[8][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    for (int base : {10, 20})
      for (int i = 0; i < 8; ++i)
        nodes.push_back({base + i + 1, 0, 0, 0, quad8[i][0], quad8[i][1], double(base)});
    for (int base : {30, 40})
      for (int i = 0; i < 4; ++i)
        nodes.push_back({base + i + 1, 0, 0, 0, cube[i][0], cube[i][1], double(base)});
    w.Nodes(nodes);
    // The hexahedron is written top first: the model build turns it.
    w.Elems({{1, 115, 1, 1, 1, {5, 6, 7, 8, 1, 2, 3, 4}, {}},
             {2, 95, 1, 1, 1, {11, 12, 13, 14, 15, 16, 17, 18}, {}},
             {3, 95, 1, 1, 1, {21, 22, 23, 24, 25, 26, 27, 0}, {}},
             {4, 94, 1, 1, 1, {31, 32, 33, 34}, {}},
             {5, 94, 1, 1, 1, {41, 42, 43, 44}, {}}});
    const auto labelled = [](std::vector<int> labels) {
      std::vector<float> v;
      for (int l : labels)
        for (int k = 0; k < 3; ++k) v.push_back(float(10 * l + k));
      return v;
    };
    UnvResult r;
    r.name = "Displacement";
    r.location = 3;
    r.type[1] = 1;
    r.type[2] = 2;
    r.type[3] = 8;
    r.type[5] = 3;
    r.ints[2] = 1;
    r.id[0] = "Displacement";
    // Element 5 has no record; label 99 is not in the model; element 4 gives one block
    // for all its nodes.
    r.records = {{3, labelled({21, 22, 23, 24, 25, 26, 27})},
                 {1, labelled({5, 6, 7, 8, 1, 2, 3, 4})},
                 {99, labelled({1})},
                 {2, labelled({11, 12, 13, 14, 15, 16, 17, 18})},
                 {4, {7, 8, 9}}};
    r.elemNode = {{1, 7}, {1, 8}, {1, 1}, {1, 8}, {2, 4}};
    if (f.dataset == 57)
      w.Result55(57, r, 1, 1);
    else
      w.Result2414(r);
    UnvOpen u(dir.Write("elemnode.unv", w.Bytes()));
    ASSERT_EQ(vdm_DataFunError(u.df), 0);
    EXPECT_EQ(u.lib->modelData[0], 1);  // the hexahedron was turned
    const std::vector<int> res = ResDatasets(u);
    ASSERT_EQ(res.size(), 1u);
    char name[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_DataFunInqDataset(u.df, res[0], name, &lrec, &nrow, &ncol, &type);
    EXPECT_EQ(lrec, 3 * (8 + 8 + 7 + 4 + 4));
    EXPECT_EQ(ncol, 5);
    const std::vector<float> v = ResFloats(u, res[0]);
    size_t at = 0;
    for (int e = 1; e <= 5; ++e) {
      SCOPED_TRACE(e);
      const std::vector<int> labels = u.ElemNodeLabels(e);
      std::vector<float> want = labelled(labels);
      if (e == 4) want = {7, 8, 9, 7, 8, 9, 7, 8, 9, 7, 8, 9};
      if (e == 5) want.assign(12, 0);
      ASSERT_LE(at + want.size(), v.size());
      EXPECT_EQ(std::vector<float>(v.begin() + long(at), v.begin() + long(at + want.size())), want);
      at += want.size();
    }
    EXPECT_EQ(at, v.size());
    // The turned hexahedron's first node block is the fifth of its file record.
    EXPECT_EQ(u.ElemNodeLabels(1)[0], 1);
    // Columns (5, 2, 1): element 5 has no values; elements 1 and 2 come in file order.
    std::vector<float> c(3 * 20, -7);
    int64_t off[4] = {9, 9, 9, 9};
    const int cols[3] = {5, 2, 1};
    vdm_DataFunReadDatasetCols(u.df, res[0], 3, cols, c.data(), off);
    EXPECT_EQ(off[0], -1);
    EXPECT_EQ(off[1], 24);
    EXPECT_EQ(off[2], 0);
    EXPECT_EQ(off[3], 48);
    EXPECT_EQ(std::vector<float>(c.begin(), c.begin() + 24), labelled(u.ElemNodeLabels(1)));
    EXPECT_EQ(std::vector<float>(c.begin() + 24, c.begin() + 48), labelled(u.ElemNodeLabels(2)));
  }
}

std::vector<int> ResInts(UnvOpen& u, const std::string& name)
{
  const int idst = u.Find(name);
  if (idst < 0) return {-1};
  return u.Ints(idst);
}

// Results naming part of the model: with flag 0x4 they cover their entities through index
// sets that results of the same entities share; without it they cover the whole model.
TEST(SDRCLibResult, PartialResultsShareIndexSets)
{
  kittest::TempDir dir;
  for (int form = 0; form < 2; ++form) {
    SCOPED_TRACE(form);
    UnvWriter w(form == 1);
    ResModel(w);
    w.Result2414(ResNodal({{5, {5, 5.5f, 6}}, {2, {2, 2.5f, 3}}}));
    UnvResult second = ResNodal({{5, {-5, 0, 0}}, {2, {-2, 0, 0}}});
    second.ints[5] = 5;
    w.Result2414(second);
    UnvResult e;
    e.location = 2;
    e.records = {{20, {42}}};
    w.Result2414(e);
    const std::string path = dir.Write("partial.unv", w.Bytes());
    {
      UnvOpen u;
      vdm_DataFunSetFlags(u.df, 0x4);
      u.Open(path);
      ASSERT_EQ(vdm_DataFunError(u.df), 0);
      const std::vector<int> res = ResDatasets(u);
      ASSERT_EQ(res.size(), 3u);
      EXPECT_EQ(u.SetLabels("INDX.NODE.T:1", true), (std::vector<int>{5, 2}));
      EXPECT_EQ(u.Find("INDX.NODE.T:2"), -1);
      EXPECT_EQ(u.SetLabels("INDX.ELEM.T:1", false), (std::vector<int>{20}));
      EXPECT_EQ(ResAttText(u, res[0], "Link.Index"), "INDX.NODE.T:1");
      EXPECT_EQ(ResAttText(u, res[1], "Link.Index"), "INDX.NODE.T:1");
      EXPECT_EQ(ResAttText(u, res[2], "Link.Index"), "INDX.ELEM.T:1");
      EXPECT_EQ(ResFloats(u, res[0]), (std::vector<float>{5, 5.5f, 6, 2, 2.5f, 3}));
      EXPECT_EQ(ResFloats(u, res[1]), (std::vector<float>{-5, 0, 0, -2, 0, 0}));
      EXPECT_EQ(ResFloats(u, res[2]), (std::vector<float>{42}));
      // The columns of an indexed result are the places of its index set.
      std::vector<float> c(6, -7);
      int64_t off[3] = {9, 9, 9};
      const int cols[2] = {2, 7};
      vdm_DataFunReadDatasetCols(u.df, res[0], 2, cols, c.data(), off);
      EXPECT_EQ(off[0], 0);
      EXPECT_EQ(off[1], -1);
      EXPECT_EQ(off[2], 3);
      EXPECT_EQ(std::vector<float>(c.begin(), c.begin() + 3), (std::vector<float>{2, 2.5f, 3}));
    }
    UnvOpen u(path);
    const std::vector<int> res = ResDatasets(u);
    ASSERT_EQ(res.size(), 3u);
    EXPECT_EQ(u.Find("INDX.NODE.T:1"), -1);
    EXPECT_EQ(ResAttText(u, res[0], "Link.Index"), "<none>");
    const std::vector<float> v = ResFloats(u, res[1]);
    ASSERT_EQ(v.size(), 18u);
    EXPECT_EQ(v[3], -2.f);
    EXPECT_EQ(v[12], -5.f);
    EXPECT_EQ(ResFloats(u, res[2]), (std::vector<float>{0, 42, 0}));
  }
}

// Element results with several rows for some element: the rows of each element follow one
// another as its section count (the "ELEM.SECT.E" dataset) says; layered results (location
// 7) also list each element's layers, and results at element nodes rows of node values.
TEST(SDRCLibResult, SeveralRowsPerElementLinkTheirSections)
{
  kittest::TempDir dir;
  for (int form = 0; form < 2; ++form) {
    SCOPED_TRACE(form);
    UnvWriter w(form == 1);
    ResModel(w);
    // Element 30 first with one row, element 10 with two, element 20 none.
    UnvResult rows = ResNodal({{30, {7, 8, 9}}, {10, {1, 2, 3, 4, 5, 6}}});
    rows.location = 2;
    w.Result2414(rows);
    // Three layers of element 10 and one of element 30; a kind without an entity type
    // (9) is passed over.
    UnvResult plies;
    plies.location = 7;
    plies.name = "PLY_STRESS";
    plies.records = {{10, {1}}, {10, {2}}, {30, {99}}, {10, {3}}, {30, {4}}};
    plies.entities = {{1, 0}, {2, 1}, {5, 9}, {3, 2}, {4, 3}};
    w.Result2414(plies);
    // Two layers at the nodes of the triangle.
    UnvResult layers;
    layers.location = 3;
    layers.records = {{30, {11, 1011, 12, 1012, 14, 1014}}};
    layers.elemNode = {{1, 3}};
    w.Result2414(layers);
    UnvOpen u(dir.Write("sections.unv", w.Bytes()));
    ASSERT_EQ(vdm_DataFunError(u.df), 0);
    const std::vector<int> res = ResDatasets(u);
    ASSERT_EQ(res.size(), 3u);

    EXPECT_EQ(ResAttText(u, res[0], "Link.Section"), "ELEM.SECT.E:1");
    EXPECT_EQ(ResInts(u, "ELEM.SECT.E:1"), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(ResFloats(u, res[0]), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    std::vector<float> c(9, -7);
    int64_t off[3] = {9, 9, 9};
    const int cols[2] = {3, 1};
    vdm_DataFunReadDatasetCols(u.df, res[0], 2, cols, c.data(), off);
    EXPECT_EQ(off[0], 0);
    EXPECT_EQ(off[1], 3);
    EXPECT_EQ(off[2], 9);
    EXPECT_EQ(c, (std::vector<float>{7, 8, 9, 1, 2, 3, 4, 5, 6}));

    const std::string ply = kittest::LibName(u.df, res[1]);
    const ResName n = ResParse(ply);
    EXPECT_EQ(std::count(n.comps.begin(), n.comps.end(), 58), 1) << ply;
    EXPECT_EQ(ResAttText(u, res[1], "Link.Section"), "ELEM.SECT.E:2");
    EXPECT_EQ(ResAttText(u, res[1], "Link.Layers"), "ELEM.LAYS.T:1");
    EXPECT_EQ(ResInts(u, "ELEM.SECT.E:2"), (std::vector<int>{3, 0, 1}));
    EXPECT_EQ(ResInts(u, "ELEM.LAYS.T:1"),
              (std::vector<int>{1, 2 + (7 << 24), 3 + (1 << 24), 4 + (8 << 24)}));
    EXPECT_EQ(ResFloats(u, res[1]), (std::vector<float>{1, 2, 3, 4}));
    // A selection longer than the layer dataset (element 1 named twice) reads it whole.
    std::vector<int> lays(6, -7);
    int64_t layOff[3] = {9, 9, 9};
    const int twice[2] = {1, 1};
    vdm_DataFunReadDatasetCols(u.df, u.Find("ELEM.LAYS.T:1"), 2, twice, lays.data(), layOff);
    EXPECT_EQ(lays, (std::vector<int>{1, 2 + (7 << 24), 3 + (1 << 24), 4 + (8 << 24), -7, -7}));

    EXPECT_EQ(ResAttText(u, res[2], "Link.Section"), "ELEM.SECT.E:3");
    const std::vector<int> tri = u.ElemNodeLabels(3);
    ASSERT_EQ(tri, (std::vector<int>{1, 2, 4}));
    const std::vector<float> v = ResFloats(u, res[2]);
    EXPECT_EQ(v, (std::vector<float>{11, 12, 14, 1011, 1012, 1014}));
  }
}

// A record whose value count the file cannot hold (the file was changed after Open) ends
// the read with a format error instead of sizing a buffer by it.
TEST(SDRCLibResult, ARecordTheFileCannotHoldEndsTheRead)
{
  kittest::TempDir dir;
  UnvWriter w;
  ResModel(w);
  UnvResult e;
  e.location = 2;
  e.records = {{10, {1, 2, 3}}};
  w.Result2414(e);
  std::string bytes = w.Bytes();
  const std::string path = dir.Write("changed.unv", bytes);
  UnvOpen u(path);
  const std::vector<int> res = ResDatasets(u);
  ASSERT_EQ(res.size(), 1u);
  const std::string record = UnvWriter::Format("%10d%10d", 10, 3);
  const size_t at = bytes.rfind(record);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, record.size(), UnvWriter::Format("%10d%10d", 10, 999999999));
  {
    std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.write(bytes.data(), std::streamsize(bytes.size()));
  }
  ErrorRecorder errors;
  std::vector<float> v(3, -7);
  vdm_DataFunReadDataset(u.df, res[0], v.data());
  EXPECT_EQ(errors.Last(),
            (kittest::Report{"vdm_SDRCLibReadDataset", 12, "idst= " + std::to_string(res[0])}));
  EXPECT_EQ(v, (std::vector<float>{0, 0, 0}));
}

// Results the library passes over, results naming nothing of the model and a repeated
// name.
TEST(SDRCLibResult, SkippedEmptyAndRepeatedResults)
{
  kittest::TempDir dir;
  UnvWriter w;
  ResModel(w);
  UnvResult other = ResNodal({});
  other.location = 5;
  w.Result2414(other);
  w.Result2414(ResNodal({{77, {1, 1, 1}}}));  // no node of the model
  UnvResult zero;
  zero.location = 2;
  zero.type[5] = 0;  // no values per point: nothing to divide by
  zero.type[2] = 0;
  zero.records = {{10, {1}}};
  w.Result2414(zero);
  w.Result2414(ResNodal({{1, {1, 1, 1}}}));
  w.Result2414(ResNodal({{2, {2, 2, 2}}}));
  UnvOpen u(dir.Write("skip.unv", w.Bytes()));
  ASSERT_EQ(vdm_DataFunError(u.df), 0);
  const std::vector<int> res = ResDatasets(u);
  ASSERT_EQ(res.size(), 2u);
  const std::string first = kittest::LibName(u.df, res[0]);
  const std::string second = kittest::LibName(u.df, res[1]);
  EXPECT_EQ(second, first + ":" + std::to_string(res[1]));
  EXPECT_EQ(ResFloats(u, res[1])[3], 2.f);
}

// Dataset 55 at nodes and 56 on elements, with their own analysis values.
TEST(SDRCLibResult, OlderResultDatasets)
{
  kittest::TempDir dir;
  UnvWriter w;
  ResModel(w);
  UnvResult r = ResNodal({{4, {7, 8, 9}}});
  r.id[0] = "Mode   shape";
  r.id[1] = "Model title";
  r.type[3] = 0;  // no table row: the ID line names it
  r.ints[0] = 1;
  r.ints[1] = 2;
  r.reals[0] = 33;
  r.reals[1] = 2;
  w.Result55(55, r, 2, 4);
  UnvResult e;
  e.id[0] = "Temperature";
  e.type[1] = 4;  // transient
  e.type[3] = 5;
  e.ints[0] = 3;
  e.ints[1] = 9;
  e.reals[0] = 0.5f;
  e.records = {{20, {41}}};
  w.Result55(56, e, 8, 12);
  UnvOpen u(dir.Write("old.unv", w.Bytes()));
  ASSERT_EQ(vdm_DataFunError(u.df), 0);
  const std::vector<int> res = ResDatasets(u);
  ASSERT_EQ(res.size(), 2u);
  const ResName n = ResParse(kittest::LibName(u.df, res[0]));
  EXPECT_EQ(n.root, 28);
  EXPECT_EQ(n.text, "Mode_shape");
  EXPECT_EQ(n.id1, 1);
  EXPECT_EQ(n.id2, 2);
  EXPECT_FLOAT_EQ(ResAttFloat(u, res[0], "Frequency"), 33.f);
  EXPECT_EQ(ResAttText(u, res[0], "Title"), "Model title");
  EXPECT_EQ(ResFloats(u, res[0])[9], 7.f);
  const ResName t = ResParse(kittest::LibName(u.df, res[1]));
  EXPECT_EQ(t.root, 15);
  EXPECT_EQ(t.id1, 3);
  EXPECT_EQ(t.id2, 9);
  EXPECT_FLOAT_EQ(ResAttFloat(u, res[1], "Time"), 0.5f);
  EXPECT_EQ(ResFloats(u, res[1]), (std::vector<float>{0, 41, 0}));
}

// Header decoding without a file: names, thermal renaming, ids and qualifiers.
TEST(SDRCLibResult, HeaderNamingRules)
{
  vdm_SDRCLib* p = vdm_SDRCLibBegin();
  ASSERT_NE(p, nullptr);
  auto header = [](const char* name, const char* line2, int analysis, int specific) {
    vdm_SDRCLibResultHeader h{};
    std::snprintf(h.name, sizeof h.name, "%s", name);
    std::snprintf(h.idLine[1], sizeof h.idLine[1], "%s", line2);
    h.analysisType = analysis;
    h.dataCharacteristic = 1;
    h.specificType = specific;
    h.dataType = 2;
    h.valuesPerEntity = 1;
    return h;
  };
  const struct {
    const char* name;
    const char* line2;
    int specific;
    int root;
    std::vector<int> comps;
    const char* text;
  } cases[] = {
      {"ELEM MAX TEMP", "NX Thermal", 94, 15, {26}, ""},
      {"ELEM MAX TEMP", "Other program", 94, 28, {}, "ELEM_MAX_TEMP"},
      {"PRESSURE +VE SIDE", "TMG Analysis", 15, 19, {78}, ""},
      {"PRESSURE -VE SIDE", "TMG Analysis", 15, 19, {79}, ""},
      {"ELEM TIME OF MAX TEMP", "ESC Thermal", 168, 34, {}, "Maximum Temperature"},
      {"BULK HEAT", "NX Thermal", 5, 162, {82}, ""},
      {"one   two   three", "", 0, 28, {}, "one_two_three"},
      {"abcdefghijklmnopqrstuvwxyz0123456789ABCD", "", 94, 28, {}, "abcdefghijklmnopqrstuvwxyz01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vdm_SDRCLibResultHeader h = header(c.name, c.line2, 1, c.specific);
    vdm_SDRCLibResultDesc d;
    vdm_SDRCLibResultType2414(p, &h, &d);
    vdm_SDRCLibResultName(p, d.specificType, h.name, "", "", &d);
    EXPECT_EQ(d.root, c.root);
    EXPECT_EQ(std::vector<int>(d.comps, d.comps + d.ncomp), c.comps);
    EXPECT_STREQ(d.text, c.text);
  }
  // Qualifier words of ID line 5 after the table text.
  vdm_SDRCLibResultDesc d{};
  vdm_SDRCLibResultName(p, 134, "", "", "NX_UNV_DATASET_QUALIFIER  Top   Side", &d);
  EXPECT_STREQ(d.text, "Part,Top,Side");
  // A harmonic: the qualifier joins the text and the symmetry component the list.
  int ints[10] = {0, 0, 1, 0, -2, 0, 0, 0, 0, 0};
  vdm_SDRCLibHarmonicQualifier(17, ints, &d);
  EXPECT_STREQ(d.text, "Part,Top,SideHarmonic=2");
  EXPECT_EQ(d.comps[d.ncomp - 1], 142);
  // Transient thermal steps numbered by their times; time 0 has no step; analysis type 8
  // keeps the ids before it.
  const float times[] = {0.5f, 0.5f, 1.0f, 0.f};
  const int steps[] = {1, 1, 2, 0};
  for (int i = 0; i < 4; ++i) {
    vdm_SDRCLibResultHeader h = header("TEMPERATURE", "NX Thermal", 4, 5);
    h.ints[2] = 1;
    h.reals[0] = times[i];
    vdm_SDRCLibResultDesc t;
    vdm_SDRCLibResultType2414(p, &h, &t);
    EXPECT_EQ(t.id2, steps[i]) << i;
  }
  vdm_SDRCLibResultHeader h = header("X", "", 2, 8);
  h.ints[2] = 3;
  h.ints[5] = 5;
  vdm_SDRCLibResultDesc t;
  vdm_SDRCLibResultType2414(p, &h, &t);
  h.analysisType = 8;
  vdm_SDRCLibResultType2414(p, &h, &t);
  EXPECT_EQ(t.id1, 3);
  EXPECT_EQ(t.id2, 5);
  vdm_SDRCLibEnd(p);
}

TEST(SDRCLibResult, ResultTypeTable)
{
  int type = 0, ncomp = 0, strain = 9, nq = 0, q[2] = {0, 0};
  char name[64];
  vis_SDRCLwtResultTypeGet(3, &type, &ncomp, &strain);
  EXPECT_EQ(type, 30);
  EXPECT_EQ(ncomp, 6);
  EXPECT_EQ(strain, 2);
  for (int code : {410, -5}) {
    strain = 9;
    vis_SDRCLwtResultTypeGet(code, &type, &ncomp, &strain);
    EXPECT_EQ(type, -1);
    EXPECT_EQ(ncomp, 0);
    EXPECT_EQ(strain, 9);
  }
  vis_SDRCLwtResultQualGet(52, &nq, q, name);
  EXPECT_EQ(nq, 2);
  EXPECT_EQ(q[0], 63);
  EXPECT_EQ(q[1], 101);
  vis_SDRCLwtResultQualGet(15, &nq, q, name);
  EXPECT_EQ(nq, 0);
  EXPECT_STREQ(name, "Hydrostatic");
  int code = 0;
  const int hydro[1] = {63};
  vis_SDRCLwtResultTypeFind(19, 0, nullptr, "", &code, &ncomp);
  EXPECT_EQ(code, 117);  // 15 has a name: the first pass takes the unnamed row
  vis_SDRCLwtResultTypeFind(19, 1, hydro, "", &code, &ncomp);
  EXPECT_EQ(code, 50);
  vis_SDRCLwtResultTypeFind(12345, 0, nullptr, "", &code, &ncomp);
  EXPECT_EQ(code, -1);
}

// The values of the first node record of each dataset 2414 of a real file, parsed here.
struct ResRealRecord {
  int location = 0, label = 0;
  std::vector<float> values;
  float frequency = 0;
};

std::vector<ResRealRecord> ResRealFirstRecords(const std::string& path)
{
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  std::vector<ResRealRecord> out;
  for (size_t i = 0; i + 14 < lines.size(); ++i) {
    if (lines[i] != "    -1" || lines[i + 1].substr(0, 6) != "  2414") continue;
    ResRealRecord r;
    r.location = std::atoi(lines[i + 4].c_str());
    const int nv = std::atoi(lines[i + 10].substr(50, 10).c_str());
    r.frequency = std::strtof(lines[i + 13].substr(13, 13).c_str(), nullptr);
    r.label = std::atoi(lines[i + 15].c_str());
    std::istringstream vs(lines[i + 16] + " " + (nv > 6 ? lines[i + 17] : ""));
    for (float x; vs >> x && int(r.values.size()) < nv;) r.values.push_back(x);
    out.push_back(r);
  }
  return out;
}

TEST(SDRCLibResult, RealFilesReadTheirResults)
{
  const struct {
    const char* file;
    size_t results;
    int root;
    bool modes;
  } files[] = {{"2411_and_2414.uff", 10, 1, true}, {"heat_engine_housing.uff", 1, 15, false}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    const std::string path = kittest::UnvRealFile(f.file);
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no real file " << path;
    const std::vector<ResRealRecord> recs = ResRealFirstRecords(path);
    ASSERT_EQ(recs.size(), f.results);
    UnvOpen u(path);
    ASSERT_EQ(vdm_DataFunError(u.df), 0);
    const std::vector<int> res = ResDatasets(u);
    ASSERT_EQ(res.size(), f.results);
    for (size_t k = 0; k < res.size(); ++k) {
      SCOPED_TRACE(k);
      const ResName n = ResParse(kittest::LibName(u.df, res[k]));
      EXPECT_EQ(n.root, f.root);
      EXPECT_EQ(n.id1, 1);
      EXPECT_EQ(n.id2, f.modes ? int(k) + 1 : 1);
      if (f.modes)
        EXPECT_NEAR(ResAttFloat(u, res[k], "Frequency"), recs[k].frequency,
                    1e-5 * recs[k].frequency);
      int m = 0;
      vis_IdTranIndex(u.lib->nodeIds, recs[k].label, &m);
      ASSERT_GT(m, 0);
      const std::vector<float> v = ResFloats(u, res[k]);
      const size_t s = recs[k].values.size();
      ASSERT_GE(v.size(), size_t(m) * s);
      for (size_t c = 0; c < s; ++c) EXPECT_FLOAT_EQ(v[(size_t(m) - 1) * s + c], recs[k].values[c]);
    }
  }
}

}  // namespace
