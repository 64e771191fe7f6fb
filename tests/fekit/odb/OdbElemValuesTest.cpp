// The reading of element, element-node and integration-point results and of their rotation
// angles from an output database: each kind read whole and by columns over two instances
// and the root assembly, element-node values matched to the element's nodes (repeated
// nodes in order), values of one per element spread over the nodes, integration points,
// shell and beam resultants, angles in degrees, single and double blocks into single and
// double buffers, complex codes, and the values a read passes over.
#include "OdbLibraryFixture.h"
#include "OdbResultDatasets.h"
#include "OdbTestAdapter.h"
#include "fekit/DatasetAttrSupport.h"
#include "fekit/KitTestSupport.h"
#include "vdm/vdmodbMesh_p.h"
#include "vdm/vdmodbResults_p.h"
#include "vdm/vdm_ABALib.h"
#include "vdm/vdm_ABALocator.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_DatasetCompanion.h"
#include "vdm/vdm_DatasetResult.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_Library.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"
#include "vsy/vsy_Dictionary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using odbtest::OdbBuilder;

// Quaternion (x, y, z, w) of a turn of deg degrees about the axis (ax, ay, az).
std::vector<double> ElemValTurn(double deg, double ax, double ay, double az)
{
  const double h = deg * 3.141592653589793 / 360.0, n = std::sqrt(ax * ax + ay * ay + az * az);
  return {ax / n * std::sin(h), ay / n * std::sin(h), az / n * std::sin(h), std::cos(h)};
}

std::vector<double> ElemValTurnZ(double deg)
{
  return ElemValTurn(deg, 0, 0, 1);
}

// The fixture's model and frames, without results.
OdbBuilder ElemValMesh()
{
  OdbBuilder b;
  b.Instance("PART-A");
  for (int l = 1; l <= 9; ++l) b.Node(l, float(l), float(l % 2), float(l / 4));
  b.Element(1, "C3D8", {1, 2, 3, 4, 5, 6, 7, 8});
  b.Element(2, "C3D8", {1, 2, 3, 3, 5, 6, 7, 7});
  b.Element(3, "B31", {1, 9});
  b.Instance("PART-B");
  b.Category("SHELL", {"bottom", "middle", "top"});
  for (int l = 11; l <= 14; ++l) b.Node(l, float(l), 1, 2);
  b.Element(7, "S4", {11, 12, 13, 14}, "SHELL");
  b.Root();
  b.RootElement(60, "CONN3D2", {2, 11}, {"PART-A", "PART-B"});
  b.Step("Step-1", "*STATIC");
  b.IvolFrame({odbtest::IvolBlock("PART-A", {1}, {{1, 2, 3, 4}})});
  b.Frame(1, 1.0, "Increment 1");
  return b;
}

// PART-A: nodes 1..9, a hexahedron (element 1), a collapsed hexahedron whose third and
// fourth nodes are one (element 2) and a beam (element 3); PART-B: nodes 11..14 and a shell
// (element 7); the root assembly: a connector (element 60) from node 2 of PART-A to node 11
// of PART-B. Frame 0 holds an "IVOL" at the hexahedron's four integration points, frame 1
// the results. Block values count 0, 0.5, 1 ... unless set.
OdbBuilder ElemValFixture(bool dbl = false)
{
  OdbBuilder b = ElemValMesh();
  auto precision = [&] {
    if (dbl) b.BlockDouble();
  };
  // Stress at element centres, at element nodes (the collapsed element's values in an
  // order of their own) and of the connector through the root assembly.
  b.Field("S", 3, {});
  b.Block(4, "PART-A", {1, 2}, 6);
  precision();
  b.Block(4, "PART-B", {7}, 6);
  precision();
  b.Block(2, "PART-A", {}, 6)
      .BlockLabels({1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2},
                   {1, 2, 3, 4, 5, 6, 7, 8, 3, 1, 2, 3, 5, 6, 7, 7}, 2);
  std::vector<float> counted;
  for (int i = 0; i < 96; ++i) counted.push_back(0.5f * float(i));
  b.BlockValues(counted);
  precision();
  b.Block(2, "", {}, 6).BlockLabels({60, 60}, {2, 11}, 1);
  b.BlockValues({100, 101, 102, 103, 104, 105, 110, 111, 112, 113, 114, 115});
  precision();
  // Section forces and moments of the beam and of the shell.
  b.Field("SF", 5, {}).Block(4, "PART-A", {3}, 3);
  precision();
  b.Block(4, "PART-B", {7}, 3);
  precision();
  b.Field("SM", 5, {}).Block(4, "PART-A", {3}, 3).BlockValues({10, 11, 12});
  precision();
  b.Block(4, "PART-B", {7}, 3).BlockValues({20, 21, 22});
  precision();
  // Local systems: a quarter turn at element 1, none at element 2; per node of element 1
  // turns of 10 degrees each more; at its integration points 30 degrees each more.
  b.Field("LE", 3, {}).Block(4, "PART-A", {1, 2}, 6);
  std::vector<double> lcs = ElemValTurnZ(90);
  for (double v : {0.0, 0.0, 0.0, 1.0}) lcs.push_back(v);
  precision();
  b.BlockLocalSystems(lcs, dbl);
  b.Field("EE", 3, {})
      .Block(2, "PART-A", {}, 6)
      .BlockLabels(std::vector<int>(8, 1), {1, 2, 3, 4, 5, 6, 7, 8}, 1);
  b.BlockValues(std::vector<float>(48, 1.0f));
  precision();
  lcs.clear();
  for (int j = 0; j < 8; ++j)
    for (double v : ElemValTurnZ(10.0 * j)) lcs.push_back(v);
  b.BlockLocalSystems(lcs, dbl);
  b.Field("E", 3, {}).Block(3, "PART-A", {1, 1, 1, 1}, 6).BlockLabels({1, 1, 1, 1}, {}, 1);
  precision();
  lcs.clear();
  for (int j = 0; j < 4; ++j)
    for (double v : ElemValTurnZ(30.0 * j)) lcs.push_back(v);
  b.BlockLocalSystems(lcs, dbl);
  // A layered shell with values at its bottom and top points, beside a hexahedron.
  // Surface tensors (three components: the normal ones and the in-plane shear).
  b.Field("SX", 9, {}).Block(4, "PART-A", {1}, 3);
  b.Block(4, "PART-B", {7}, 3).BlockSectionPoint(1, "bottom").BlockValues({1, 2, 3});
  b.Block(4, "PART-B", {7}, 3).BlockSectionPoint(3, "top").BlockValues({31, 32, 33});
  return b;
}

// One value set of an element expected: the element (instance and label), its position
// (node, integration point; 1 for element values) and the words from the set's start.
struct ElemValWant {
  const char* instance;
  int label, pos;
  std::vector<double> values;
};

struct ElemValSet {
  const char* output;
  const char* second;  // a second output row, or NULL
  int kind, subtype, nrow, range0, range1;
  int dbl = 0, complexkind = 0;
};

int ElemValElem(vdm_ABALib* p, const char* instance, int label)
{
  return vdm_odbGlobalElem(p, vdm_odbInstanceOf(p, instance), label);
}

class OdbElemValues : public odbtest::OdbLibraries {
 protected:
  vdm_ABALib* Open(const OdbBuilder& b, int flags = 0x800)
  {
    vdm_ABALib* p = OpenDatabase(b, "elem.odb", 1, flags);
    EXPECT_EQ(p->frame.open, 8);
    return p;
  }
  static int Elem(vdm_ABALib* p, const char* instance, int label)
  {
    return ElemValElem(p, instance, label);
  }
  // A result dataset of the elements as the results scan catalogues it; its index.
  int Define(vdm_ABALib* p, const ElemValSet& s)
  {
    int64_t per = 0;
    for (int e = 1; e <= p->odbf.numel; ++e) {
      int n = 1;
      if (s.subtype == 1) vis_ConnectElemNodeSize(p->connect, e, &n);
      if (s.subtype == 12) vis_ConnectNumEIP(p->connect, e, &n);
      per += n;
    }
    const int range[2] = {s.range0, s.range1};
    std::vector<const char*> outputs = {s.output};
    if (s.second) outputs.push_back(s.second);
    return odbtest::DefineElemResult(p, s.kind, s.subtype, s.nrow, per * s.nrow, 1, range, outputs,
                                     ++counter, s.dbl, s.complexkind);
  }
  // The dataset read whole or by columns into doubles (a float buffer widened).
  static std::vector<double> Read(vdm_ABALib* p, int idst, const std::vector<int>& cols,
                                  std::vector<int64_t>* offsets)
  {
    char name[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_ABALibInqDataset(p, idst, name, &lrec, &nrow, &ncol, &type);
    const std::size_t words = std::size_t(lrec) * (type == 6 || type == 7 ? 2 : 1);
    std::vector<double> out(words);
    std::vector<float> f(words, -7.0f);
    std::vector<double> d(words, -7.0);
    void* data = type == 4 || type == 7 ? static_cast<void*>(d.data()) : f.data();
    if (cols.empty()) {
      vdm_ABALibReadDataset(p, idst, data);
    } else {
      offsets->assign(cols.size() + 1, 77);
      vdm_ABALibReadDatasetCols(p, idst, int(cols.size()), cols.data(), data, offsets->data());
    }
    for (std::size_t i = 0; i < words; ++i) out[i] = data == d.data() ? d[i] : double(f[i]);
    return out;
  }
  int counter = 0;
};

// The element's words in a whole read: value sets of nrow words for every node (subtype 1)
// or integration point (12) of the elements before it.
int64_t ElemValStart(vdm_ABALib* p, int subtype, int nrow, int e)
{
  int64_t at = 0;
  for (int i = 1; i < e; ++i) {
    int n = 1;
    if (subtype == 1) vis_ConnectElemNodeSize(p->connect, i, &n);
    if (subtype == 12) vis_ConnectNumEIP(p->connect, i, &n);
    at += int64_t(n) * nrow;
  }
  return at;
}

// Block value v of width w: its components as the fixture counts them.
std::vector<double> ElemValCounted(int v, int w)
{
  std::vector<double> out;
  for (int c = 0; c < w; ++c) out.push_back(0.5 * (v * w + c));
  return out;
}

void ElemValExpectSet(const std::vector<double>& buffer, int64_t at,
                      const std::vector<double>& want, const std::string& what)
{
  for (std::size_t c = 0; c < want.size(); ++c)
    EXPECT_NEAR(buffer[std::size_t(at) + c], want[c], 1e-4) << what << " component " << c;
}

// A whole read holds the value sets wanted at their elements' offsets (two words a value
// with complex code 5), and zeros in every word no value set takes.
void ElemValExpectWhole(vdm_ABALib* p, const std::vector<double>& whole, const ElemValSet& set,
                        const std::vector<ElemValWant>& want)
{
  const int factor = set.complexkind == 5 ? 2 : 1;
  std::vector<bool> written(whole.size(), false);
  for (const ElemValWant& w : want) {
    const int e = ElemValElem(p, w.instance, w.label);
    const int64_t at =
        factor * (ElemValStart(p, set.subtype, set.nrow, e) + (w.pos - 1) * set.nrow);
    ElemValExpectSet(
        whole, at, w.values,
        std::string(w.instance) + " " + std::to_string(w.label) + " at " + std::to_string(w.pos));
    for (std::size_t k = 0; k < w.values.size(); ++k) written[std::size_t(at) + k] = true;
  }
  for (std::size_t i = 0; i < whole.size(); ++i)
    if (!written[i]) EXPECT_EQ(whole[i], 0.0) << "word " << i;
}

// The collapsed element's element-node values as they land: its block values in the
// order of their nodes, the repeated node's second value at its second place.
std::vector<double> ElemValCollapsed()
{
  std::vector<double> out(48);
  const int at[8] = {3, 1, 2, 4, 5, 6, 7, 8};
  for (int t = 0; t < 8; ++t)
    for (int c = 0; c < 6; ++c) out[std::size_t((at[t] - 1) * 6 + c)] = 0.5 * ((8 + t) * 6 + c);
  return out;
}

std::vector<double> ElemValAngles(double z)
{
  return {0.0, 0.0, z};
}

// Every kind read whole and by columns, from single and double blocks into single and
// double buffers: the whole read puts each element at its offset, the column read puts the
// requested elements in the order their values come (PART-A's blocks first) and leaves the
// unrequested ones out.
TEST_F(OdbElemValues, EachKindWholeAndByColumns)
{
  const auto counted = ElemValCounted;
  std::vector<ElemValWant> nodal;
  for (int j = 0; j < 8; ++j) nodal.push_back({"PART-A", 1, j + 1, counted(j, 6)});
  const int collapsed[8] = {3, 1, 2, 4, 5, 6, 7, 8};  // the position of each value
  for (int t = 0; t < 8; ++t) nodal.push_back({"PART-A", 2, collapsed[t], counted(8 + t, 6)});
  nodal.push_back({"", 60, 1, {100, 101, 102, 103, 104, 105}});
  nodal.push_back({"", 60, 2, {110, 111, 112, 113, 114, 115}});
  std::vector<ElemValWant> spread;
  for (int j = 0; j < 8; ++j) {
    spread.push_back({"PART-A", 1, j + 1, counted(0, 6)});
    spread.push_back({"PART-A", 2, j + 1, counted(1, 6)});
  }
  for (int j = 0; j < 4; ++j) spread.push_back({"PART-B", 7, j + 1, counted(0, 6)});
  std::vector<ElemValWant> nodeAngles, points, pointAngles;
  for (int j = 0; j < 8; ++j) nodeAngles.push_back({"PART-A", 1, j + 1, ElemValAngles(10.0 * j)});
  for (int q = 0; q < 4; ++q) {
    points.push_back({"PART-A", 1, q + 1, counted(q, 6)});
    pointAngles.push_back({"PART-A", 1, q + 1, ElemValAngles(30.0 * q)});
  }
  struct Case {
    const char* what;
    ElemValSet set;
    std::vector<ElemValWant> want;
    std::vector<std::pair<const char*, int>> cols;  // instance and label of each column
    std::vector<int64_t> offsets;
    std::vector<ElemValWant> wantDouble = {};  // from double blocks, where they differ
  };
  const Case cases[] = {
      {"one value per element",
       {"S", nullptr, 2000, 0, 6, 0, 0},
       {{"PART-A", 1, 1, counted(0, 6)},
        {"PART-A", 2, 1, counted(1, 6)},
        {"PART-B", 7, 1, counted(0, 6)}},
       {{"PART-B", 7}, {"PART-A", 2}},
       {6, 0, 12}},
      {"element nodes, repeated nodes in order, the root assembly's connector",
       {"S", nullptr, 4000, 1, 6, 2, 2},
       nodal,
       {{"", 60}, {"PART-A", 2}},
       {48, 0, 60}},
      {"one value per element spread over its nodes",
       {"S", nullptr, 4000, 1, 6, 0, 0},
       spread,
       {{"PART-B", 7}, {"PART-A", 1}},
       {48, 0, 72}},
      {"beam and shell forces and moments",
       {"SF", "SM", 2000, 0, 8, 0, 0},
       {{"PART-A", 3, 1, {0, 10, -11, 12, 1, 0.5, 0, 0}},
        {"PART-B", 7, 1, {0, 0.5, 0, 20, 21, 22, 0, 0}}},
       {{"PART-A", 3}, {"PART-B", 7}},
       {0, 8, 16},
       // A double-precision shell-force block has no component before the shears.
       {{"PART-A", 3, 1, {0, 10, -11, 12, 1, 0.5, 0, 0}},
        {"PART-B", 7, 1, {0, 0.5, 1, 20, 21, 22, 0, 0}}}},
      {"element rotation angles, a unit quaternion giving none",
       {"LE", nullptr, -4, 0, 3, 0, 0},
       {{"PART-A", 1, 1, ElemValAngles(90)}, {"PART-A", 2, 1, ElemValAngles(0)}},
       {{"PART-A", 2}},
       {0, 3}},
      {"element-node rotation angles",
       {"EE", nullptr, -5, 1, 3, 2, 2},
       nodeAngles,
       {{"PART-A", 1}},
       {0, 24}},
      {"integration points", {"E", nullptr, 5116, 12, 6, 1, 1}, points, {{"PART-A", 1}}, {0, 24}},
      {"integration-point rotation angles",
       {"E", nullptr, -6, 12, 3, 1, 1},
       pointAngles,
       {{"PART-A", 1}},
       {0, 12}},
  };
  for (const Case& c : cases)
    for (bool dblblock : {false, true})
      for (int dblbuffer : {0, 1}) {
        SCOPED_TRACE(std::string(c.what) + (dblblock ? ", double block" : ", single block") +
                     (dblbuffer ? ", double buffer" : ", single buffer"));
        adapter = &odbtest::OdbTestAdapter::Install();
        vdm_ABALib* p = Open(ElemValFixture(dblblock));
        ElemValSet set = c.set;
        set.dbl = dblbuffer;
        const int idst = Define(p, set);
        ASSERT_GE(idst, 0);
        kittest::ErrorRecorder errors;
        const std::vector<double> whole = Read(p, idst, {}, nullptr);
        const std::vector<ElemValWant>& want =
            dblblock && !c.wantDouble.empty() ? c.wantDouble : c.want;
        ElemValExpectWhole(p, whole, set, want);
        std::vector<int> cols;
        for (const auto& col : c.cols) cols.push_back(Elem(p, col.first, col.second));
        std::vector<int64_t> offsets;
        const std::vector<double> part = Read(p, idst, cols, &offsets);
        EXPECT_EQ(offsets, c.offsets);
        for (const ElemValWant& w : want) {
          const int e = Elem(p, w.instance, w.label);
          for (std::size_t k = 0; k < cols.size() && k < offsets.size(); ++k)
            if (cols[k] == e && offsets[k] >= 0)
              ElemValExpectSet(
                  part, offsets[k] + (w.pos - 1) * set.nrow, w.values,
                  "column of " + std::string(w.instance) + " " + std::to_string(w.label));
        }
        EXPECT_EQ(errors.Count(), 0u) << errors.Last();
        vdm_ABALibClose(p);
      }
}

// The model of the fixture with one field output "X" of type 3 built by the case in frame
// 1.
OdbBuilder ElemValModel(const std::function<void(OdbBuilder&)>& field, bool complex = false)
{
  OdbBuilder b = ElemValMesh();
  b.Field("X", 3, {}, complex);
  field(b);
  return b;
}

// What a read passes over, and the switches and complex codes: each case's dataset is read
// whole into a buffer of its record length (the sanitizers see a word written past it);
// the values named land at their elements' offsets and every other word stays 0.
TEST_F(OdbElemValues, PassedOverValuesSwitchesAndComplexCodes)
{
  const auto counted = ElemValCounted;
  struct Case {
    const char* what;
    std::function<void(OdbBuilder&)> field;
    ElemValSet set;
    std::vector<ElemValWant> want;
    int flags = 0x800;
    bool complex = false;
  };
  const std::vector<float> values12 = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
  const Case cases[] = {
      {"a label the instance does not hold still takes its place in the block",
       [](OdbBuilder& b) {
         b.Block(4, "PART-A", {99, 2}, 6);
       },
       {"X", nullptr, 2000, 0, 6, 0, 0},
       {{"PART-A", 2, 1, counted(1, 6)}}},
      {"an instance that names nothing",
       [](OdbBuilder& b) { b.Block(4, "PART-C", {1}, 6).Block(4, "PART-B", {7}, 6); },
       {"X", nullptr, 2000, 0, 6, 0, 0},
       {{"PART-B", 7, 1, counted(0, 6)}}},
      {"a block of width 0 is passed over",
       [](OdbBuilder& b) { b.Block(4, "PART-A", {1}, 0).Block(4, "PART-B", {7}, 6); },
       {"X", nullptr, 2000, 0, 6, 0, 0},
       {{"PART-B", 7, 1, counted(0, 6)}}},
      {"a block with fewer values than labels is passed over",
       [](OdbBuilder& b) {
         b.Block(4, "PART-A", {1, 2}, 6).BlockValues({1, 2, 3});
         b.Block(4, "PART-B", {7}, 6);
       },
       {"X", nullptr, 2000, 0, 6, 0, 0},
       {{"PART-B", 7, 1, counted(0, 6)}}},
      {"element-node values not a multiple of the element count",
       [](OdbBuilder& b) {
         b.Block(2, "PART-A", {}, 6).BlockLabels({1, 1, 1}, {1, 2, 3}, 2);
         b.BlockValues(std::vector<float>(18, 4.0f));
       },
       {"X", nullptr, 4000, 1, 6, 2, 2},
       {}},
      {"more element-node values than the element has nodes",
       [](OdbBuilder& b) {
         b.Block(2, "PART-A", {}, 6).BlockLabels({3, 3, 3}, {1, 9, 1}, 1);
         b.BlockValues({1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3});
       },
       {"X", nullptr, 4000, 1, 6, 2, 2},
       {{"PART-A", 3, 1, {1, 1, 1, 1, 1, 1}}, {"PART-A", 3, 2, {2, 2, 2, 2, 2, 2}}}},
      {"a node not of the element writes nothing",
       [](OdbBuilder& b) {
         b.Block(2, "PART-A", {}, 6).BlockLabels({3, 3}, {9, 4}, 1);
         b.BlockValues({1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2});
       },
       {"X", nullptr, 4000, 1, 6, 2, 2},
       {{"PART-A", 3, 2, {1, 1, 1, 1, 1, 1}}}},
      {"more integration-point values than the element has points",
       [](OdbBuilder& b) {
         b.Block(3, "PART-A", {1, 1, 1, 1, 1}, 6).BlockLabels({1, 1, 1, 1, 1}, {}, 1);
       },
       {"X", nullptr, 5116, 12, 6, 1, 1},
       {{"PART-A", 1, 1, counted(0, 6)},
        {"PART-A", 1, 2, counted(1, 6)},
        {"PART-A", 1, 3, counted(2, 6)},
        {"PART-A", 1, 4, counted(3, 6)}}},
      {"flag 0x100 never reads integration points",
       [](OdbBuilder& b) {
         b.Block(3, "PART-A", {1, 1, 1, 1}, 6).BlockLabels({1, 1, 1, 1}, {}, 1);
       },
       {"X", nullptr, 5116, 12, 6, 1, 1},
       {},
       0x900},
      {"element-node values with integration points in the range too",
       [](OdbBuilder& b) {
         b.Block(3, "PART-A", {1, 1, 1, 1}, 6).BlockLabels({1, 1, 1, 1}, {}, 1);
         b.Block(2, "PART-A", {}, 6)
             .BlockLabels(std::vector<int>(8, 1), {1, 2, 3, 4, 5, 6, 7, 8}, 1);
         b.BlockValues(std::vector<float>(48, 2.0f));
       },
       {"X", nullptr, 4000, 1, 6, 1, 2},
       {{"PART-A", 1, 1, {2, 2, 2, 2, 2, 2}},
        {"PART-A", 1, 2, {2, 2, 2, 2, 2, 2}},
        {"PART-A", 1, 3, {2, 2, 2, 2, 2, 2}},
        {"PART-A", 1, 4, {2, 2, 2, 2, 2, 2}},
        {"PART-A", 1, 5, {2, 2, 2, 2, 2, 2}},
        {"PART-A", 1, 6, {2, 2, 2, 2, 2, 2}},
        {"PART-A", 1, 7, {2, 2, 2, 2, 2, 2}},
        {"PART-A", 1, 8, {2, 2, 2, 2, 2, 2}}}},
      {"rows wider than the dataset keep to its rows",
       [](OdbBuilder& b) { b.Block(4, "PART-A", {1}, 6); },
       {"X", nullptr, 2000, 0, 4, 0, 0},
       {{"PART-A", 1, 1, counted(0, 4)}}},
      {"a local system of zero length gives no angles",
       [](OdbBuilder& b) {
         b.Block(4, "PART-A", {1, 2}, 6).BlockLocalSystems({0, 0, 0, 0, 0, 0, 0.5, 0.5});
       },
       {"X", nullptr, -4, 0, 3, 0, 0},
       {{"PART-A", 2, 1, {0, 0, 90}}}},
      {"local systems not a multiple of the values are passed over",
       [](OdbBuilder& b) {
         b.Block(4, "PART-A", {1, 2}, 6).BlockLocalSystems({0, 0, 1});
       },
       {"X", nullptr, -4, 0, 3, 0, 0},
       {}},
      {"complex code 1 takes the real values",
       [&](OdbBuilder& b) {
         b.Block(4, "PART-A", {1, 2}, 6).BlockValues(values12);
       },
       {"X", nullptr, 2000, 0, 6, 0, 0, 0, 1},
       {{"PART-A", 1, 1, {10, 11, 12, 13, 14, 15}}, {"PART-A", 2, 1, {16, 17, 18, 19, 20, 21}}},
       0x800,
       true},
      {"complex code 2 takes the conjugate values as its magnitudes",
       [&](OdbBuilder& b) {
         b.Block(4, "PART-A", {1, 2}, 6).BlockValues(values12);
       },
       {"X", nullptr, 2000, 0, 6, 0, 0, 0, 2},
       {{"PART-A", 1, 1, counted(0, 6)}, {"PART-A", 2, 1, counted(1, 6)}},
       0x800,
       true},
      {"complex code 3 takes the imaginary values",
       [&](OdbBuilder& b) {
         b.Block(4, "PART-A", {1, 2}, 6).BlockValues(values12);
       },
       {"X", nullptr, 2000, 0, 6, 0, 0, 0, 3},
       {{"PART-A", 1, 1, counted(0, 6)}, {"PART-A", 2, 1, counted(1, 6)}},
       0x800,
       true},
      {"complex code 4 takes the conjugate values as its phases",
       [&](OdbBuilder& b) {
         b.Block(4, "PART-A", {1, 2}, 6).BlockValues(values12);
       },
       {"X", nullptr, 2000, 0, 6, 0, 0, 0, 4},
       {{"PART-A", 1, 1, counted(0, 6)}, {"PART-A", 2, 1, counted(1, 6)}},
       0x800,
       true},
      {"complex code 5 interleaves real and imaginary values",
       [&](OdbBuilder& b) {
         b.Block(4, "PART-A", {1, 2}, 6).BlockValues(values12);
       },
       {"X", nullptr, 2000, 0, 6, 0, 0, 0, 5},
       {{"PART-A", 1, 1, {10, 0, 11, 0.5, 12, 1, 13, 1.5, 14, 2, 15, 2.5}},
        {"PART-A", 2, 1, {16, 3, 17, 3.5, 18, 4, 19, 4.5, 20, 5, 21, 5.5}}},
       0x800,
       true},
      {"complex code 6 takes the conjugate values, one word a value",
       [&](OdbBuilder& b) {
         b.Block(4, "PART-A", {1, 2}, 6).BlockValues(values12);
       },
       {"X", nullptr, 2000, 0, 6, 0, 0, 0, 6},
       {{"PART-A", 1, 1, counted(0, 6)}, {"PART-A", 2, 1, counted(1, 6)}},
       0x800,
       true},
  };
  for (const Case& c : cases)
    for (bool dblbuffer : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (dblbuffer ? ", double buffer" : ", single buffer"));
      adapter = &odbtest::OdbTestAdapter::Install();
      vdm_ABALib* p = Open(ElemValModel(c.field, c.complex), c.flags);
      ElemValSet set = c.set;
      set.dbl = dblbuffer;
      const int idst = Define(p, set);
      ASSERT_GE(idst, 0);
      kittest::ErrorRecorder errors;
      const std::vector<double> whole = Read(p, idst, {}, nullptr);
      ElemValExpectWhole(p, whole, set, c.want);
      EXPECT_EQ(errors.Count(), 0u) << errors.Last();
      vdm_ABALibClose(p);
    }
}

}  // namespace
namespace {

// A dataset whose entity list holds only the collapsed element: the other elements of the
// blocks have no place in its record and are passed over, however their values come; the
// record is exactly the listed element's words, so that a write beside it is seen.
TEST_F(OdbElemValues, ElementsMissingFromTheEntityListArePassedOver)
{
  struct Case {
    ElemValSet set;
    int64_t words;
    std::vector<double> want;
  };
  const std::vector<double> collapsed = ElemValCollapsed();
  const Case cases[] = {
      {{"S", nullptr, 2000, 0, 6, 0, 0}, 6, ElemValCounted(1, 6)},
      {{"S", nullptr, 4000, 1, 6, 2, 2}, 48, collapsed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set.kind);
    adapter = &odbtest::OdbTestAdapter::Install();
    vdm_ABALib* p = Open(ElemValFixture());
    const int idst = Define(p, c.set);
    ASSERT_GE(idst, 0);
    vdm_odbFields& o = p->odbf;
    if (!o.indxdict) o.indxdict = vsy_DictionaryBegin();
    vis_IdTran* listed = vis_IdTranBegin();
    vis_IdTranDef(listed, 1);
    vis_IdTranSetId(listed, 1, Elem(p, "PART-A", 2));
    char index[256] = {0};
    vdm_LibraryDefIndex(p->library, o.indxdict, 4, &o.numindx, listed, index);
    vis_IdTranEnd(listed);
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(p->library, idst, &ds);
    vdm_DatasetAddAttString(ds, "Link.Index", index);
    vdm_DatasetSetLRec(ds, c.words);
    kittest::ErrorRecorder errors;
    const std::vector<double> whole = Read(p, idst, {}, nullptr);
    ASSERT_EQ(whole.size(), std::size_t(c.words));
    for (std::size_t i = 0; i < whole.size(); ++i) EXPECT_NEAR(whole[i], c.want[i], 1e-6) << i;
    EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    vdm_ABALibClose(p);
  }
}

// End to end: the results scan catalogues the fixture's element results, the library
// manager loads each into a state through the library's data functions, and every element
// holds the fixture's values as the rules place them: element-node tensors matched to the
// nodes (the collapsed element's repeated node in order, the root assembly's connector
// through the instances of its nodes), section forces and moments of the beam and the
// shell, integration-point tensors, and a layered shell's bottom and top.
TEST_F(OdbElemValues, LoadedStatesHoldTheFixturesValues)
{
  vdm_ABALib* p = Open(ElemValFixture());
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_ABALibDataFun(p, df);
  vdm_LMan* lman = vdm_LManBegin();
  vdm_LManSetObject(lman, 6003, df);
  vis_Model* model = vis_ModelBegin();
  vdm_LManLoadModel(lman, model);
  ASSERT_EQ(vdm_LManError(lman), 0);
  void* mesh = nullptr;
  vis_ModelGetObject(model, 2080, &mesh);
  ASSERT_NE(mesh, nullptr);
  vis_GridFun* gf = vis_GridFunBegin();
  vis_ConnectGridFun(static_cast<vis_Connect*>(mesh), gf);
  const auto counted = ElemValCounted;
  const std::vector<double> collapsed = ElemValCollapsed();
  auto run = [](int from, int count) {
    std::vector<double> out;
    for (int v = from; v < from + count; ++v)
      for (double x : ElemValCounted(v, 6)) out.push_back(x);
    return out;
  };
  std::vector<double> spreadShell;
  for (int j = 0; j < 4; ++j)
    for (double x : counted(0, 6)) spreadShell.push_back(x);
  struct Case {
    const char* output;
    int kind, parent, child;
    std::vector<std::pair<int, std::vector<double>>> want;  // global element, its values
  };
  const Case cases[] = {
      {"S",
       4000,
       SYS_ELEM,
       SYS_NODE,
       {{1, run(0, 8)},
        {2, collapsed},
        {4, spreadShell},
        {5, {100, 101, 102, 103, 104, 105, 110, 111, 112, 113, 114, 115}}}},
      {"SF",
       2000,
       SYS_ELEM,
       0,
       {{3, {0, 10, -11, 12, 1, 0.5, 0, 0}}, {4, {0, 0.5, 0, 20, 21, 22, 0, 0}}}},
      {"SX", 2000, SYS_ELEM, 0, {{1, {0, 0.5, 0, 1, 0, 0}}, {4, {1, 2, 0, 3, 0, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    const std::string name = odbtest::ScannedDatasetName(p, c.output, c.kind);
    ASSERT_FALSE(name.empty());
    vis_State* state = vis_StateBegin();
    vis_StateSetObject(state, 2070, gf);
    vis_RProp* request = vis_RPropBegin();
    vis_RPropDef(request, c.parent, c.child);
    vis_RPropSetDatasetIndex(request, -1);
    vis_RPropSetDatasetName(request, name.c_str());
    vdm_LManLoadState(lman, state, request);
    EXPECT_EQ(vdm_LManError(lman), 0);
    for (const auto& w : c.want) {
      const int id = w.first;
      int ndat = 0, npts = 0, nsec = 0;
      vis_StateDataNum(state, id, &ndat, &npts, &nsec);
      std::vector<double> got(std::size_t(std::max(ndat, 1)));
      vis_StateDatadv(state, 1, &id, got.data());
      ASSERT_EQ(std::size_t(ndat), w.second.size()) << "element " << id;
      for (std::size_t i = 0; i < w.second.size(); ++i)
        EXPECT_NEAR(got[i], w.second[i], 1e-5) << "element " << id << " word " << i;
    }
    vis_RPropEnd(request);
    vis_StateEnd(state);
  }
  // The state shows the shell's first layer; the dataset holds both, the bottom's slot
  // before the top's.
  const int idst = odbtest::ScannedDataset(p, "SX", 2000);
  ASSERT_GE(idst, 0);
  const std::vector<double> layers = Read(p, idst, {}, nullptr);
  const std::vector<double> shell = {1, 2, 0, 3, 0, 0, 31, 32, 0, 33, 0, 0};
  EXPECT_NE(std::search(layers.begin(), layers.end(), shell.begin(), shell.end()), layers.end());
  vis_GridFunEnd(gf);
  vdm_LManEnd(lman);
  vis_ModelDelete(model);
  vis_ModelEnd(model);
  vdm_DataFunEnd(df);
}

}  // namespace
namespace {

// The model with tensor outputs whose local systems are turned away from the elements' own
// frames (global axes for solids): at the element centres (element 1 about a slanted
// axis, element 2 a quarter turn about z), at the nodes of element 1 (turns about x), and
// at element 1's centre and integration points (turns about y).
struct ElemValTurnCase {
  double deg, ax, ay, az;
};

void ElemValTurnedBlock(OdbBuilder& b, const std::vector<ElemValTurnCase>& turns, bool dbl)
{
  std::vector<double> lcs;
  for (const ElemValTurnCase& t : turns)
    for (double v : ElemValTurn(t.deg, t.ax, t.ay, t.az)) lcs.push_back(v);
  if (dbl) b.BlockDouble();
  b.BlockLocalSystems(lcs, dbl);
}

const std::vector<ElemValTurnCase> kElemValCentreTurns = {{40, 1, 2, 2}, {90, 0, 0, 1}};
std::vector<ElemValTurnCase> ElemValNodeTurns()
{
  std::vector<ElemValTurnCase> turns;
  for (int j = 0; j < 8; ++j) turns.push_back({15.0 * (j + 1), 1, 0, 0});
  return turns;
}
std::vector<ElemValTurnCase> ElemValPointTurns()
{
  std::vector<ElemValTurnCase> turns;
  for (int q = 0; q < 4; ++q) turns.push_back({-20.0 * (q + 1), 0, 1, 0});
  return turns;
}

OdbBuilder ElemValTurnedFixture(bool dbl)
{
  OdbBuilder b = ElemValMesh();
  b.Field("S", 7, {}).Block(4, "PART-A", {1, 2}, 6);
  ElemValTurnedBlock(b, kElemValCentreTurns, dbl);
  b.Field("LE", 7, {})
      .Block(2, "PART-A", {}, 6)
      .BlockLabels(std::vector<int>(8, 1), {1, 2, 3, 4, 5, 6, 7, 8}, 1);
  b.BlockValues(std::vector<float>(48, 1.0f));
  ElemValTurnedBlock(b, ElemValNodeTurns(), dbl);
  b.Field("E", 7, {}).Block(4, "PART-A", {1}, 6);
  ElemValTurnedBlock(b, {{25, 0, 1, 0}}, dbl);
  b.Block(3, "PART-A", {1, 1, 1, 1}, 6).BlockLabels({1, 1, 1, 1}, {}, 1);
  ElemValTurnedBlock(b, ElemValPointTurns(), dbl);
  return b;
}

// The angles of a turn: its rotation vector (unit axis times the angle) in degrees.
std::vector<double> ElemValTurnAngles(const ElemValTurnCase& t)
{
  const double n = std::sqrt(t.ax * t.ax + t.ay * t.ay + t.az * t.az);
  return {t.deg * t.ax / n, t.deg * t.ay / n, t.deg * t.az / n};
}

// Local systems that differ from the elements' own frames make the results scan give every
// element dataset of the output its rotation-angle companion, linked by name; a whole read
// of each companion holds the angles of the fixture's quaternions at every element, node
// and integration point, from single and double blocks.
TEST_F(OdbElemValues, TurnedLocalSystemsGiveRotationAngleCompanions)
{
  std::vector<ElemValWant> centres, nodes, spread, points;
  centres.push_back({"PART-A", 1, 1, ElemValTurnAngles(kElemValCentreTurns[0])});
  centres.push_back({"PART-A", 2, 1, ElemValTurnAngles(kElemValCentreTurns[1])});
  const std::vector<ElemValTurnCase> nodeTurns = ElemValNodeTurns(),
                                     pointTurns = ElemValPointTurns();
  for (int j = 0; j < 8; ++j) {
    nodes.push_back({"PART-A", 1, j + 1, ElemValTurnAngles(nodeTurns[std::size_t(j)])});
    spread.push_back({"PART-A", 1, j + 1, ElemValTurnAngles({25, 0, 1, 0})});
  }
  for (int q = 0; q < 4; ++q)
    points.push_back({"PART-A", 1, q + 1, ElemValTurnAngles(pointTurns[std::size_t(q)])});
  struct Case {
    const char* output;
    int kind, subtype;
    const char* companion;  // the prefix of the name the result links to
    std::vector<ElemValWant> want;
  };
  const Case cases[] = {
      {"S", -4, 0, "ROT_ANG.E:", centres},
      {"LE", -5, 1, "ROT_ANG.EL:", nodes},
      {"E", -5, 1, "ROT_ANG.EL:", spread},
      {"E", -6, 12, "ROT_ANG.EIP:", points},
  };
  for (bool dbl : {false, true}) {
    adapter = &odbtest::OdbTestAdapter::Install();
    vdm_ABALib* p = Open(ElemValTurnedFixture(dbl));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.output) + " kind " + std::to_string(c.kind) +
                   (dbl ? ", double block" : ", single block"));
      const int idst = odbtest::ScannedDataset(p, c.output, c.kind);
      ASSERT_GE(idst, 0);
      const std::string name = odbtest::ScannedDatasetName(p, c.output, c.kind);
      EXPECT_EQ(name.rfind(c.companion, 0), 0u) << name;
      // The result of the same output and entity links to exactly this companion.
      const int result = odbtest::ScannedDataset(p, c.output,
                                                 c.kind == -4   ? 2000
                                                 : c.kind == -5 ? 4000
                                                                : 5116);
      ASSERT_GE(result, 0);
      vdm_Dataset* ds = nullptr;
      vdm_LibraryGetDataset(p->library, result, &ds);
      std::string link;
      for (const auto& a : kittest::AttributeList(ds))
        if (a.first == "Link.RotAng") link = a.second;
      EXPECT_EQ(link, name);
      const ElemValSet set = {c.output, nullptr, c.kind, c.subtype, 3, 0, 0};
      kittest::ErrorRecorder errors;
      ElemValExpectWhole(p, Read(p, idst, {}, nullptr), set, c.want);
      EXPECT_EQ(errors.Count(), 0u) << errors.Last();
    }
    vdm_ABALibClose(p);
  }
}

// Element-node values matched to their element's nodes whatever order the block gives them
// in: each value goes to the first position of the element's node list that holds its node
// and has not taken a value, its components in the place the block's data type gives them.
// Nodes in the element's order (a repeated node too), reversed, mixed, a node the element
// lacks, an element label the instance lacks; labels counting up by one and not; single
// and double buffers.
TEST_F(OdbElemValues, ElementNodeValuesFindTheirNodesInAnyOrder)
{
  struct Part {
    int label;               // element label (99: none of the instance)
    std::vector<int> nodes;  // node positions (from 0) in the instance, in block order
  };
  struct Case {
    const char* what;
    int step;   // node labels 3, 3 + step, ...
    int type;   // the output's data type: 3 keeps the components' order, 10 swaps 4 and 5
    int flags;  // open flags (0x2: double buffer)
    std::vector<Part> parts;
  };
  const std::vector<int> order = {0, 1, 2, 3, 4, 5, 6, 7};
  const std::vector<int> collapsed = {0, 1, 2, 2, 4, 5, 6, 6};
  const Case cases[] = {
      {"in the element's order", 1, 3, 0x800, {{1, order}, {2, collapsed}}},
      {"in the element's order, labels not counting up, double buffer",
       5,
       3,
       0x802,
       {{1, order}, {2, collapsed}}},
      {"reversed and mixed",
       1,
       3,
       0x800,
       {{1, {7, 6, 5, 4, 3, 2, 1, 0}}, {2, {2, 0, 6, 1, 2, 4, 6, 5}}}},
      {"reversed and mixed, labels not counting up",
       7,
       3,
       0x800,
       {{1, {7, 6, 5, 4, 3, 2, 1, 0}}, {2, {2, 0, 6, 1, 2, 4, 6, 5}}}},
      {"a node the element lacks, an element the instance lacks",
       1,
       3,
       0x800,
       {{99, order}, {1, {0, 1, 2, 3, 4, 5, 6, 8}}, {2, collapsed}}},
      {"components reordered by the data type",
       1,
       10,
       0x800,
       {{1, order}, {2, {6, 0, 1, 2, 2, 4, 5, 6}}}},
      {"components reordered, double buffer", 3, 10, 0x802, {{2, collapsed}, {1, order}}},
  };
  const int targets3[6] = {0, 1, 2, 3, 4, 5}, targets10[6] = {0, 1, 2, 3, 5, 4};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    adapter = &odbtest::OdbTestAdapter::Install();
    auto label = [&](int k) { return 3 + c.step * k; };
    OdbBuilder b;
    b.Instance("PART-A");
    for (int k = 0; k < 9; ++k) b.Node(label(k), float(k), float(k % 2), float(k / 4));
    std::vector<int> hex, hexCollapsed;
    for (int k : order) hex.push_back(label(k));
    for (int k : collapsed) hexCollapsed.push_back(label(k));
    b.Element(1, "C3D8", hex);
    b.Element(2, "C3D8", hexCollapsed);
    // The results in the step's second frame, where the fixture's datasets read them.
    b.Step("Step-1", "*STATIC").Frame(0, 0.0, "Increment 0").Frame(1, 1.0, "Increment 1");
    b.Field("S", c.type, {});
    std::vector<int> elems, nodes;
    std::vector<float> values;
    for (const Part& part : c.parts)
      for (int k : part.nodes) {
        elems.push_back(part.label);
        nodes.push_back(label(k));
        for (int j = 0; j < 6; ++j) values.push_back(float(values.size()) + 1.0f);
      }
    b.Block(2, "PART-A", {}, 6).BlockLabels(elems, nodes, int(c.parts.size()));
    b.BlockValues(values);
    vdm_ABALib* p = Open(b, c.flags);
    ElemValSet set{"S", nullptr, 4000, 1, 6, 2, 2};
    set.dbl = c.flags & 0x2 ? 1 : 0;
    const int idst = Define(p, set);
    ASSERT_GE(idst, 0);
    std::vector<int64_t> offsets;
    const std::vector<double> got = Read(p, idst, {}, &offsets);
    ASSERT_EQ(got.size(), 96u);
    // The rule, from the fixture: element e's node k at words (e - 1) * 48 + 6 k.
    std::vector<double> want(96, 0.0);
    std::size_t v = 0;
    for (const Part& part : c.parts) {
      const std::vector<int>* list = part.label == 1   ? &order
                                     : part.label == 2 ? &collapsed
                                                       : nullptr;
      std::vector<bool> taken(8, false);
      for (int k : part.nodes) {
        const std::size_t at = v;
        v += 6;
        if (!list) continue;
        for (std::size_t j = 0; j < 8; ++j) {
          if (taken[j] || (*list)[j] != k) continue;
          taken[j] = true;
          for (int i = 0; i < 6; ++i)
            want[std::size_t(part.label - 1) * 48 + 6 * j +
                 std::size_t(c.type == 10 ? targets10[i] : targets3[i])] =
                values[at + std::size_t(i)];
          break;
        }
      }
    }
    for (std::size_t w = 0; w < want.size(); ++w) EXPECT_EQ(got[w], want[w]) << "word " << w;
    vdm_ABALibClose(p);
  }
}

}  // namespace
