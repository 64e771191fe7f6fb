// Histories: definition, the entity and step tables with capacity growth,
// storing in every complex mode, sections and layers, the independent
// variable, clearing, and the refusals that keep stored values intact.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "HistoryTestSupport.h"
#include "KitTestSupport.h"
#include "vis/vis_History.h"
#include "vsy/vsy_Mem.h"

namespace {

using kittest::ErrorRecorder;
using kittest::Report;

class History : public kittest::HistoryOnModel {};

TEST_F(History, DefinitionChecksComeInOrderAndAFailureKeepsTheOldDefinition)
{
  vis_HistoryDef(h, 4, 6, 4, 1, 2);
  struct Case {
    int numstp, nument, parent, child, datatype;
    Report report;
  };
  const Case cases[] = {
      {0, 0, 2, 5, 4, {"vis_HistoryDef", 1, "numstp= 0"}},
      {1, 0, 2, 5, 4, {"vis_HistoryDef", 1, "nument= 0"}},
      {INT_MAX, 1, 1, 0, 0, {"vis_HistoryDef", 1, "numstp= 2147483647"}},
      {1, INT_MAX, 1, 0, 0, {"vis_HistoryDef", 1, "nument= 2147483647"}},
      {1, 1, 2, 0, 4, {"vis_HistoryDef", 2, "parenttype= 2, childtype= 0"}},
      {1, 1, 4, 12, 0, {"vis_HistoryDef", 2, "parenttype= 4, childtype= 12"}},
      {1, 1, 1, 0, 4, {"vis_HistoryDef", 2, "datatype= 4"}},
      {1, 1, 1, 0, 10, {"vis_HistoryDef", 2, "datatype= 10"}},
      {1, 1, 1, 0, 267, {"vis_HistoryDef", 2, "datatype= 267"}},
  };
  ErrorRecorder rec;
  for (const Case& c : cases) {
    vis_HistoryDef(h, c.numstp, c.nument, c.parent, c.child, c.datatype);
    EXPECT_EQ(rec.Last(), c.report);
    EXPECT_EQ(vis_HistoryError(h), c.report.code);
    int d[5];
    vis_HistoryGetDef(h, &d[0], &d[1], &d[2], &d[3], &d[4]);
    EXPECT_EQ(std::vector<int>(d, d + 5), (std::vector<int>{4, 6, 4, 1, 2}));
  }
  // Accepted data types and their component counts; a child type equal to
  // the entity type is no child type.
  const int types[][2] = {{0, 1}, {1, 3}, {2, 6}, {3, 9}, {5, 8}, {9, 6}, {11, 1}, {266, 256}};
  for (const auto& t : types) {
    vis_HistoryDef(h, 1, 2, 1, 1, t[0]);
    int numstp, nument, ent, sub, type, nd;
    vis_HistoryGetDef(h, &numstp, &nument, &ent, &sub, &type);
    vis_HistoryGetDeriveNum(h, &nd);
    EXPECT_EQ(sub, 0);
    EXPECT_EQ(type, t[0]);
    EXPECT_EQ(nd, t[1]) << t[0];
  }
  EXPECT_EQ(rec.Count(), std::size(cases));
}

TEST_F(History, StepNumbersRegisterInOrderAndGrowBeyondTheDefinedCount)
{
  vis_HistoryDef(h, 10, 3, 1, 0, 1);
  const double a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
  vis_HistorySetDatadv(h, 100, 1, a);
  vis_HistorySetDatadv(h, 200, 1, b);
  int n = 0, steps[10] = {};
  vis_HistoryGetNumStep(h, &n);
  EXPECT_EQ(n, 2);
  vis_HistoryGetAllStep(h, &n, steps);
  EXPECT_EQ(std::vector<int>(steps, steps + n), (std::vector<int>{100, 200}));
  EXPECT_EQ(AllSteps({1}, 6), (std::vector<double>{1, 2, 3, 4, 5, 6}));

  // 101 distinct steps on a history defined for one: each registration past
  // the capacity grows every block and keeps what was stored before.
  vis_HistoryDef(h, 1, 2, 1, 0, 0);
  for (int t = 0; t < 101; ++t)
    for (int id = 1; id <= 2; ++id) {
      const double v = t * 10 + id;
      vis_HistorySetDatadv(h, -5 + 7 * t, id, &v);
    }
  vis_HistoryGetNumStep(h, &n);
  ASSERT_EQ(n, 101);
  const std::vector<double> all = AllSteps({2, 1}, 202);
  for (int t = 0; t < 101; ++t) {
    EXPECT_EQ(all[size_t(2 * t)], t * 10 + 2);
    EXPECT_EQ(all[size_t(2 * t + 1)], t * 10 + 1);
  }
  int istep = 0;
  vis_HistoryGetStep(h, 101, &istep);
  EXPECT_EQ(istep, -5 + 700);

  // Step number 0 fills the first position and registers nothing.
  vis_HistoryDef(h, 3, 1, 1, 0, 0);
  const double v0 = 7.5;
  vis_HistorySetDatadv(h, 0, 1, &v0);
  vis_HistoryGetNumStep(h, &n);
  EXPECT_EQ(n, 3);
  vis_HistoryGetAllStep(h, &n, steps);
  EXPECT_EQ(std::vector<int>(steps, steps + 3), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(AllSteps({1}, 3), (std::vector<double>{7.5, 0, 0}));
}

TEST_F(History, SlotsFillInFirstStoredOrderAndOverflowIsRefused)
{
  ErrorRecorder rec;
  const double v[3] = {1, 1, 1};
  vis_HistorySetDatadv(h, 1, 1, v);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistorySetDatadv", 8, ""}));
  vis_HistoryDef(h, 2, 3, 1, 0, 1);
  for (int id : {30, 10, 20}) vis_HistorySetDatadv(h, 1, id, v);
  vis_HistorySetDatadv(h, 2, 10, v);
  EXPECT_EQ(rec.Count(), 1u);
  vis_HistorySetDatadv(h, 1, 40, v);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistorySetDatadv", 8, "index= 40"}));
  vis_HistorySetData(h, 1, 0, nullptr);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistorySetData", 1, "index= 0"}));
  EXPECT_EQ(vis_HistoryError(h), 1);
  int n = 0, idx[3];
  vis_HistoryGetAllIndex(h, &n, idx);
  EXPECT_EQ(std::vector<int>(idx, idx + n), (std::vector<int>{30, 10, 20}));
  int index = -1;
  vis_HistoryGetIndex(h, 2, &index);
  EXPECT_EQ(index, 10);
  vis_HistoryGetIndex(h, 4, &index);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistoryGetIndex", 1, "in= 4"}));
  vis_HistoryGetStep(h, 3, &index);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistoryGetStep", 1, "is= 3"}));
  EXPECT_EQ(index, 10);

  // Clear keeps the definition; every slot can be filled again.
  vis_HistoryClear(h);
  vis_HistoryGetAllIndex(h, &n, idx);
  EXPECT_EQ(std::vector<int>(idx, idx + n), (std::vector<int>{0, 0, 0}));
  rec.Clear();
  for (int id : {7, 8, 9}) vis_HistorySetDatadv(h, 5, id, v);
  EXPECT_EQ(rec.Count(), 0u);
  vis_HistoryGetNumStep(h, &n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(AllSteps({9}, 3), (std::vector<double>{1, 1, 1}));
  // Step number 0 is not among the cleared steps.
  vis_HistoryClear(h);
  double t = -1;
  vis_HistoryIndepdv(h, 0, &t);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistoryIndepdv", 1, "istep= 0"}));
  EXPECT_EQ(t, -1);
}

TEST_F(History, ElementNodeSectionsInComplexModeOnTheKitModel)
{
  // Tensor values at the nodes of every element, the shells in 2 sections.
  vis_HistoryDef(h, 2, 4, 4, 1, 0);
  vis_HistorySetComplexMode(h, 5);
  int cplx = 0;
  vis_HistoryGetComplex(h, &cplx);
  EXPECT_EQ(cplx, 1);
  vis_HistorySetDataSect(h, 3, 2);
  vis_HistorySetDataLayPos(h, 3, 2);
  // Pairs (real, imaginary) for 4 nodes x 2 sections, then 8 nodes x 1.
  std::vector<double> quad(16), hex(16);
  for (size_t k = 0; k < 16; ++k) quad[k] = 100 + double(k), hex[k] = -double(k);
  for (int step : {10, 20, 30}) {
    vis_HistorySetDatadv(h, step, 3, quad.data());
    vis_HistorySetDatadv(h, step, 1, hex.data());
  }
  int maxdat, maxpts, maxsects;
  vis_HistoryDataDims(h, &maxdat, &maxpts, &maxsects);
  EXPECT_EQ(maxdat, 16);
  EXPECT_EQ(maxpts, 8);
  EXPECT_EQ(maxsects, 2);
  vis_HistorySetSection(h, 0);
  EXPECT_EQ(Values(30, 3), quad);
  EXPECT_EQ(Values(20, 1), hex);
  // One part at a time: the real parts of section 2 only.
  vis_HistorySetComplexMode(h, 1);
  vis_HistorySetSection(h, 2);
  EXPECT_EQ(Values(10, 3), (std::vector<double>{108, 110, 112, 114}));
  vis_HistorySetComplexMode(h, 3);
  EXPECT_EQ(Values(10, 1), (std::vector<double>{0, 0, 0, 0, 0, 0, 0, 0}));
  vis_HistorySetSection(h, 1);
  EXPECT_EQ(Values(10, 1), (std::vector<double>{-1, -3, -5, -7, -9, -11, -13, -15}));

  int codes[2], numbers[2];
  vis_HistoryDataLayers(h, 3, codes, numbers);
  EXPECT_EQ(std::vector<int>(codes, codes + 2), (std::vector<int>{7, 8}));
  // An element the mesh does not have, and a history without grid function.
  ErrorRecorder rec;
  vis_HistorySetDatadv(h, 10, 9, hex.data());
  EXPECT_EQ(rec.Last(), (Report{"vis_HistorySetDatadv", 1, "index= 9"}));
  vis_HistorySetObject(h, 2070, nullptr);
  vis_HistorySetDataSect(h, 4, 2);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistorySetDataSect", 5, "GridFun object"}));
}

TEST_F(History, SectionCountsAreFixedBeforeTheFirstValues)
{
  ErrorRecorder rec;
  vis_HistoryDef(h, 1, 3, 1, 0, 0);
  vis_HistorySetDataSect(h, 1, 2);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistorySetDataSect", 8, "Section specified for node state"}));
  vis_HistoryDataLayPos(h, 1, nullptr);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistoryDataLayPos", 8, "Section specified for node state"}));
  vis_HistoryDataLayers(h, 1, nullptr, nullptr);
  EXPECT_EQ(rec.Last(),
            (Report{"vis_HistoryDataLayers", 8, "Section specified for non-element state"}));

  vis_HistoryDef(h, 1, 3, 4, 0, 0);
  vis_HistorySetDataSect(h, 5, 3);
  EXPECT_EQ(rec.Count(), 3u);
  vis_HistorySetDataSect(h, 5, 3);
  EXPECT_EQ(rec.Last(),
            (Report{"vis_HistorySetDataSect", 8, "Number of sections redefined, id= 5"}));
  const double one = 1;
  vis_HistorySetDatadv(h, 1, 6, &one);
  vis_HistorySetDataSect(h, 6, 1);
  EXPECT_EQ(rec.Last(),
            (Report{"vis_HistorySetDataSect", 8, "Number of sections redefined, id= 6"}));
  vis_HistorySetDataSect(h, 7, 0);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistorySetDataSect", 1, "id= 7, nsecs= 0"}));
  vis_HistorySetDataLayPos(h, 8, 2);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistorySetDataLayPos", 8, "index= 8"}));
  int nsecs[3] = {-1, -1, -1};
  const int ix[3] = {6, 5, 8};
  vis_HistoryDataSect(h, 3, ix, nsecs);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistoryDataSect", 1, "id= 8"}));
  EXPECT_EQ(std::vector<int>(nsecs, nsecs + 3), (std::vector<int>{1, 3, -1}));
  vis_HistoryDataSect(h, 0, ix, nsecs);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistoryDataSect", 1, "nix= 0"}));
}

TEST_F(History, LayerCodesFollowTheLayerPositionUnlessStored)
{
  struct Case {
    int laypos, nsecs;
    std::vector<int> codes, numbers;
  };
  const Case cases[] = {
      {3, 6, {7, 1, 8, 7, 1, 8}, {1, 1, 1, 2, 2, 2}},
      {2, 4, {7, 8, 7, 8}, {1, 1, 2, 2}},
      {4, 6, {4, 4, 4, 4, 4, 4}, {1, 2, 3, 4, 5, 6}},
      // Positions 5, 6 and 11 expand into nothing for a history.
      {5, 2, {5, 5}, {1, 2}},
      {0, 3, {0, 0, 0}, {1, 2, 3}},
  };
  vis_HistoryDef(h, 1, 6, 4, 0, 0);
  int id = 0;
  for (const Case& c : cases) {
    vis_HistorySetDataSect(h, ++id, c.nsecs);
    vis_HistorySetDataLayPos(h, id, c.laypos);
    std::vector<int> codes(size_t(c.nsecs)), numbers(size_t(c.nsecs));
    vis_HistoryDataLayers(h, id, codes.data(), numbers.data());
    EXPECT_EQ(codes, c.codes) << c.laypos;
    EXPECT_EQ(numbers, c.numbers) << c.laypos;
    int lp = -1;
    vis_HistoryDataLayPos(h, id, &lp);
    EXPECT_EQ(lp, c.laypos);
  }
  // Stored codes win over the position, for that element only.
  const int codes[2] = {9, 10}, numbers[2] = {4, 70000};
  vis_HistorySetDataLayers(h, 4, codes, numbers);
  int c[6], n[6];
  vis_HistoryDataLayers(h, 4, c, n);
  EXPECT_EQ(std::vector<int>(c, c + 2), (std::vector<int>{9, 10}));
  EXPECT_EQ(std::vector<int>(n, n + 2), (std::vector<int>{4, 70000}));
  vis_HistoryDataLayers(h, 1, c, n);
  EXPECT_EQ(std::vector<int>(c, c + 6), (std::vector<int>{7, 1, 8, 7, 1, 8}));
}

TEST_F(History, ComplexPartsAndPrecisionOfStoredValues)
{
  vis_HistoryDef(h, 1, 1, 1, 0, 0);
  vis_HistorySetComplexMode(h, 5);
  const float pair[2] = {1, 2};
  vis_HistorySetData(h, 4, 1, pair);
  EXPECT_EQ(Values(4, 1), (std::vector<double>{1, 2}));
  vis_HistorySetComplexMode(h, 1);
  EXPECT_EQ(Values(4, 1), (std::vector<double>{1}));
  vis_HistorySetComplexMode(h, 3);
  const double im = -8;
  vis_HistorySetDatadv(h, 4, 1, &im);
  EXPECT_EQ(Values(4, 1), (std::vector<double>{-8}));

  // Single storage rounds to float (and an out-of-range double to infinity);
  // double storage keeps every bit.
  for (int pre : {2, 4}) {
    vis_HistoryPre(h, pre);
    vis_HistoryDef(h, 1, 1, 1, 0, 0);
    vis_HistorySetComplexMode(h, 1);
    const double v[1] = {0.1};
    vis_HistorySetDatadv(h, 1, 1, v);
    EXPECT_EQ(Values(1, 1)[0], pre == 2 ? double(0.1f) : 0.1);
    const double huge = 1e300;
    vis_HistorySetDatadv(h, 2, 1, &huge);
    float f = 0;
    const int one = 1;
    vis_HistoryData(h, 2, 1, &one, &f);
    EXPECT_EQ(f, HUGE_VALF);
    vis_HistorySetIndepdv(h, 1, 0.1);
    double t = 0;
    vis_HistoryIndepdv(h, 1, &t);
    EXPECT_EQ(t, pre == 2 ? double(0.1f) : 0.1);
    vis_HistoryClear(h);
  }
}

TEST_F(History, StoresContinuingAStepFollowChangesOfModePrecisionAndDefinition)
{
  // Nodes 1 to 4 at a second step, one value each: the stores after the
  // first continue the previous one. A change before node 3 must reach
  // nodes 3 and 4; a value out of the float range stores an infinity of its
  // sign.
  struct Case {
    const char* name;
    int pre, datatype, mode;         // mode set before node 3
    std::vector<double> real, imag;  // nodes 1..4, read in modes 1 and 3
  };
  const double big = 1e300;
  const Case cases[] = {
      {"real", 2, 0, 1, {0.5, 1.5, -big, 0.1}, {0, 0, 0, 0}},
      {"double", 4, 0, 1, {0.5, 1.5, -big, 0.1}, {0, 0, 0, 0}},
      {"imaginary from node 3", 2, 0, 3, {0.5, 1.5, 0, 0}, {0, 0, -big, 0.1}},
  };
  for (const Case& c : cases) {
    vis_HistoryPre(h, c.pre);
    vis_HistoryDef(h, 2, 4, 1, 0, c.datatype);
    vis_HistorySetComplexMode(h, 1);
    const double in[4] = {0.5, 1.5, -big, 0.1};
    for (int n = 1; n <= 4; ++n) vis_HistorySetDatadv(h, 10, n, &in[n - 1]);
    for (int n = 1; n <= 4; ++n) {
      if (n == 3) vis_HistorySetComplexMode(h, c.mode);
      vis_HistorySetDatadv(h, 20, n, &in[n - 1]);
    }
    auto stored = [&](double v) {
      if (c.pre == 4 || v == 0) return v;
      return std::fabs(v) > 1e38 ? (v > 0 ? double(HUGE_VALF) : -double(HUGE_VALF))
                                 : double(float(v));
    };
    for (int mode : {1, 3}) {
      vis_HistorySetComplexMode(h, mode);
      for (int n = 1; n <= 4; ++n) {
        const double want = stored((mode == 1 ? c.real : c.imag)[size_t(n - 1)]);
        EXPECT_EQ(Values(20, n), std::vector<double>{want}) << c.name << " " << mode << " " << n;
      }
    }
    vis_HistoryClear(h);
  }

  // A vector history after a scalar one: the second node's store at the
  // second step is three values, not one.
  vis_HistoryPre(h, 2);
  vis_HistoryDef(h, 2, 2, 1, 0, 0);
  const double s = 4;
  for (int t = 1; t <= 2; ++t)
    for (int n = 1; n <= 2; ++n) vis_HistorySetDatadv(h, t, n, &s);
  vis_HistoryDef(h, 2, 2, 1, 0, 1);
  const double a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
  for (int t = 1; t <= 2; ++t) {
    vis_HistorySetDatadv(h, t, 1, a);
    vis_HistorySetDatadv(h, t, 2, b);
  }
  EXPECT_EQ(Values(2, 2), (std::vector<double>{4, 5, 6}));
}

// A store continuing a step relies on the last step found: reads and
// independent values at another step in between, a clear, and a full
// history whose next slot is the spare one must all send the store back
// to the step's own position or to the checks.
TEST_F(History, StoresContinuingAStepFollowReadsClearsAndTheLastSlot)
{
  vis_HistoryDef(h, 3, 4, 1, 0, 0);
  const double one = 1, two = 2, three = 3, four = 4, nine = 9;
  for (int t : {10, 20})
    for (int n = 1; n <= 4; ++n) vis_HistorySetDatadv(h, t, n, &nine);
  // Stores at step 20 continue the entities stored at step 10; a read and
  // an independent value at step 10 come between them.
  vis_HistorySetDatadv(h, 10, 1, &one);
  vis_HistorySetDatadv(h, 20, 2, &two);
  EXPECT_EQ(Values(10, 1), std::vector<double>{1});
  vis_HistorySetDatadv(h, 20, 3, &three);
  vis_HistorySetIndepdv(h, 10, 0.5);
  vis_HistorySetDatadv(h, 20, 4, &four);
  EXPECT_EQ(AllSteps({1, 2, 3, 4}, 8), (std::vector<double>{1, 9, 9, 9, 9, 2, 3, 4}));

  // After a clear the same step number is registered anew at position 1.
  vis_HistoryClear(h);
  for (int n = 1; n <= 4; ++n) vis_HistorySetDatadv(h, 20, n, &two);
  int steps = 0;
  vis_HistoryGetNumStep(h, &steps);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(AllSteps({1, 2, 3, 4}, 4), (std::vector<double>{2, 2, 2, 2}));

  // Every slot taken: the entity after the last one is not held.
  ErrorRecorder rec;
  vis_HistorySetDatadv(h, 20, 0, &one);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistorySetDatadv", 1, "index= 0"}));
  vis_HistorySetDatadv(h, 20, 4, &one);
  vis_HistorySetDatadv(h, 20, 5, &one);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistorySetDatadv", 8, "index= 5"}));
  EXPECT_EQ(AllSteps({1, 2, 3, 4}, 4), (std::vector<double>{2, 2, 2, 1}));
}

TEST_F(History, IndependentVariableAndItsName)
{
  ErrorRecorder rec;
  vis_HistoryDef(h, 3, 1, 1, 0, 0);
  const double v = 1;
  vis_HistorySetDatadv(h, 5, 1, &v);
  vis_HistorySetIndep(h, 6, 2.5f);
  vis_HistorySetIndepdv(h, 0, 4.0);
  float f = -1;
  vis_HistoryIndep(h, 5, &f);
  EXPECT_EQ(f, 0);
  vis_HistoryIndep(h, 6, &f);
  EXPECT_EQ(f, 2.5f);
  vis_HistoryIndep(h, 7, &f);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistoryIndep", 1, "istep= 7"}));
  EXPECT_EQ(f, 2.5f);
  double all[3];
  vis_HistoryAllIndepdv(h, all);
  EXPECT_EQ(std::vector<double>(all, all + 3), (std::vector<double>{0, 2.5, 4}));

  char name[81] = "x";
  vis_HistoryGetIndepName(h, name);
  EXPECT_STREQ(name, "");
  vis_HistorySetIndepName(h, std::string(100, 'T').c_str());
  vis_HistoryGetIndepName(h, name);
  EXPECT_EQ(std::string(name), std::string(80, 'T'));
  // The name survives a definition.
  vis_HistoryDef(h, 1, 1, 1, 0, 0);
  vis_HistoryGetIndepName(h, name);
  EXPECT_EQ(std::string(name).size(), 80u);
}

TEST_F(History, PrecisionIsFixedOnceValuesExist)
{
  ErrorRecorder rec;
  vis_HistoryPre(h, 3);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistoryPre", 1, "ipre= 3"}));
  vis_HistoryDef(h, 1, 2, 1, 0, 0);
  vis_HistoryPre(h, 4);
  const double v = 0.1;
  vis_HistorySetDatadv(h, 1, 1, &v);
  vis_HistoryPre(h, 2);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistoryPre", 8, "ipre= 2"}));
  EXPECT_EQ(vis_HistoryError(h), 8);
  int pre = 0;
  vis_HistoryGetPre(h, &pre);
  EXPECT_EQ(pre, 4);
  EXPECT_EQ(Values(1, 1), (std::vector<double>{0.1}));
  // Independent values alone hold the precision too; a cleared or newly
  // defined history takes a new one.
  vis_HistoryClear(h);
  vis_HistorySetIndepdv(h, 1, 0.5);
  vis_HistoryPre(h, 2);
  EXPECT_EQ(vis_HistoryError(h), 8);
  vis_HistoryDef(h, 1, 2, 1, 0, 0);
  vis_HistoryPre(h, 2);
  EXPECT_EQ(vis_HistoryError(h), 0);
}

TEST_F(History, AFailedGrowthKeepsEveryStoredValueReadable)
{
  vis_HistoryDef(h, 1, 3, 1, 0, 1);
  const double a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
  vis_HistorySetDatadv(h, 1, 1, a);
  vis_HistorySetDatadv(h, 1, 2, b);
  ErrorRecorder rec;
  vsy_MemSetFunc(nullptr, &kittest::FailingRealloc, nullptr);
  vis_HistorySetDatadv(h, 2, 2, b);
  vis_HistorySetIndep(h, 3, 1.0f);
  vsy_MemSetFunc(nullptr, nullptr, nullptr);
  EXPECT_EQ(rec.All(), (std::vector<Report>{{"vis_HistorySetDatadv", 4, "Realloc data pointer"},
                                            {"vis_HistorySetIndep", 4, "Realloc data pointer"}}));
  int n = 0;
  vis_HistoryGetNumStep(h, &n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(AllSteps({1, 2}, 6), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  // The next registration grows as usual.
  vis_HistorySetDatadv(h, 2, 1, b);
  EXPECT_EQ(AllSteps({1, 2}, 12), (std::vector<double>{1, 2, 3, 4, 5, 6, 4, 5, 6, 0, 0, 0}));
}

TEST_F(History, AttachedObjectsParametersAndStatus)
{
  ErrorRecorder rec;
  int dummy = 0;
  for (int type : {2070, 2110, 2090, 2091, 2580}) {
    void* got = nullptr;
    vis_HistorySetObject(h, type, &dummy);
    vis_HistoryGetObject(h, type, &got);
    EXPECT_EQ(got, &dummy) << type;
  }
  vis_HistorySetObject(h, 2080, &dummy);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistorySetObject", 3, "objecttype= 2080"}));
  void* got = nullptr;
  vis_HistoryGetObject(h, 2100, &got);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistoryGetObject", 3, "objecttype= 2100"}));
  vis_HistorySetHashTable(h, 2100, &dummy);
  vis_HistorySetHashTable(h, 2540, &dummy);
  vis_HistorySetHashTable(h, 2300, &dummy);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistorySetHashTable", 3, "type= 2300"}));
  vis_HistorySetParami(h, 1, 9);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistorySetParami", 1, "iparam= 9"}));
  vis_HistorySetParami(h, 1, 26);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistorySetParami", 1, "iparam= 26"}));
  vis_HistorySetParami(h, 3, 1);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistorySetParami", 2, "type= 3"}));
  EXPECT_EQ(rec.Count(), 6u);
  vis_HistorySetParami(h, 1, 25);
  vis_HistorySetParami(h, 2, -7);
  int flag = -1;
  vis_HistorySetEngStrain(h, 1);
  vis_HistoryGetEngStrain(h, &flag);
  EXPECT_EQ(flag, 1);
  vis_HistoryDef(h, 1, 2, 1, 0, 1);
  vis_HistoryGetEngStrain(h, &flag);
  EXPECT_EQ(flag, 0);

  // Status flags: stored per entity, ones without.
  const double v[3] = {0, 0, 0};
  vis_HistorySetDatadv(h, 1, 5, v);
  vis_HistorySetDatadv(h, 1, 6, v);
  const int stat[3] = {1, 0, 1};
  vis_HistorySetDataStat(h, 5, stat);
  vis_HistorySetDataStat(h, 7, stat);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistorySetDataStat", 1, "index= 7"}));
  int out[3] = {-1, -1, -1};
  vis_HistoryDataStat(h, 5, out);
  EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{1, 0, 1}));
  vis_HistoryDataStat(h, 6, out);
  EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{1, 1, 1}));
}

}  // namespace
