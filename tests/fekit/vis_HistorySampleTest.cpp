// Histories: the two-point running mean, the ranking of steps by removal
// error and the rank threshold of a range.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "HistoryTestSupport.h"
#include "KitTestSupport.h"
#include "vis/vis_History.h"

namespace {

using kittest::ErrorRecorder;
using kittest::Report;

class HistorySample : public kittest::HistoryOnModel {
 protected:
  // One node, a scalar per step number 1..n with independent value t - 1.
  void Scalar(const std::vector<double>& values)
  {
    vis_HistoryDef(h, int(values.size()), 1, 1, 0, 0);
    for (size_t t = 0; t < values.size(); ++t) {
      vis_HistorySetDatadv(h, int(t) + 1, 1, &values[t]);
      vis_HistorySetIndepdv(h, int(t) + 1, double(t));
    }
  }

  std::vector<int> Ranks()
  {
    int n = 0;
    vis_HistoryGetNumStep(h, &n);
    std::vector<int> r(size_t(n), -1);
    for (int t = 1; t <= n; ++t) vis_HistoryGetRank(h, t, &r[size_t(t - 1)]);
    return r;
  }
};

TEST_F(HistorySample, FilterAveragesEachStepWithItsPredecessor)
{
  Scalar({0, 2, 4, 10});
  vis_HistoryFilter(h, 0);
  EXPECT_EQ(AllSteps({1}, 4), (std::vector<double>{0, 1, 3, 7}));
  ErrorRecorder rec;
  vis_HistoryFilter(h, 1);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistoryFilter", 2, "filter= 1"}));
  EXPECT_EQ(AllSteps({1}, 4), (std::vector<double>{0, 1, 3, 7}));
}

TEST_F(HistorySample, FilterWorksOnWholeStoredStepsWhateverTheSelection)
{
  // Symmetric tensors at the 4 nodes of shell 3 in 3 sections: 72 values
  // per step, far more than a fixed buffer of 16 would hold, with a derived
  // quantity and one section selected and complex pairs stored.
  vis_HistoryDef(h, 3, 1, 4, 1, 2);
  vis_HistorySetDataSect(h, 3, 3);
  vis_HistorySetComplexMode(h, 5);
  std::vector<double> a(144), b(144);
  for (size_t k = 0; k < 144; ++k) a[k] = double(k), b[k] = 3.0 * double(k);
  vis_HistorySetDatadv(h, 1, 3, a.data());
  vis_HistorySetDatadv(h, 2, 3, b.data());
  vis_HistorySetDerive(h, 338);
  vis_HistorySetSection(h, 2);
  vis_HistoryFilter(h, 0);
  int derive = 0, section = 0;
  vis_HistoryGetDerive(h, &derive);
  vis_HistoryGetSection(h, &section);
  EXPECT_EQ(derive, 338);
  EXPECT_EQ(section, 2);
  vis_HistorySetDerive(h, 2);
  vis_HistorySetSection(h, 0);
  std::vector<double> mean(144);
  for (size_t k = 0; k < 144; ++k) mean[k] = 2.0 * double(k);
  EXPECT_EQ(Values(1, 3), a);
  EXPECT_EQ(Values(2, 3), mean);
  // Sampling reads the same whole steps.
  vis_HistorySample(h);
  int rank = 0;
  vis_HistoryGetRank(h, 2, &rank);
  EXPECT_EQ(rank, 2);
}

TEST_F(HistorySample, StepsLeaveInOrderOfTheirRemovalError)
{
  // Errors 0, 0, 0.728 at first; position 2 leaves, then 3 (against 1 and
  // 4 its error is 0), then 4; the ends rank highest.
  Scalar({0, 1, 2, 3, 10});
  EXPECT_EQ(Ranks(), (std::vector<int>{5, 5, 5, 5, 5}));
  vis_HistorySample(h);
  EXPECT_EQ(Ranks(), (std::vector<int>{4, 1, 2, 3, 5}));
  Scalar({0, 5});
  vis_HistorySample(h);
  EXPECT_EQ(Ranks(), (std::vector<int>{1, 2}));
  Scalar({3});
  vis_HistorySample(h);
  EXPECT_EQ(Ranks(), (std::vector<int>{1}));
  // A peak outlives a straight run; coinciding neighbours (a zero-length
  // chord) still give a number.
  Scalar({0, 1, 2, 9, 4, 4, 4});
  vis_HistorySetIndepdv(h, 7, 4.0);
  vis_HistorySample(h);
  const std::vector<int> r = Ranks();
  EXPECT_GT(r[3], r[1]);
  EXPECT_GT(r[3], r[2]);
  std::vector<int> sorted = r;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  ErrorRecorder rec;
  int rank = -1;
  vis_HistoryGetRank(h, 8, &rank);
  EXPECT_EQ(rec.Last(), (Report{"vis_HistoryGetRank", 1, "istep= 8"}));
  EXPECT_EQ(rank, -1);
}

TEST_F(HistorySample, CutoffRanksOfRanges)
{
  std::vector<double> v(10);
  for (size_t t = 0; t < v.size(); ++t) v[t] = double(t * t % 7);
  Scalar(v);
  vis_HistorySample(h);
  const std::vector<int> r = Ranks();
  struct Case {
    int istep1, istep2, n, cutoff;
  };
  // Ranks of a part of the range in ascending order: steps 3..6 and 3..10.
  std::vector<int> part(r.begin() + 2, r.begin() + 6), tail(r.begin() + 2, r.end());
  std::sort(part.begin(), part.end());
  std::sort(tail.begin(), tail.end());
  const Case cases[] = {
      {0, 0, 3, 7},           {0, 0, 10, 0},           {0, 0, 12, 0},      {1, 10, 4, 6},
      {3, 6, 4, 0},           {3, 6, 1, part[3]},      {3, 6, 3, part[1]}, {3, 0, 1, tail[7]},
      {3, 6, 0, part[3] + 1}, {3, 6, -2, part[3] + 1}, {0, 0, 0, 11},
  };
  for (const Case& c : cases) {
    int cutoff = -1;
    vis_HistoryCutoffRank(h, c.istep1, c.istep2, c.n, &cutoff);
    EXPECT_EQ(cutoff, c.cutoff) << c.istep1 << " " << c.istep2 << " " << c.n;
  }
  ErrorRecorder rec;
  int cutoff = -1;
  for (const auto& bad : {std::pair<int, int>{4, 4}, {6, 3}, {0, 11}, {12, 0}}) {
    vis_HistoryCutoffRank(h, bad.first, bad.second, 2, &cutoff);
    EXPECT_EQ(rec.Last(), (Report{"vis_HistoryCutoffRank", 1,
                                  "istep1= " + std::to_string(bad.first) +
                                      ", istep2= " + std::to_string(bad.second)}));
  }
  EXPECT_EQ(cutoff, -1);
}

TEST_F(HistorySample, WalksSkipFreeSlotsAndUnregisteredSteps)
{
  // Three of five slots in use, values stored under step number 0 only:
  // nothing names the other positions, and no walk asks for index 0.
  vis_HistoryDef(h, 4, 5, 1, 0, 0);
  for (int id : {4, 2, 9}) {
    const double v = id;
    vis_HistorySetDatadv(h, 0, id, &v);
  }
  ErrorRecorder rec;
  vis_HistoryFilter(h, 0);
  vis_HistorySample(h);
  float minmax[2] = {-1, -1};
  vis_HistoryExtent(h, minmax);
  EXPECT_EQ(minmax[0], -1);
  int cutoff = -1;
  vis_HistoryCutoffRank(h, 0, 0, 2, &cutoff);
  EXPECT_EQ(cutoff, 2);
  // Listing and print show the entities without step rows.
  vis_HistorySetParami(h, 2, 1);
  kittest::PrintCapture cap;
  vis_HistoryList(h, -6, nullptr, nullptr);
  vis_HistoryPrint(h);
  EXPECT_EQ(rec.Count(), 0u);
  EXPECT_EQ(AllSteps({9}, 4), (std::vector<double>{9, 0, 0, 0}));
}

}  // namespace
