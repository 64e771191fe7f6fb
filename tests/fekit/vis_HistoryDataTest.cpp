// Histories: derived-quantity selection, section deliveries, precision of
// the queries, counts, status flags and the extent; a state filled with
// the same values answers every shared derived code the same way.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "HistoryTestSupport.h"
#include "KitTestSupport.h"
#include "vis/vis_History.h"
#include "vis/vis_State.h"

namespace {

using kittest::ErrorRecorder;
using kittest::Report;

// Adds nothing to the base fixture except the suite name. The history h and the helpers Values and
// AllSteps are inherited. Within a test, h is redefined again and again by vis_HistoryDef, so a
// setting made in one round can meet the next.
class HistoryData : public kittest::HistoryOnModel {};

TEST_F(HistoryData, DeriveCodesAcceptedPerDataType)
{
  struct Case {
    int datatype, code;
    // recorded is the code read back after the selection, which can differ from the one requested;
    // nderive is the number of values it yields per point.
    int recorded, nderive;  // recorded 0: refused
  };
  // Data type 9 shows the translation: code 1 is recorded as 419, 326 as 411 and 329 as 417, while
  // 9 and 418 stay as given. The same code can be valid for one type and refused for another, as
  // 331 is for types 2 and 1.
  const Case cases[] = {
      {1, 1, 1, 3},     {1, 326, 326, 1}, {1, 329, 329, 1}, {1, 331, 0, 0},   {1, 2, 0, 0},
      {1, 0, 0, 0},     {1, 411, 0, 0},   {9, 1, 419, 3},   {9, 9, 9, 6},     {9, 326, 411, 1},
      {9, 328, 413, 1}, {9, 329, 417, 1}, {9, 418, 418, 1}, {9, 420, 420, 3}, {9, 421, 0, 0},
      {2, 331, 331, 1}, {2, 351, 351, 1}, {2, 352, 352, 3}, {2, 353, 353, 9}, {2, 370, 0, 0},
      {3, 361, 361, 1}, {3, 369, 369, 1}, {3, 370, 0, 0},   {3, 371, 0, 0},   {5, 388, 388, 1},
      {5, 389, 0, 0},   {5, 391, 391, 1}, {5, 400, 400, 1}, {5, 406, 0, 0},   {15, 15, 15, 5},
      {15, 421, 0, 0},  {15, -1, 0, 0},   {0, 0, 0, 1},     {0, 326, 0, 0},
  };
  ErrorRecorder rec;
  for (const Case& c : cases) {
    vis_HistoryDef(h, 1, 1, 1, 0, c.datatype);
    // The selection in force after the definition is read, not assumed, since a refused code has
    // to leave exactly this behind.
    int before = 0, beforeNum = 0;
    vis_HistoryGetDerive(h, &before);
    vis_HistoryGetDeriveNum(h, &beforeNum);
    // Cleared right before the call under test, so the count of 0 expected for an accepted code
    // speaks of that call alone.
    rec.Clear();
    vis_HistorySetDerive(h, c.code);
    int derive = 0, nderive = 0;
    vis_HistoryGetDerive(h, &derive);
    vis_HistoryGetDeriveNum(h, &nderive);
    // Both fields are needed to recognise a refusal: the row {0, 0, 0, 1} is an accepted selection
    // whose recorded code is 0.
    const bool refused = c.recorded == 0 && c.nderive == 0;
    if (refused) {
      EXPECT_EQ(rec.Last(),
                (Report{"vis_HistorySetDerive", 2, "derive= " + std::to_string(c.code)}));
      EXPECT_EQ(derive, before);
      EXPECT_EQ(nderive, beforeNum);
    } else {
      EXPECT_EQ(rec.Count(), 0u) << c.datatype << " " << c.code;
      EXPECT_EQ(derive, c.recorded) << c.datatype << " " << c.code;
      EXPECT_EQ(nderive, c.nderive) << c.datatype << " " << c.code;
    }
  }
  // A vector history: magnitude, then a refused code keeps the magnitude.
  vis_HistoryDef(h, 2, 2, 1, 0, 1);
  const double v[3] = {3, 4, 0};
  vis_HistorySetDatadv(h, 10, 1, v);
  // The code is chosen after the values are stored, and the query derives from them: sqrt(9 + 16 +
  // 0) = 5. The stored vector is untouched, as selecting code 1 further down brings back 3, 4, 0.
  vis_HistorySetDerive(h, 329);
  EXPECT_EQ(Values(10, 1), (std::vector<double>{5}));
  int ndat, npts, nsec;
  // The counts follow the selection: a vector reduced to its magnitude has one value, not three.
  vis_HistoryDataNum(h, 1, &ndat, &npts, &nsec);
  EXPECT_EQ(std::vector<int>({ndat, npts, nsec}), (std::vector<int>{1, 1, 1}));
  vis_HistorySetDerive(h, 331);
  EXPECT_EQ(Values(10, 1), (std::vector<double>{5}));
  vis_HistorySetDerive(h, 1);
  EXPECT_EQ(Values(10, 1), (std::vector<double>{3, 4, 0}));
  // A definition selects the stored quantity again.
  vis_HistorySetDerive(h, 326);
  vis_HistoryDef(h, 2, 2, 1, 0, 1);
  int derive = 0;
  vis_HistoryGetDerive(h, &derive);
  EXPECT_EQ(derive, 1);
}

TEST_F(HistoryData, SingleAndDoublePrecisionDeliveries)
{
  vis_HistoryPre(h, 4);
  vis_HistoryDef(h, 1, 1, 1, 0, 1);
  // 1e-38 lies below the smallest normal float, about 1.18e-38, but a float can still hold it as a
  // subnormal number. That makes the two ways of delivering it distinguishable.
  const double v[3] = {1e-38, 2, 0};
  vis_HistorySetDatadv(h, 1, 1, v);
  const int id = 1;
  vis_HistorySetDerive(h, 326);
  // Starting at -1 shows that the 0 expected in f was really written.
  float f = -1;
  double d = -1;
  vis_HistoryData(h, 1, 1, &id, &f);
  vis_HistoryDatadv(h, 1, 1, &id, &d);
  // A derived component too small for a normal float is delivered as exactly 0 in single
  // precision, while the double query keeps it.
  EXPECT_EQ(f, 0.0f);
  EXPECT_EQ(d, 1e-38);
  vis_HistorySetDerive(h, 1);
  float xyz[3];
  vis_HistoryData(h, 1, 1, &id, xyz);
  // The stored vector, in contrast, is only converted, so the subnormal value survives in the
  // float output.
  EXPECT_EQ(xyz[0], float(1e-38));
  EXPECT_NE(xyz[0], 0.0f);
}

TEST_F(HistoryData, SectionSelectionsDeliverTheirRange)
{
  // Tensors at the 4 nodes of shell 3 in 2 sections: 48 values per step.
  vis_HistoryDef(h, 1, 2, 4, 1, 2);
  // The section count is set before the values, because it fixes how many are read: 6 components *
  // 4 nodes * 2 sections = 48.
  vis_HistorySetDataSect(h, 3, 2);
  std::vector<double> v(48);
  for (size_t k = 0; k < v.size(); ++k) v[k] = double(k) + 1;
  vis_HistorySetDatadv(h, 1, 3, v.data());
  // Sections are the outermost order of the stored values, so the first 24 belong to section 1 and
  // the last 24 to section 2.
  const std::vector<double> first(v.begin(), v.begin() + 24), last(v.begin() + 24, v.end());
  struct Case {
    int section;
    std::vector<double> values;
    int ndat, nsec;
  };
  // 0 selects both sections, and with two sections -1 and -2 pick the same values as 1 and 2.
  // Section 3 does not exist here, yet still counts as one section of 24 values, all zero.
  const Case cases[] = {
      {0, v, 48, 2},    {1, first, 24, 1}, {-1, first, 24, 1},
      {2, last, 24, 1}, {-2, last, 24, 1}, {3, std::vector<double>(24, 0.0), 24, 1},
  };
  for (const Case& c : cases) {
    vis_HistorySetSection(h, c.section);
    EXPECT_EQ(Values(1, 3), c.values) << c.section;
    int ndat, npts, nsec;
    vis_HistoryDataNum(h, 3, &ndat, &npts, &nsec);
    EXPECT_EQ(std::vector<int>({ndat, npts, nsec}), (std::vector<int>{c.ndat, 4, c.nsec}))
        << c.section;
    int stat[24];
    vis_HistoryDataStat(h, 3, stat);
    // The status tells missing values from stored zeros: it is 0 for the absent section although
    // the query delivered numbers.
    EXPECT_EQ(stat[0], c.section == 3 ? 0 : 1);
  }
  int section = 0;
  // -1 is recorded as 1, so reading the selection back does not return the number that was passed.
  vis_HistorySetSection(h, -1);
  vis_HistoryGetSection(h, &section);
  EXPECT_EQ(section, 1);
  ErrorRecorder rec;
  // The refused -3 leaves the section at 1, just as the refused system 2 below leaves the system
  // at 1.
  vis_HistorySetSection(h, -3);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistorySetSection", 1, "section= -3"}));
  vis_HistoryGetSection(h, &section);
  EXPECT_EQ(section, 1);
  int system = -1;
  vis_HistorySetSystem(h, 1);
  vis_HistorySetSystem(h, 2);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistorySetSystem", 2, "system= 2"}));
  vis_HistoryGetSystem(h, &system);
  EXPECT_EQ(system, 1);
}

TEST_F(HistoryData, QueryListsStepsAndComplexPairs)
{
  ErrorRecorder rec;
  const int ids[2] = {1, 2};
  // Zeroed so that the fourth entry can later show that nothing was written behind the three
  // delivered values.
  double out[8] = {};
  // Asked before any definition, so the query reports code 8 with an empty text.
  vis_HistoryDatadv(h, 1, 1, ids, out);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistoryDatadv", 8, ""}));
  vis_HistoryDef(h, 3, 2, 1, 0, 1);
  vis_HistorySetComplexMode(h, 5);
  const double a[6] = {1, -1, 2, -2, 3, -3};
  vis_HistorySetDatadv(h, 7, 1, a);
  // Stored pairs: x real, x imaginary, y real, ...
  EXPECT_EQ(Values(7, 1), std::vector<double>(a, a + 6));
  int maxdat, maxpts, maxsects;
  vis_HistoryDataDims(h, &maxdat, &maxpts, &maxsects);
  // In mode 5 each of the 3 components counts twice, for its real and imaginary part; mode 1
  // halves that to 3.
  EXPECT_EQ(maxdat, 6);
  vis_HistorySetComplexMode(h, 1);
  vis_HistoryDataDims(h, &maxdat, &maxpts, &maxsects);
  EXPECT_EQ(maxdat, 3);
  // An unknown second entry: the first is delivered, the rest skipped.
  vis_HistoryDatadv(h, 7, 2, ids, out);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistoryDatadv", 1, "id= 2"}));
  EXPECT_EQ(vis_HistoryError(h), 1);
  // Mode 1 delivers the real parts 1, 2, 3 of node 1, and the place of the unknown node 2 keeps
  // its 0.
  EXPECT_EQ(std::vector<double>(out, out + 4), (std::vector<double>{1, 2, 3, 0}));
  vis_HistoryDatadv(h, 8, 1, ids, out);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistoryDatadv", 1, "istep= 8"}));
  float f[9];
  vis_HistoryDataAllSteps(h, 2, ids, f);
  // The all-steps query in single precision reports under the name of the one-step query.
  EXPECT_EQ(rec.Last(), (Report{"vis_HistoryData", 1, "id= 2"}));
  vis_HistoryDataNum(h, 2, &maxdat, &maxpts, &maxsects);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistoryDataNum", 1, "index= 2"}));
  vis_HistoryDataStat(h, 2, &maxdat);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistoryDataStat", 1, "index= 2"}));

  // All steps: step by step, the listed nodes in order at each.
  vis_HistoryDef(h, 3, 2, 1, 0, 0);
  for (int t = 1; t <= 3; ++t)
    for (int id : {1, 2}) {
      const double v = t * 10 + id;
      vis_HistorySetDatadv(h, t * 100, id, &v);
    }
  // Steps are the outer order and the listed nodes the inner one: with the list {2, 1}, step 100
  // gives 12 and then 11.
  EXPECT_EQ(AllSteps({2, 1}, 6), (std::vector<double>{12, 11, 22, 21, 32, 31}));
}

TEST_F(HistoryData, AllStepsDeliverWhatTheStepQueriesDeliverInTurn)
{
  // Vectors at the nodes of both hexahedra and shell 3 (2 sections), four
  // steps, both parts, in each precision.
  for (int pre : {2, 4}) {
    vis_HistoryDef(h, 4, 3, 4, 1, 1);
    vis_HistoryPre(h, pre);
    vis_HistorySetDataSect(h, 3, 2);
    // Set before storing, so the values are taken as pairs. Each element then needs 48 numbers: 8
    // nodes * 3 components * 2 parts for a hexahedron, 4 * 3 * 2 parts * 2 sections for the shell.
    vis_HistorySetComplexMode(h, 5);
    for (int t = 1; t <= 4; ++t)
      for (int id : {2, 3, 1}) {
        std::vector<double> v(48);
        for (size_t k = 0; k < v.size(); ++k) v[k] = id * 100 + t * 0.5 + double(k) / 3;
        // Step 3 leaves hexahedron 1 out.
        if (!(t == 3 && id == 1)) vis_HistorySetDatadv(h, 7 * t, id, v.data());
      }
    const std::vector<int> ids = {3, 1, 2};
    // Three modes, two derived codes and five sections give 30 selections per precision, all read
    // from the same stored values.
    for (int mode : {1, 3, 5})
      for (int derive : {1, 329})
        for (int section : {0, 1, 2, 3, -2}) {
          vis_HistorySetComplexMode(h, mode);
          vis_HistorySetDerive(h, derive);
          vis_HistorySetSection(h, section);
          // The expected result is built by joining the one-step answers. Its length changes with
          // the selection and is known only after the loop.
          std::vector<double> steps;
          for (int t = 1; t <= 4; ++t)
            for (int id : ids) {
              const std::vector<double> v = Values(7 * t, id);
              steps.insert(steps.end(), v.begin(), v.end());
            }
          EXPECT_EQ(AllSteps(ids, steps.size()), steps)
              << pre << " " << mode << " " << derive << " " << section;
          std::vector<float> f(steps.size());
          vis_HistoryDataAllSteps(h, 3, ids.data(), f.data());
          for (size_t k = 0; k < f.size(); ++k) ASSERT_EQ(f[k], float(steps[k])) << k;
        }
    vis_HistorySetComplexMode(h, 1);
  }
}

TEST_F(HistoryData, AllStepsOfScalarsOverManyEntitiesAndSteps)
{
  // Entity and step counts that are not multiples of the blocks the copy
  // works in, the entities listed out of order and one twice.
  const std::vector<int> ids = {5, 1, 9, 2, 8, 3, 7, 4, 6, 5, 2};
  for (int pre : {2, 4}) {
    vis_HistoryPre(h, pre);
    vis_HistoryDef(h, 37, 9, 1, 0, 0);
    for (int t = 1; t <= 37; ++t)
      for (int n = 1; n <= 9; ++n) {
        // The value names its step and node, so an exchanged entry shows up; step 12, node 7 gives
        // 12007.1. The fraction 0.1 has no exact binary form, so precision matters too.
        const double v = t * 1000 + n + 0.1;
        vis_HistorySetDatadv(h, 3 * t, n, &v);
      }
    std::vector<double> steps;
    // The reference comes from one-step queries and not from the formula, because with precision 2
    // the stored numbers are already rounded.
    for (int t = 1; t <= 37; ++t)
      for (int id : ids) steps.push_back(Values(3 * t, id)[0]);
    EXPECT_EQ(AllSteps(ids, steps.size()), steps) << pre;
    std::vector<float> f(steps.size());
    vis_HistoryDataAllSteps(h, int(ids.size()), ids.data(), f.data());
    for (size_t k = 0; k < f.size(); ++k) ASSERT_EQ(f[k], float(steps[k])) << pre << " " << k;
    // The next pass sets its precision before it redefines h, so the history is cleared in
    // between.
    vis_HistoryClear(h);
  }
}

TEST_F(HistoryData, ExtentSkipsFreeSlotsAndUnregisteredSteps)
{
  // Room for 5 steps and 4 nodes, of which only 2 and 2 are used; the unused room must not enter
  // the extent.
  vis_HistoryDef(h, 5, 4, 1, 0, 1);
  const double a[3] = {1, -2, 5}, b[3] = {-1, 7, 0}, c[3] = {4, 0, -9};
  vis_HistorySetDatadv(h, 30, 2, a);
  vis_HistorySetDatadv(h, 10, 3, b);
  vis_HistorySetDatadv(h, 10, 2, c);
  float minmax[6];
  vis_HistoryExtent(h, minmax);
  // Three minima come first, then three maxima. For x the stored values 1, -1 and 4 give -1 and 4.
  EXPECT_EQ(std::vector<float>(minmax, minmax + 6), (std::vector<float>{-1, -2, -9, 4, 7, 5}));
  vis_HistorySetDerive(h, 329);
  vis_HistoryExtent(h, minmax);
  // Node 3 holds nothing at step 30: a zero magnitude.
  EXPECT_EQ(minmax[0], 0);
  // The largest magnitude belongs to the vector c: sqrt(16 + 0 + 81) = sqrt(97), ahead of sqrt(50)
  // for b and sqrt(30) for a.
  EXPECT_FLOAT_EQ(minmax[1], float(std::sqrt(97.0)));
  // Nothing stored: the output stays as it was.
  vis_HistoryDef(h, 5, 4, 1, 0, 0);
  minmax[0] = minmax[1] = 42;
  vis_HistoryExtent(h, minmax);
  EXPECT_EQ(minmax[0], 42);
}

// The stored values of element id: points x components x sections.
std::vector<double> StateLikeValues(int id, int n)
{
  std::vector<double> v(static_cast<size_t>(n));
  // Irregular values that depend on the element, so a mix-up of components, sections or elements
  // is unlikely to pass.
  for (int k = 0; k < n; ++k) v[size_t(k)] = 10 * std::sin(1.3 * k + 0.7 * id) + 0.25 * k;
  return v;
}

TEST_F(HistoryData, AnswersLikeAStateForEverySharedDeriveCode)
{
  struct Type {
    int datatype, ncomp;
    std::vector<int> codes;
  };
  // Takes the list by value and returns it extended by a to b inclusive. Nested calls therefore
  // build lists with gaps, such as 9, 326 to 329, 411 to 420.
  auto range = [](std::vector<int> v, int a, int b) {
    for (int c = a; c <= b; ++c) v.push_back(c);
    return v;
  };
  // Each list starts with the number of the data type itself, which selects the stored quantity.
  const Type types[] = {
      {1, 3, range({1}, 326, 329)},
      {2, 6, range({2}, 331, 353)},
      {3, 9, range({3}, 361, 369)},
      {5, 8, range(range(range({5}, 381, 388), 391, 397), 400, 405)},
      {9, 6, range(range({9}, 326, 329), 411, 420)},
  };
  ErrorRecorder rec;
  vis_State* st = vis_StateBegin();
  for (int pre : {2, 4})
    for (const Type& t : types) {
      vis_HistoryDef(h, 1, 2, 4, 0, t.datatype);
      vis_HistoryPre(h, pre);
      vis_StatePre(st, pre);
      vis_StateDef(st, 2, 4, 0, t.datatype);
      vis_HistorySetEngStrain(h, 1);
      vis_StateSetEngStrain(st, 1);
      // Element 1 in two sections, element 2 in one; a state takes every
      // section count before its first values.
      for (int id : {1, 2}) {
        // 3 - id gives two sections for element 1 and one for element 2. The value count below
        // uses the same term: a tensor needs 6 * 2 = 12 numbers for element 1.
        vis_HistorySetDataSect(h, id, 3 - id);
        vis_StateSetDataSect(st, id, 3 - id);
      }
      for (int id : {1, 2}) {
        const std::vector<double> v = StateLikeValues(id, t.ncomp * (3 - id));
        vis_HistorySetDatadv(h, 5, id, v.data());
        vis_StateSetDatadv(st, id, v.data());
      }
      for (int code : t.codes)
        for (int section : {0, 1, 2, -2}) {
          vis_HistorySetDerive(h, code);
          vis_StateSetDerive(st, code);
          vis_HistorySetSection(h, section);
          vis_StateSetSection(st, section);
          for (int id : {1, 2}) {
            // Each side fills a buffer sized from its own count.
            int sn = 0, sp = 0, ss = 0;
            vis_StateDataNum(st, id, &sn, &sp, &ss);
            std::vector<double> sv(static_cast<size_t>(sn));
            vis_StateDatadv(st, 1, &id, sv.data());
            std::vector<float> sf(static_cast<size_t>(sn));
            vis_StateData(st, 1, &id, sf.data());
            const std::vector<double> hv = Values(5, id);
            // Only this pair is treated apart. Section -2 of element 2 goes through the full
            // comparison below.
            if (section == 2 && id == 2) {
              // Beyond the element's own sections a state counts and
              // delivers nothing, a history zeros in place of one section.
              EXPECT_EQ(std::vector<int>({sn, ss}), std::vector<int>({0, 0})) << code;
              EXPECT_EQ(hv, std::vector<double>(hv.size(), 0.0)) << code;
              EXPECT_FALSE(hv.empty());
              continue;
            }
            // Compared without a tolerance: both classes have to arrive at the very same number
            // for each code.
            EXPECT_EQ(hv, sv) << t.datatype << " code " << code << " section " << section;
            std::vector<float> hf(static_cast<size_t>(sn));
            vis_HistoryData(h, 5, 1, &id, hf.data());
            EXPECT_EQ(hf, sf) << t.datatype << " code " << code << " section " << section;
          }
        }
    }
  vis_StateEnd(st);
  // One recorder spans the whole loop, so this also shows that neither class refused any of the
  // listed codes.
  EXPECT_EQ(rec.Count(), 0u);
}

}  // namespace
